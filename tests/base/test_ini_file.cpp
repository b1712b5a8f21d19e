/*
 * Tests IniFile, which reads and writes a settings file and keeps every line it does not change
 * byte for byte, junk and text that is not UTF-8 included. Reads parse the file once and reuse the
 * result until the file changes on disk, and ini_detail::parseCount lets the tests count those
 * parses. Writes rewrite the whole file with CR LF line ends, once per call, or once per
 * beginUpdate/endUpdate pair. A line that is not UTF-8 is read in the Windows code page, and in a
 * code-page file a written value stays in the code page where it fits. The tests also cover
 * refused writes, a lock held elsewhere, two writers on one file, and files too large or not
 * regular.
 */
#include "base/ini_file.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // Gives an empty array when the file is missing or cannot be opened.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Makes a folder refuse new files for as long as it lives (root ignores
// permission bits, so it is made immutable instead).
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &dir) : m_dir(dir)
    {
        // The effective user id decides the method. Root gets the immutable attribute through
        // chattr, and anyone else loses owner write permission. m_ok records whether that step
        // worked, so a test can skip where it did not.
        if (::geteuid() == 0)
            m_ok = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), dir}) == 0;
        else
            m_ok = QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner);
    }
    // Runs when the test ends, whatever its outcome: it clears the immutable attribute or gives
    // back owner read, write and enter rights.
    ~ReadOnlyFolder()
    {
        if (::geteuid() == 0)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_dir});
        else
            QFile::setPermissions(m_dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool ok() const { return m_ok; }

private:
    QString m_dir;
    // Stays false unless the constructor's chattr call or permission change succeeded.
    bool m_ok = false;
};

} // namespace

class TestIniFile : public QObject
{
    Q_OBJECT
private slots:
    void missingFileOrKeyGivesDefault();
    void namesCompareWithoutCase();
    void writeKeepsEverythingElse();
    void writeCreatesFileAndFolderWithCrLf();
    void readsLfAndBom();
    void longValueIsNotCut();
    void storedText_data();
    void storedText();
    void junkLinesAreIgnored();
    void lineBreakInValueStaysInItsKey();
    void randomFilesStayUsable();
    void windowsCodePageFileKeepsItsText();
    void strayByteChangesNothingElse_data();
    void strayByteChangesNothingElse();
    void unchangedValueKeepsItsLine_data();
    void unchangedValueKeepsItsLine();
    void codePageFileKeepsItsEncoding_data();
    void codePageFileKeepsItsEncoding();
    void codePageReadsLikeTheSystemConverter();
    void outsideChangeIsSeen_data();
    void outsideChangeIsSeen();
    void quickSameSizeRewritesAreSeen();
    void oneParsePerFileNotPerKey();
    void integers_data();
    void integers();
    void sectionsAndKeys();
    void batchedWritesLandTogether();
    void refusedWriteKeepsOldFile_data();
    void refusedWriteKeepsOldFile();
    void twoWritersKeepEachOthersKeys_data();
    void twoWritersKeepEachOthersKeys();
    void lockHeldElsewhereDoesNotStopTheWrite();
    void unusableFileIsNotReadNorReplaced_data();
    void unusableFileIsNotReadNorReplaced();
};

void TestIniFile::missingFileOrKeyGivesDefault()
{
    const QString dir = testenv::makeTempDir();
    // Neither the file nor its folder exists, and reading must not create the folder.
    IniFile missing(dir + "/none/nothing.ini");
    QCOMPARE(missing.readString("A", "k", "def"), QStringLiteral("def"));
    QCOMPARE(missing.readInteger("A", "k", 7), 7);
    QVERIFY(!missing.valueExists("A", "k"));
    QVERIFY(!QFile::exists(dir + "/none"));

    const QString path = dir + "/a.ini";
    writeAll(path, "[A]\r\nk=1\r\n");
    IniFile ini(path);
    QCOMPARE(ini.readString("A", "other", "def"), QStringLiteral("def"));
    QCOMPARE(ini.readString("B", "k", "def"), QStringLiteral("def"));
    QCOMPARE(ini.readString("A", "k", "def"), QStringLiteral("1"));
}

void TestIniFile::namesCompareWithoutCase()
{
    const QString path = testenv::makeTempDir() + "/a.ini";
    writeAll(path, "[Font]\r\nFontName=Arial\r\n");
    IniFile ini(path);
    QCOMPARE(ini.readString("FONT", "fontname", "x"), QStringLiteral("Arial"));
    // The write matches the existing key without case and replaces its line in place, using the
    // spelling given here.
    QVERIFY(ini.writeString("font", "FONTNAME", "Courier"));
    QCOMPARE(ini.readString("Font", "FontName", "x"), QStringLiteral("Courier"));
    // The one key was replaced, no second section or key appeared.
    QCOMPARE(readAll(path), QByteArray("[Font]\r\nFONTNAME=Courier\r\n"));
}

