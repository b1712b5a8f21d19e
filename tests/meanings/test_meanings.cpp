#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include "base/program_paths.h"
#include "meanings/dictd_fixture.h"
#include "meanings/meanings.h"
#include "meanings/opposites.h"
#include "support/test_env.h"
#include "thesaurus/synonym_provider.h"

namespace {

// As WordNet writes an entry: senses by part of speech, continuation lines
// indented, examples in quotes, relations in brackets across lines.
const QByteArray kBright =
    "bright\n"
    "    adv 1: with brightness; \"the stars shone brilliantly\"; \"the\n"
    "           windows glowed jewel bright\" [syn: {brilliantly},\n"
    "           {brightly}, {bright}]\n"
    "    adj 1: emitting or reflecting light readily or in large amounts;\n"
    "           \"the sun was bright and hot\" [ant: {dull}]\n"
    "    2: made smooth and bright by or as if by rubbing; reflecting a\n"
    "       sheen or glow [syn: {bright}, {burnished}, {well(p)}]\n"
    "    3: not made dim or less bright [syn: {undimmed}, {bright}]\n"
    "       [ant: {dim}, {dimmed}]\n";

const QByteArray kGcideLantern =
    "Lantern \\Lan\"tern\\, n. [F. lanterne, L. lanterna,\n"
    "   laterna.]\n"
    "   1. Something inclosing a light, and protecting it from wind.\n"
    "      [1913 Webster]\n"
    "\n"
    "            Her lantern lit the way.              --Anon.\n"
    "      [1913 Webster]\n"
    "\n"
    "   2. (Arch.) An open structure of light material.\n"
    "      [1913 Webster]\n";

const QByteArray kFreedictHaus =
    "Haus /hˈaʊs/ <neut, n, sg>\n"
    "house <n>\n"
    "      \"ein Haus bauen\"  - build a house\n"
    " see: {Häuser}\n";

QString fixtureFolder(bool withWordNet, bool withGcide, bool withGerman)
{
    const QString dir = testenv::makeTempDir();
    if (withWordNet)
        dictdfixture::write(dir, "wn", {{"bright", kBright}, {"good", "good\n    adj 1: having desirable qualities [ant: {bad}, {evil}]\n"}});
    if (withGcide)
        dictdfixture::write(dir, "gcide", {{"Lantern", kGcideLantern}, {"bright", "Bright \\Bright\\, a.\n   1. Shining.\n"}});
    if (withGerman)
        dictdfixture::write(dir, "freedict-deu-eng", {{"haus", kFreedictHaus}});
    return dir;
}

} // namespace

class TestMeanings : public QObject
{
    Q_OBJECT
private slots:
    void wordNetEntry();
    void gcideEntry();
    void freedictEntry();
    void firstSenseLine_data();
    void firstSenseLine();
    void sources_data();
    void sources();
    void userFolderFirst();
    void replacedFileIsReadAgain();
    void mergedOpposites_data();
    void mergedOpposites();
    void oppositesFromThesaurusAndWordNet();
    void installedWordNet();
};

void TestMeanings::wordNetEntry()
{
    const QList<Meaning> m = meanings::parseWordNetEntry(QString::fromUtf8(kBright), "bright");
    QCOMPARE(m.size(), 2);
    QCOMPARE(m.at(0).partOfSpeech, QStringLiteral("adverb"));
    QCOMPARE(m.at(0).senses.size(), 1);
    const Sense adverb = m.at(0).senses.first();
    QCOMPARE(adverb.gloss, QStringLiteral("with brightness"));
    QCOMPARE(adverb.examples, (QStringList{"the stars shone brilliantly", "the windows glowed jewel bright"}));
    QCOMPARE(adverb.synonyms, (QStringList{"brilliantly", "brightly"})); // the word itself left out
    QCOMPARE(m.at(1).partOfSpeech, QStringLiteral("adjective"));
    QCOMPARE(m.at(1).senses.size(), 3);
    QCOMPARE(m.at(1).senses.at(0).gloss, QStringLiteral("emitting or reflecting light readily or in large amounts"));
    QCOMPARE(m.at(1).senses.at(0).examples, QStringList{"the sun was bright and hot"});
    QCOMPARE(m.at(1).senses.at(0).antonyms, QStringList{"dull"});
    QCOMPARE(m.at(1).senses.at(1).gloss,
             QStringLiteral("made smooth and bright by or as if by rubbing; reflecting a sheen or glow"));
    QCOMPARE(m.at(1).senses.at(1).synonyms, (QStringList{"burnished", "well"}));
    QCOMPARE(m.at(1).senses.at(2).antonyms, (QStringList{"dim", "dimmed"}));
}

