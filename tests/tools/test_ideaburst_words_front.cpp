// ideaburst-words answers a rhyme question itself, loading no Qt library,
// only where the full program (ideaburst-words-lookup, which it becomes for
// everything else) would give the very same answer: for each command the
// front's output, messages and status are the helper's.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include "support/loopback_server.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

// A pronouncing dictionary in five entries, each giving a word, a part-of-speech field and phones.
// "bat", "cat" and "hat" share the same final phones, so "cat" has rhymes. "dont" and "wont" have
// no apostrophe, so "don't" must be normalised to find its entry.
const QByteArray kDictionary = "(\"bat\" nil (((b ae t) 1)))\n"
                               "(\"cat\" nil (((k ae t) 1)))\n"
                               "(\"dont\" v (((d ow n t) 1)))\n"
                               "(\"hat\" nil (((hh ae t) 1)))\n"
                               "(\"wont\" nil (((w ow n t) 1)))\n";
// Common-words list: a first line of 3, then three words, two of which contain an apostrophe.
const QByteArray kWords = "3\nbat\ndon't\nwon't\n";

// A status of -1 stands for a timeout or a crash; otherwise it is the exit code.
struct Run
{
    int status = -1;
    QByteArray out, err;
};

// One run of a program of the build folder; with `loaderReport`, the
// dynamic loader says on standard error which libraries it opened.
Run runProgram(const QString &name, const QStringList &args, const QProcessEnvironment &base, bool loaderReport = false)
{
    QProcessEnvironment env = base;
    // LD_DEBUG=files makes the dynamic loader print each library it opens to standard error. That
    // output is mixed in with the program's own messages.
    if (loaderReport)
        env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(IB_BINARY_DIR "/") + name, args);
    Run r;
    // On timeout the child is killed and reaped, and the run is returned with status -1 and empty
    // output. The caller's status >= 0 check then fails.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Returns a path only when the folder holds exactly one .rhymes file. With zero files or several
// it returns an empty string, so a caller waiting for the index keeps waiting.
QString indexIn(const QString &folder)
{
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.rhymes")}, QDir::Files);
    return files.size() == 1 ? folder + QLatin1Char('/') + files.first() : QString();
}

} // namespace