void TestIniFile::writeKeepsEverythingElse()
{
    const QString path = testenv::makeTempDir() + "/a.ini";
    writeAll(path, "; settings\r\n[First]\r\nb=2\r\na=1\r\n\r\n[Second]\r\n; note\r\nz=26\r\n");
    IniFile ini(path);
    // An existing key is replaced in place. A new key goes after its section's last key, ahead of
    // the blank line and the next section, and a new section goes at the end of the file. Comments
    // and blank lines stay where they were.
    QVERIFY(ini.writeString("First", "a", "one"));
    QVERIFY(ini.writeString("First", "c", "3"));
    QVERIFY(ini.writeString("Second", "y", "25"));
    QVERIFY(ini.writeString("Third", "x", "24"));
    QCOMPARE(readAll(path),
             QByteArray("; settings\r\n[First]\r\nb=2\r\na=one\r\nc=3\r\n\r\n[Second]\r\n; note\r\nz=26\r\ny=25\r\n"
                        "[Third]\r\nx=24\r\n"));
    // Keys are listed in file order, with the new key last.
    QCOMPARE(ini.readSection("First"), (QStringList{"b", "a", "c"}));
}

void TestIniFile::writeCreatesFileAndFolderWithCrLf()
{
    // Two folder levels are missing; the first write makes them.
    const QString path = testenv::makeTempDir() + "/sub/folder/new.ini";
    IniFile ini(path);
    QVERIFY(ini.writeString("S", "k", "v"));
    QVERIFY(ini.writeString("S", "k2", QString::fromUtf8("é€")));
    const QByteArray data = readAll(path);
    // A new file gets UTF-8 without a byte-order mark, and CR LF after every line.
    QCOMPARE(data, QByteArray("[S]\r\nk=v\r\nk2=\xC3\xA9\xE2\x82\xAC\r\n"));
    QCOMPARE(ini.readString("S", "k2", ""), QString::fromUtf8("é€"));
}

void TestIniFile::readsLfAndBom()
{
    const QString path = testenv::makeTempDir() + "/a.ini";
    writeAll(path, "\xEF\xBB\xBF[S]\nk=v\nn=\xC3\xA9\n");
    IniFile ini(path);
    QCOMPARE(ini.readString("S", "k", "x"), QStringLiteral("v"));
    QCOMPARE(ini.readString("S", "n", "x"), QString::fromUtf8("é"));
    QVERIFY(ini.writeString("S", "k", "w"));
    // The rewrite keeps the byte-order mark and turns every LF line end into CR LF.
    QCOMPARE(readAll(path), QByteArray("\xEF\xBB\xBF[S]\r\nk=w\r\nn=\xC3\xA9\r\n"));
}

void TestIniFile::longValueIsNotCut()
{
    const QString path = testenv::makeTempDir() + "/a.ini";
    QString value;
    // 5000 letters cycling from a to z. The key written after it shows that the long line ends
    // where it should.
    for (int i = 0; i < 5000; ++i)
        value += QChar('a' + i % 26);
    IniFile ini(path);
    QVERIFY(ini.writeString("S", "long", value));
    QVERIFY(ini.writeString("S", "after", "x"));
    QCOMPARE(ini.readString("S", "long", ""), value);
    QCOMPARE(ini.readString("S", "after", ""), QStringLiteral("x"));
}

void TestIniFile::storedText_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << QByteArray("k=abc") << "abc";
    // Blanks and tabs around the key and around the value are dropped.
    QTest::newRow("blanks trimmed") << QByteArray("  k  =   a b \t") << "a b";
    // Quotes are removed only when the value both starts and ends with one, and the blanks inside
    // them stay.
    QTest::newRow("double quotes removed") << QByteArray("k=\"  a b  \"") << "  a b  ";
    QTest::newRow("lone quote kept") << QByteArray("k=\"abc") << "\"abc";
    QTest::newRow("empty") << QByteArray("k=") << "";
    QTest::newRow("equals in value") << QByteArray("k=a=b") << "a=b";
}

void TestIniFile::storedText()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, expected);
    const QString path = testenv::makeTempDir() + "/a.ini";
    writeAll(path, "[S]\r\n" + line + "\r\n");
    QCOMPARE(IniFile(path).readString("S", "k", "default"), expected);
}

