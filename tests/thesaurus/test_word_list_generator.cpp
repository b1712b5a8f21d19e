/*
 * Tests for WordListGenerator::run, the GO action that splits a phrase into pieces, looks each
 * piece up through a SynonymProvider and reports the results through GoHooks callbacks. The Window
 * struct stands in for the main window: its hooks() lambdas record events, the columns built and
 * the progress shown, and they let a test steer the level, cancelling and translation while a run
 * is in progress. Each test builds a request with request(), runs it against the fixture thesauri
 * under testenv::dataDir(), then checks the returned GoOutcome and what the Window recorded. The
 * lambdas capture the Window's address, so the Window must stay alive and in place for as long as
 * the run uses them.
 */
#include <QFileInfo>
#include <QtTest>
#include <stdexcept>

#include "support/test_env.h"
#include "support/test_files.h"
#include "thesaurus/language_table.h"
#include "thesaurus/synonym_provider.h"
#include "thesaurus/word_list_generator.h"

namespace {

// Looked up by display text, so these fail only if the language table lacks the entry; tests
// compare them with what the provider and the outcome hold.
const Language kEnglishUS = langs::byDisplayText("English US [en]");
const Language kGerman = langs::byDisplayText("German [de]");
const Language kFrench = langs::byDisplayText("French [fr]");

// Points the thesaurus and the spelling dictionaries at the test data; the tests about base forms
// add a WordNet folder on top of this.
WordSourceOptions fixtureOptions()
{
    WordSourceOptions o;
    o.thesaurusFolders = {testenv::dataDir() + QStringLiteral("/thesaurus")};
    o.dictionaryFolders = {testenv::dataDir() + QStringLiteral("/thesaurus/dict")};
    return o;
}

// One list column as the fake window records it; number stays -1 until columnStarted sets it.
struct Column
{
    int number = -1;
    QString caption;
    QList<ColumnWord> words;
};

// Plays the main window: records what GO does to it.
struct Window
{
    QStringList events;
    // Only columns passed to columnCompleted end up here; a dropped column never does.
    QList<Column> columns;   // completed columns
    // Holds the column between columnStarted and columnCompleted or columnDropped; pendingOpen is
    // true only in between, so a test can tell that a column was left half built.
    Column pending;
    bool pendingOpen = false;
    int levelPosition = 0;
    // Each level() call takes the front entry into levelPosition, and the last value taken then
    // stays: with {2, 2, 1}, the calls return levels for 2, 2, 1, 1, 1 and so on.
    QList<int> levelsAsked;  // lets a test change the level while GO runs
    // Starts true so that a run which never calls resetCancel reads itself as cancelled;
    // emptyPhrase relies on it staying true.
    bool cancelTag = true;   // set: GO must clear it first
    // -1 until progressStart, so a test can tell that no progress bar was started.
    int progressMaximum = -1;
    QStringList progressTexts;
    // Filled by the finished hook only when provider is set, to show which language the provider
    // had at the end of the run.
    Language languageSeenAtFinish;
    SynonymProvider *provider = nullptr;
    // Copied into the hooks only when set, so tests without a router keep GoHooks' own translate.
    std::function<QString(const QString &, const QString &, const QString &)> translate;

    // Builds hooks bound to this Window; a test may replace single members of the result before
    // passing it to run.
    GoHooks hooks()
    {
        GoHooks h;
        // Records "clear" so tests can tell a refused phrase that keeps the previous columns from
        // one that removes them.
        h.clearColumns = [this] { events << "clear"; columns.clear(); };
        h.resetCancel = [this] { cancelTag = false; };
        h.cancelled = [this] { return cancelTag; };
        h.level = [this] {
            if (!levelsAsked.isEmpty())
                levelPosition = levelsAsked.takeFirst();
            // The combo-box position is turned into a level by goLevelAt; -1 stands for a typed
            // level text.
            return goLevelAt(levelPosition);
        };
        h.progressStart = [this](int m) { events << "progress"; progressMaximum = m; };
        h.progressText = [this](const QString &t) { progressTexts << t; };
        // A new column starts with no words; only its number and caption are known at this point.
        h.columnStarted = [this](int n, const QString &caption) {
            pending = Column{n, caption, {}};
            pendingOpen = true;
        };
        // Changes only the pending column's caption, e.g. when the router swaps the piece for its
        // translation.
        h.captionChanged = [this](const QString &c) { pending.caption = c; };
        // Closes the pending column without keeping it; the "dropped" events count the pieces that
        // gave no column.
        h.columnDropped = [this] { pendingOpen = false; events << "dropped"; };
        // Recorded as "word->form" (e.g. "houses->house"), the text the base-form tests search
        // for.
        h.otherFormShown = [this](const QString &word, const QString &form) { events << word + "->" + form; };
        // The words arrive all at once; the pending column is copied into columns and closed.
        h.columnCompleted = [this](const QList<ColumnWord> &w) {
            pending.words = w;
            columns << pending;
            pendingOpen = false;
        };
        // Recorded last in every run shown here, including refused phrases and a run whose
        // translation throws.
        h.finished = [this] {
            events << "finished";
            if (provider)
                languageSeenAtFinish = provider->language();
        };
        if (translate)
            h.translate = translate;
        return h;
    }
};

// Drops the levels, for tests that only care about order and spelling.
QStringList texts(const QList<ColumnWord> &words)
{
    QStringList out;
    for (const ColumnWord &w : words)
        out << w.text;
    return out;
}

// Joins level and text, e.g. "0:crimson, 1:ruby", so depth and order are checked in one
// comparison.
QString shape(const QList<ColumnWord> &words)
{
    QStringList out;
    for (const ColumnWord &w : words)
        out << QString::number(w.level) + ":" + w.text;
    return out.join(", ");
}

// English US unless a test names another thesaurus language; the router fields stay at their
// defaults.
GoRequest request(const QString &phrase, const Language &language = kEnglishUS)
{
    GoRequest r;
    r.phrase = phrase;
    r.thesaurusLanguage = language;
    return r;
}

} // namespace

