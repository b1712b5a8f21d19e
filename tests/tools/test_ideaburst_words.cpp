/*
 * Runs the built ideaburst-words program as a child process against the thesaurus fixtures, then
 * checks its standard output, standard error and exit status. Found words give status 0, and an
 * empty result or output that cannot be written gives 1. Refusals and usage errors give 2, with
 * nothing on standard output. runTool is the single entry point: it puts the fixture folder and a
 * locale into each run, and a test turns the fixtures off when it supplies its own thesaurus
 * folder or the system's. Languages are named exactly as the program lists them, such as "English
 * US [en]".
 */
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include "meanings/dictd_fixture.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

// Built binary checked once by initTestCase, so a missing build fails up front instead of in every
// case.
QString toolPath() { return QStringLiteral(IB_BINARY_DIR "/ideaburst-words"); }
QString fixtureDir() { return testenv::dataDir() + QStringLiteral("/thesaurus"); }

using Run = testenv::ProgramRun;

// With fixtures on, --thesaurus-dir and the fixture folder come before the test's own arguments.
// With fixtures off, only the test's arguments reach the tool, for example an empty folder or none
// at all. localeName is handed to testenv::toolEnvironment, and each run is limited to 30 seconds.
Run runTool(const QStringList &args, const QString &localeName = QStringLiteral("C.UTF-8"),
            bool fixtures = true)
{
    QStringList all;
    if (fixtures)
        all << "--thesaurus-dir" << fixtureDir();
    all << args;
    return testenv::runProgram(QStringLiteral("ideaburst-words"), all, testenv::toolEnvironment(localeName), 30000);
}

} // namespace

class TestIdeaburstWords : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void plainOutput();
    void outputThatCannotBeWritten_data();
    void outputThatCannotBeWritten();
    void jsonOutput();
    void refusals_data();
    void refusals();
    void usageErrors_data();
    void usageErrors();
    void languageFromSystem();
    void languageFollowsTheLocale_data();
    void languageFollowsTheLocale();
    void routerThroughADictionary();
    void routerOnTheInstalledDictionaries();
};

void TestIdeaburstWords::initTestCase()
{
    QVERIFY2(QFileInfo(toolPath()).isExecutable(), qPrintable(toolPath() + " is not built"));
}

void TestIdeaburstWords::plainOutput()
{
    // The inner quotes keep "ice cream" one word, so the phrase gives two columns. Each column
    // starts with its word indented two spaces, and a blank line separates the columns.
    const Run r = runTool({"--language", "English US [en]", "'ice cream' cone"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QString("  ice cream\nicecream\nfrozen dessert\ngelato\nsundae\n"
                            "\n"
                            "  cone\ncornet\nwafer\n"));
    QCOMPARE(r.err, QString());

    // At the alpha3 level, deeper synonyms appear under their parent with two more spaces of
    // indentation per step, e.g. "  ruby" followed by "    gem".
    const Run deep = runTool({"--level", "alpha3", "--language", "English US [en]", "red"});
    QCOMPARE(deep.status, 0);
    QCOMPARE(deep.out, QString("  red\ncrimson\n  ruby\n    gem\n    jewel\n  scarlet\n    vermilion\n  blood-red\n"));

    // Nothing found: no column, and a script is told so (status 1, the
    // reason on standard error) rather than handed an empty success.
    const Run none = runTool({"--language", "English US [en]", "xyzzy"});
    QCOMPARE(none.status, 1);
    QCOMPARE(none.out, QString());
    // The tool quotes the word with typographic double quotes, U+201C and U+201D.
    QVERIFY2(none.err.contains(QStringLiteral("no synonyms found for \u201cxyzzy\u201d")), qPrintable(none.err));
}

void TestIdeaburstWords::outputThatCannotBeWritten_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("plain") << QStringList{"--language", "English US [en]", "house"};
    QTest::newRow("json") << QStringList{"--json", "--language", "English US [en]", "'ice cream'"};
}

// Words that do not reach standard output (a full disk) are not a success.
void TestIdeaburstWords::outputThatCannotBeWritten()
{
    QFETCH(QStringList, args);
    QProcess p;
    p.setProcessEnvironment(testenv::toolEnvironment());
    // Every write to /dev/full fails with ENOSPC, so the tool must notice the failed write and
    // report it with the system's message.
    p.setStandardOutputFile(QStringLiteral("/dev/full"));
    // The process is started by hand rather than through runTool, because standard output must be
    // redirected; the fixture folder is therefore added here.
    p.start(QStringLiteral(IB_BINARY_DIR "/ideaburst-words"), QStringList{"--thesaurus-dir", fixtureDir()} + args);
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 1);
    const QByteArray err = p.readAllStandardError();
    QVERIFY2(err.contains("ideaburst-words: cannot write the output: No space left on device"), err.constData());
}