void TestIniFile::junkLinesAreIgnored()
{
    const QString path = testenv::makeTempDir() + "/a.ini";
    // Every line here except "[S]" and "k=v" breaks a rule: a key before any section, an unclosed
    // section name, a line with no "=", an empty key, control and high bytes, and lone brackets.
    const QByteArray junk("orphan=before any section\r\n[S\r\ngarbage line\r\n=no key\r\n[S]\r\n"
                          "\x01\x02\xFF\xFE binary\r\njust text\r\nk=v\r\n]\r\n[\r\n");
    writeAll(path, junk);
    IniFile ini(path);
    QCOMPARE(ini.readString("S", "k", "x"), QStringLiteral("v"));
    // "garbage line" has no "=", so it is not a key.
    QCOMPARE(ini.readString("S", "garbage line", "x"), QStringLiteral("x"));
    QCOMPARE(ini.readSection("S"), QStringList{"k"});
    QVERIFY(ini.writeString("S", "k", "w"));
    QCOMPARE(ini.readString("S", "k", "x"), QStringLiteral("w"));
    // The junk lines survive the rewrite byte for byte.
    QVERIFY(readAll(path).contains("garbage line\r\n=no key\r\n"));
}

void TestIniFile::lineBreakInValueStaysInItsKey()
{
    const QString path = testenv::makeTempDir() + "/a.ini";
    IniFile ini(path);
    // The value holds CR LF, a lone LF and a section line. Written as it stands, it would plant a
    // key k2.
    QVERIFY(ini.writeString("S", "k", "a\r\n[S]\nk2=planted"));
    QVERIFY(!ini.valueExists("S", "k2"));
    // Each line-break character becomes one blank, so "\r\n" gives two blanks and "\n" gives one.
    QCOMPARE(ini.readString("S", "k", ""), QStringLiteral("a  [S] k2=planted"));
}

void TestIniFile::randomFilesStayUsable()
{
    // Whatever a file holds, a key written into it reads back, and every
    // other line keeps its bytes, invalid text included (line ends become
    // CR LF).
    QRandomGenerator rng(20261212);
    // Bytes the parser reacts to: brackets, equals, semicolon, line ends, blank, tab, quote, a few
    // letters and non-ASCII bytes.
    const QByteArray alphabet("[]=;\r\n \t\"abcK\xC3\xA9", 16);
    const QString dir = testenv::makeTempDir();
    for (int round = 0; round < 200; ++round) {
        QByteArray junk;
        const int n = rng.bounded(300);
        for (int i = 0; i < n; ++i)
            junk += alphabet.at(rng.bounded(int(alphabet.size())));
        const QString path = dir + QStringLiteral("/r%1.ini").arg(round);
        writeAll(path, junk);
        IniFile ini(path);
        (void)ini.readString("a", "b", "");
        (void)ini.readSection("K");
        const QString probe = "v" + QString::number(round);
        QVERIFY(ini.writeString("Probe", "value", probe));
        QCOMPARE(ini.readString("probe", "VALUE", ""), probe);

        QByteArray expected;
        // The expected bytes are built from the junk: each line, with its LF or CR LF end made CR
        // LF, then the new section. A trailing LF leaves an empty last piece, which is no line, so
        // "a\r\nb" splits into "a\r" and "b" and becomes "a\r\nb\r\n".
        QList<QByteArray> lines = junk.split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        for (QByteArray l : lines) {
            if (l.endsWith('\r'))
                l.chop(1);
            expected += l + "\r\n";
        }
        expected += "[Probe]\r\nvalue=" + probe.toUtf8() + "\r\n";
        QCOMPARE(readAll(path), expected);
    }
}

void TestIniFile::windowsCodePageFileKeepsItsText()
{
    const QString path = testenv::makeTempDir() + "/old.ini";
    // Bytes that are not UTF-8, read in the Windows code page.
    writeAll(path, "[Font]\r\nFontName=Times New Rom\xE1n \x80\r\n");
    IniFile ini(path);
    QCOMPARE(ini.readString("Font", "FontName", ""), QString::fromUtf8("Times New Román €"));
    QVERIFY(ini.writeString("Font", "FontSize", "12"));
    // After an unrelated write the line is kept and still reads the same.
    QCOMPARE(ini.readString("Font", "FontName", ""), QString::fromUtf8("Times New Román €"));
}