// Each slot runs a fresh SynonymProvider and WordListGenerator, except where a test reuses the
// generator with a reset Window.
class TestWordListGenerator : public QObject
{
    Q_OBJECT
private slots:
    void splitPhrase_data();
    void splitPhrase();
    void pieceTexts();
    void quotedPhraseQuickMatch();
    void limits_data();
    void limits();
    void emptyPhrase();
    void typedLevelText();
    void wordWithoutSynonymsLeavesNoColumn();
    void sameWordInTwoSpellings();
    void repeatsTestedOnCaseFoldedWords_data();
    void repeatsTestedOnCaseFoldedWords();
    void inflectedWordShowsItsBaseForm_data();
    void inflectedWordShowsItsBaseForm();
    void stemsServeOtherLanguages();
    void headwordNotInItsColumn_data();
    void headwordNotInItsColumn();
    void depthFirstAtAlpha3();
    void levelReadPerFirstLevelWord();
    void cancelStopsFilling();
    void providerLanguageLeftAlone();
    void providerLanguageLeftAloneWhenTranslateThrows();
    void lookupWithItsOwnLanguage();
    void languageReadPerPiece();
    void router();
    void routerEmptyTarget();
    void routerTranslatesTheBaseForm();
    void missingThesaurusIsReported();
    void realDataAlpha3();
};

// The expected pieces show the rules: the blanks inside quotes become underscores, a quote or a
// blank next to another separator leaves an empty piece, only the space counts as a blank (a tab
// stays in the word), and an apostrophe inside a word splits it like a quote ("don't stop" gives
// "don" and "t_stop").
void TestWordListGenerator::splitPhrase_data()
{
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QStringList>("pieces");
    QTest::newRow("quoted group") << "'ice cream' cone" << QStringList{"", "ice_cream", "", "cone"};
    QTest::newRow("double blank") << "red  wine" << QStringList{"red", "", "wine"};
    QTest::newRow("blanks around") << " red " << QStringList{"", "red", ""};
    QTest::newRow("blank phrase") << " " << QStringList{"", ""};
    QTest::newRow("one word") << "cone" << QStringList{"cone"};
    QTest::newRow("apostrophe in word") << "don't stop" << QStringList{"don", "t_stop"};
    QTest::newRow("tab is no blank") << "red\twine" << QStringList{"red\twine"};
}

void TestWordListGenerator::splitPhrase()
{
    QFETCH(QString, phrase);
    QFETCH(QStringList, pieces);
    QCOMPARE(WordListGenerator::splitPhrase(phrase), pieces);
}

// lookupText turns underscores back into blanks and trims whitespace; captionText prepends two
// blanks without trimming, so "_ice_cream" becomes " ice cream" and then "   ice cream" with three
// leading blanks; routerLanguage takes the first table entry whose code in brackets matches, and
// an unknown code gives a default Language.
void TestWordListGenerator::pieceTexts()
{
    QCOMPARE(WordListGenerator::lookupText("ice_cream"), QString("ice cream"));
    QCOMPARE(WordListGenerator::lookupText("_ice_cream_"), QString("ice cream"));
    QCOMPARE(WordListGenerator::lookupText("\tcone\n"), QString("cone"));
    QCOMPARE(WordListGenerator::hyphenForm("ice cream"), QString("ice-cream"));
    QCOMPARE(WordListGenerator::captionText("_ice_cream"), QString("   ice cream"));
    QCOMPARE(WordListGenerator::routerLanguage("de"), kGerman);
    QCOMPARE(WordListGenerator::routerLanguage("en"), langs::byDisplayText("English AUS [en]")); // first with [en]
    QCOMPARE(WordListGenerator::routerLanguage(""), langs::byDisplayText("Byelorussian []"));
    QCOMPARE(WordListGenerator::routerLanguage("xx"), Language());
}