void TestIdeaburstWords::jsonOutput()
{
    // In JSON each word is a pair of its text and a number, 0 or 1 here. The whole answer is one
    // line ending in a newline.
    const Run r = runTool({"--level", "ideaburst", "--json", "--language", "English US [en]", "'ice cream'"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QString("{\"columns\":[{\"caption\":\"  ice cream\",\"words\":[[\"icecream\",0],"
                            "[\"frozen dessert\",0],[\"sundae\",1],[\"sorbet\",1],[\"gelato\",0]]}]}\n"));

    // The inline --language=VALUE form is used here. Parsing the JSON and reading the first
    // column's caption and first word shows that non-ASCII text survives the UTF-8 output.
    const Run de = runTool({"--json", "--language=German [de]", QStringLiteral("Häuschen")});
    QCOMPARE(de.status, 0);
    const QJsonObject o = QJsonDocument::fromJson(de.out.toUtf8()).object();
    QCOMPARE(o.value("columns").toArray().at(0).toObject().value("caption").toString(),
             QStringLiteral("  Häuschen"));
    QCOMPARE(o.value("columns").toArray().at(0).toObject().value("words").toArray().at(0).toArray().at(0).toString(),
             QStringLiteral("Hütte"));
}

void TestIdeaburstWords::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    // Each message only has to start the standard error text, because the tool may add more after
    // it.
    QTest::newRow("alpha 3 limit") << QStringList{"--level", "alpha3", "'ice cream' cone"}
                                   << "Only 3 words at a time when requesting an Alpha 3 result!";
    QTest::newRow("eleven words") << QStringList{"a b c d e f g h i j k"} << "Max 10 words at a time !";
    QTest::newRow("empty phrase") << QStringList{""} << "Write a phrase, first!";
    // The fixture folder holds no French thesaurus, so the tool refuses rather than returning
    // nothing.
    QTest::newRow("no thesaurus") << QStringList{"--language", "French [fr]", "maison"}
                                  << "No thesaurus is installed for \"French [fr]\"";
}

void TestIdeaburstWords::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run plain = runTool(args);
    QCOMPARE(plain.status, 2);
    QVERIFY2(plain.err.startsWith(message), qPrintable(plain.err));
    QCOMPARE(plain.out, QString());

    // With --json a refusal is still written to standard error, and is also written to standard
    // output as a single-line object whose "error" starts with the same message.
    const Run json = runTool(QStringList{"--json"} + args);
    QCOMPARE(json.status, 2);
    QVERIFY2(json.err.startsWith(message), qPrintable(json.err));
    const QJsonObject o = QJsonDocument::fromJson(json.out.toUtf8()).object();
    QVERIFY2(o.value("error").toString().startsWith(message), qPrintable(json.out));
    // Exactly one newline, at the very end, means the JSON object takes one line.
    QVERIFY(json.out.endsWith('\n') && json.out.count('\n') == 1);
}

void TestIdeaburstWords::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("complaint");
    QTest::newRow("unknown option") << QStringList{"--colour", "red"} << "unknown option --colour";
    QTest::newRow("unknown language") << QStringList{"--language", "Klingon", "red"} << "Klingon";
    // "German" alone is rejected; only the full listed text "German [de]" selects the language.
    QTest::newRow("language needs exact text") << QStringList{"--language", "German", "red"} << "German";
    QTest::newRow("unknown level") << QStringList{"--level", "deep", "red"} << "unknown level";
    // --level as the last argument has no value to take, which is a separate usage complaint from
    // an unknown level.
    QTest::newRow("missing value") << QStringList{"red", "--level"} << "--level needs a value";
    // Options alone, with no phrase, are a usage error and are not treated as an empty phrase.
    QTest::newRow("no phrase") << QStringList{"--json"} << "no phrase";
}

void TestIdeaburstWords::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, complaint);
    const Run r = runTool(args);
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(complaint), qPrintable(r.err));
    QVERIFY2(r.err.contains("Usage: ideaburst-words"), qPrintable(r.err));
    QCOMPARE(r.out, QString());
}

void TestIdeaburstWords::languageFromSystem()
{
    // German (Germany) preselects "German [de]".
    const Run de = runTool({"Haus"}, "de_DE.UTF-8");
    QCOMPARE(de.status, 0);
    QVERIFY2(de.out.startsWith(QStringLiteral("  Haus\nGebäude\n")), qPrintable(de.out));
    // C counts as English (United States), served by the en_US thesaurus.
    const Run c = runTool({"cone"}, "C");
    QCOMPARE(c.status, 0);
    QCOMPARE(c.out, QString("  cone\ncornet\nwafer\n"));
}