void TestIniFile::strayByteChangesNothingElse_data()
{
    // A UTF-8 settings file with one byte of the Windows code page in it.
    const QByteArray before("; notes by J\xFCrgen\r\n[Font]\r\nFontName=Caf\xC3\xA9\r\n\r\n[Paths]\r\n"
                            "Home=/home/j\xC3\xBCrgen\r\nOld=C:\\Dokumente\\M\xFCller\r\n");
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("unrelated key, new") << before << "FontSize" << "12"
                                        << QByteArray("; notes by J\xFCrgen\r\n[Font]\r\nFontName=Caf\xC3\xA9\r\nFontSize=12\r\n"
                                                      "\r\n[Paths]\r\nHome=/home/j\xC3\xBCrgen\r\nOld=C:\\Dokumente\\M\xFCller\r\n");
    // The new value goes in as UTF-8 bytes, and the lines around it, the stray byte among them,
    // keep theirs.
    QTest::newRow("new key beyond ASCII") << before << "Title" << QString::fromUtf8("Ünïcode €")
                                          << QByteArray("; notes by J\xFCrgen\r\n[Font]\r\nFontName=Caf\xC3\xA9\r\n"
                                                        "Title=\xC3\x9Cn\xC3\xAF""code \xE2\x82\xAC\r\n\r\n[Paths]\r\n"
                                                        "Home=/home/j\xC3\xBCrgen\r\nOld=C:\\Dokumente\\M\xFCller\r\n");
    QByteArray lf = before;
    lf.replace("\r\n", "\n");
    // Input with LF line ends only comes out with CR LF throughout.
    QTest::newRow("line feeds only") << lf << "FontSize" << "12"
                                     << QByteArray("; notes by J\xFCrgen\r\n[Font]\r\nFontName=Caf\xC3\xA9\r\nFontSize=12\r\n"
                                                   "\r\n[Paths]\r\nHome=/home/j\xC3\xBCrgen\r\nOld=C:\\Dokumente\\M\xFCller\r\n");
}

void TestIniFile::strayByteChangesNothingElse()
{
    QFETCH(QByteArray, original);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, expected);
    const QString path = testenv::makeTempDir() + "/ideaburst.ini";
    writeAll(path, original);
    IniFile ini(path);
    QCOMPARE(ini.readString("Font", "FontName", ""), QString::fromUtf8("Café"));
    QVERIFY(ini.writeString("Font", key, value));
    // The whole file is compared, so any other change to it would fail the test.
    QCOMPARE(readAll(path), expected);
    const IniFile again(path);
    QCOMPARE(again.readString("Font", key, ""), value);
    QCOMPARE(again.readString("Font", "FontName", ""), QString::fromUtf8("Café"));
    QCOMPARE(again.readString("Paths", "Home", ""), QString::fromUtf8("/home/jürgen"));
    // The line that is not UTF-8 reads in the code page, on its own.
    QCOMPARE(again.readString("Paths", "Old", ""), QString::fromUtf8("C:\\Dokumente\\Müller"));
}

void TestIniFile::unchangedValueKeepsItsLine_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("code page bytes") << QByteArray("Old=C:\\M\xFCller") << "Old" << QString::fromUtf8("C:\\Müller");
    QTest::newRow("blanks and quotes") << QByteArray(" Pad = \"  a b  \" ") << "Pad" << "  a b  ";
    QTest::newRow("key in other case") << QByteArray("FONTNAME=Arial") << "FontName" << "Arial";
}

void TestIniFile::unchangedValueKeepsItsLine()
{
    // The program writes all its settings back at exit, changed or not.
    QFETCH(QByteArray, line);
    QFETCH(QString, key);
    QFETCH(QString, value);
    const QString path = testenv::makeTempDir() + "/a.ini";
    // The UTF-8 line before the row's line makes the file a UTF-8 file, so in the first row that
    // line is the only one in the code page.
    const QByteArray original = "[S]\r\nName=Caf\xC3\xA9\r\n" + line + "\r\n";
    writeAll(path, original);
    IniFile ini(path);
    QCOMPARE(ini.readString("S", key, ""), value);
    QVERIFY(ini.writeString("S", key, value));
    // Writing back the value a key already holds must leave the file's bytes as they were:
    // code-page bytes, blanks and quotes, and the key's own spelling.
    QCOMPARE(readAll(path), original);
    QCOMPARE(IniFile(path).readString("S", key, ""), value);
}

