// The writer's Qt-free core takes names as Qt took them: a tool that writes
// through it must reach the very file the program would, and refuse the
// same names with the same words.
#include "base/atomic_file.h"
#include "base/std_strings.h"
#include "support/test_env.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <cerrno>
#include <string>
#include <unistd.h>

namespace {

using stdstrings::bytesOf;
using stdstrings::utf16Of;

// Runs in `folder` as the current folder, and back.
class InFolder
{
public:
    // Switches to `folder` after remembering the current one, so the destructor can go back and
    // later tests do not inherit the folder.
    explicit InFolder(const QString &folder) : m_old(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~InFolder() { QDir::setCurrent(m_old); }

private:
    QString m_old;
};

} // namespace

// Each test holds a Qt-free atomicfile function against the Qt call that does the same job on the
// same input, so the expected value comes from Qt rather than from a literal.
class TestAtomicFileCore : public QObject
{
    Q_OBJECT
private slots:
    void absoluteNameAsQt_data()
    {
        QTest::addColumn<QByteArray>("name");
        // The names mix relative and absolute forms, repeated and trailing slashes, "." and ".."
        // parts, ".." climbing above the root, and non-ASCII bytes; each row is named by its name.
        for (const char *name : {"out.txt", "./out.txt", "a/../out.txt", "a//b///c", "a/b/", "a/./b/.", "..", "../..",
                                 "../../../../../../../../x", ".", "./", "a/..", "a/../", "/", "//", "/..", "/../x",
                                 "/a/../../b/./c//", "/x.txt/..", ".../...", "b./.c", "caf\xc3\xa9/../\xc3\xa9.txt"})
            QTest::newRow(name) << QByteArray(name);
    }

    // Made absolute against the current folder and cleaned as
    // QFileInfo::absoluteFilePath does it, a trailing slash kept.
    void absoluteNameAsQt()
    {
        QFETCH(QByteArray, name);
        // The fresh temporary folder stays current for the whole comparison, so both sides resolve
        // relative names against the same folder.
        const InFolder here(testenv::makeTempDir());
        QCOMPARE(QByteArray::fromStdString(atomicfile::absoluteName(bytesOf(name))),
                 QFile::encodeName(QFileInfo(QFile::decodeName(name)).absoluteFilePath()));
    }

    void nativeNameProblemAsQt_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("refused");
        QTest::newRow("ASCII") << QByteArray("out.txt") << false;
        QTest::newRow("two to four bytes") << QByteArray("caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x93\x9d") << false;
        QTest::newRow("noncharacters") << QByteArray("\xef\xbf\xbe\xef\xbf\xbf\xf4\x8f\xbf\xbf") << false;
        QTest::newRow("replacement character") << QByteArray("\xef\xbf\xbd") << false;
        QTest::newRow("Latin-1 byte") << QByteArray("caf\xe9") << true;
        QTest::newRow("cut sequence") << QByteArray("caf\xc3") << true;
        QTest::newRow("overlong") << QByteArray("\xc0\xae") << true;
        QTest::newRow("overlong three bytes") << QByteArray("\xe0\x80\xae") << true;
        QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << true;
        QTest::newRow("above U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << true;
        QTest::newRow("lone continuation") << QByteArray("a\x80") << true;
        // Qt's decoder drops a byte-order mark at the start, and only there.
        QTest::newRow("leading byte-order mark") << QByteArray("\xef\xbb\xbf" "a") << true;
        QTest::newRow("inner byte-order mark") << QByteArray("a\xef\xbb\xbf") << false;
    }

