/*
 * Checks a WordNet reader against a small fixture folder and, when it is present, against the
 * system's installed database. Data-driven rows feed words and expected results into the checks.
 * Each fixture check builds its own WordNetDatabase on a folder, and the installed-database check
 * goes through shared() instead. The checks cover reducing inflected words to base forms, reading
 * the senses, gloss, examples, tag count and antonyms of a synset, coping with damaged or absent
 * files, and the spelling variants of a word.
 */
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include "support/test_env.h"
#include "thesaurus/wordnet_database.h"

using WordClass = WordNetDatabase::WordClass;

namespace {

// The fixture lives in the wordnet subfolder of the test data directory, and each fixture check
// opens it anew.
QString fixtureFolder() { return testenv::dataDir() + QStringLiteral("/wordnet"); }

// Reduces base forms to their lemma strings, dropping repeats but keeping the order first seen, so
// two forms whose lemma is "climb" compare as {"climb"}.
QStringList lemmas(const QList<WordNetDatabase::BaseForm> &forms)
{
    // Each lemma is appended only on its first appearance, so the result never holds duplicates.
    QStringList out;
    for (const auto &f : forms)
        if (!out.contains(f.lemma))
            out << f.lemma;
    return out;
}

} // namespace

class TestWordNetDatabase : public QObject
{
    Q_OBJECT
private slots:
    void baseFormsOfFixture_data();
    void baseFormsOfFixture();
    void installedBaseForms_data();
    void installedBaseForms();
    void sensesAndOpposites();
    void damagedFilesFindNothing();
    void spellingVariantsOfWord_data();
    void spellingVariantsOfWord();
};

void TestWordNetDatabase::baseFormsOfFixture_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("regular past") << "climbed" << QStringList{"climb"};
    QTest::newRow("third person") << "climbs" << QStringList{"climb"};
    QTest::newRow("irregular verb") << "clomb" << QStringList{"climb"};
    QTest::newRow("irregular noun") << "mice" << QStringList{"mouse"};
    QTest::newRow("irregular comparative") << "happier" << QStringList{"happy"};
    QTest::newRow("regular plural") << "lamps" << QStringList{"lamp"};
    QTest::newRow("the word itself") << "lamp" << QStringList{"lamp"};
    QTest::newRow("letter case") << "Climbed" << QStringList{"climb"};
    QTest::newRow("phrase with inflected head") << "climbed up" << QStringList{"climb up"};
    // "went" finds nothing here because its base is absent from the fixture's index; the installed
    // check below expects "go" for it.
    QTest::newRow("base not in the index") << "went" << QStringList{};
    QTest::newRow("no word") << "glass" << QStringList{};
}

void TestWordNetDatabase::baseFormsOfFixture()
{
    QFETCH(QString, word);
    QFETCH(QStringList, expected);
    // isInstalled must hold for the fixture folder, or every row would fail for the wrong reason.
    WordNetDatabase database(fixtureFolder());
    QVERIFY(database.isInstalled());
    QCOMPARE(lemmas(database.baseForms(word)), expected);
}

void TestWordNetDatabase::installedBaseForms_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("base");
    QTest::newRow("went") << "went" << "go";
    QTest::newRow("mice") << "mice" << "mouse";
    QTest::newRow("children") << "children" << "child";
    QTest::newRow("cities") << "cities" << "city";
    QTest::newRow("ran") << "ran" << "run";
    QTest::newRow("brighter") << "brighter" << "bright";
    QTest::newRow("happier") << "happier" << "happy";
    QTest::newRow("dogs") << "dogs" << "dog";
    QTest::newRow("climbed") << "climbed" << "climb";
    QTest::newRow("lamps") << "lamps" << "lamp";
    QTest::newRow("smiled") << "smiled" << "smile";
    QTest::newRow("bigger") << "bigger" << "big";
}

void TestWordNetDatabase::installedBaseForms()
{
    // The row is skipped when the installed noun index is missing; only the first entry of
    // otherBaseForms is compared, so further bases after it do not fail a row.
    if (!QFileInfo::exists(WordNetDatabase::systemFolder() + "/index.noun"))
        QSKIP("WordNet's database (wordnet-base) is not installed");
    QFETCH(QString, word);
    QFETCH(QString, base);
    const auto database = WordNetDatabase::shared(WordNetDatabase::systemFolder());
    const QStringList found = database->otherBaseForms(word);
    QVERIFY2(!found.isEmpty(), qPrintable(word));
    QCOMPARE(found.first(), base);
}