// The four pieces from splitPhrase give two columns: the two empty pieces are dropped but still
// count as words and as lookups, while the quoted piece is looked up in both its blank and its
// hyphen form.
void TestWordListGenerator::quotedPhraseQuickMatch()
{
    SynonymProvider sc(nullptr, fixtureOptions());
    WordListGenerator gen(sc);
    Window w;
    const GoOutcome out = gen.run(request("'ice cream' cone"), w.hooks());
    QCOMPARE(out.message, QString());
    QCOMPARE(out.wordsInPhrase, 4);
    QCOMPARE(w.progressMaximum, 4);
    QCOMPARE(out.columns, 2);
    QCOMPARE(w.columns.size(), 2);
    QCOMPARE(w.columns[0].number, 0);
    QCOMPARE(w.columns[0].caption, QString("  ice cream"));
    // ice cream's synonyms, then ice-cream's, "Frozen Dessert" listed once.
    QCOMPARE(texts(w.columns[0].words), (QStringList{"icecream", "frozen dessert", "gelato", "sundae"}));
    QCOMPARE(w.columns[1].number, 1);
    QCOMPARE(w.columns[1].caption, QString("  cone"));
    QCOMPARE(shape(w.columns[1].words), QString("0:cornet, 0:wafer"));
    QCOMPARE(w.events.count("dropped"), 2); // the two empty pieces
    QCOMPARE(w.events.first(), QString("clear"));
    QCOMPARE(w.events.last(), QString("finished"));
    QVERIFY(!w.cancelTag);
    QVERIFY(w.progressTexts.contains("Generating word list for icecream"));
    // lookups: "", ice cream, ice-cream, "", cone
    QCOMPARE(out.lookups, 5);
}

// The level column is the combo-box position (2 is Alpha 3). The limits count pieces, not words:
// the quoted phrase gives four pieces and is refused at Alpha 3, and ten blanks give eleven empty
// pieces, over the limit of ten.
void TestWordListGenerator::limits_data()
{
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("pieces");
    QTest::newRow("eleven words") << "a b c d e f g h i j k" << 0 << "Max 10 words at a time !" << 11;
    QTest::newRow("ten words run") << "a b c d e f g h i j" << 0 << "" << 10;
    QTest::newRow("four at Alpha 3") << "red cone good house" << 2
                                     << "Only 3 words at a time when requesting an Alpha 3 result!" << 4;
    QTest::newRow("four at Ideaburst") << "red cone good house" << 1 << "" << 4;
    QTest::newRow("quoted at Alpha 3") << "'ice cream' cone" << 2
                                       << "Only 3 words at a time when requesting an Alpha 3 result!" << 4;
    QTest::newRow("three at Alpha 3") << "red cone good" << 2 << "" << 3;
    QTest::newRow("eleven blanks") << "          " << 0 << "Max 10 words at a time !" << 11;
}

// Whether refused or not, the previous columns are cleared and the run finishes; a refused run
// starts no progress and makes no lookups.
void TestWordListGenerator::limits()
{
    QFETCH(QString, phrase);
    QFETCH(int, level);
    QFETCH(QString, message);
    QFETCH(int, pieces);
    SynonymProvider sc(nullptr, fixtureOptions());
    WordListGenerator gen(sc);
    Window w;
    w.levelPosition = level;
    const GoOutcome out = gen.run(request(phrase), w.hooks());
    QCOMPARE(out.message, message);
    QCOMPARE(out.wordsInPhrase, pieces);
    QVERIFY(w.events.contains("clear"));  // previous columns removed either way
    QCOMPARE(w.events.last(), QString("finished"));
    if (!message.isEmpty()) {
        QVERIFY(!w.events.contains("progress"));
        QVERIFY(w.columns.isEmpty());
        QCOMPARE(out.lookups, 0);
    } else {
        QVERIFY(w.events.contains("progress"));
    }
}

// An empty phrase is refused before anything else happens: wordsInPhrase is -1, the columns are
// not cleared and the cancel flag is not reset.
void TestWordListGenerator::emptyPhrase()
{
    SynonymProvider sc(nullptr, fixtureOptions());
    WordListGenerator gen(sc);
    Window w;
    const GoOutcome out = gen.run(request(""), w.hooks());
    QCOMPARE(out.message, QString("Write a phrase, first!"));
    QCOMPARE(out.wordsInPhrase, -1);
    QVERIFY(!w.events.contains("clear")); // previous columns stay
    QCOMPARE(w.events, QStringList{"finished"});
    QVERIFY(w.cancelTag);                 // not touched
}

