/*
 * Checks how word meanings are read and shown. Parsers turn WordNet, GCIDE and FreeDict entries
 * from dictd files into meanings and senses, and MeaningsLookup chooses a dictionary by folder
 * order and language. The WordNet database orders senses by use and maps inflected words to their
 * base forms. Opposites merged from a thesaurus and WordNet are grouped by part of speech for the
 * definition page. Fixtures come from fixtureFolder or the small data under testenv::dataDir();
 * slots named installed… read the system's WordNet instead and skip when its files are missing.
 */
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include "base/program_paths.h"
#include "meanings/dictd_fixture.h"
#include "meanings/definition_page.h"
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

// A GCIDE entry: the headword with its pronunciation between backslashes and ", n." for the part
// of speech, a bracketed etymology over two lines, numbered senses, "[1913 Webster]" source lines,
// and an indented quotation with its "--Anon." attribution.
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

// A FreeDict entry: the headword with its pronunciation and <neut, n, sg> tags, the translation
// "house <n>", a quoted example with its translation after " - ", and a "see:" reference in
// braces.
const QByteArray kFreedictHaus =
    "Haus /hˈaʊs/ <neut, n, sg>\n"
    "house <n>\n"
    "      \"ein Haus bauen\"  - build a house\n"
    " see: {Häuser}\n";

// Each flag writes one dictionary under a fixed base name; the sources rows show the lookup
// telling them apart by these names, down to "deu" reaching freedict-deu-eng.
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
    void wordBrokenAtHyphenIsJoined();
    void gcideMarkupMadePlain();
    void wordNetDatabaseOrderAndBaseForms();
    void installedMostUsedSenseFirst_data();
    void installedMostUsedSenseFirst();
    void installedIrregularForms_data();
    void installedIrregularForms();
    void installedOppositesOfIrregularForms_data();
    void installedOppositesOfIrregularForms();
    void installedOpposites_data();
    void installedOpposites();
    void oppositesByPartOfSpeech();
    void installedOppositesByPartOfSpeech();
};

// The opposites go under the part of speech WordNet places them in, nouns
// first, the unplaced last; the window's list heads them only when there is
// more than one part of speech.
void TestMeanings::oppositesByPartOfSpeech()
{
    using oppositegroups::Group;
    // The test database under testenv::dataDir() is shared. group sorts the given opposites by
    // part of speech in the order noun, verb, adjective, and puts words it cannot place, such as
    // "zzyzx", in a last group with an empty name. Within a group the input order stays, so house
    // comes before tree.
    const auto database = WordNetDatabase::shared(testenv::dataDir() + "/wordnet");
    const QList<Group> groups =
        oppositegroups::group(database.get(), "light", {"unhappy", "zzyzx", "descend", "house", "tree"});
    QCOMPARE(groups, (QList<Group>{{"noun", {"house", "tree"}}, {"verb", {"descend"}}, {"adjective", {"unhappy"}},
                                   {"", {"zzyzx"}}}));
    // An opposite WordNet names stays under its own part of speech.
    QCOMPARE(oppositegroups::group(database.get(), "happy", {"unhappy"}), (QList<Group>{{"adjective", {"unhappy"}}}));
    // Without WordNet (another language): one group, no heading.
    QCOMPARE(oppositegroups::group(nullptr, "gut", {"schlecht"}), (QList<Group>{{"", {"schlecht"}}}));
    // No opposites give no groups, not one empty group.
    QVERIFY(oppositegroups::group(database.get(), "light", {}).isEmpty());

    using definitionpage::ListRow;
    // oppositeRows flattens groups into rows: a heading row (true) before each group's words
    // (false). Headings capitalise the part of speech and call the unnamed group "Other".
    DefinitionPage page;
    page.opposites = {"house", "tree", "descend", "zzyzx"};
    page.oppositeGroups = {{"noun", {"house", "tree"}}, {"verb", {"descend"}}, {"", {"zzyzx"}}};
    QCOMPARE(definitionpage::oppositeRows(page),
             (QList<ListRow>{{"Noun", true}, {"house", false}, {"tree", false}, {"Verb", true}, {"descend", false},
                             {"Other", true}, {"zzyzx", false}}));
    // With a single group of the word's own, the heading is dropped.
    page.opposites = {"house"};
    page.oppositeGroups = {{"noun", {"house"}}};
    QCOMPARE(definitionpage::oppositeRows(page), (QList<ListRow>{{"house", false}}));
    // Another word's opposites are always headed: they are not the word's.
    page.opposites = {"arrive"};
    // The third field names the word these are opposites of, and the heading then reads "…, as a
    // form of leave" even when it is the only group.
    page.oppositeGroups = {{"verb", {"arrive"}, "leave"}};
    QCOMPARE(definitionpage::oppositeRows(page),
             (QList<ListRow>{{"Verb, as a form of leave", true}, {"arrive", false}}));
}

