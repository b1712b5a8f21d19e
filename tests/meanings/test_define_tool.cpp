/*
 * Runs the built ideaburst-words program as a separate process against a small dictd dictionary
 * written by the test, and checks its standard output, error text and exit status for --define and
 * --antonyms. Lookups that succeed exit with 0, lookups that find nothing exit with 1, and bad
 * arguments exit with 2 with the usage line added to the error. The dictionary folder is built
 * once and shared by every test and data row; thesaurus data comes from the test data folder.
 */
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#include "meanings/dictd_fixture.h"
#include "support/test_env.h"

namespace {

// IB_BINARY_DIR is set by the build; initTestCase stops the run early if nothing executable is
// found there.
QString toolPath() { return QStringLiteral(IB_BINARY_DIR "/ideaburst-words"); }

using Run = testenv::ProgramRun;

// No per-user dictionaries or thesauri.
Run runTool(const QStringList &args)
{
    return testenv::runProgram(QStringLiteral("ideaburst-words"), args, testenv::toolEnvironment(), 30000);
}

QString wordNetFolder()
{
    // Built on the first call only: the static keeps one temporary folder for the whole run. The
    // "bright" entry lists "bright" among its own synonyms, which the output must drop, and "good"
    // gives WordNet opposites for the antonym test.
    static const QString dir = [] {
        const QString d = testenv::makeTempDir();
        dictdfixture::write(
            d, "wn",
            {{"bright", "bright\n"
                        "    adv 1: with brightness; \"the stars shone brilliantly\" [syn: {brilliantly},\n"
                        "           {brightly}, {bright}]\n"
                        "    adj 1: emitting or reflecting light [ant: {dull}]\n"
                        "    2: characterized by quickness and ease in learning; \"some\n"
                        "       children are brighter\" [syn: {bright}, {smart}]\n"},
             {"good", "good\n    adj 1: having desirable qualities [ant: {bad}, {evil}]\n"}});
        return d;
    }();
    return dir;
}

} // namespace

class TestDefineTool : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void definition();
    void nothingFound_data();
    void nothingFound();
    void opposites();
    void usageErrors_data();
    void usageErrors();
};

void TestDefineTool::initTestCase()
{
    // A failing initTestCase makes QtTest skip the remaining tests, so a missing program gives
    // this one message instead of a failure per test.
    QVERIFY2(QFileInfo(toolPath()).isExecutable(), qPrintable(toolPath() + " is not built"));
}

void TestDefineTool::definition()
{
    // The word is asked with a capital ("Bright") yet matches the lower-case headword. The
    // expected output writes parts of speech out, puts the quoted example on its own line, leaves
    // the word out of its synonyms, shows [ant:] as Opposites and names the source from the
    // dictionary's short-name entry.
    const Run r = runTool({"--dictd-dir", wordNetFolder(), "--define", "Bright"});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QString("adverb\n"
                            "  1. with brightness\n"
                            "     \"the stars shone brilliantly\"\n"
                            "     Synonyms: brilliantly, brightly\n"
                            "\n"
                            "adjective\n"
                            "  1. emitting or reflecting light\n"
                            "     Opposites: dull\n"
                            "  2. characterized by quickness and ease in learning\n"
                            "     \"some children are brighter\"\n"
                            "     Synonyms: smart\n"
                            "\n"
                            "From: Fixture Dictionary wn\n"));
}

void TestDefineTool::nothingFound_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown word") << QStringList{"--dictd-dir", wordNetFolder(), "--define", "xyzzy"}
                                  << "ideaburst-words: \"xyzzy\" is not in WordNet.\n";
    // An empty temporary folder holds no dictionary at all.
    QTest::newRow("no English dictionary")
        << QStringList{"--dictd-dir", testenv::makeTempDir(), "--define", "bright"}
        << "ideaburst-words: No English dictionary is installed: install the package dict-wn (or dict-gcide).\n";
    // The folder holds only the English dictionary, so the German lookup reports its own missing
    // dictionary.
    QTest::newRow("no German dictionary")
        << QStringList{"--dictd-dir", wordNetFolder(), "--define", "Haus", "--lang", "de"}
        << "ideaburst-words: No German-English dictionary is installed: install the package dict-freedict-deu-eng.\n";
    QTest::newRow("no opposites")
        << QStringList{"--dictd-dir", wordNetFolder(), "--thesaurus-dir", testenv::dataDir() + "/thesaurus",
                       "--antonyms", "house"}
        << "ideaburst-words: no opposites of \"house\" found\n";
}

void TestDefineTool::nothingFound()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run r = runTool(args);
    // Nothing found means status 1, with the message alone on standard error and nothing on
    // standard output.
    QCOMPARE(r.status, 1);
    QCOMPARE(r.err, message);
    QCOMPARE(r.out, QString());
}

void TestDefineTool::opposites()
{
    // The thesaurus's antonyms first ("bad", "Bad" once), then WordNet's.
    const Run r = runTool({"--dictd-dir", wordNetFolder(), "--thesaurus-dir", testenv::dataDir() + "/thesaurus",
                           "--antonyms", "good"});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    // WordNet's "bad" is not listed again after the thesaurus's, so only "evil" is added from
    // WordNet.
    QCOMPARE(r.out, QString("bad\nevil\n"));
}

void TestDefineTool::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("define and a phrase") << QStringList{"--define", "bright", "red"} << "--define takes one word, no phrase";
    QTest::newRow("define and rhymes") << QStringList{"--define", "bright", "--rhymes", "light"}
                                       << "--rhymes, --define and --antonyms do not go together";
    QTest::newRow("antonyms without word") << QStringList{"--antonyms"} << "--antonyms needs a value";
    QTest::newRow("define blank") << QStringList{"--define", " "} << "--define needs a word";
}

void TestDefineTool::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run r = runTool(args);
    // Usage errors exit with 2 and print the message together with the usage text.
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(r.err.contains("--define WORD [--lang CODE]"));
}

QTEST_GUILESS_MAIN(TestDefineTool)
#include "test_define_tool.moc"
