// The ideaburst-rtf converter as a user runs it: outputs by extension and
// exit statuses.
#include "editor/rtf/rtf_document.h"
#include "support/full_disk.h"
#include "support/test_env.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTextDocument>
#include <QtTest>

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

struct Run
{
    // -1 stays when the process did not finish within the wait, and -2 marks an abnormal exit, so
    // neither can be mistaken for an exit code of the tool.
    int status = -1;
    QByteArray out;
    QByteArray err;
};

QString tool() { return QStringLiteral(IB_BINARY_DIR "/ideaburst-rtf"); }

Run runTool(const QStringList &args, const FullDisk *disk = nullptr)
{
    QProcess p;
    // The full-disk helper prepares the process before its environment and start, so the tool runs
    // against the filled disk.
    if (disk)
        disk->applyTo(p);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM")); // the tool picks "offscreen" itself
    p.setProcessEnvironment(env);
    p.start(tool(), args);
    Run r;
    // After 60 seconds the run gives up and returns the unfinished Run, whose status of -1 then
    // fails the checks on status.
    if (!p.waitForFinished(60000))
        return r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Runs the tool with names given as bytes, which a QStringList cannot carry:
// the shell's printf makes them from octal escapes ("caf\\351.rtf").
Run runToolWithBytes(const QString &inputEscaped, const QString &outputEscaped)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    // "$0" is the tool and "$1" and "$2" are the escaped names; each $(printf ...) turns octal
    // escapes such as \351 into the raw byte, and exec lets the shell's exit status be the tool's
    // own.
    p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral(R"sh(exec "$0" "$(printf "$1")" "$(printf "$2")")sh"),
                                        tool(), inputEscaped, outputEscaped});
    Run r;
    if (!p.waitForFinished(60000))
        return r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

using testenv::readFile;

// Builds the path of a named file in the rtf subfolder of the test data directory.
QString fixture(const char *name) { return testenv::dataDir() + QStringLiteral("/rtf/") + QLatin1String(name); }

} // namespace

class TestIdeaburstRtf : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void toText();
    void toTextListLabelsAndPictures();
    void toHtml();
    void htmlPicturesBesideIt_data();
    void htmlPicturesBesideIt();
    void htmlPicturesSweepLeftovers();
    void htmlRefusesWhatTheEditorRefuses();
    void toRtf();
    void unsizedTextIsTwelvePoints();
    void plainTextInput();
    void usageErrors_data();
    void usageErrors();
    void unreadableInput();
    void unwritableOutput();
    void fullDiskKeepsOutput_data();
    void fullDiskKeepsOutput();
    void refusesNameItCannotKeep_data();
    void refusesNameItCannotKeep();
    void inputThatIsNoFile_data();
    void inputThatIsNoFile();
    void outputThatIsNoFile_data();
    void outputThatIsNoFile();
};

void TestIdeaburstRtf::initTestCase()
{
    // Every check runs the built executable, so a missing binary is reported once here instead of
    // as scattered failures.
    QVERIFY2(QFileInfo(tool()).isExecutable(), "build the ideaburst-rtf target first");
}

void TestIdeaburstRtf::toText()
{
    const QString out = testenv::makeTempDir() + QStringLiteral("/out.txt");
    // The ".txt" extension selects plain text; the expected output keeps the accented letters as
    // UTF-8, writes list labels as "• " and "1. ", and keeps the tab as a tab.
    const Run r = runTool({fixture("wordpad.rtf"), out});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(QString::fromUtf8(readFile(out)),
             QStringLiteral("Café crème brûlée\n"
                            "Bold, italic, underlined, struck, red, marked, Arial 16\n"
                            "Centred one and a half\n"
                            "Right double\n"
                            "Justified indented\n"
                            "• First bullet\n"
                            "• Second bullet\n"
                            "1. First number\n"
                            "2. Second number\n"
                            "Tab\there\n"
                            "next line\n"));
}