// In the installed WordNet, "light" has opposites both as a noun and as an adjective, so headings
// appear and the noun heading leads.
void TestMeanings::installedOppositesByPartOfSpeech()
{
    if (!QFileInfo::exists("/usr/share/wordnet/index.noun"))
        QSKIP("WordNet's database (wordnet-base) is not installed");
    MeaningsLookup lookup({MeaningsLookup::systemFolder()});
    WordDefiner definer(lookup, nullptr);
    const DefinitionPage page = definer.define("light");
    QStringList parts;
    for (const oppositegroups::Group &g : page.oppositeGroups)
        parts << g.partOfSpeech;
    QVERIFY2(parts.contains("noun") && parts.contains("adjective"), qPrintable(parts.join(", ")));
    QCOMPARE(definitionpage::oppositeRows(page).first(), (definitionpage::ListRow{"Noun", true}));
}

// A synonym split at its own hyphen across lines ("dog-" then "iron") is joined with the hyphen
// kept, and a gloss split the same way reads "long-lived". "dog" itself is left out of the
// synonyms, and the " -- " inside the gloss stays.
void TestMeanings::wordBrokenAtHyphenIsJoined()
{
    const QString entry = "dog\n     n 1: metal supports for logs in a fireplace; [syn: {andiron}, {firedog},\n"
                          "          {dog}, {dog-\n          iron}]\n     2: a long-\n          lived animal -- a friend\n";
    const QList<Meaning> m = meanings::parseWordNetEntry(entry, "dog");
    QCOMPARE(m.size(), 1);
    QCOMPARE(m.at(0).senses.at(0).synonyms, (QStringList{"andiron", "firedog", "dog-iron"}));
    QCOMPARE(m.at(0).senses.at(1).gloss, QString("a long-lived animal -- a friend"));
}

// GCIDE's bracketed letter codes become letters, such as [imac] to ī, [o^] to ô and [ae] to æ, and
// "v. i." gives "verb". The pronunciation, inflected forms, bracketed etymology, "[root]173" and
// "[1913 Webster]" stay out of the gloss, which is joined across its lines.
void TestMeanings::gcideMarkupMadePlain()
{
    const QString entry = "Climb \\Climb\\ (kl[imac]m), v. i. [imp. & p. p. {Climbed}\n"
                          "   (kl[imac]md), Obs. or Vulgar {Clomb} (kl[o^]m); p. pr. & vb.\n"
                          "   n. {Climbing}.] [AS. climban; akin to OHG. chlimban, G. & D.\n"
                          "   klimmen, Icel. kl[imac]fa, and E. cleave to adhere.]\n"
                          "   1. To ascend or mount laboriously, esp. by use of the hands\n"
                          "      and feet. [root]173\n"
                          "      [1913 Webster]\n\n"
                          "   2. To rise to a higher point, as [ae]ther does.\n";
    const QList<Meaning> m = meanings::parseGcideEntry(entry);
    QCOMPARE(m.size(), 1);
    QCOMPARE(m.at(0).partOfSpeech, QString("verb"));
    QCOMPARE(m.at(0).senses.size(), 2);
    QCOMPARE(m.at(0).senses.at(0).gloss, QString("To ascend or mount laboriously, esp. by use of the hands and feet."));
    QCOMPARE(m.at(0).senses.at(1).gloss, QString::fromUtf8("To rise to a higher point, as æther does."));
    // A bracket that is not a letter code, such as "[Obs.]", is kept as written.
    QCOMPARE(meanings::plainGcideText("kl[imac]m (kl[o^]m) [Obs.]"), QString::fromUtf8("klīm (klôm) [Obs.]"));
}