    void nativeNameProblemAsQt()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, refused);
        // Qt refuses a name when decoding and re-encoding it does not give back the same bytes.
        // The first check confirms the row against Qt, and the second holds nativeNameProblem to
        // it, where a non-empty string means refused.
        QCOMPARE(QFile::encodeName(QFile::decodeName(name)) != name, refused);
        QCOMPARE(!atomicfile::nativeNameProblem(bytesOf(name)).empty(), refused);
    }

    void textNameProblemAsQt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        QTest::newRow("plain") << QStringLiteral("café 📝") << false;
        QTest::newRow("lone high surrogate") << QString(QChar(0xd800)) << true;
        QTest::newRow("lone low surrogate") << (QStringLiteral("a") + QChar(0xdc00)) << true;
        QTest::newRow("swapped pair") << (QString(QChar(0xdc00)) + QChar(0xd800)) << true;
        QTest::newRow("leading byte-order mark") << (QString(QChar(0xfeff)) + u'a') << true;
        QTest::newRow("inner byte-order mark") << (QStringLiteral("a") + QChar(0xfeff)) << false;
    }

    void textNameProblemAsQt()
    {
        QFETCH(QString, name);
        QFETCH(bool, refused);
        // The same round trip in the other direction, starting from UTF-16 text. nameProblem is
        // the QString door, and it reports no problem as an empty string.
        QCOMPARE(QFile::decodeName(QFile::encodeName(name)) != name, refused);
        QCOMPARE(!atomicfile::textNameProblem(utf16Of(name)).empty(), refused);
        QCOMPARE(atomicfile::nameProblem(name).isEmpty(), !refused);
    }

    // The byte door writes what the Qt door writes and gives the same
    // reasons.
    void bothDoorsAgree()
    {
        const QString dir = testenv::makeTempDir();
        // An empty std::string from writeNative and an empty message from write both mean success.
        QCOMPARE(atomicfile::writeNative(bytesOf(QFile::encodeName(dir + "/a.txt")), "one"), std::string());
        QCOMPARE(atomicfile::write(dir + "/b.txt", "one").message(), QString());
        QFile a(dir + "/a.txt"), b(dir + "/b.txt");
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), b.readAll());
        // A missing parent folder makes both doors fail, and their messages must match word for
        // word.
        QCOMPARE(QString::fromStdString(atomicfile::writeNative(bytesOf(QFile::encodeName(dir + "/no/x")), "x")),
                 atomicfile::write(dir + "/no/x", "x").message());
        // The explicit length keeps the NUL byte inside the name. writeNative must refuse the name
        // with the words nameProblem gives.
        QCOMPARE(atomicfile::writeNative(std::string_view("a\0b", 3), "x"),
                 atomicfile::nameProblem(QString::fromLatin1("a\0b", 3)).toStdString());
    }

    // Folders are made as QDir::mkpath makes them; a file in the way is
    // refused, never taken for a folder.
    void makeFoldersAsQt_data()
    {
        QTest::addColumn<QString>("folder"); // below a new temporary folder
        QTest::addColumn<bool>("made");
        QTest::newRow("one new folder") << "a" << true;
        QTest::newRow("several new folders") << "a/b/c" << true;
        QTest::newRow("there already") << "existing" << true;
        QTest::newRow("a file in its place") << "file" << false;
        QTest::newRow("a file on the way") << "file/a" << false;
    }
    void makeFoldersAsQt()
    {
        QFETCH(QString, folder);
        QFETCH(bool, made);
        const QString dir = testenv::makeTempDir();
        // Every row starts in a fresh folder holding a folder named "existing" and a plain file
        // named "file".
        QVERIFY(QDir(dir).mkdir("existing"));
        QVERIFY(testenv::writeFile(dir + "/file", "x"));
        // Cleared first, so that an ENOTDIR afterwards can only have come from makeFolders.
        errno = 0;
        QCOMPARE(atomicfile::makeFolders(std::string(bytesOf(QFile::encodeName(dir + '/' + folder)))), made);
        QCOMPARE(QFileInfo(dir + '/' + folder).isDir(), made);
        // A plain file where a folder should be, or on the way to it, gives ENOTDIR.
        if (!made)
            QCOMPARE(errno, ENOTDIR);
        // On made rows this runs after makeFolders, so mkpath finds the folders there and still
        // succeeds. On refused rows it must fail as well.
        QCOMPARE(QDir().mkpath(dir + '/' + folder), made);
    }
};

QTEST_GUILESS_MAIN(TestAtomicFileCore)
#include "test_atomic_file_core.moc"