void TestIdeaburstRtf::toTextListLabelsAndPictures()
{
    const QString dir = testenv::makeTempDir();
    QCOMPARE(runTool({fixture("lists_word.rtf"), dir + QStringLiteral("/lists.txt")}).status, 0);
    QCOMPARE(QString::fromUtf8(readFile(dir + QStringLiteral("/lists.txt"))),
             QStringLiteral("Shopping:\n• Apples\n• Green ones\n• Pears\nSteps:\n1. Wash\n2. Cut\na) Small pieces\n"
                            "3. Serve\n"));
    QCOMPARE(runTool({fixture("picture.rtf"), dir + QStringLiteral("/pic.txt")}).status, 0);
    // The expected text holds no trace of the pictures themselves, leaving two blanks on each of
    // these lines.
    QCOMPARE(readFile(dir + QStringLiteral("/pic.txt")), QByteArray("Before  after\nMeta  end\n"));
}

void TestIdeaburstRtf::toHtml()
{
    const QString out = testenv::makeTempDir() + QStringLiteral("/out.html");
    const Run r = runTool({fixture("wordpad.rtf"), out});
    QCOMPARE(r.status, 0);
    const QString html = QString::fromUtf8(readFile(out));
    // Only markers are checked: an html element, the accented text, bold as font-weight 700, and
    // both a bullet and a numbered list.
    QVERIFY(html.contains(QStringLiteral("<html")));
    QVERIFY(html.contains(QStringLiteral("Café crème")));
    QVERIFY(html.contains(QStringLiteral("font-weight:700")));
    QVERIFY(html.contains(QStringLiteral("<ul")));
    QVERIFY(html.contains(QStringLiteral("<ol")));
}

void TestIdeaburstRtf::htmlPicturesBesideIt_data()
{
    QTest::addColumn<QString>("outputName");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("link");
    QTest::newRow("plain name") << "doc.html" << "doc_files" << "doc_files";
    // The folder takes the output's base name plus "_files", and a blank in it is written %20 in
    // the link: "my doc.htm" gives the folder "my doc_files" and links beginning
    // "my%20doc_files/".
    QTest::newRow("name with a blank") << "my doc.htm" << "my doc_files" << "my%20doc_files";
}

