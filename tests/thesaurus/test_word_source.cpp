#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include "support/test_env.h"
#include "thesaurus/language_table.h"
#include "thesaurus/spell_check.h"
#include "thesaurus/word_source.h"

namespace {

QString fixtureDir() { return testenv::dataDir() + QStringLiteral("/thesaurus"); }

WordSourceOptions fixtureOptions()
{
    WordSourceOptions o;
    o.thesaurusFolders = {fixtureDir()};
    o.dictionaryFolders = {fixtureDir() + QStringLiteral("/dict")};
    return o;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Writes a thesaurus pair whose index is computed from the data (entries are
// "word|n" lines followed by n meaning lines), optionally tampered with.
QString writeThesaurus(const QString &folder, const QString &base, const QByteArray &dat,
                       const std::function<QByteArray(QByteArray)> &tamperIndex = {})
{
    const QList<QByteArray> lines = dat.split('\n');
    QList<QPair<QByteArray, int>> entries;
    int offset = int(lines.at(0).size()) + 1;
    for (int i = 1; i < lines.size();) {
        const QByteArray &line = lines.at(i);
        if (line.isEmpty()) {
            offset += 1;
            ++i;
            continue;
        }
        const int bar = int(line.indexOf('|'));
        entries.append({line.left(bar), offset});
        const int n = line.mid(bar + 1).toInt();
        for (int k = 0; k <= n && i + k < lines.size(); ++k)
            offset += int(lines.at(i + k).size()) + 1;
        i += n + 1;
    }
    std::sort(entries.begin(), entries.end());
    QByteArray idx = lines.at(0) + '\n' + QByteArray::number(entries.size()) + '\n';
    for (const auto &e : entries)
        idx += e.first + '|' + QByteArray::number(e.second) + '\n';
    if (tamperIndex)
        idx = tamperIndex(idx);
    writeFile(folder + '/' + base + ".dat", dat);
    writeFile(folder + '/' + base + ".idx", idx);
    return folder + '/' + base + ".idx";
}

} // namespace

class TestWordSource : public QObject
{
    Q_OBJECT
private slots:
    void annotations_data();
    void annotations();
    void fileNames();
    void synonymsOfFixture_data();
    void synonymsOfFixture();
    void lookupOrderAndMeanings();
    void isoLatin1Thesaurus();
    void unwritableWordFindsNothing();
    void localeChoice();
    void missingThesaurus();
    void damagedThesaurus_data();
    void damagedThesaurus();
    void emptyFieldsInMeaningLine();
    void cacheGivesSameResult();
    void spelling();
    void damagedDictionary();
    void byteOrderMark();
    void realEnglishThesaurus();
    void realEnglishSpelling();
};

void TestWordSource::annotations_data()
{
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("expected");
    QTest::newRow("generic") << "frozen dessert (generic term)" << "frozen dessert";
    QTest::newRow("two trailing") << "Haus (Hauptform) (Oberbegriff)" << "Haus";
    QTest::newRow("leading stays") << "(eingeschossiges) Haus" << "(eingeschossiges) Haus";
    QTest::newRow("only annotation") << "(Jahreszahl)" << "(Jahreszahl)";
    QTest::newRow("no blank before") << "fish(es)" << "fish(es)";
    QTest::newRow("nested") << "term (a (b) c)" << "term";
    QTest::newRow("ellipsis") << "anno (...)" << "anno";
    QTest::newRow("plain") << "plain" << "plain";
    QTest::newRow("unbalanced") << "odd)" << "odd)";
}

void TestWordSource::annotations()
{
    QFETCH(QString, term);
    QFETCH(QString, expected);
    QCOMPARE(thesaurus_terms::stripAnnotations(term), expected);
}

void TestWordSource::fileNames()
{
    QCOMPARE(thesaurus_terms::localeOfThesaurusFile("th_en_US_v2.idx"), QString("en_US"));
    QCOMPARE(thesaurus_terms::localeOfThesaurusFile("th_de_CH.idx"), QString("de_CH"));
    QCOMPARE(thesaurus_terms::localeOfThesaurusFile("th_it_IT_v2.idx"), QString("it_IT"));
    QCOMPARE(thesaurus_terms::localeOfThesaurusFile("thes_fr.idx"), QString());
    QCOMPARE(thesaurus_terms::localeOfThesaurusFile("th_en_US_v2.dat"), QString());
    QCOMPARE(thesaurus_terms::localeOfDictionaryFile("en_US.dic"), QString("en_US"));
    QCOMPARE(thesaurus_terms::localeOfDictionaryFile("hyph_en_US.dic"), QString());
    QCOMPARE(langs::thesaurusPackageOfLocale("en_US"), QString("mythes-en-us"));
    QCOMPARE(langs::thesaurusPackageOfLocale("en_GB"), QString("mythes-en-us"));
    QCOMPARE(langs::thesaurusPackageOfLocale("de_CH"), QString("mythes-de-ch"));
    QCOMPARE(langs::thesaurusPackageOfLocale("de_DE"), QString("mythes-de"));
    QCOMPARE(langs::thesaurusPackageOfLocale("pt_BR"), QString("mythes-pt-br"));
    QCOMPARE(langs::thesaurusPackageOfLocale("nb_NO"), QString("mythes-no"));
    QCOMPARE(langs::thesaurusPackageOfLocale("eu_ES"), QString("mythes-eu"));
}

void TestWordSource::synonymsOfFixture_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QStringList>("synonyms");
    QTest::newRow("annotation stripped") << "ice cream" << true << QStringList{"icecream", "frozen dessert"};
    QTest::newRow("antonyms left out, repeats kept")
        << "good" << true << QStringList{"fine", "nice", "goodness", "fine"};
    QTest::newRow("as given before lower case") << "Good" << true << QStringList{"capital"};
    QTest::newRow("lower-case retry") << "HOUSE" << true << QStringList{"home", "dwelling"};
    QTest::newRow("only antonyms") << "lonely" << true << QStringList{};
    QTest::newRow("empty text") << "" << false << QStringList{};
    QTest::newRow("unknown") << "xyzzy" << false << QStringList{};
    QTest::newRow("blank is not empty") << " " << false << QStringList{};
}

void TestWordSource::synonymsOfFixture()
{
    QFETCH(QString, word);
    QFETCH(bool, found);
    QFETCH(QStringList, synonyms);
    TSpellCheck sc(nullptr, fixtureOptions());
    QVERIFY(sc.Active());
    QStringList out{"left over"};
    QCOMPARE(sc.GetSynonyms(word, out), found);
    QCOMPARE(out, synonyms);
}

void TestWordSource::lookupOrderAndMeanings()
{
    WordSource ws({fixtureDir()}, {});
    QList<QStringList> meanings;
    QVERIFY(ws.meanings("en_US", "good", &meanings));
    QCOMPARE(meanings.size(), 2);
    QCOMPARE(meanings.at(0), (QStringList{"fine", "nice"}));
    QCOMPARE(meanings.at(1), (QStringList{"goodness", "fine"}));
}

void TestWordSource::isoLatin1Thesaurus()
{
    TSpellCheck sc(nullptr, fixtureOptions());
    sc.SetLanguage(langs::wdGerman);
    QVERIFY(sc.hasThesaurus(langs::wdGerman));
    QCOMPARE(sc.wordSource().thesaurus("de_DE")->encodingName(), QString("ISO8859-1"));
    QStringList out;
    QVERIFY(sc.GetSynonyms(QStringLiteral("Haus"), out));
    QCOMPARE(out, (QStringList{QStringLiteral("Gebäude"), "Haus", "(eingeschossiges) Haus", "Heim", "Familie"}));
    QVERIFY(sc.GetSynonyms(QStringLiteral("Häuschen"), out));
    QCOMPARE(out, (QStringList{QStringLiteral("Hütte"), "kleines Haus"}));
    // Lower-case retry with a non-ASCII letter.
    QVERIFY(sc.GetSynonyms(QStringLiteral("SCHÖN"), out));
    QCOMPARE(out, (QStringList{QStringLiteral("hübsch")}));
}

void TestWordSource::unwritableWordFindsNothing()
{
    // A Cyrillic "а" cannot be written in ISO-8859-1: no match, no "?" lookalike.
    TSpellCheck sc(nullptr, fixtureOptions());
    sc.SetLanguage(langs::wdGerman);
    QStringList out;
    QVERIFY(!sc.GetSynonyms(QStringLiteral("H\u0430us"), out));
    QVERIFY(out.isEmpty());
}

void TestWordSource::localeChoice()
{
    // Swiss German (de_CH) has no thesaurus of its own: the first of the
    // same language serves.  English UK falls back to en_US the same way.
    TSpellCheck sc(nullptr, fixtureOptions());
    QVERIFY(sc.hasThesaurus(langs::enumeratorOfListPosition(2)));  // Swiss German [de]
    sc.SetLanguage(langs::enumeratorOfListPosition(2));
    QStringList out;
    QVERIFY(sc.GetSynonyms("Haus", out));
    QVERIFY(out.contains("Familie"));
    sc.SetLanguage(langs::enumeratorOfListPosition(4)); // English UK [en]
    QVERIFY(sc.GetSynonyms("cone", out));
    QCOMPARE(out, (QStringList{"cornet", "wafer"}));

    // The exact locale wins over an earlier file of the same language.
    const QString dir = testenv::makeTempDir();
    writeThesaurus(dir, "th_en_AU_v2", "UTF-8\ncone|1\n(noun)|australian cone\n");
    writeThesaurus(dir, "th_en_US_v2", "UTF-8\ncone|1\n(noun)|american cone\n");
    WordSourceOptions o;
    o.thesaurusFolders = {dir};
    TSpellCheck two(nullptr, o);
    two.SetLanguage(langs::wdEnglishUS);
    QVERIFY(two.GetSynonyms("cone", out));
    QCOMPARE(out, QStringList{"american cone"});
    two.SetLanguage(langs::enumeratorOfListPosition(6)); // English Canadian: first by name
    QVERIFY(two.GetSynonyms("cone", out));
    QCOMPARE(out, QStringList{"australian cone"});
}

void TestWordSource::missingThesaurus()
{
    TSpellCheck sc(nullptr, fixtureOptions());
    const int french = langs::enumeratorOfListPosition(10);
    QVERIFY(!sc.hasThesaurus(french));
    sc.SetLanguage(french);
    QStringList out;
    QVERIFY(!sc.GetSynonyms("maison", out));
    const QString m = sc.missingThesaurusMessage(french);
    QVERIFY2(m.contains("\"French [fr]\""), qPrintable(m));
    QVERIFY2(m.contains("mythes-fr"), qPrintable(m));
    QVERIFY2(m.contains(QDir::toNativeSeparators(fixtureDir())), qPrintable(m));
    QVERIFY(!sc.hasThesaurus(langs::wdLanguageNone));

    // No thesaurus at all: inactive, lookups find nothing, no crash.
    WordSourceOptions none;
    none.thesaurusFolders = {testenv::makeTempDir()};
    none.dictionaryFolders = {testenv::makeTempDir()};
    TSpellCheck empty(nullptr, none);
    QVERIFY(!empty.Active());
    QVERIFY(!empty.GetSynonyms("good", out));
    QVERIFY(out.isEmpty());
    QVERIFY(!empty.hasThesaurus(langs::wdEnglishUS));
    QVERIFY(empty.missingThesaurusMessage(langs::wdEnglishUS).contains("mythes-en-us"));
}

void TestWordSource::damagedThesaurus_data()
{
    using Tamper = std::function<QByteArray(QByteArray)>;
    QTest::addColumn<QByteArray>("dat");
    QTest::addColumn<Tamper>("tamper");
    QTest::addColumn<QString>("reason");
    const QByteArray good = "UTF-8\napple|1\n(noun)|fruit\npear|1\n(noun)|fruit\n";
    QTest::newRow("meanings beyond the end")
        << QByteArray("UTF-8\napple|1\n(noun)|fruit\npear|900000\n(noun)|fruit\n") << Tamper() << "meanings";
    QTest::newRow("cut short")
        << QByteArray("UTF-8\napple|1\n(noun)|fruit\npear|3\n(noun)|fruit\n") << Tamper() << "cut short";
    QTest::newRow("offset outside") << good
        << Tamper([](QByteArray i) { return i.replace("pear|", "pear|9"); }) << "points outside";
    QTest::newRow("not sorted") << good
        << Tamper([](QByteArray i) { return i.replace("apple|", "zebra|"); }) << "not sorted";
    QTest::newRow("unknown encoding") << QByteArray("NO-SUCH-CODE\napple|1\n(noun)|fruit\n") << Tamper()
                                      << "unknown encoding";
    QTest::newRow("no entries") << good
        << Tamper([](QByteArray i) { return i.replace("\n2\n", "\n0\n"); }) << "no entries";
    QTest::newRow("empty index") << good << Tamper([](QByteArray) { return QByteArray(); })
                                 << "names no encoding";
    QTest::newRow("huge count") << good
        << Tamper([](QByteArray i) { return i.replace("\n2\n", "\n999999999\n"); }) << "does not fit";
}

void TestWordSource::damagedThesaurus()
{
    using Tamper = std::function<QByteArray(QByteArray)>;
    QFETCH(QByteArray, dat);
    QFETCH(Tamper, tamper);
    QFETCH(QString, reason);
    const QString dir = testenv::makeTempDir();
    const QString idx = writeThesaurus(dir, "th_en_US_v2", dat, tamper);
    QString error;
    QVERIFY(!ThesaurusFile::check(idx, dir + "/th_en_US_v2.dat", &error));
    QVERIFY2(error.contains(reason), qPrintable(error));

    WordSourceOptions o;
    o.thesaurusFolders = {dir};
    TSpellCheck sc(nullptr, o);
    QStringList out;
    QVERIFY(!sc.GetSynonyms("pear", out));
    QVERIFY(out.isEmpty());
    QVERIFY(!sc.hasThesaurus(langs::wdEnglishUS));
    const QString m = sc.missingThesaurusMessage(langs::wdEnglishUS);
    QVERIFY2(m.contains("cannot be read") && m.contains(reason), qPrintable(m));
}

void TestWordSource::emptyFieldsInMeaningLine()
{
    const QString dir = testenv::makeTempDir();
    writeThesaurus(dir, "th_en_US_v2", "UTF-8\napple|2\n(noun)||fruit|pome (generic term)\n(noun)|tree|\n");
    WordSourceOptions o;
    o.thesaurusFolders = {dir};
    TSpellCheck sc(nullptr, o);
    QStringList out;
    QVERIFY(sc.GetSynonyms("apple", out));
    QCOMPARE(out, (QStringList{"fruit", "pome", "tree"}));
}

void TestWordSource::cacheGivesSameResult()
{
    TSpellCheck sc(nullptr, fixtureOptions());
    QStringList first, second, other;
    QVERIFY(sc.GetSynonyms("good", first));
    QVERIFY(sc.wordSource().cachedWords() >= 1);
    QVERIFY(sc.GetSynonyms("good", second));
    QCOMPARE(second, first);
    // The cache is per thesaurus: German "good" is not English "good".
    sc.SetLanguage(langs::wdGerman);
    QVERIFY(!sc.GetSynonyms("good", other));
    QVERIFY(other.isEmpty());
}

void TestWordSource::spelling()
{
    TSpellCheck sc(nullptr, fixtureOptions());
    QStringList suggestions{"left over"};
    QVERIFY(sc.CheckWordSpelling("house", &suggestions));
    QVERIFY(suggestions.isEmpty());
    QVERIFY(!sc.CheckWordSpelling("hause", &suggestions));
    QVERIFY2(suggestions.contains("house"), qPrintable(suggestions.join(',')));
    QVERIFY(!sc.CheckWordSpelling("hause", nullptr));
    // No dictionary for the language: rejected without suggestions.
    sc.SetLanguage(langs::wdGerman);
    QVERIFY(!sc.CheckWordSpelling("Haus", &suggestions));
    QVERIFY(suggestions.isEmpty());
}

void TestWordSource::damagedDictionary()
{
    // A word count the file cannot hold: the dictionary is not used.
    const QString dir = testenv::makeTempDir();
    writeFile(dir + "/en_US.aff", "SET UTF-8\n");
    writeFile(dir + "/en_US.dic", "999999999\nhouse\n");
    WordSourceOptions o;
    o.thesaurusFolders = {fixtureDir()};
    o.dictionaryFolders = {dir};
    TSpellCheck sc(nullptr, o);
    QStringList suggestions;
    QVERIFY(!sc.CheckWordSpelling("house", &suggestions));
    QVERIFY(suggestions.isEmpty());
}

void TestWordSource::byteOrderMark()
{
    const QString dir = testenv::makeTempDir();
    writeThesaurus(dir, "th_en_US_v2", "\xEF\xBB\xBFUTF-8\nbanana|1\n(noun)|fruit\n");
    WordSourceOptions o;
    o.thesaurusFolders = {dir};
    TSpellCheck sc(nullptr, o);
    QStringList out;
    QVERIFY(sc.GetSynonyms("banana", out));
    QCOMPARE(out, QStringList{"fruit"});
}

void TestWordSource::realEnglishThesaurus()
{
    if (!QFileInfo::exists("/usr/share/mythes/th_en_US_v2.idx"))
        QSKIP("th_en_US_v2 is not installed");
    WordSourceOptions o;
    o.thesaurusFolders = {WordSourceOptions::systemThesaurusFolder()};
    TSpellCheck sc(nullptr, o);
    QVERIFY(sc.Active());
    QStringList out;
    QVERIFY(sc.GetSynonyms("ice cream", out));
    QCOMPARE(out, (QStringList{"icecream", "frozen dessert"}));
    QVERIFY(sc.GetSynonyms("good", out));
    // First meaning (adj): similar terms first, the antonym "bad" left out.
    QCOMPARE(out.mid(0, 3), (QStringList{"bang-up", "bully", "corking"}));
    QVERIFY(!out.contains("bad"));
    QVERIFY(!out.contains("evil"));
    QVERIFY(out.count("solid") >= 2); // under two meanings
    for (const QString &w : std::as_const(out))
        QVERIFY2(!w.endsWith(')'), qPrintable(w));
    QVERIFY(sc.GetSynonyms("Good", out)); // lower-case retry
    QVERIFY(out.contains("bang-up"));
}

void TestWordSource::realEnglishSpelling()
{
    if (!QFileInfo::exists("/usr/share/hunspell/en_US.dic"))
        QSKIP("the en_US dictionary is not installed");
    WordSourceOptions o;
    o.thesaurusFolders = {fixtureDir()};
    o.dictionaryFolders = {WordSourceOptions::systemDictionaryFolder()};
    TSpellCheck sc(nullptr, o);
    QStringList s;
    QVERIFY(sc.CheckWordSpelling("house", &s));
    QVERIFY(!sc.CheckWordSpelling("hosue", &s));
    QVERIFY(s.contains("house"));
}

QTEST_GUILESS_MAIN(TestWordSource)
#include "test_word_source.moc"