void TestMeanings::wordNetDatabaseOrderAndBaseForms()
{
    // The fixture's dictd files give the text; setWordNetFolder adds the small WordNet database,
    // which orders parts of speech by use and finds base forms.
    MeaningsLookup lookup({fixtureFolder(true, false, false)});
    lookup.setWordNetFolder(testenv::dataDir() + "/wordnet");
    // The verb "light" is the more used in the fixture: it comes first,
    // though nouns come first in WordNet's own order.
    const Definition light = lookup.define("light");
    QVERIFY2(light.found(), qPrintable(light.error));
    QCOMPARE(light.meanings.first().partOfSpeech, QString("verb"));
    // shownForm stays empty when the word is its own base form.
    QCOMPARE(light.shownForm, QString());
    // firstSenseShort joins the first meaning's part of speech and first gloss, so it follows the
    // same order.
    QCOMPARE(lookup.firstSenseShort("light"), QString("verb: make lighter or brighter"));
    // An inflected word shows its base form and says so.
    const Definition climbed = lookup.define("climbed");
    QVERIFY2(climbed.found(), qPrintable(climbed.error));
    QCOMPARE(climbed.word, QString("climbed"));
    QCOMPARE(climbed.shownForm, QString("climb"));
    QCOMPARE(climbed.meanings.first().senses.first().antonyms, QStringList{"descend"});
    QString form;
    // The optional out-argument receives the base form under which the antonyms were found:
    // "happier" leads to "happy".
    QCOMPARE(lookup.wordNetAntonyms("happier", &form), QStringList{"unhappy"});
    QCOMPARE(form, QString("happy"));
    // A word WordNet lacks still comes from the dictd dictionaries.
    QVERIFY(lookup.define("bright").found());
}

// Each word's short line must begin with its most used sense in the installed WordNet; "climbed"
// gives the sense of "climb".
void TestMeanings::installedMostUsedSenseFirst_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("firstSense");
    QTest::newRow("light") << "light" << "noun: (physics) electromagnetic radiation";
    QTest::newRow("see") << "see" << "verb: perceive by sight";
    QTest::newRow("run") << "run" << "verb: move fast by using one's feet";
    QTest::newRow("set") << "set" << "verb: put into a certain place";
    QTest::newRow("climbed") << "climbed" << "verb: go upward";
}

void TestMeanings::installedMostUsedSenseFirst()
{
    if (!QFileInfo::exists("/usr/share/wordnet/index.noun"))
        QSKIP("WordNet's database (wordnet-base) is not installed");
    QFETCH(QString, word);
    QFETCH(QString, firstSense);
    // The program root is a fresh temp folder, so the per-user folder holds nothing and only the
    // system dictionaries answer.
    MeaningsLookup lookup(MeaningsLookup::defaultFolders(ProgramPaths(testenv::makeTempDir() + "/ideaburst")));
    const QString tip = lookup.firstSenseShort(word);
    // startsWith, since the line may be cut and end in an ellipsis.
    QVERIFY2(tip.startsWith(firstSense), qPrintable(tip));
}

void TestMeanings::installedIrregularForms_data()
{
    // What the word means on its own, then as a form of another word, as
    // WordNet's browser lists them; "light" is a form of nothing else.
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("headings");
    // headingOf gives the part of speech alone for the word's own meanings and "…, as a form of X"
    // for its base word's, with the word's own meanings first.
    QTest::newRow("thought") << "thought" << QStringList{"noun", "verb, as a form of think"};
    QTest::newRow("left") << "left"
                          << QStringList{"adjective", "noun", "adverb", "verb, as a form of leave"};
    QTest::newRow("saw, a verb itself too") << "saw" << QStringList{"verb", "noun", "verb, as a form of see"};
    // "better" is a form of two words, so meanings of both base words follow, good's before
    // well's.
    QTest::newRow("better, of two words") << "better"
                                          << QStringList{"adjective", "adverb", "noun", "verb",
                                                         "adjective, as a form of good", "adjective, as a form of well",
                                                         "adverb, as a form of well"};
    QTest::newRow("light") << "light" << QStringList{"noun", "adjective", "verb", "adverb"};
    QTest::newRow("went, not a word itself") << "went" << QStringList{"verb", "noun", "adjective"};
}