// The pictures of an HTML output are files in a folder beside it, and the
// page points at them by relative links.
void TestIdeaburstRtf::htmlPicturesBesideIt()
{
    QFETCH(QString, outputName);
    QFETCH(QString, folder);
    QFETCH(QString, link);
    const QString dir = testenv::makeTempDir();
    QCOMPARE(runTool({fixture("picture.rtf"), dir + QLatin1Char('/') + outputName}).status, 0);
    const QString html = QString::fromUtf8(readFile(dir + QLatin1Char('/') + outputName));
    // No trace of the "ideaburst-image" name may remain in the page, so every picture must appear
    // as a linked file.
    QVERIFY2(!html.contains(QStringLiteral("ideaburst-image")), qPrintable(html));
    const QRegularExpression img(QStringLiteral(R"re(<img src="([^"]*)")re"));
    QStringList sources;
    for (const QRegularExpressionMatch &m : img.globalMatch(html))
        sources << m.captured(1);
    QVERIFY2(!sources.isEmpty(), qPrintable(html));
    for (const QString &src : sources) {
        QVERIFY2(src.startsWith(link + QLatin1Char('/')), qPrintable(src));
        // The file path swaps the link prefix for the real folder name:
        // "my%20doc_files/picture-1.png" loses its 15 characters of link, leaving "/picture-1.png"
        // to append to dir/"my doc_files".
        const QString file = dir + QLatin1Char('/') + folder + src.mid(link.size());
        QVERIFY2(!QImage(file).isNull(), qPrintable(file));
    }
    // the PNG of the document is written as it came
    QVERIFY(sources.contains(link + QStringLiteral("/picture-1.png")));
    // The number of files in the folder must equal the number of distinct sources, so the tool
    // leaves no picture that the page does not use.
    QCOMPARE(QDir(dir + QLatin1Char('/') + folder).entryList(QDir::Files).size(), QSet<QString>(sources.cbegin(), sources.cend()).size());
}

// The leftovers of a killed conversion in the pictures folder are removed
// (once for the whole folder, no longer once per picture), and the new
// pictures are kept; a fresh temporary file, maybe a running save's, stays.
void TestIdeaburstRtf::htmlPicturesSweepLeftovers()
{
    const QString dir = testenv::makeTempDir();
    const QString folder = dir + QStringLiteral("/doc_files");
    QVERIFY(QDir().mkpath(folder));
    const QString stale = folder + QStringLiteral("/.picture-1.png.0123abcd.tmp");
    const QString fresh = folder + QStringLiteral("/.picture-9.png.89abcdef.tmp");
    QVERIFY(testenv::writeFile(stale, "killed"));
    QVERIFY(testenv::writeFile(fresh, "running"));
    // Both the access and the modification times of the stale file are set ten minutes back, while
    // the fresh file keeps the current time, so only age tells the two apart.
    const timespec old[2] = {{::time(nullptr) - 600, 0}, {::time(nullptr) - 600, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(stale).constData(), old, 0), 0);

    QCOMPARE(runTool({fixture("picture.rtf"), dir + QStringLiteral("/doc.html")}).status, 0);
    // Hidden entries must be listed, since the leftover names begin with a dot.
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QVERIFY2(!files.contains(QStringLiteral(".picture-1.png.0123abcd.tmp")), qPrintable(files.join(u' ')));
    QVERIFY2(files.contains(QStringLiteral(".picture-9.png.89abcdef.tmp")), qPrintable(files.join(u' ')));
    QVERIFY2(files.contains(QStringLiteral("picture-1.png")), qPrintable(files.join(u' ')));
    QVERIFY(!QImage(folder + QStringLiteral("/picture-1.png")).isNull());
}

// A document of more paragraphs than the editor opens is refused for HTML
// as it always was (each four bytes of "\\par" would make fifty of HTML).
void TestIdeaburstRtf::htmlRefusesWhatTheEditorRefuses()
{
    const QString dir = testenv::makeTempDir();
    QByteArray data = "{\\rtf1 ";
    // 500,001 paragraph marks are one more than the limit named in the expected message.
    for (int i = 0; i < 500'001; ++i)
        data += "\\par";
    data += "}";
    QVERIFY(testenv::writeFile(dir + QStringLiteral("/many.rtf"), data));
    const Run r = runTool({dir + QStringLiteral("/many.rtf"), dir + QStringLiteral("/many.html")});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains("ideaburst-rtf: Cannot open \"" + QFile::encodeName(dir)
                            + "/many.rtf\": The document has more than 500,000 paragraphs, more than the editor opens"),
             r.err.constData());
    // The refusal comes before any output is written, so no HTML file may exist.
    QVERIFY(!QFile::exists(dir + QStringLiteral("/many.html")));
}

void TestIdeaburstRtf::toRtf()
{
    const QString dir = testenv::makeTempDir();
    const QString out = dir + QStringLiteral("/out.rtf");
    QCOMPARE(runTool({fixture("unicode.rtf"), out}).status, 0);
    const QByteArray data = readFile(out);
    // The output header must declare ANSI with code page 1252.
    QVERIFY(data.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    QTextDocument original, converted;
    // The round trip is judged by plain text only: both files are read back through the same RTF
    // reader and their texts compared, so formatting differences do not count.
    rtf::read(readFile(fixture("unicode.rtf")), &original);
    rtf::read(data, &converted);
    QCOMPARE(converted.toPlainText(), original.toPlainText());
}

// RTF without \\fs converts as 12 pt, as the editor reads it.
void TestIdeaburstRtf::unsizedTextIsTwelvePoints()
{
    const QString dir = testenv::makeTempDir();
    QVERIFY(testenv::writeFile(dir + QStringLiteral("/in.rtf"), "{\\rtf1\\ansi plain {\\fs40 big}\\par}"));
    QCOMPARE(runTool({dir + QStringLiteral("/in.rtf"), dir + QStringLiteral("/out.rtf")}).status, 0);
    const QByteArray data = readFile(dir + QStringLiteral("/out.rtf"));
    // \fs counts half-points, so \fs24 is the 12 pt given to the unsized "plain"; the sized run
    // keeps its own \fs40, 20 pt.
    QVERIFY2(data.contains("\\fs24\\b0"), data.constData()); // the unsized run, then its other properties
    QVERIFY2(data.contains("\\fs40 big"), data.constData());
}

void TestIdeaburstRtf::plainTextInput()
{
    const QString dir = testenv::makeTempDir();
    // The upper-case ".TXT" extension must still mark the input as plain text, so the RTF-looking
    // first line is copied as it stands.
    QFile in(dir + QStringLiteral("/in.TXT"));
    QVERIFY(in.open(QIODevice::WriteOnly));
    in.write("{\\rtf1 not parsed}\r\nsecond\r\n");
    in.close();
    QCOMPARE(runTool({in.fileName(), dir + QStringLiteral("/out.txt")}).status, 0);
    // CRLF becomes LF, and the input's final line break leaves an empty last line:
    // "{...}\r\nsecond\r\n" splits into "{...}", "second" and "", and each one ends in "\n".
    QCOMPARE(readFile(dir + QStringLiteral("/out.txt")), QByteArray("{\\rtf1 not parsed}\nsecond\n\n"));
}

void TestIdeaburstRtf::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    // A wrong argument count or an output extension outside text, HTML and RTF is a usage error.
    QTest::newRow("no arguments") << QStringList();
    QTest::newRow("one argument") << QStringList{fixture("wordpad.rtf")};
    QTest::newRow("three arguments") << QStringList{fixture("wordpad.rtf"), "a.txt", "b.txt"};
    QTest::newRow("unknown output kind") << QStringList{fixture("wordpad.rtf"), "out.pdf"};
}

void TestIdeaburstRtf::usageErrors()
{
    QFETCH(QStringList, args);
    const Run r = runTool(args);
    // Usage errors exit with 2, apart from the 1 that the other checks expect for failed
    // conversions.
    QCOMPARE(r.status, 2);
    QVERIFY(r.err.contains("usage: ideaburst-rtf INPUT OUTPUT"));
}

void TestIdeaburstRtf::unreadableInput()
{
    const QString dir = testenv::makeTempDir();
    const Run r = runTool({dir + QStringLiteral("/missing.rtf"), dir + QStringLiteral("/out.txt")});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains("missing.rtf"), r.err.constData());
    // A failed read must leave no output file behind, not even an empty one.
    QVERIFY(!QFile::exists(dir + QStringLiteral("/out.txt")));
}

void TestIdeaburstRtf::unwritableOutput()
{
    const QString dir = testenv::makeTempDir();
    // The output's folder does not exist, so the write is what fails.
    const Run r = runTool({fixture("wordpad.rtf"), dir + QStringLiteral("/no/such/folder/out.rtf")});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains("cannot write"), r.err.constData());
}

void TestIdeaburstRtf::fullDiskKeepsOutput_data()
{
    QTest::addColumn<QString>("output");
    QTest::newRow("document output") << QStringLiteral("out.rtf");
    QTest::newRow("text output") << QStringLiteral("out.txt");
}

void TestIdeaburstRtf::fullDiskKeepsOutput()
{
    // An earlier output stays as it was and the tool says it failed.
    QFETCH(QString, output);
    FullDisk disk;
    // The earlier file is placed before the disk is filled, and the disk is released only after
    // the run, before the results are read.
    disk.put(output, QByteArray("earlier"));
    disk.fill();
    const Run r = runTool({fixture("wordpad.rtf"), disk.path(output)}, &disk);
    disk.release();
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(output.toUtf8()), r.err.constData());
    QCOMPARE(readFile(disk.path(output)), QByteArray("earlier"));
    // The only file left on the disk is the earlier output, so the failed save leaves no temporary
    // file behind.
    QCOMPARE(disk.files(), QStringList{output});
}