void TestIniFile::codePageFileKeepsItsEncoding_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("ASCII") << "12" << QByteArray("12");
    // The value fits the code page, so it is stored as code-page bytes, matching the rest of the
    // file.
    QTest::newRow("fits the code page") << QString::fromUtf8("Señor – “ok”") << QByteArray("Se\xF1or \x96 \x93ok\x94");
    // The value has no code-page form, so it is stored as UTF-8. The other lines stay in the code
    // page, because each line is read on its own.
    QTest::newRow("beyond the code page: UTF-8") << QString::fromUtf8("Шрифт") << QByteArray("\xD0\xA8\xD1\x80\xD0\xB8\xD1\x84\xD1\x82");
    // In the code page these would be the bytes C3 A9, which read as UTF-8 "é".
    QTest::newRow("code page bytes that look like UTF-8") << QString::fromUtf8("Ã©") << QByteArray("\xC3\x83\xC2\xA9");
}

void TestIniFile::codePageFileKeepsItsEncoding()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, stored);
    const QString path = testenv::makeTempDir() + "/old.ini";
    // The comment and the FontName line both hold bytes that are not UTF-8, which makes this a
    // code-page file.
    const QByteArray original("; \xE9t\xE9\r\n[Font]\r\nFontName=Times New Rom\xE1n \x80\r\n");
    writeAll(path, original);
    IniFile ini(path);
    QVERIFY(ini.writeString("Font", "Title", value));
    // The new line is appended after the section's last key, and nothing else changes.
    QCOMPARE(readAll(path), original + "Title=" + stored + "\r\n");
    const IniFile again(path);
    QCOMPARE(again.readString("Font", "Title", ""), value);
    QCOMPARE(again.readString("Font", "FontName", ""), QString::fromUtf8("Times New Román €"));
}

void TestIniFile::codePageReadsLikeTheSystemConverter()
{
    QByteArray high;
    // Every byte from 0x80 to 0xFF in one value, held against Qt's windows-1252 decoder where one
    // is available.
    for (int c = 0x80; c <= 0xFF; ++c)
        high += char(c);
    const QString path = testenv::makeTempDir() + "/old.ini";
    writeAll(path, "[S]\r\nk=" + high + "\r\n");
    QStringDecoder cp1252("windows-1252");
    if (!cp1252.isValid())
        QSKIP("no windows-1252 converter here");
    QCOMPARE(IniFile(path).readString("S", "k", ""), QString(cp1252.decode(high)));
}