void TestMeanings::installedIrregularForms()
{
    if (!QFileInfo::exists("/usr/share/wordnet/verb.exc"))
        QSKIP("WordNet's database (wordnet-base) is not installed");
    QFETCH(QString, word);
    QFETCH(QStringList, headings);
    MeaningsLookup lookup({MeaningsLookup::systemFolder()});
    const Definition d = lookup.define(word);
    QStringList shown;
    for (const Meaning &m : d.meanings)
        shown << meanings::headingOf(m);
    QCOMPARE(shown, headings);
    // The word's own first sense stays the one a tooltip shows.
    QVERIFY(!lookup.firstSenseShort(word).contains(QLatin1String("as a form of")));
}

void TestMeanings::installedOppositesOfIrregularForms_data()
{
    // The rows that follow a heading "…, as a form of …" in the window's
    // list, and one of the word's own opposites that must stay.
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("own");
    // heading is empty where the word is no form of another word; own is empty where no own
    // opposite is checked.
    QTest::newRow("left") << "left" << "Verb, as a form of leave" << "arrive" << "right";
    QTest::newRow("found") << "found" << "Verb, as a form of find" << "lose" << "";
    QTest::newRow("better") << "better" << "Adjective, as a form of good" << "bad" << "worse";
    QTest::newRow("light, a form of nothing") << "light" << "" << "" << "dark";
}

void TestMeanings::installedOppositesOfIrregularForms()
{
    if (!QFileInfo::exists("/usr/share/wordnet/verb.exc"))
        QSKIP("WordNet's database (wordnet-base) is not installed");
    QFETCH(QString, word);
    QFETCH(QString, heading);
    QFETCH(QString, first);
    QFETCH(QString, own);
    MeaningsLookup lookup({MeaningsLookup::systemFolder()});
    WordDefiner definer(lookup, nullptr);
    const QList<definitionpage::ListRow> rows = definitionpage::oppositeRows(definer.define(word));
    QStringList shown;
    for (const definitionpage::ListRow &row : rows)
        shown << (row.heading ? QStringLiteral("[%1]").arg(row.text) : row.text);
    const QString said = shown.join(QStringLiteral(", "));
    if (heading.isEmpty()) {
        QVERIFY2(!said.contains(QLatin1String("as a form of")), qPrintable(said));
    } else {
        // The heading must exist with a row after it, and that row must be the base word's first
        // opposite.
        const qsizetype at = rows.indexOf(definitionpage::ListRow{heading, true});
        QVERIFY2(at >= 0 && at + 1 < rows.size(), qPrintable(said));
        QCOMPARE(rows.at(at + 1), (definitionpage::ListRow{first, false}));
    }
    if (!own.isEmpty()) {
        const qsizetype at = rows.indexOf(definitionpage::ListRow{own, false});
        // With no form heading every row counts as the word's own, so the end of the list is the
        // bound.
        const qsizetype formAt = heading.isEmpty() ? rows.size() : rows.indexOf(definitionpage::ListRow{heading, true});
        QVERIFY2(at >= 0 && at < formAt, qPrintable(said)); // the word's own come first
    }
}

// never names a word that must not be among the opposites, and an empty one checks nothing.
// "happier" and "bigger" must find the opposites of their base forms.
void TestMeanings::installedOpposites_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("never");
    QTest::newRow("push") << "push" << "pull" << "force";
    QTest::newRow("remember") << "remember" << "forget" << "bury";
    QTest::newRow("happier") << "happier" << "unhappy" << "";
    QTest::newRow("bigger") << "bigger" << "small" << "";
    QTest::newRow("easy") << "easy" << "difficult" << "chop-chop";
}