class TestIdeaburstWordsFront : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Both the front and the full program must be built, because every row runs both.
        for (const char *tool : {"ideaburst-words", "ideaburst-words-lookup"})
            QVERIFY2(QFileInfo(QStringLiteral(IB_BINARY_DIR "/") + QLatin1String(tool)).isExecutable(), tool);
    }

    void sameAnswerAsTheFullProgram_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("services"); // the [Services] lines beyond the data's places
        QTest::addColumn<QString>("index");       // the rhyme index: none yet, "made" or "damaged"
        QTest::addColumn<bool>("frontAlone");     // answered without the full program
        // The .invalid top-level domain never resolves, so the rhyme service cannot answer and the
        // front may answer from the offline dictionary.
        const QByteArray unreachable = "RhymesURL=http://rhymes.invalid/talk\r\n";
        QTest::newRow("known word") << QStringList{"--rhymes", "cat"} << unreachable << "" << true;
        QTest::newRow("capitals, blanks, --lang")
            << QStringList{"--rhymes", " CAT ", "--lang=en_US"} << unreachable << "" << true;
        QTest::newRow("apostrophe") << QStringList{"--rhymes", "don't"} << unreachable << "" << true;
        QTest::newRow("typographic apostrophe")
            << QStringList{"--rhymes", QString::fromUtf8("don\u2019t")} << unreachable << "" << true;
        QTest::newRow("index made") << QStringList{"--rhymes", "cat"} << unreachable << "made" << true;
        QTest::newRow("damaged index") << QStringList{"--rhymes", "cat"} << unreachable << "damaged" << true;
        // A word missing from the dictionary is passed on to the full program, which gives the
        // same answer.
        QTest::newRow("unknown word") << QStringList{"--rhymes", "zzqx"} << unreachable << "" << false;
        QTest::newRow("missing dictionary")
            << QStringList{"--rhymes", "cat"} << unreachable + "PronouncingDictionary=/nonexistent/cmudict.out\r\n"
            << "" << false;
        // A loopback port from unusedPort is a service the front cannot rule out, so it hands over
        // to the helper.
        QTest::newRow("service that may answer")
            << QStringList{"--rhymes", "cat"}
            << QStringLiteral("RhymesURL=http://127.0.0.1:%1/talk\r\n").arg(unusedPort()).toUtf8() << "" << false;
        // A comment line with UTF-8 bytes makes the settings non-ASCII, and the front then
        // declines to answer.
        QTest::newRow("settings beyond ASCII")
            << QStringList{"--rhymes", "cat"} << unreachable + "; r\xc3\xa9sum\xc3\xa9\r\n" << "" << false;
        QTest::newRow("not English") << QStringList{"--rhymes", "cat", "--lang", "de"} << unreachable << "" << false;
        QTest::newRow("other command") << QStringList{"--help"} << unreachable << "" << false;
        QTest::newRow("usage error") << QStringList{"--rhymes", "cat", "extra"} << unreachable << "" << false;
    }
    void sameAnswerAsTheFullProgram()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, services);
        QFETCH(QString, index);
        QFETCH(bool, frontAlone);
        // Each row gets its own folder, holding the dictionary, word list, settings and cache.
        const QString dir = testenv::makeTempDir();
        QVERIFY(testenv::writeFile(dir + "/cmu.out", kDictionary));
        QVERIFY(testenv::writeFile(dir + "/words.dic", kWords));
        const QByteArray places = ("PronouncingDictionary=" + dir + "/cmu.out\r\nCommonWords=" + dir + "/words.dic\r\n").toUtf8();
        // The first of a key counts: the row's own lines come first.
        QVERIFY(testenv::writeFile(dir + "/ideaburst.ini", "[Services]\r\n" + services + places));
        QProcessEnvironment env = testenv::toolEnvironment();
        // The cache root is moved into the row's folder, so the rhyme index is written under
        // dir/cache and rows do not share one.
        env.insert(QStringLiteral("XDG_CACHE_HOME"), dir + "/cache");
        const QString indexFolder = dir + "/cache/Ideaburst/rhyme-index";
        // For "made" and "damaged", the full program runs once first to build the rhyme index. The
        // test then waits, up to 60 seconds, for a single index file of over 200 bytes.
        if (!index.isEmpty()) {
            const Run first = runProgram("ideaburst-words-lookup", {"--rhymes", "cat", "--settings", dir + "/ideaburst.ini"}, env);
            QCOMPARE(first.status, 0);
            QTRY_VERIFY_WITH_TIMEOUT(!indexIn(indexFolder).isEmpty(), 60000);
            QByteArray bytes = testenv::readFile(indexIn(indexFolder));
            QVERIFY(bytes.size() > 200);
            if (index == "damaged") {
                // Flipping the low bit of one byte, ten from the end, damages the index. The front
                // and the helper must still agree after that.
                bytes[bytes.size() - 10] = char(bytes[bytes.size() - 10] ^ 0x01);
                QVERIFY(testenv::writeFile(indexIn(indexFolder), bytes));
            }
        }
        // --help takes no settings file, so it is the only command run without one.
        if (!args.contains("--help"))
            args << "--settings" << dir + "/ideaburst.ini";

        // Only the front runs with the loader report, so the helper's standard error holds its own
        // messages alone.
        const Run front = runProgram("ideaburst-words", args, env, true);
        const Run helper = runProgram("ideaburst-words-lookup", args, env);
        QVERIFY(front.status >= 0 && helper.status >= 0);
        QCOMPARE(front.status, helper.status);
        QCOMPARE(front.out, helper.out);
        QVERIFY2(front.err.contains("file=libc.so"), "the loader's report was not seen");
        // The front answered by itself exactly when no Qt library appears in the loader report.
        QCOMPARE(!front.err.contains("libQt6"), frontAlone);
        // The front's own messages: the loader's report ("  1234:\t...") left out.
        static const QRegularExpression loaderLine(QStringLiteral("^\\s*\\d+:\\t"));
        QList<QByteArray> said;
        for (const QByteArray &line : front.err.split('\n'))
            if (!loaderLine.match(QString::fromUtf8(line)).hasMatch())
                said << line;
        // Once the loader lines are removed, the front's standard error must match the helper's
        // byte for byte.
        QCOMPARE(said.join('\n'), helper.err);
        // A front-alone row must print rhymes, so it tests a real answer and not an empty
        // agreement.
        if (frontAlone)
            QVERIFY(!front.out.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestIdeaburstWordsFront)
#include "test_ideaburst_words_front.moc"