void TestIdeaburstWords::languageFollowsTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("language");
    QTest::newRow("en_US") << "en_US.UTF-8" << "English US [en]";
    QTest::newRow("en_GB") << "en_GB.UTF-8" << "English UK [en]";
    QTest::newRow("C") << "C" << "English US [en]";
    QTest::newRow("POSIX") << "POSIX" << "English US [en]";
    QTest::newRow("pt_BR") << "pt_BR.UTF-8" << "Brazilian Portuguese [pt]";
    QTest::newRow("de_CH") << "de_CH.UTF-8" << "Swiss German [de]";
    // de_AT has no entry of its own, so the first German entry, "German [de]", is chosen.
    QTest::newRow("de_AT: the first German entry") << "de_AT.UTF-8" << "German [de]";
}

// The refusal without a thesaurus names the language the locale chose.
void TestIdeaburstWords::languageFollowsTheLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, language);
    // Passing an empty folder with fixtures off leaves no thesaurus at all. The refusal message
    // then shows which language the locale picked.
    const QString empty = testenv::makeTempDir();
    const Run r = runTool({"--thesaurus-dir", empty, "house"}, locale, false);
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.startsWith(QStringLiteral("No thesaurus is installed for \"%1\"").arg(language)), qPrintable(r.err));
}

// Where Apertium has no pair, --router translates with the bilingual
// dictionary, choosing the everyday word over the first one listed.
void TestIdeaburstWords::routerThroughADictionary()
{
    const QString dictionaries = testenv::makeTempDir();
    // Two dictd entries for "house" are written. The first lists Geschlecht and Familie, the
    // second Haus, and the expected answer is Haus, not the first word listed.
    dictdfixture::write(dictionaries, "freedict-eng-deu",
                        {{"house", "house /hˈaʊs/\nGeschlecht <neut>, Familie <fem>\n"},
                         {"house", "house /hˈaʊs/\nHaus <neut>\n      \"build a house\"  - ein Haus bauen\n"}});
    const QString settings = testenv::makeTempDir() + "/ideaburst.ini";
    // The ini lines end in CRLF. ApertiumModes points at a fresh empty folder, so no Apertium pair
    // exists and the router falls back to the dictionary.
    testenv::writeFile(settings, ("[Services]\r\nTranslator=offline\r\nApertiumModes=" + testenv::makeTempDir()
                                  + "\r\n")
                                     .toUtf8());
    const Run r = runTool({"--dictd-dir", dictionaries, "--settings", settings, "--router", "en:de", "house"});
    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.startsWith("  Haus\n"), qPrintable(r.out + r.err));

    // No English–Swedish dictionary exists, so the router refuses with status 2 and names both
    // languages in full.
    const Run missing = runTool({"--dictd-dir", dictionaries, "--settings", settings, "--router", "en:sv", "house"});
    QCOMPARE(missing.status, 2);
    QVERIFY2(missing.err.contains("from English (en) to Swedish (sv)"), qPrintable(missing.err));
}

void TestIdeaburstWords::routerOnTheInstalledDictionaries()
{
    // The test runs only where the system dictd and mythes files exist; otherwise it is skipped,
    // not failed.
    if (!QFileInfo::exists("/usr/share/dictd/freedict-eng-deu.index")
        || !QFileInfo::exists("/usr/share/mythes/th_de_DE_v2.idx"))
        QSKIP("dict-freedict-eng-deu or mythes-de is not installed");
    const QString settings = testenv::makeTempDir() + "/ideaburst.ini";
    testenv::writeFile(settings, ("[Services]\r\nTranslator=offline\r\nApertiumModes=" + testenv::makeTempDir()
                                  + "\r\n")
                                     .toUtf8());
    // With fixtures off the installed thesauri are used, and the locale is given explicitly so the
    // default language is fixed.
    const Run house = runTool({"--settings", settings, "--router", "en:de", "house"}, "C.UTF-8", false);
    QCOMPARE(house.status, 0);
    QVERIFY2(house.out.startsWith("  Haus\n"), qPrintable(house.out + house.err));
    // A phrase word by word, then German columns.
    const Run idea = runTool({"--settings", settings, "--router", "en:de", "--json", "bright idea"}, "C.UTF-8", false);
    QCOMPARE(idea.status, 0);
    const QJsonArray columns = QJsonDocument::fromJson(idea.out.toUtf8()).object().value("columns").toArray();
    // "bright idea" is translated word by word, giving two columns; the second column's caption is
    // the German word for "idea".
    QCOMPARE(columns.size(), 2);
    QCOMPARE(columns.at(1).toObject().value("caption").toString(), "  Idee");
    QVERIFY2(columns.at(1).toObject().value("words").toArray().size() > 1, qPrintable(idea.out));
}

QTEST_GUILESS_MAIN(TestIdeaburstWords)
#include "test_ideaburst_words.moc"