void TestIdeaburstRtf::refusesNameItCannotKeep_data()
{
    QTest::addColumn<QString>("input");  // printf escapes, in the folder
    QTest::addColumn<QString>("output"); // printf escapes, in the folder
    QTest::addColumn<QByteArray>("named");
    // The columns are printf escapes: octal \351 becomes the single byte 0xE9, and "named" is how
    // the message is expected to show that byte, written out as the text \xe9.
    QTest::newRow("output") << "in.rtf" << "caf\\351.txt" << QByteArray("caf\\xe9.txt");
    QTest::newRow("input") << "caf\\351.rtf" << "out.txt" << QByteArray("caf\\xe9.rtf");
}

// A name with bytes that are not UTF-8 is refused with a message, never
// read or written under the name Qt would make of it.
void TestIdeaburstRtf::refusesNameItCannotKeep()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    QFETCH(QByteArray, named);
    const QString dir = testenv::makeTempDir();
    QVERIFY(QFile::copy(fixture("wordpad.rtf"), dir + QStringLiteral("/in.rtf")));
    // The byte name is made with rename because a QString path cannot hold that byte; so the input
    // row names a file that exists, and its refusal cannot come from a missing file.
    const QByteArray bytesInput = QFile::encodeName(dir) + "/caf\xe9.rtf";
    QVERIFY(QFile::copy(fixture("wordpad.rtf"), dir + QStringLiteral("/in2.rtf")));
    QCOMPARE(::rename(QFile::encodeName(dir + QStringLiteral("/in2.rtf")).constData(), bytesInput.constData()), 0);
    // The folder is listed before the run, so the comparison after it shows that nothing was
    // created or removed.
    const QStringList before = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);

    const Run r = runToolWithBytes(dir + QLatin1Char('/') + input, dir + QLatin1Char('/') + output);
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains("ideaburst-rtf: cannot use \"" + QFile::encodeName(dir) + "/" + named
                            + "\": The name holds bytes that are not UTF-8 text, which this program cannot keep"),
             r.err.constData());
    QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), before);
}

