// The one way the program writes files: all or nothing.
#include "base/atomic_file.h"
#include "support/full_disk.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <sys/stat.h>

namespace {
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}
} // namespace

class TestAtomicFile : public QObject
{
    Q_OBJECT
private slots:
    void replacesWholeFile()
    {
        const QString dir = testenv::makeTempDir();
        const QString path = dir + "/notes.txt";
        QCOMPARE(atomicfile::write(path, QByteArray(5000, 'a')), QString());
        QCOMPARE(atomicfile::write(path, "short"), QString());
        QCOMPARE(readFile(path), QByteArray("short"));
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"notes.txt"});
    }

    void fullDiskKeepsOldFile_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("one byte") << 1;
        QTest::newRow("less than a buffer") << 9457;
        QTest::newRow("several buffers") << 200000;
    }

    void fullDiskKeepsOldFile()
    {
        QFETCH(int, size);
        FullDisk disk;
        disk.put("doc.rtf", "earlier");
        disk.fill();
        const QString error = atomicfile::write(disk.path("doc.rtf"), QByteArray(size, 'n'));
        disk.release();
        qInfo("full disk made with a %s", qPrintable(disk.how()));
        QVERIFY(!error.isEmpty());
        QVERIFY2(error == QStringLiteral("No space left on device") || error == QStringLiteral("File too large"),
                 qPrintable(error));
        QCOMPARE(readFile(disk.path("doc.rtf")), QByteArray("earlier"));
        QCOMPARE(disk.files(), QStringList{"doc.rtf"});
    }

    void keepsPermissions()
    {
        const QString path = testenv::makeTempDir() + "/private.ini";
        QCOMPARE(atomicfile::write(path, "a"), QString());
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(atomicfile::write(path, "b"), QString());
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);
    }

    void followsSymbolicLink()
    {
        const QString dir = testenv::makeTempDir();
        QCOMPARE(atomicfile::write(dir + "/real.txt", "old"), QString());
        QVERIFY(QFile::link(dir + "/real.txt", dir + "/link.txt"));
        QCOMPARE(atomicfile::write(dir + "/link.txt", "new"), QString());
        QVERIFY(QFileInfo(dir + "/link.txt").isSymLink());
        QCOMPARE(readFile(dir + "/real.txt"), QByteArray("new"));
    }

    void missingFolderIsAnError()
    {
        const QString dir = testenv::makeTempDir();
        QCOMPARE(atomicfile::write(dir + "/no/such.txt", "x"), QStringLiteral("No such file or directory"));
        QCOMPARE(atomicfile::write(dir, "x"), QStringLiteral("Is a directory"));
    }
};

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "test_atomic_file.moc"