void TestWordListGenerator::typedLevelText()
{
    // A typed level text (-1): Quick Match depth, no three-word limit.
    SynonymProvider sc(nullptr, fixtureOptions());
    WordListGenerator gen(sc);
    Window w;
    w.levelPosition = -1;
    const GoOutcome out = gen.run(request("red cone good house"), w.hooks());
    QCOMPARE(out.message, QString());
    QCOMPARE(out.columns, 4);
    QCOMPARE(shape(w.columns[0].words), QString("0:crimson, 0:scarlet"));
}

// Both a word whose entry holds only antonyms and a word with no entry at all drop their column;
// the next word still gets column number 0.
void TestWordListGenerator::wordWithoutSynonymsLeavesNoColumn()
{
    SynonymProvider sc(nullptr, fixtureOptions());
    WordListGenerator gen(sc);
    Window w;
    // lonely: entry with antonyms only; xyzzy: no entry.
    const GoOutcome out = gen.run(request("lonely xyzzy cone"), w.hooks());
    QCOMPARE(out.message, QString());
    QCOMPARE(out.columns, 1);
    QCOMPARE(w.columns.size(), 1);
    QCOMPARE(w.columns[0].number, 0);
    QCOMPARE(w.columns[0].caption, QString("  cone"));
    QCOMPARE(w.events.count("dropped"), 2);
}

// Words are kept once per column even when two meanings, or two spellings differing in case, list
// them; at Ideaburst each level-0 word is followed by its own level-1 words.
void TestWordListGenerator::sameWordInTwoSpellings()
{
    // "good" lists "fine" under two meanings; "Frozen Dessert" vs "frozen dessert".
    SynonymProvider sc(nullptr, fixtureOptions());
    WordListGenerator gen(sc);
    Window w;
    gen.run(request("good"), w.hooks());
    QCOMPARE(texts(w.columns[0].words), (QStringList{"fine", "nice", "goodness"}));
    // The Window is reset so that columns and events from the first run do not mix with the
    // second.
    w = Window();
    w.levelPosition = 1;
    gen.run(request("'ice cream'"), w.hooks());
    QCOMPARE(shape(w.columns[0].words),
             QString("0:icecream, 0:frozen dessert, 1:sundae, 1:sorbet, 0:gelato"));
}

// A word shows once in its column whatever its case, by its case-folded
// form, letters beyond ASCII included ("Über" and "ÜBER"; the Kelvin sign
// folds to "k"); words that differ stay, however many the column holds.
void TestWordListGenerator::repeatsTestedOnCaseFoldedWords_data()
{
    QTest::addColumn<QStringList>("synonyms");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("ASCII") << QStringList{"Cold", "cold", "COLD", "chill", "Chill", "col", "colD"}
                           << QStringList{"Cold", "chill", "col"};
    QTest::newRow("beyond ASCII")
        << QStringList{u"Über"_qs, u"über"_qs, u"ÜBER"_qs, u"K"_qs, "k", "K", u"Ǆ"_qs, u"ǆ"_qs,
                       u"ǅ"_qs, u"éclair"_qs, "eclair"}
        << QStringList{u"Über"_qs, u"K"_qs, u"Ǆ"_qs, u"éclair"_qs, "eclair"};
    // Each step adds "w<i>" and "W<i/2>"; the capital one always folds to a word already listed (i
    // = 3 adds "W1", a repeat of "w1"; i = 0 adds "W0" right after "w0"), so only the 9000
    // lower-case words remain.
    QStringList many, manyShown;
    for (int i = 0; i < 9000; ++i) {
        many << QStringLiteral("w%1").arg(i) << QStringLiteral("W%1").arg(i / 2);
        manyShown << QStringLiteral("w%1").arg(i);
    }
    QTest::newRow("thousands") << many << manyShown;
    // The headword itself, in any case, is left out.
    QTest::newRow("headword") << QStringList{"Word", "WORD", "wordy"} << QStringList{"wordy"};
}

// Writes a one-entry thesaurus in the MyThes layout (encoding line, "word|1", then one meaning
// line holding the synonyms) and its index, named so that an English US request finds it.
void TestWordListGenerator::repeatsTestedOnCaseFoldedWords()
{
    QFETCH(QStringList, synonyms);
    QFETCH(QStringList, shown);
    const QString dir = testenv::makeTempDir();
    const QByteArray data = "UTF-8\nword|1\n(noun)|" + synonyms.join('|').toUtf8() + "\n";
    QVERIFY(testenv::writeFile(dir + "/th_en_US_v2.dat", data));
    QVERIFY(testenv::writeFile(dir + "/th_en_US_v2.idx", testenv::thesaurusIndexOf(data)));
    WordSourceOptions o;
    o.thesaurusFolders = {dir};
    SynonymProvider sc(nullptr, o);
    WordListGenerator gen(sc);
    Window w;
    gen.run(request("word"), w.hooks());
    QCOMPARE(w.columns.size(), 1);
    QCOMPARE(texts(w.columns[0].words), shown);
}