void TestIniFile::outsideChangeIsSeen_data()
{
    // Each row changes the file behind a live IniFile: replaced through a rename, rewritten in
    // place, rewritten in place with its modification time put back, or removed.
    QTest::addColumn<QByteArray>("changed");
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<bool>("sameTimes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("other size, replaced") << QByteArray("[S]\r\nk=longer\r\n") << false << false << "longer";
    QTest::newRow("other size, in place") << QByteArray("[S]\r\nk=longer\r\n") << true << false << "longer";
    QTest::newRow("same size, in place") << QByteArray("[S]\r\nk=new\r\n") << true << false << "new";
    QTest::newRow("same size and time, in place") << QByteArray("[S]\r\nk=new\r\n") << true << true << "new";
    QTest::newRow("removed") << QByteArray() << false << false << "default";
}

void TestIniFile::outsideChangeIsSeen()
{
    QFETCH(QByteArray, changed);
    QFETCH(bool, inPlace);
    QFETCH(bool, sameTimes);
    QFETCH(QString, expected);
    const QString path = testenv::makeTempDir() + "/a.ini";
    writeAll(path, "[S]\r\nk=old\r\n");
    const IniFile ini(path);
    QCOMPARE(ini.readString("S", "k", "default"), QStringLiteral("old"));
    // Taken before the change, so the "same time" row can put it back.
    const QDateTime modified = QFileInfo(path).lastModified();
    struct stat before{};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
    if (changed.isEmpty()) {
        QVERIFY(QFile::remove(path));
    } else if (inPlace) {
        writeAll(path, changed);
    } else {
        writeAll(path + ".new", changed);
        // rename puts a different file under the same name.
        QVERIFY(::rename(QFile::encodeName(path + ".new").constData(), QFile::encodeName(path).constData()) == 0);
    }
    if (sameTimes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // The old modification time is put back. "new" and "old" have the same length, so neither
        // size nor time shows the change.
        QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    // The object that read before the change must see it, and a fresh object must agree.
    QCOMPARE(ini.readString("S", "k", "default"), expected);
    QCOMPARE(IniFile(path).readString("S", "k", "default"), expected);
}

void TestIniFile::quickSameSizeRewritesAreSeen()
{
    // Rewrites in quick succession land within one tick of the file
    // system's clock: size, times and inode stay the same, only the bytes
    // tell them apart.
    const QString path = testenv::makeTempDir() + "/a.ini";
    const IniFile ini(path);
    // 20 quick rewrites that alternate "odd" and "eve", both three bytes long, each read straight
    // away through the same object.
    for (int round = 0; round < 20; ++round) {
        const QByteArray value = round % 2 ? "odd" : "eve";
        writeAll(path, "[S]\r\nk=" + value + "\r\n");
        QCOMPARE(ini.readString("S", "k", ""), QString::fromLatin1(value));
    }
}

void TestIniFile::oneParsePerFileNotPerKey()
{
    const QString path = testenv::makeTempDir() + "/big.ini";
    QByteArray data;
    // 2000 sections of 10 keys each, 20000 keys in all, so a parse per key or per object would
    // show in the count.
    for (int s = 0; s < 2000; ++s) {
        data += "[Section" + QByteArray::number(s) + "]\r\n";
        for (int k = 0; k < 10; ++k)
            data += "Key" + QByteArray::number(k) + "=value " + QByteArray::number(s * 10 + k) + "\r\n";
    }
    writeAll(path, data);

    // The counter covers the whole process, so only its difference from start counts this test's
    // parses.
    const quint64 start = ini_detail::parseCount();
    for (int round = 0; round < 3; ++round) {
        // Three separate objects on the same unchanged file must share a single parse.
        const IniFile ini(path); // one object per settings group, as the program does
        for (int s = 0; s < 2000; s += 97)
            QCOMPARE(ini.readInteger(QStringLiteral("Section%1").arg(s), "Key3", -1), -1); // "value 3..." is no number
        QCOMPARE(ini.readString("section1999", "KEY9", ""), QStringLiteral("value 19999"));
        QVERIFY(ini.valueExists("Section5", "Key5"));
        QCOMPARE(ini.readSection("Section7").size(), 10);
    }
    // One parse for all three rounds together.
    QCOMPARE(ini_detail::parseCount() - start, quint64(1));

    // A write keeps what it wrote: the reads after it parse nothing.
    IniFile ini(path);
    // After each write the object keeps the contents it wrote, so the reads below need no new
    // parse.
    QVERIFY(ini.writeString("Section3", "Key3", "changed"));
    QVERIFY(ini.writeString("Section3", "Key11", "added"));
    QCOMPARE(ini.readString("Section3", "Key3", ""), QStringLiteral("changed"));
    QCOMPARE(ini.readString("Section3", "Key11", ""), QStringLiteral("added"));
    QCOMPARE(ini.readString("Section4", "Key0", ""), QStringLiteral("value 40"));
    // Still one parse: the writes and the reads after them did not read the file again.
    QCOMPARE(ini_detail::parseCount() - start, quint64(1));

    // A change from outside is parsed once more.
    writeAll(path, "[Section3]\r\nKey3=outside\r\n");
    // The outside write replaced the whole file, so Section4 is gone.
    QCOMPARE(ini.readString("Section3", "Key3", ""), QStringLiteral("outside"));
    QVERIFY(!ini.valueExists("Section4", "Key0"));
    // That outside change cost exactly one more parse.
    QCOMPARE(ini_detail::parseCount() - start, quint64(2));
}

void TestIniFile::integers_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("expected");
    QTest::newRow("decimal") << QByteArray("12") << 12;
    QTest::newRow("negative") << QByteArray("-16777201") << -16777201;
    QTest::newRow("0x hex") << QByteArray("0x1F") << 31;
    QTest::newRow("0X hex") << QByteArray("0X20000000") << 536870912;
    // Hex above the int range wraps to a negative 32-bit value, while a decimal number that is too
    // large is refused.
    QTest::newRow("hex wraps to sign") << QByteArray("0xFF000005") << int(0xFF000005u);
    // Anything that is not wholly a number gives the default.
    QTest::newRow("word") << QByteArray("abc") << -99;
    QTest::newRow("trailing junk") << QByteArray("12px") << -99;
    QTest::newRow("empty") << QByteArray("") << -99;
    QTest::newRow("too large") << QByteArray("99999999999") << -99;
    QTest::newRow("bare 0x") << QByteArray("0x") << -99;
}

void TestIniFile::integers()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, expected);
    const QString path = testenv::makeTempDir() + "/a.ini";
    writeAll(path, "[S]\r\nn=" + stored + "\r\n");
    QCOMPARE(IniFile(path).readInteger("S", "n", -99), expected);
}