void TestMeanings::gcideEntry()
{
    const QList<Meaning> m = meanings::parseGcideEntry(QString::fromUtf8(kGcideLantern));
    QCOMPARE(m.size(), 1);
    QCOMPARE(m.first().partOfSpeech, QStringLiteral("noun"));
    QCOMPARE(m.first().senses.size(), 2);
    QCOMPARE(m.first().senses.at(0).gloss, QStringLiteral("Something inclosing a light, and protecting it from wind."));
    QCOMPARE(m.first().senses.at(0).examples, QStringList{"Her lantern lit the way."});
    QCOMPARE(m.first().senses.at(1).gloss, QStringLiteral("(Arch.) An open structure of light material."));
}

void TestMeanings::freedictEntry()
{
    const QList<Meaning> m = meanings::parseFreedictEntry(QString::fromUtf8(kFreedictHaus));
    QCOMPARE(m.size(), 1);
    QCOMPARE(m.first().partOfSpeech, QStringLiteral("noun"));
    QCOMPARE(m.first().senses.size(), 1);
    QCOMPARE(m.first().senses.first().gloss, QStringLiteral("house"));
    QCOMPARE(m.first().senses.first().examples, QStringList{QStringLiteral("ein Haus bauen — build a house")});
}

void TestMeanings::firstSenseLine_data()
{
    QTest::addColumn<QString>("gloss");
    QTest::addColumn<QString>("line");
    QTest::newRow("short") << "shining" << "adjective: shining";
    QTest::newRow("long, cut at a blank")
        << "emitting or reflecting light readily or in large amounts, as the sun does on a clear day in summer"
        << QString("adjective: emitting or reflecting light readily or in large amounts, as the") + QChar(0x2026);
}

void TestMeanings::firstSenseLine()
{
    QFETCH(QString, gloss);
    QFETCH(QString, line);
    const QList<Meaning> m = {Meaning{"adjective", {Sense{gloss, {}, {}, {}}}}};
    const QString got = meanings::firstSenseLine(m);
    QCOMPARE(got, line);
    QVERIFY(got.size() <= 80);
    QVERIFY(!got.contains('\n'));
    QCOMPARE(meanings::firstSenseLine({}), QString());
}

void TestMeanings::sources_data()
{
    QTest::addColumn<bool>("wordNet");
    QTest::addColumn<bool>("gcide");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("firstGloss"); // empty: nothing found
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("errorPart");
    QTest::newRow("WordNet first") << true << true << "bright" << "en" << "with brightness" << "Fixture Dictionary wn" << "";
    QTest::newRow("GCIDE when WordNet lacks it") << true << true << "lantern" << "en"
                                                 << "Something inclosing a light, and protecting it from wind."
                                                 << "Fixture Dictionary gcide" << "";
    QTest::newRow("GCIDE alone") << false << true << "bright" << "" << "Shining." << "Fixture Dictionary gcide" << "";
    QTest::newRow("in neither") << true << true << "xyzzy" << "en" << "" << "" << "\"xyzzy\" is not in WordNet or GCIDE";
    QTest::newRow("no English dictionary") << false << false << "bright" << "en" << "" << ""
                                           << "install the package dict-wn (or dict-gcide)";
    QTest::newRow("German") << false << false << "Haus" << "de" << "house" << "Fixture Dictionary freedict-deu-eng" << "";
    QTest::newRow("German by its three letters") << false << false << "haus" << "deu" << "house"
                                                 << "Fixture Dictionary freedict-deu-eng" << "";
    QTest::newRow("no French dictionary") << false << false << "chat" << "fr" << "" << ""
                                          << "No French-English dictionary is installed: install the package dict-freedict-fra-eng.";
    QTest::newRow("not a language") << false << false << "chat" << "xx-yy" << "" << "" << "not a language code";
}

void TestMeanings::sources()
{
    QFETCH(bool, wordNet);
    QFETCH(bool, gcide);
    QFETCH(QString, word);
    QFETCH(QString, language);
    QFETCH(QString, firstGloss);
    QFETCH(QString, source);
    QFETCH(QString, errorPart);
    MeaningsLookup lookup({testenv::makeTempDir(), fixtureFolder(wordNet, gcide, true)});
    const Definition d = lookup.define(word, language);
    QCOMPARE(d.found(), !firstGloss.isEmpty());
    if (d.found()) {
        QCOMPARE(d.meanings.first().senses.first().gloss, firstGloss);
        QCOMPARE(d.source, source);
        QCOMPARE(d.error, QString());
    } else {
        QVERIFY2(d.error.contains(errorPart), qPrintable(d.error));
    }
}

void TestMeanings::userFolderFirst()
{
    const QString user = testenv::makeTempDir();
    dictdfixture::write(user, "wn", {{"bright", "bright\n    adj 1: the user's own sense\n"}});
    MeaningsLookup lookup({user, fixtureFolder(true, false, false)});
    QCOMPARE(lookup.firstSenseShort("bright"), QStringLiteral("adjective: the user's own sense"));

    // The per-user folder sits beside the per-user thesaurus folder.
    const QString root = testenv::makeTempDir();
    const ProgramPaths paths(root + "/bin/ideaburst", root, true);
    QCOMPARE(MeaningsLookup::defaultFolders(paths),
             (QStringList{QFileInfo(paths.userThesaurusFolder()).path() + "/dictd", "/usr/share/dictd"}));
}