// A German word its thesaurus lacks in the form written is looked up by
// the stems its spelling dictionary gives; English words are not asked.
void TestWordListGenerator::stemsServeOtherLanguages()
{
    // The stemsOf hook records each language and word it is asked for, and gives a stem only for
    // "Häuschens".
    SynonymProvider sc(nullptr, fixtureOptions());
    WordListGenerator gen(sc);
    QStringList asked;
    Window w;
    GoHooks hooks = w.hooks();
    hooks.stemsOf = [&asked](const Language &language, const QString &word) {
        asked << language.locale() + ":" + word;
        return word == QStringLiteral("Häuschens") ? QStringList{QStringLiteral("Häuschen")} : QStringList();
    };
    gen.run(request(QStringLiteral("Häuschens"), kGerman), hooks);
    QCOMPARE(w.columns.size(), 1);
    QCOMPARE(w.columns[0].caption, QStringLiteral("  Häuschens"));
    QVERIFY2(w.events.contains(QStringLiteral("Häuschens->Häuschen")), qPrintable(w.events.join(", ")));
    QCOMPARE(texts(w.columns[0].words).value(0), QStringLiteral("Hütte"));
    QCOMPARE(asked, QStringList{"de_DE:Häuschens"});

    // An unknown English word must not reach stemsOf, so the count of requests stays at the single
    // German one.
    Window english;
    GoHooks englishHooks = english.hooks();
    englishHooks.stemsOf = hooks.stemsOf;
    gen.run(request(QStringLiteral("zzzqx")), englishHooks);
    QCOMPARE(asked.size(), 1);
}

void TestWordListGenerator::inflectedWordShowsItsBaseForm_data()
{
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("words");
    // "houses" is not in the thesaurus; WordNet's rules make "house" of it.
    QTest::newRow("plural") << "houses" << "  houses" << "houses->house" << QStringList{"home", "dwelling"};
    // A word the thesaurus holds is its own column, whatever WordNet says.
    QTest::newRow("word itself") << "red" << "  red" << "" << QStringList{"crimson", "scarlet"};
}

void TestWordListGenerator::inflectedWordShowsItsBaseForm()
{
    QFETCH(QString, phrase);
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    QFETCH(QStringList, words);
    // The WordNet folder is added so that the generator can reduce "houses" to "house".
    WordSourceOptions options = fixtureOptions();
    options.wordNetFolder = testenv::dataDir() + QStringLiteral("/wordnet");
    SynonymProvider sc(nullptr, options);
    WordListGenerator gen(sc);
    Window w;
    gen.run(request(phrase), w.hooks());
    QCOMPARE(w.columns.size(), 1);
    QCOMPARE(w.columns[0].caption, caption);
    if (shown.isEmpty())
        QVERIFY2(!w.events.join(" ").contains("->"), qPrintable(w.events.join(", ")));
    else
        QVERIFY2(w.events.contains(shown), qPrintable(w.events.join(", ")));
    QCOMPARE(texts(w.columns[0].words), words);
}

void TestWordListGenerator::headwordNotInItsColumn_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("phrase");
    QTest::newRow("quick match") << 0 << "Haus";
    QTest::newRow("ideaburst") << 1 << "Haus";
    QTest::newRow("alpha 3") << 2 << "Haus";
}

// Checked at all three levels, since the deeper levels reach "Haus" again through its synonyms.
void TestWordListGenerator::headwordNotInItsColumn()
{
    // The German fixture lists "Haus (Hauptform)" among the synonyms of
    // "Haus", and "Hütte" leads back to it at the deeper levels.
    QFETCH(int, level);
    QFETCH(QString, phrase);
    SynonymProvider sc(nullptr, fixtureOptions());
    WordListGenerator gen(sc);
    Window w;
    w.levelPosition = level;
    gen.run(request(phrase, kGerman), w.hooks());
    QCOMPARE(w.columns.size(), 1);
    const QStringList words = texts(w.columns[0].words);
    QVERIFY(words.contains(QString::fromUtf8("Gebäude")));
    QVERIFY2(!words.contains("Haus", Qt::CaseInsensitive), qPrintable(words.join(", ")));
}

// At Alpha 3 each level-1 word is followed at once by its level-2 words, depth first; at Ideaburst
// only red and crimson are looked up, giving two lookups.
void TestWordListGenerator::depthFirstAtAlpha3()
{
    SynonymProvider sc(nullptr, fixtureOptions());
    WordListGenerator gen(sc);
    Window w;
    w.levelPosition = 2;
    const GoOutcome out = gen.run(request("red"), w.hooks());
    QCOMPARE(shape(w.columns[0].words),
             QString("0:crimson, 1:ruby, 2:gem, 2:jewel, 1:scarlet, 2:vermilion, 1:blood-red"));
    // red, crimson, then ruby, scarlet and blood-red; "scarlet" at level 0 is a repeat.
    QCOMPARE(out.lookups, 5);

    w = Window();
    w.levelPosition = 1;
    const GoOutcome ib = gen.run(request("red"), w.hooks());
    QCOMPARE(shape(w.columns[0].words), QString("0:crimson, 1:ruby, 1:scarlet, 1:blood-red"));
    QCOMPARE(ib.lookups, 2);
}