void TestMeanings::installedOpposites()
{
    if (!QFileInfo::exists("/usr/share/wordnet/index.noun"))
        QSKIP("WordNet's database (wordnet-base) is not installed");
    QFETCH(QString, word);
    QFETCH(QString, expected);
    QFETCH(QString, never);
    MeaningsLookup lookup({MeaningsLookup::systemFolder()});
    const QStringList found = lookup.wordNetAntonyms(word);
    QVERIFY2(found.contains(expected), qPrintable(found.join(", ")));
    if (!never.isEmpty())
        QVERIFY2(!found.contains(never), qPrintable(found.join(", ")));
}

void TestMeanings::wordNetEntry()
{
    // The second argument is the headword, which is left out of the synonym lists.
    const QList<Meaning> m = meanings::parseWordNetEntry(QString::fromUtf8(kBright), "bright");
    QCOMPARE(m.size(), 2);
    // Abbreviations expand, "adv" to adverb and "adj" to adjective. A sense number without one,
    // such as "2:", stays with the part of speech before it.
    QCOMPARE(m.at(0).partOfSpeech, QStringLiteral("adverb"));
    QCOMPARE(m.at(0).senses.size(), 1);
    const Sense adverb = m.at(0).senses.first();
    QCOMPARE(adverb.gloss, QStringLiteral("with brightness"));
    // Quoted examples come out of the gloss without their quotes, joined across the line break
    // inside "the windows".
    QCOMPARE(adverb.examples, (QStringList{"the stars shone brilliantly", "the windows glowed jewel bright"}));
    QCOMPARE(adverb.synonyms, (QStringList{"brilliantly", "brightly"})); // the word itself left out
    QCOMPARE(m.at(1).partOfSpeech, QStringLiteral("adjective"));
    QCOMPARE(m.at(1).senses.size(), 3);
    QCOMPARE(m.at(1).senses.at(0).gloss, QStringLiteral("emitting or reflecting light readily or in large amounts"));
    QCOMPARE(m.at(1).senses.at(0).examples, QStringList{"the sun was bright and hot"});
    QCOMPARE(m.at(1).senses.at(0).antonyms, QStringList{"dull"});
    QCOMPARE(m.at(1).senses.at(1).gloss,
             QStringLiteral("made smooth and bright by or as if by rubbing; reflecting a sheen or glow"));
    // "(p)" is dropped from "well(p)", and "bright" itself is left out.
    QCOMPARE(m.at(1).senses.at(1).synonyms, (QStringList{"burnished", "well"}));
    // A second "[ant: …]" on a line of its own still belongs to sense 3.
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
    // The " - " between a FreeDict example and its translation becomes an em dash.
    QCOMPARE(m.first().senses.first().examples, QStringList{QStringLiteral("ein Haus bauen — build a house")});
}

// Long glosses are cut at a blank and end in U+2026; the expected line has 75 characters before
// it.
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
    // One meaning with one sense; every other Sense and Meaning field is left empty.
    const QList<Meaning> m = {Meaning{"adjective", {Sense{gloss, {}, {}, {}}}, {}}};
    const QString got = meanings::firstSenseLine(m);
    QCOMPARE(got, line);
    // Whatever the gloss, the result fits on one line of at most 80 characters.
    QVERIFY(got.size() <= 80);
    QVERIFY(!got.contains('\n'));
    // An empty list gives an empty string.
    QCOMPARE(meanings::firstSenseLine({}), QString());
}

// firstGloss is empty where nothing must be found, and errorPart is checked instead. "GCIDE alone"
// passes an empty language and still finds the English entry. "deu" reaches the German dictionary
// by its three-letter code.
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
    // When both English dictionaries lack the word, the message names both.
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
    // The first folder is an empty temp folder, so the lookup must pass over a folder with no
    // dictionaries. The German fixture is always written, so only WordNet and GCIDE change from
    // row to row.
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