void TestIniFile::sectionsAndKeys()
{
    const QString path = testenv::makeTempDir() + "/a.ini";
    writeAll(path, "[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n");
    IniFile ini(path);
    QVERIFY(ini.sectionExists("a"));
    // Key names match without case here too, so "X" removes "x".
    QVERIFY(ini.deleteKey("A", "X"));
    QCOMPARE(ini.readSection("A"), QStringList{"y"});
    QVERIFY(ini.eraseSection("A"));
    QVERIFY(!ini.sectionExists("A"));
    // eraseSection removes the section line together with all its keys.
    QCOMPARE(readAll(path), QByteArray("[B]\r\nz=3\r\n"));
    QVERIFY(ini.writeBool("B", "flag", true));
    QVERIFY(ini.readBool("B", "flag", false));
    QVERIFY(!ini.readBool("B", "missing", false));
}

void TestIniFile::batchedWritesLandTogether()
{
    const QString path = testenv::makeTempDir() + "/a.ini";
    writeAll(path, "[S]\r\nk=old\r\n");
    IniFile ini(path);
    // Between beginUpdate and endUpdate, writes change what the object reads but not the file on
    // disk.
    ini.beginUpdate();
    QVERIFY(ini.writeString("S", "k", "new"));
    QVERIFY(ini.writeInteger("T", "n", 5));
    // Deleting a key that is not there still succeeds.
    QVERIFY(ini.deleteKey("S", "absent"));
    QCOMPARE(ini.readString("S", "k", ""), QStringLiteral("new"));
    QCOMPARE(readAll(path), QByteArray("[S]\r\nk=old\r\n"));
    QVERIFY(ini.endUpdate());
    // endUpdate writes all the changes in a single rewrite.
    QCOMPARE(readAll(path), QByteArray("[S]\r\nk=new\r\n[T]\r\nn=5\r\n"));
    // Back to one write per call.
    QVERIFY(ini.writeString("S", "k", "again"));
    QCOMPARE(IniFile(path).readString("S", "k", ""), QStringLiteral("again"));
}

void TestIniFile::refusedWriteKeepsOldFile_data()
{
    QTest::addColumn<bool>("batched");
    QTest::newRow("single write") << false;
    QTest::newRow("batched writes") << true;
}

void TestIniFile::refusedWriteKeepsOldFile()
{
    QFETCH(bool, batched);
    // A subfolder is locked, not the temporary folder itself.
    const QString dir = testenv::makeTempDir() + "/locked";
    QVERIFY(QDir().mkpath(dir));
    const QString path = dir + "/a.ini";
    const QByteArray old("[S]\r\nk=old\r\n");
    writeAll(path, old);
    // The lock lasts until the function returns, and its destructor undoes it.
    ReadOnlyFolder lock(dir);
    if (!lock.ok())
        QSKIP("cannot make a folder read-only here");
    IniFile ini(path);
    Result<void> written;
    if (batched) {
        ini.beginUpdate();
        QVERIFY(ini.writeString("S", "k", "new"));
        QVERIFY(ini.writeString("S", "k2", "more"));
        // In a batch, each write succeeds in memory, and only endUpdate reports the refusal.
        written = ini.endUpdate();
    } else {
        written = ini.writeString("S", "k", "new");
        QVERIFY(!written);
        // Once refused, a later single write fails with the same message.
        QCOMPARE(ini.writeString("S", "k2", "more").message(), written.message());
    }
    QVERIFY2(!written, "the write was not refused");
    // The system's own reason follows: a locked folder refuses as the
    // lock does (an immutable folder even for root).
    const QStringList reasons{QStringLiteral("Permission denied"), QStringLiteral("Operation not permitted")};
    // Expected form: "Unable to write to ", the path, ": ", then the system's reason.
    const QString prefix = QStringLiteral("Unable to write to ") + path + QStringLiteral(": ");
    QVERIFY2(written.message().startsWith(prefix) && reasons.contains(written.message().mid(prefix.size())),
             qPrintable(written.message()));
    // The old file stays whole, and the object does not keep the refused value: it still reads
    // "old".
    QCOMPARE(readAll(path), old);
    QCOMPARE(ini.readString("S", "k", ""), QStringLiteral("old"));
}

void TestIniFile::twoWritersKeepEachOthersKeys_data()
{
    QTest::addColumn<bool>("batched");
    QTest::newRow("single writes") << false;
    QTest::newRow("batched writes") << true;
}