void TestWordListGenerator::levelReadPerFirstLevelWord()
{
    // The user switches from Alpha 3 to Ideaburst while GO runs: crimson
    // is expanded, and of its level-1 words only ruby (read before the
    // switch) gets level-2 words.
    SynonymProvider sc(nullptr, fixtureOptions());
    WordListGenerator gen(sc);
    Window w;
    w.levelPosition = 2;
    // Three level reads are queued; every read after them returns Ideaburst, so scarlet and
    // blood-red get no level-2 words.
    w.levelsAsked = {2, 2, 1}; // crimson, ruby, scarlet, then 1 from there on
    gen.run(request("red"), w.hooks());
    QCOMPARE(shape(w.columns[0].words),
             QString("0:crimson, 1:ruby, 2:gem, 2:jewel, 1:scarlet, 1:blood-red"));
}

void TestWordListGenerator::cancelStopsFilling()
{
    SynonymProvider sc(nullptr, fixtureOptions());
    WordListGenerator gen(sc);
    Window w;
    GoHooks h = w.hooks();
    int asked = 0;
    // Replaces the Window's cancelled hook, so cancelTag no longer matters: the first check says
    // go on, and every later one says stop, leaving only "fine".
    h.cancelled = [&asked] { return ++asked > 1; }; // cancel after the first word
    gen.run(request("good"), h);
    QCOMPARE(texts(w.columns[0].words), QStringList{"fine"});
}

void TestWordListGenerator::providerLanguageLeftAlone()
{
    // GO passes its language with each lookup: the provider's own language,
    // which the spelling and the tooltips read meanwhile, never changes
    // under them (the window sets it, after GO).
    SynonymProvider sc(nullptr, fixtureOptions());
    WordListGenerator gen(sc);
    Window w;
    w.provider = &sc;
    // Set to German while the request asks for English, so the column for "cone" shows that the
    // request's language is the one used.
    sc.setLanguage(langs::byLocale("de_DE"));
    const GoOutcome cone = gen.run(request("cone", kEnglishUS), w.hooks());
    QCOMPARE(cone.columns, 1); // looked up in English all the same
    QCOMPARE(sc.language(), langs::byLocale("de_DE"));
    QCOMPARE(w.languageSeenAtFinish, langs::byLocale("de_DE"));
    // Refused phrases leave it alone too.
    sc.setLanguage(langs::byLocale("da_DK"));
    gen.run(request("", kGerman), w.hooks());
    QCOMPARE(sc.language(), langs::byLocale("da_DK"));
    gen.run(request("a b c d e f g h i j k", kEnglishUS), w.hooks());
    QCOMPARE(sc.language(), langs::byLocale("da_DK"));
}

// The two-argument lookUpSynonyms uses the language it is given and leaves the provider's own,
// which the one-argument form uses.
void TestWordListGenerator::lookupWithItsOwnLanguage()
{
    SynonymProvider sc(nullptr, fixtureOptions());
    sc.setLanguage(kEnglishUS);
    QStringList german;
    QVERIFY(sc.lookUpSynonyms(kGerman, "Haus", german));
    QVERIFY(german.contains(QString::fromUtf8("Gebäude")));
    QCOMPARE(sc.language(), kEnglishUS);
    QStringList english;
    QVERIFY(sc.lookUpSynonyms("cone", english));
    QCOMPARE(english, (QStringList{"cornet", "wafer"}));
    // The lookups as a value answer the same, and outlive the provider.
    SynonymLookup lookup;
    {
        // The provider is destroyed at the end of this block; the SynonymLookup copied out of it
        // must still answer afterwards.
        SynonymProvider gone(nullptr, fixtureOptions());
        lookup = gone.lookup();
    }
    QStringList again;
    QVERIFY(lookup.lookUpSynonyms(kGerman, "Haus", again));
    QCOMPARE(again, german);
    QVERIFY(lookup.hasThesaurus(kGerman));
    QVERIFY(!lookup.hasThesaurus(kFrench));
}