void TestIdeaburstRtf::inputThatIsNoFile_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::newRow("endless device to text") << "/dev/zero" << "out.txt";
    QTest::newRow("endless device to RTF") << "/dev/zero" << "out.rtf";
    QTest::newRow("pipe with no writer to text") << "fifo" << "out.txt";
    QTest::newRow("pipe with no writer to HTML") << "fifo" << "out.html";
}

// A device gives bytes without end and a pipe may never be written to: the
// converter refuses both at once, with a message, and writes nothing.
void TestIdeaburstRtf::inputThatIsNoFile()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    const QString dir = testenv::makeTempDir();
    // The fifo row stands for a named pipe made in the temporary folder, which no process ever
    // opens for writing.
    if (input == "fifo") {
        input = dir + QStringLiteral("/in.rtf");
        QCOMPARE(::mkfifo(QFile::encodeName(input).constData(), 0644), 0);
    }
    const Run r = runTool({input, dir + QLatin1Char('/') + output});
    // The refusal must come at once: a tool that opened the pipe would wait for a writer until the
    // 60-second limit, and the status would then be -1.
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains("is not a regular file"), r.err.constData());
    QVERIFY(!QFile::exists(dir + QLatin1Char('/') + output));
}

void TestIdeaburstRtf::outputThatIsNoFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("link to a pipe, text") << "fifo" << "out.txt" << QByteArray("named pipe (FIFO), not a regular file");
    QTest::newRow("link to a pipe, RTF") << "fifo" << "out.rtf" << QByteArray("named pipe (FIFO), not a regular file");
    QTest::newRow("read-only, text") << "read-only" << "out.txt" << QByteArray("is read-only");
    QTest::newRow("read-only, HTML") << "read-only" << "out.html" << QByteArray("is read-only");
}

// The output is saved through its links, but what is at their end is never
// replaced by a regular file when it is a pipe, nor when it is read-only.
void TestIdeaburstRtf::outputThatIsNoFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, output);
    QFETCH(QByteArray, message);
    const QString dir = testenv::makeTempDir();
    const QString target = dir + QStringLiteral("/target");
    if (kind == "fifo") {
        // The target is either a named pipe or a file holding "kept" with only read permissions,
        // and the output path is a symbolic link to it.
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0644), 0);
    } else {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write("kept"), 4);
        f.close();
        QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    }
    QVERIFY(QFile::link(target, dir + QLatin1Char('/') + output));
    const Run r = runTool({fixture("wordpad.rtf"), dir + QLatin1Char('/') + output});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains("cannot write") && r.err.contains(message), r.err.constData());
    struct stat st{};
    // lstat examines the target itself without following links, so a target replaced by a regular
    // file would fail the fifo check.
    QCOMPARE(::lstat(QFile::encodeName(target).constData(), &st), 0);
    if (kind == "fifo")
        QVERIFY(S_ISFIFO(st.st_mode));
    else
        QCOMPARE(readFile(target), QByteArray("kept"));
    // The output path must still be the link, not a regular file put in its place.
    QVERIFY(QFileInfo(dir + QLatin1Char('/') + output).isSymLink());
}

QTEST_GUILESS_MAIN(TestIdeaburstRtf)
#include "test_ideaburst_rtf.moc"