// Two folders each hold a "wn" dictionary, and the one in the earlier folder answers.
void TestMeanings::userFolderFirst()
{
    const QString user = testenv::makeTempDir();
    dictdfixture::write(user, "wn", {{"bright", "bright\n    adj 1: the user's own sense\n"}});
    MeaningsLookup lookup({user, fixtureFolder(true, false, false)});
    QCOMPARE(lookup.firstSenseShort("bright"), QStringLiteral("adjective: the user's own sense"));

    // The per-user folder sits beside the per-user thesaurus folder.
    const QString root = testenv::makeTempDir();
    const ProgramPaths paths(root + "/bin/ideaburst", root, true);
    // The default folders are a "dictd" folder beside the user's thesaurus folder, then the
    // system's /usr/share/dictd, in that order.
    QCOMPARE(MeaningsLookup::defaultFolders(paths),
             (QStringList{QFileInfo(paths.userThesaurusFolder()).path() + "/dictd", "/usr/share/dictd"}));
}

// The files are removed and new ones renamed into place while the lookup has the old ones open.
// The next look-up must read the new entry, so the lookup cannot go on serving the old files.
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

// Thesaurus opposites come first, then WordNet's that are new. Duplicates match without regard to
// letter case and the first spelling is kept, so "Evil" gives way to "evil". The word itself, in
// any case, and blank terms are dropped.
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
    // The thesaurus under the test data folder also serves as the user's folder.
    options.thesaurusFolders = {testenv::dataDir() + "/thesaurus"};
    options.userThesaurusFolder = options.thesaurusFolders.first();
    SynonymProvider provider(nullptr, options);
    QStringList thesaurus;
    // "(antonym)" in any letter case; each term once.
    QVERIFY(provider.lookUpAntonyms("good", thesaurus));
    QCOMPARE(thesaurus, (QStringList{"bad", "Bad"}));
    QVERIFY(provider.lookUpAntonyms("lonely", thesaurus));
    QCOMPARE(thesaurus, QStringList{"alone"});
    // A miss returns false and leaves the list empty rather than holding the last result.
    QVERIFY(!provider.lookUpAntonyms("unknownword", thesaurus));
    QVERIFY(thesaurus.isEmpty());

    MeaningsLookup lookup({fixtureFolder(true, false, false)});
    // opposites::of merges like merge does: the thesaurus's "Bad" gives way to "bad", and WordNet
    // adds "evil".
    QCOMPARE(opposites::of("good", provider, lookup), (QStringList{"bad", "evil"}));
    // These match kBright's "[ant: …]" lists in sense order.
    QCOMPARE(opposites::of("bright", provider, lookup), (QStringList{"dull", "dim", "dimmed"}));
}

// Against the installed dict-wn, checks antonyms, parts of speech in the database's order, and a
// short line within 80 characters. GCIDE and German are checked only when their files exist.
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
    // The most used part of speech first (WordNet's own database), not
    // dict-wn's order, which puts the adverb first.
    QCOMPARE(parts, (QStringList{"adjective", "adverb"}));
    QVERIFY(sawDull);
    const QString tip = lookup.firstSenseShort("bright");
    QVERIFY2(tip.startsWith("adjective: emitting or reflecting light"), qPrintable(tip));
    QVERIFY(tip.size() <= 80);
    QVERIFY(lookup.wordNetAntonyms("good").contains("bad"));
    // Every letter counts in WordNet's index: ".22" is filed as written.
    QVERIFY(lookup.define(".22").found());
    if (QFileInfo::exists("/usr/share/dictd/gcide.index")) {
        // The first folder does not exist; the lookup must skip it and still find GCIDE in the
        // system folder.
        MeaningsLookup gcide({MeaningsLookup::systemFolder() + "/gcide-only-missing", MeaningsLookup::systemFolder()});
        QVERIFY(gcide.define("lantern").found());
    }
    if (QFileInfo::exists("/usr/share/dictd/freedict-deu-eng.index")) {
        // "Häuser", asked with language "de", must also be found.
        const Definition haus = lookup.define(QString::fromUtf8("Häuser"), "de");
        QVERIFY2(haus.found(), qPrintable(haus.error));
    }
}

QTEST_GUILESS_MAIN(TestMeanings)
#include "test_meanings.moc"