void TestWordListGenerator::providerLanguageLeftAloneWhenTranslateThrows()
{
    SynonymProvider sc(nullptr, fixtureOptions());
    WordListGenerator gen(sc);
    Window w;
    w.provider = &sc;
    int calls = 0;
    // The first call turns "house" into "Haus" and completes that column; the second call throws,
    // and the exception is expected to leave run.
    w.translate = [&calls](const QString &text, const QString &, const QString &) -> QString {
        if (++calls == 2)
            throw std::runtime_error("translation failed");
        return text == "house" ? QString("Haus") : text;
    };
    GoRequest r = request("house cone", kEnglishUS);
    r.router = true;
    r.routerFrom = "en";
    r.routerTo = "de";
    sc.setLanguage(langs::byLocale("da_DK"));
    bool thrown = false;
    try {
        gen.run(r, w.hooks());
    } catch (const std::runtime_error &e) {
        thrown = QString(e.what()) == "translation failed";
    }
    QVERIFY(thrown);
    // The ending ran before the error went on; the provider's language is
    // as it was.
    QCOMPARE(w.events.last(), QString("finished"));
    QCOMPARE(sc.language(), langs::byLocale("da_DK"));
    // The finished column stays; the one under construction was dropped.
    QCOMPARE(w.columns.size(), 1);
    QCOMPARE(w.columns[0].caption, QString("  Haus"));
    QVERIFY(!w.pendingOpen);
}

void TestWordListGenerator::languageReadPerPiece()
{
    // The user picks German while GO runs: the next piece is looked up in
    // German; the provider's language is not GO's to change.
    SynonymProvider sc(nullptr, fixtureOptions());
    WordListGenerator gen(sc);
    Window w;
    GoHooks h = w.hooks();
    // The hook pops languages while more than one is left and then repeats the last, so the check
    // and piece 1 see English and piece 2 sees German; the request's French is never used.
    QList<Language> shown = {kEnglishUS, kEnglishUS, kGerman};  // check, piece 1, piece 2
    h.thesaurusLanguage = [&shown] { return shown.size() > 1 ? shown.takeFirst() : shown.first(); };
    const GoOutcome out = gen.run(request("house Haus", kFrench), h);
    QCOMPARE(out.message, QString());
    QCOMPARE(w.columns.size(), 2);
    QCOMPARE(texts(w.columns[0].words), (QStringList{"home", "dwelling"}));
    QCOMPARE(texts(w.columns[1].words).first(), QStringLiteral("Gebäude"));
    // en_US here is the provider's starting language, which GO leaves unchanged.
    QCOMPARE(sc.language(), langs::byLocale("en_US"));

    // Ending before the first piece.
    shown = {kGerman};
    sc.setLanguage(langs::byLocale("da_DK"));
    gen.run(request(""), h);
    QCOMPARE(sc.language(), langs::byLocale("da_DK"));
}

// Each piece is translated from routerFrom to routerTo in its lookup form ("small_house" is sent
// as "small house") and then looked up in the language routerLanguage gives for "de".
void TestWordListGenerator::router()
{
    SynonymProvider sc(nullptr, fixtureOptions());
    WordListGenerator gen(sc);
    Window w;
    w.provider = &sc;
    QStringList asked;
    Language languageDuringTranslate;
    w.translate = [&](const QString &text, const QString &from, const QString &to) -> QString {
        asked << text + ":" + from + ">" + to;
        languageDuringTranslate = sc.language(); // the provider's own: GO does not switch it
        return text == "house" ? QString("Haus") : QString("kleines Haus");
    };
    GoRequest r = request("house small_house", kEnglishUS);
    r.router = true;
    r.routerFrom = "en";
    r.routerTo = "de";
    const GoOutcome out = gen.run(r, w.hooks());
    QCOMPARE(out.message, QString());
    QCOMPARE(asked, (QStringList{"house:en>de", "small house:en>de"}));
    QCOMPARE(languageDuringTranslate, langs::byLocale("en_US"));
    QCOMPARE(w.columns.size(), 1);
    QCOMPARE(w.columns[0].caption, QString("  Haus"));
    QCOMPARE(texts(w.columns[0].words).first(), QStringLiteral("Gebäude"));
    // "kleines Haus" and "small-house" find nothing in German: no column.
    QCOMPARE(w.events.count("dropped"), 1);
    QCOMPARE(sc.language(), langs::byLocale("en_US"));
}

// With WordNet available the base form is translated rather than the written word; "lamp" is sent
// as it is.
void TestWordListGenerator::routerTranslatesTheBaseForm()
{
    WordSourceOptions options = fixtureOptions();
    options.wordNetFolder = testenv::dataDir() + QStringLiteral("/wordnet");
    SynonymProvider sc(nullptr, options);
    WordListGenerator gen(sc);
    Window w;
    QStringList asked;
    w.translate = [&](const QString &text, const QString &, const QString &) -> QString {
        asked << text;
        return text == "house" ? QString("Haus") : text;
    };
    // "houses" is translated as "house"; "lamp" is WordNet's own word.
    GoRequest r = request("houses lamp", kEnglishUS);
    r.router = true;
    r.routerFrom = "en";
    r.routerTo = "de";
    gen.run(r, w.hooks());
    QCOMPARE(asked, (QStringList{"house", "lamp"}));
    QCOMPARE(w.columns.size(), 1);
    QCOMPARE(w.columns[0].caption, QString("  Haus"));
}