void TestMeanings::replacedFileIsReadAgain()
{
    const QString dir = fixtureFolder(true, false, false);
    MeaningsLookup lookup({dir});
    QCOMPARE(lookup.firstSenseShort("good"), QStringLiteral("adjective: having desirable qualities"));
    // An update of the package replaces the files under the open lookup.
    const QString fresh = testenv::makeTempDir();
    dictdfixture::write(fresh, "wn", {{"good", "good\n    n 1: benefit\n"}});
    for (const QString name : {"wn.index", "wn.dict.dz"}) {
        QFile::remove(dir + "/" + name);
        QVERIFY(QFile::rename(fresh + "/" + name, dir + "/" + name));
    }
    QCOMPARE(lookup.firstSenseShort("good"), QStringLiteral("noun: benefit"));
}

void TestMeanings::mergedOpposites_data()
{
    QTest::addColumn<QStringList>("thesaurus");
    QTest::addColumn<QStringList>("wordNet");
    QTest::addColumn<QStringList>("merged");
    QTest::newRow("thesaurus first, then what WordNet adds")
        << QStringList{"bad", "evil"} << QStringList{"badly", "bad", "Evil", "ill"}
        << QStringList{"bad", "evil", "badly", "ill"};
    QTest::newRow("WordNet alone") << QStringList() << QStringList{"dull"} << QStringList{"dull"};
    QTest::newRow("the word itself and blanks left out")
        << QStringList{"good", " ", "bad"} << QStringList{"Good"} << QStringList{"bad"};
    QTest::newRow("none") << QStringList() << QStringList() << QStringList();
}

void TestMeanings::mergedOpposites()
{
    QFETCH(QStringList, thesaurus);
    QFETCH(QStringList, wordNet);
    QFETCH(QStringList, merged);
    QCOMPARE(opposites::merge("good", thesaurus, wordNet), merged);
}

void TestMeanings::oppositesFromThesaurusAndWordNet()
{
    WordSourceOptions options;
    options.thesaurusFolders = {testenv::dataDir() + "/thesaurus"};
    options.userThesaurusFolder = options.thesaurusFolders.first();
    SynonymProvider provider(nullptr, options);
    QStringList thesaurus;
    // "(antonym)" in any letter case; each term once.
    QVERIFY(provider.lookUpAntonyms("good", thesaurus));
    QCOMPARE(thesaurus, (QStringList{"bad", "Bad"}));
    QVERIFY(provider.lookUpAntonyms("lonely", thesaurus));
    QCOMPARE(thesaurus, QStringList{"alone"});
    QVERIFY(!provider.lookUpAntonyms("unknownword", thesaurus));
    QVERIFY(thesaurus.isEmpty());

    MeaningsLookup lookup({fixtureFolder(true, false, false)});
    QCOMPARE(opposites::of("good", provider, lookup), (QStringList{"bad", "evil"}));
    QCOMPARE(opposites::of("bright", provider, lookup), (QStringList{"dull", "dim", "dimmed"}));
}

void TestMeanings::installedWordNet()
{
    if (!QFileInfo::exists("/usr/share/dictd/wn.index"))
        QSKIP("WordNet (dict-wn) is not installed");
    MeaningsLookup lookup({MeaningsLookup::systemFolder()});
    const Definition d = lookup.define("bright");
    QVERIFY2(d.found(), qPrintable(d.error));
    QVERIFY(d.source.contains("WordNet"));
    bool sawDull = false;
    QStringList parts;
    for (const Meaning &m : d.meanings) {
        parts << m.partOfSpeech;
        for (const Sense &s : m.senses)
            sawDull = sawDull || s.antonyms.contains("dull");
    }
    QCOMPARE(parts, (QStringList{"adverb", "adjective"}));
    QVERIFY(sawDull);
    const QString tip = lookup.firstSenseShort("bright");
    QVERIFY2(tip.startsWith("adverb: with brightness"), qPrintable(tip));
    QVERIFY(tip.size() <= 80);
    QVERIFY(lookup.wordNetAntonyms("good").contains("bad"));
    // Every letter counts in WordNet's index: ".22" is filed as written.
    QVERIFY(lookup.define(".22").found());
    if (QFileInfo::exists("/usr/share/dictd/gcide.index")) {
        MeaningsLookup gcide({MeaningsLookup::systemFolder() + "/gcide-only-missing", MeaningsLookup::systemFolder()});
        QVERIFY(gcide.define("lantern").found());
    }
    if (QFileInfo::exists("/usr/share/dictd/freedict-deu-eng.index")) {
        const Definition haus = lookup.define(QString::fromUtf8("Häuser"), "de");
        QVERIFY2(haus.found(), qPrintable(haus.error));
    }
}

QTEST_GUILESS_MAIN(TestMeanings)
#include "test_meanings.moc"