// Two windows (or two programs) with the same settings file each change
// their own keys; the later write must not take back the earlier one.
void TestIniFile::twoWritersKeepEachOthersKeys()
{
    QFETCH(bool, batched);
    const QString path = testenv::makeTempDir() + "/shared.ini";
    writeAll(path, "[Main]\r\nFont=Arial\r\n[Editor]\r\nSize=10\r\n");
    IniFile first(path);
    IniFile second(path);
    // Both batches begin before any write, so each object holds its changes unwritten while the
    // other one writes.
    if (batched) {
        first.beginUpdate();
        second.beginUpdate();
    }
    QVERIFY(first.writeString("Main", "Font", "Courier"));
    QVERIFY(first.writeInteger("Main", "Colour", 5));
    QVERIFY(second.writeInteger("Editor", "Size", 14));
    QVERIFY(second.deleteKey("Main", "Missing"));
    if (batched) {
        // The second object ends first. The first object's endUpdate must then work from the file
        // as it now stands, so that Size=14 survives.
        QVERIFY(second.endUpdate());
        QVERIFY(first.endUpdate());
    }
    IniFile reader(path);
    QCOMPARE(reader.readString("Main", "Font", ""), QStringLiteral("Courier"));
    QCOMPARE(reader.readInteger("Main", "Colour", 0), 5);
    QCOMPARE(reader.readInteger("Editor", "Size", 0), 14);
    // Colour is added after Font in Main, and Editor keeps its place.
    QCOMPARE(readAll(path), QByteArray("[Main]\r\nFont=Courier\r\nColour=5\r\n[Editor]\r\nSize=14\r\n"));
}

// Another program holding the lock does not make the interface thread wait:
// the write goes ahead (and says so in the log).
void TestIniFile::lockHeldElsewhereDoesNotStopTheWrite()
{
    const QString dir = testenv::makeTempDir();
    const QString path = dir + "/a.ini";
    // The settings file's folder is locked from this process, on a descriptor of its own,
    // exclusively and without waiting, so the IniFile below finds the lock taken.
    const int held = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(held >= 0);
    QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);
    // The test fails unless the write logs this warning.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("another program holds its lock"));
    IniFile ini(path);
    QVERIFY(ini.writeString("S", "k", "v"));
    ::close(held);
    QCOMPARE(readAll(path), QByteArray("[S]\r\nk=v\r\n"));
}

void TestIniFile::unusableFileIsNotReadNorReplaced_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // The limit is IniFile::kMaxFileBytes, 8 MiB.
    QTest::newRow("larger than a settings file") << "huge" << "the file is larger than 8 MiB";
    QTest::newRow("link to a pipe") << "fifo" << "it is not a regular file";
    QTest::newRow("a folder") << "folder" << "it is not a regular file";
}

// A settings file that is huge, or a link to a pipe (or a device), is not
// read -- a pipe would wait for a writer for ever -- and never written
// over: what is there stays as it was, and the user is told why.
void TestIniFile::unusableFileIsNotReadNorReplaced()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString dir = testenv::makeTempDir();
    const QString path = dir + "/settings.ini";
    const QString target = dir + "/target";
    if (kind == "huge") {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.write("[S]\r\nk=big\r\n") > 0);
        // One byte over the limit, with the size set by resize rather than by written data.
        QVERIFY(f.resize(IniFile::kMaxFileBytes + 1)); // sparse: no room taken
    } else if (kind == "fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0644), 0);
    } else {
        QVERIFY(QDir().mkdir(target));
    }
    // The settings name is a symbolic link to the target, so every check goes through the link.
    QVERIFY(QFile::link(target, path));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(reason));

    IniFile ini(path);
    QCOMPARE(ini.readString("S", "k", "default"), QStringLiteral("default"));
    // After the read, problem() reports a failure, and its message carries the reason.
    QVERIFY(!ini.problem());
    QVERIFY2(ini.problem().message().contains(reason), qPrintable(ini.problem().message()));
    const Result<void> written = ini.writeString("S", "k", "new");
    QVERIFY(!written);
    // A single write is refused with the reason after the usual prefix.
    QVERIFY2(written.message().startsWith("Unable to write to " + path + ": " + reason), qPrintable(written.message()));
    ini.beginUpdate();
    QVERIFY(ini.writeString("S", "k", "new"));
    // A batch ends in the same refusal.
    QVERIFY(!ini.endUpdate());

    // The link is still a link and has not been replaced by a regular file.
    QVERIFY(QFileInfo(path).isSymLink());
    struct stat st{};
    QCOMPARE(::lstat(QFile::encodeName(target).constData(), &st), 0);
    // The target is unchanged: the large file keeps its size, and the pipe and the folder keep
    // their type.
    if (kind == "huge")
        QVERIFY(S_ISREG(st.st_mode) && st.st_size == IniFile::kMaxFileBytes + 1);
    else
        QVERIFY(kind == "fifo" ? S_ISFIFO(st.st_mode) : S_ISDIR(st.st_mode));
    // Only the link and its target are in the folder, so no temporary file is left behind.
    QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(), 2);
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "test_ini_file.moc"