// Only router is set, so routerTo is empty and routerLanguage("") matches "Byelorussian []". The
// run is refused with a message before any translation.
void TestWordListGenerator::routerEmptyTarget()
{
    // translateToBox empty: "[]" matches "Byelorussian []", for which nothing is
    // installed, so GO says so instead of showing nothing.
    SynonymProvider sc(nullptr, fixtureOptions());
    WordListGenerator gen(sc);
    Window w;
    bool translated = false;
    w.translate = [&](const QString &t, const QString &, const QString &) { translated = true; return t; };
    GoRequest r = request("house", kEnglishUS);
    r.router = true;
    const GoOutcome out = gen.run(r, w.hooks());
    QVERIFY2(out.message.contains("\"Byelorussian []\""), qPrintable(out.message));
    QVERIFY(!translated);

    // A target code that no entry carries: the thesaurus language is checked.
    r.routerTo = "xx";
    w = Window();
    const GoOutcome none = gen.run(r, w.hooks());
    QCOMPARE(none.message, QString());
    QCOMPARE(none.columns, 0);
    QCOMPARE(none.lookups, 0);
}

// The fixtures have no French thesaurus, so the message names the language and the package to
// install; no progress is started and the provider keeps English US.
void TestWordListGenerator::missingThesaurusIsReported()
{
    SynonymProvider sc(nullptr, fixtureOptions());
    WordListGenerator gen(sc);
    Window w;
    w.provider = &sc;
    const GoOutcome out = gen.run(request("maison", kFrench), w.hooks());
    QVERIFY2(out.message.startsWith("No thesaurus is installed for \"French [fr]\""), qPrintable(out.message));
    QVERIFY(out.message.contains("mythes-fr"));
    QVERIFY(!w.events.contains("progress"));
    QCOMPARE(w.events.last(), QString("finished"));
    QCOMPARE(w.languageSeenAtFinish, kEnglishUS); // the provider's, untouched

    // The limit checks come first.
    const GoOutcome limit = gen.run(request("a b c d e f g h i j k", kFrench), w.hooks());
    QCOMPARE(limit.message, QString("Max 10 words at a time !"));

    // Inactive provider.
    WordSourceOptions none;
    // An empty temporary folder leaves the provider with no thesaurus at all, and the message
    // names the request's English US.
    none.thesaurusFolders = {testenv::makeTempDir()};
    SynonymProvider empty(nullptr, none);
    WordListGenerator gen2(empty);
    const GoOutcome inactive = gen2.run(request("good"), w.hooks());
    QVERIFY(inactive.message.contains("\"English US [en]\""));
    QVERIFY(inactive.message.contains("mythes-en-us"));
}

// Skipped unless the system MyThes English thesaurus is installed; against real data it checks the
// Alpha 3 limit, the start of the quick-match list, and that the deep list has levels 0 to 2 with
// no case-folded repeats.
void TestWordListGenerator::realDataAlpha3()
{
    if (!QFileInfo::exists("/usr/share/mythes/th_en_US_v2.idx"))
        QSKIP("th_en_US_v2 is not installed");
    WordSourceOptions o;
    o.thesaurusFolders = {WordSourceOptions::systemThesaurusFolder()};
    SynonymProvider sc(nullptr, o);
    WordListGenerator gen(sc);
    Window w;
    w.levelPosition = 2;
    const GoOutcome out = gen.run(request("'ice cream' cone"), w.hooks());
    QCOMPARE(out.message, QString("Only 3 words at a time when requesting an Alpha 3 result!"));
    w = Window();
    w.levelPosition = 0;
    const GoOutcome quick = gen.run(request("'ice cream' cone"), w.hooks());
    QCOMPARE(quick.columns, 2);
    QCOMPARE(texts(w.columns[0].words).mid(0, 2), (QStringList{"icecream", "frozen dessert"}));
    w = Window();
    w.levelPosition = 2;
    const GoOutcome deep = gen.run(request("good"), w.hooks());
    QCOMPARE(deep.columns, 1);
    QSet<QString> seen;
    for (const ColumnWord &cw : std::as_const(w.columns[0].words)) {
        QVERIFY(cw.level >= 0 && cw.level <= 2);
        QVERIFY2(!seen.contains(cw.text.toCaseFolded()), qPrintable(cw.text));
        seen.insert(cw.text.toCaseFolded());
    }
    QCOMPARE(w.columns[0].words.first().text, QString("bang-up"));
    QCOMPARE(w.columns[0].words.first().level, 0);
}

// The generator needs no widgets, so the tests run under a QCoreApplication.
QTEST_GUILESS_MAIN(TestWordListGenerator)
#include "test_word_list_generator.moc"