void TestWordNetDatabase::sensesAndOpposites()
{
    WordNetDatabase database(fixtureFolder());
    // Follows the single verb sense of "climb" from its offset in the index to its synset, then
    // reads its words, gloss, example and tag count.
    const QList<qint64> senses = database.senseOffsets("climb", WordClass::Verb);
    QCOMPARE(senses.size(), 1);
    const auto climb = database.synset(WordClass::Verb, senses.first());
    QVERIFY(climb);
    QCOMPARE(climb->words, (QStringList{"climb", "climb up", "mount"}));
    QCOMPARE(climb->gloss, QString("go upward with gradual or continuous progress"));
    QCOMPARE(climb->examples, QStringList{"Did you ever climb up the hill?"});
    // The tag count is asked per word and synset; the fixture records 20 for "climb" in this one.
    QCOMPARE(database.tagCount("climb", *climb), 20);
    // The antonym pointer starts at "climb": "mount", in the same synset,
    // has no opposite of its own.
    QCOMPARE(database.antonyms("climb", WordClass::Verb), QStringList{"descend"});
    QCOMPARE(database.antonyms("mount", WordClass::Verb), QStringList{});
    QCOMPARE(database.antonyms("happy", WordClass::Adjective), QStringList{"unhappy"});
    // A satellite with no opposite of its own: its head's.
    QCOMPARE(database.antonyms("glad", WordClass::Adjective), QStringList{"unhappy"});
    QVERIFY(!database.synset(WordClass::Verb, senses.first() + 3)); // not where a synset starts
}

void TestWordNetDatabase::damagedFilesFindNothing()
{
    // Every file the reader opens is filled with bytes that form no WordNet records, except
    // index.verb, which gets a line that starts like a climb entry but whose fields do not hold
    // up, followed by an unterminated line; each lookup must then come back empty.
    const QString folder = testenv::makeTempDir();
    QByteArray garbage;
    for (int i = 0; i < 20000; ++i)
        garbage.append(char((i * 7919) % 251));
    for (const char *name : {"index.noun", "index.verb", "data.noun", "data.verb", "noun.exc", "verb.exc", "cntlist.rev"}) {
        QFile f(folder + "/" + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(name == QByteArray("index.verb") ? QByteArray("climb v 9 99 x\nzzz") : garbage);
    }
    WordNetDatabase database(folder);
    QVERIFY(database.baseForms("climbed").isEmpty());
    QVERIFY(database.senseOffsets("climb", WordClass::Verb).isEmpty());
    // Offset 100 in a garbage data file must not be taken for a synset.
    QVERIFY(!database.synset(WordClass::Noun, 100));
    QVERIFY(database.antonyms("climb", WordClass::Verb).isEmpty());
    // A folder that does not exist must report not installed and still answer lookups with
    // nothing.
    WordNetDatabase missing(folder + "/none");
    QVERIFY(!missing.isInstalled());
    QVERIFY(missing.baseForms("climbed").isEmpty());
}

void TestWordNetDatabase::spellingVariantsOfWord_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("variant");
    QTest::newRow("hyphen to blank") << "ice-cream" << "ice cream";
    QTest::newRow("blank to hyphen") << "ice cream" << "ice-cream";
    QTest::newRow("ligature joined") << "coeur" << QString::fromUtf8("cœur");
    QTest::newRow("ligature written out") << QString::fromUtf8("cœur") << "coeur";
}

void TestWordNetDatabase::spellingVariantsOfWord()
{
    QFETCH(QString, word);
    QFETCH(QString, variant);
    // The variant must appear, and the word itself must never be listed among its own variants;
    // the rows cover both directions of hyphen and blank and of the joined and written-out
    // ligature.
    QVERIFY(spellingVariants(word).contains(variant));
    QVERIFY(!spellingVariants(word).contains(word));
}

QTEST_GUILESS_MAIN(TestWordNetDatabase)
#include "test_wordnet_database.moc"
