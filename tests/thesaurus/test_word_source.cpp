/*
 * Tests the thesaurus and spelling layer: term clean-up, locale parsing of file names, the
 * language table and its package hints, and lookups through SynonymProvider and WordSource.
 * Lookups run against fixture pairs, against pairs written into temporary folders, and against
 * installed thesauri when there are any. writeThesaurus derives each written index from its data,
 * so an index is only wrong where a test tampers with it on purpose. The reader ThesaurusFile is
 * cross-checked against MyThes itself: compareWithMyThes runs both over the same headwords, skips
 * words MyThes misreads, and fails at the first difference. Tests over system folders skip when
 * nothing is installed.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtTest>
#include <cstdio>
#include <mythes.hxx>

#include "support/test_env.h"
#include "support/test_files.h"
#include "thesaurus/language_table.h"
#include "spelling/spell_checker.h"
#include "thesaurus/synonym_provider.h"
#include "thesaurus/thesaurus_file.h"
#include "thesaurus/thesaurus_terms.h"
#include "thesaurus/word_source.h"

namespace {

QString fixtureDir() { return testenv::dataDir() + QStringLiteral("/thesaurus"); }

// Thesauri and dictionaries both come from the fixture folder, the dictionaries from its dict
// subfolder, so these tests never depend on what is installed.
WordSourceOptions fixtureOptions()
{
    WordSourceOptions o;
    o.thesaurusFolders = {fixtureDir()};
    o.dictionaryFolders = {fixtureDir() + QStringLiteral("/dict")};
    return o;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Truncate makes a rewritten pair replace the old bytes completely, which
    // indexTableKeptBetweenRuns relies on. A failing QVERIFY here only returns from this helper,
    // so the calling test goes on without the file.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Writes a thesaurus pair whose index is computed from the data (entries are
// "word|n" lines followed by n meaning lines), optionally tampered with.
QString writeThesaurus(const QString &folder, const QString &base, const QByteArray &dat,
                       const std::function<QByteArray(QByteArray)> &tamperIndex = {})
{
    // The tamper function gets the derived index and returns its replacement. For example,
    // replacing "pear|" with "pear|9" puts a 9 in front of pear's offset.
    QByteArray idx = testenv::thesaurusIndexOf(dat);
    if (tamperIndex)
        idx = tamperIndex(idx);
    writeFile(folder + '/' + base + ".dat", dat);
    writeFile(folder + '/' + base + ".idx", idx);
    // The index path is returned because ThesaurusFile::check and open take the index first and
    // the data second.
    return folder + '/' + base + ".idx";
}

// Text in a thesaurus's own encoding.
struct FileText
{
    explicit FileText(const QString &encoding)
        : name(encoding.trimmed().toLatin1())
    {
        // The name is matched without regard to case, but it is cut from the original bytes, so
        // "Microsoft-CP1252" becomes "CP1252".
        if (name.toUpper().startsWith("MICROSOFT-"))
            name = name.mid(10);
    }
    QString decode(const QByteArray &bytes) const
    {
        QStringDecoder d(name.constData());
        // A name Qt does not know falls back to Latin-1, both here and in encode, so bytes of an
        // unknown encoding still round-trip.
        return d.isValid() ? d.decode(bytes) : QString::fromLatin1(bytes);
    }
    QByteArray encode(const QString &text) const
    {
        QStringEncoder e(name.constData());
        return e.isValid() ? QByteArray(e.encode(text)) : text.toLatin1();
    }
    // The encoding name in the form handed to QStringDecoder and QStringEncoder.
    QByteArray name;
};

// What MyThes itself makes of an entry, put through the same term rules:
// the reference the word source's own reader has to match.
bool lookupThroughMyThes(MyThes &th, const QByteArray &word, const FileText &text, QList<QStringList> *meanings)
{
    // The list is cleared first, so a miss reports no meanings and never keeps those of a previous
    // word.
    meanings->clear();
    mentry *pme = nullptr;
    // Lookup returns the number of meanings and points pme at an array MyThes allocates; a count
    // of zero or less, or a null array, is a miss.
    const int n = th.Lookup(word.constData(), int(word.size()), &pme);
    if (n <= 0 || !pme)
        return false;
    for (int m = 0; m < n; ++m) {
        QStringList synonyms;
        for (int j = 0; j < pme[m].count; ++j) {
            const QString term = text.decode(QByteArray(pme[m].psyns[j]));
            // A term holding a bar is split and handed whole to synonymsOfMeaning, and the rest of
            // that meaning's terms are then skipped.
            if (term.contains(QLatin1Char('|'))) {
                synonyms += thesaurus_terms::synonymsOfMeaning(term.split(QLatin1Char('|')));
                break;
            }
            // Antonyms are dropped and trailing annotations stripped; a term that ends up empty is
            // not kept.
            if (thesaurus_terms::isAntonym(term))
                continue;
            const QString kept = thesaurus_terms::stripAnnotations(term);
            if (!kept.isEmpty())
                synonyms << kept;
        }
        meanings->append(synonyms);
    }
    // Frees what Lookup allocated. This is only reached after a hit, because a miss has already
    // returned.
    th.CleanUpAfterLookup(&pme, n);
    return true;
}

// Headwords of an index as stored (the bytes before the bar).
QList<QByteArray> headwords(const QByteArray &idx)
{
    QList<QByteArray> out;
    const QList<QByteArray> lines = idx.split('\n');
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const qsizetype bar = lines.at(i).indexOf('|');
        if (bar >= 0)
            out << lines.at(i).left(bar);
    }
    return out;
}

// Headwords whose entries hold a line longer than MyThes's line buffer
// (MAX_LN_LEN, with its line end): MyThes reads such a line in pieces and
// loses count of the meanings, the word source reads it whole.  The data
// is walked entry by entry from its second line.
QSet<QByteArray> entriesBeyondMyThesBuffer(const QByteArray &dat)
{
    QSet<QByteArray> out;
    const QList<QByteArray> lines = dat.split('\n');
    auto tooLong = [](const QByteArray &line) { return line.size() > MAX_LN_LEN - 3; };
    // When no line is too long, no entry can be affected, and the walk over the entries is
    // skipped.
    if (std::none_of(lines.begin(), lines.end(), tooLong))
        return out;
    for (qsizetype i = 1; i < lines.size();) {
        const QByteArray &head = lines.at(i);
        const qsizetype bar = head.indexOf('|');
        // A head without a bar counts as zero meanings. A count that is not a number reads as 0,
        // and a negative one is clamped to 0, so "lime|-2" gives 0, "fig| 2" gives 2, and the walk
        // always moves on by at least one line.
        const int n = bar < 0 ? 0 : std::max(0, head.mid(bar + 1).trimmed().toInt());
        bool beyond = tooLong(head);
        // The bound on i + k keeps a count larger than the remaining lines inside the file.
        for (int k = 1; k <= n && i + k < lines.size(); ++k)
            beyond = beyond || tooLong(lines.at(i + k));
        // The key is the bytes before the bar, the same form headwords() returns, so it can be
        // compared with the words the caller passes.
        if (beyond && bar >= 0)
            out.insert(head.left(bar));
        i += n + 1;
    }
    return out;
}

// Compares the word source's reader with MyThes over the given words; the
// number of words found.
int compareWithMyThes(const QString &idxPath, const QString &datPath, const QList<QByteArray> &words)
{
    auto opened = ThesaurusFile::open(idxPath, datPath);
    // An open failure gives -1, so every caller's check on the found count fails and the warning
    // shows why.
    if (!opened) {
        qWarning("cannot open %s: %s", qPrintable(idxPath), qPrintable(opened.message()));
        return -1;
    }
    const auto file = std::move(opened).value();
    const FileText text(file->encodingName());
    QFile dat(datPath);
    if (!dat.open(QIODevice::ReadOnly))
        return -1;
    // The whole data file is read once to find the entries MyThes reads in pieces; those words are
    // skipped below.
    const QSet<QByteArray> beyond = entriesBeyondMyThesBuffer(dat.readAll());
    // MyThes takes plain file paths, so they are encoded in the local file-name encoding.
    MyThes th(QFile::encodeName(idxPath).constData(), QFile::encodeName(datPath).constData());
    int found = 0;
    QList<QStringList> ours, theirs;
    for (const QByteArray &w : words) {
        const QString word = text.decode(w);
        if (word.isEmpty() || text.encode(word) != w || beyond.contains(w))
            continue; // not a word one can type, or one MyThes misreads
        const bool a = file->lookupExact(word, &ours);
        const bool b = lookupThroughMyThes(th, w, text, &theirs);
        // Both the hit flag and the full meaning lists, in order, must agree. The first mismatch
        // stops the run, and the warning gives both hit flags and both meaning counts.
        if (a != b || ours != theirs) {
            qWarning("%s: \"%s\" differs: found %d/%d, %lld/%lld meanings", qPrintable(idxPath), w.constData(),
                     int(a), int(b), qint64(ours.size()), qint64(theirs.size()));
            return -1;
        }
        found += a ? 1 : 0;
    }
    return found;
}

} // namespace

// Each slot with a _data twin is data-driven: QtTest runs the slot once for each row its twin
// adds.
class TestWordSource : public QObject
{
    Q_OBJECT
private slots:
    void annotations_data();
    void annotations();
    void fileNames();
    void synonymsOfFixture_data();
    void synonymsOfFixture();
    void openedAheadAnswersTheSame();
    void lookupOrderAndMeanings();
    void isoLatin1Thesaurus();
    void unwritableWordFindsNothing();
    void localeChoice();
    void missingThesaurus();
    void missingThesaurusWithoutPackage();
    void debianPackages_data();
    void debianPackages();
    void setupInstallsEveryPackage();
    void languageList();
    void languageLookup_data();
    void languageLookup();
    void preselection_data();
    void preselection();
    void damagedThesaurus_data();
    void damagedThesaurus();
    void linesOfAnyLength();
    void indexTableKeptBetweenRuns();
    void everyInstalledThesaurusAnswers();
    void emptyFieldsInMeaningLine();
    void cacheGivesSameResult();
    void linkedLocalesShareOnePair();
    void spelling();
    void damagedDictionary();
    void byteOrderMark();
    void realEnglishThesaurus();
    void sameAsMyThes_data();
    void sameAsMyThes();
    void installedThesauriSameAsMyThes();
    void realEnglishSpelling();
};

void TestWordSource::annotations_data()
{
    // The rows show that stripAnnotations removes only parenthesized groups at the end, each
    // preceded by a blank, nested groups included. It keeps a leading group, a term that is
    // nothing but a group, a group with no blank before it, and an unmatched bracket.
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
    // Thesaurus names count only as "th_" plus a locale with an optional "_v2" and the .idx
    // extension; "thes_fr.idx" and the .dat file give no locale. A .dic name is its locale unless
    // it carries a prefix such as "hyph_". Locales can share a package hint, as en_GB shares
    // en_US's.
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
    QCOMPARE(thesaurus_terms::localeOfThesaurusFile("th_da_DK.idx"), QString("da_DK"));
    QCOMPARE(thesaurus_terms::localeOfDictionaryFile("sr_Latn_RS.dic"), QString("sr_Latn_RS"));
}

// Every hint names a package the archive really has, or none: Basque,
// Dutch, Finnish and Japanese have no Debian thesaurus.
void TestWordSource::debianPackages_data()
{
    // An empty hint means no package. A locale can have a dictionary package but no thesaurus
    // package, as eu_ES, nl_NL and et_EE do, and the empty locale gets neither.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("thesaurus");
    QTest::addColumn<QString>("dictionary");
    QTest::newRow("en_US") << "en_US" << "mythes-en-us" << "hunspell-en-us";
    QTest::newRow("en_GB") << "en_GB" << "mythes-en-us" << "hunspell-en-gb";
    QTest::newRow("de_CH") << "de_CH" << "mythes-de-ch" << "hunspell-de-ch";
    QTest::newRow("de_DE") << "de_DE" << "mythes-de" << "hunspell-de-de";
    QTest::newRow("pt_BR") << "pt_BR" << "mythes-pt-br" << "hunspell-pt-br";
    QTest::newRow("nb_NO") << "nb_NO" << "mythes-no" << "hunspell-no";
    QTest::newRow("da_DK") << "da_DK" << "mythes-da" << "hunspell-da";
    QTest::newRow("eu_ES") << "eu_ES" << "" << "hunspell-eu";
    QTest::newRow("nl_NL") << "nl_NL" << "" << "hunspell-nl";
    QTest::newRow("fi_FI") << "fi_FI" << "" << "";
    QTest::newRow("ja_JP") << "ja_JP" << "" << "";
    QTest::newRow("et_EE") << "et_EE" << "" << "myspell-et";
    QTest::newRow("empty") << "" << "" << "";
}

void TestWordSource::debianPackages()
{
    QFETCH(QString, locale);
    QFETCH(QString, thesaurus);
    QFETCH(QString, dictionary);
    QCOMPARE(langs::thesaurusPackageOfLocale(locale), thesaurus);
    QCOMPARE(langs::dictionaryPackageOfLocale(locale), dictionary);
}

// The list runs in the settings tab's order, one entry per language.
void TestWordSource::languageList()
{
    const QList<Language> &list = langs::languages();
    // The size and the first, sixth and last entries are pinned, so adding, removing or reordering
    // languages changes these expectations. displayTexts() runs in step with languages().
    QCOMPARE(list.size(), 62);
    QCOMPARE(list.first(), Language("da_DK", "Danish [da]", 1030));
    QCOMPARE(list.at(5), Language("en_US", "English US [en]", 1033));
    QCOMPARE(list.last(), Language("it_CH", "Swiss Italian [it]", 2064));
    QCOMPARE(langs::displayTexts().size(), list.size());
    QCOMPARE(langs::displayTexts().at(5), QString("English US [en]"));
    // A default Language is invalid and has an empty locale and display text.
    QVERIFY(!Language().isValid());
    QCOMPARE(Language().locale(), QString());
    QCOMPARE(Language().displayText(), QString());
}

// Each lookup finds the first entry that has the key; both Spanish sorts
// read es_ES, so that locale finds the plain one.
void TestWordSource::languageLookup_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("display");
    QTest::addColumn<int>("wordId");
    QTest::addColumn<QString>("code");
    QTest::newRow("English US") << "en_US" << "English US [en]" << 1033 << "en";
    QTest::newRow("German") << "de_DE" << "German [de]" << 1031 << "de";
    QTest::newRow("Swiss German") << "de_CH" << "Swiss German [de]" << 2055 << "de";
    QTest::newRow("Spanish") << "es_ES" << "Spanish [es]" << 1034 << "es";
    QTest::newRow("Serbian Latin") << "sr_Latn_RS" << "Serbian Latin [sr-Latn]" << 2074 << "sr-Latn";
    QTest::newRow("Basque: no code") << "eu_ES" << "Basque" << 1069 << "";
    QTest::newRow("Byelorussian: empty code") << "be_BY" << "Byelorussian []" << 1059 << "";
}

void TestWordSource::languageLookup()
{
    QFETCH(QString, locale);
    QFETCH(QString, display);
    QFETCH(int, wordId);
    QFETCH(QString, code);
    // The expected entry is built from the row, and all three lookups, by locale, display text and
    // word id, must return it. In each row, code() is the bracketed part of the display text, and
    // it is empty when the brackets are missing or empty.
    const Language language(locale, display, wordId);
    QCOMPARE(langs::byLocale(locale), language);
    QCOMPARE(langs::byDisplayText(display), language);
    QCOMPARE(langs::byWordId(wordId), language);
    QCOMPARE(language.code(), code);

    // Spanish Modern Sort shares es_ES but is an entry of its own.
    const Language modernSort = langs::byWordId(3082);
    QCOMPARE(modernSort.displayText(), QString("Spanish Modern Sort [es]"));
    QCOMPARE(modernSort.locale(), QString("es_ES"));
    QVERIFY(modernSort != langs::byLocale("es_ES"));
    QCOMPARE(langs::byDisplayText("Spanish Modern Sort [es]"), modernSort);

    // Lookups are exact. A lower-case "en_us", a display text without its brackets, an unknown id
    // and 0 all give an invalid Language.
    QVERIFY(!langs::byLocale("xx_XX").isValid());
    QVERIFY(!langs::byLocale("").isValid());
    QVERIFY(!langs::byLocale("en_us").isValid());
    QVERIFY(!langs::byDisplayText("English US").isValid());
    QVERIFY(!langs::byWordId(1024).isValid());
    QVERIFY(!langs::byWordId(0).isValid());
}

void TestWordSource::preselection_data()
{
    QTest::addColumn<QString>("systemLanguage");
    QTest::addColumn<QString>("expected");  // display text; empty: no language
    // The rows show that preselected uses the text before the first parenthesis, trimmed of blanks
    // and matched with case, so "French Canadian (Canada)" uses the key "French Canadian". Text
    // with no parenthesis, or nothing before one, gives no language. The key "English" picks the
    // English AUS entry.
    QTest::newRow("English") << "English (United States)" << "English AUS [en]";
    QTest::newRow("German") << "German (Germany)" << "German [de]";
    QTest::newRow("blanks trimmed") << "  French   (Canada)" << "French [fr]";
    QTest::newRow("French Canadian") << "French Canadian (Canada)" << "French Canadian [fr]";
    QTest::newRow("case-sensitive") << "german (Germany)" << "";
    QTest::newRow("no parenthesis") << "German" << "";
    QTest::newRow("empty key") << "(Germany)" << "";
    QTest::newRow("unknown") << "Klingon (Qo'noS)" << "";
    QTest::newRow("empty") << "" << "";
}

void TestWordSource::preselection()
{
    QFETCH(QString, systemLanguage);
    QFETCH(QString, expected);
    const Language language = langs::preselected(systemLanguage);
    QCOMPARE(language.displayText(), expected);
    // Validity must match whether a display text is expected, and a language that is found must
    // equal the byDisplayText result for that text.
    QCOMPARE(language.isValid(), !expected.isEmpty());
    if (language.isValid())
        QCOMPARE(language, langs::byDisplayText(expected));
}

// Every locale of the language table has its row, and the set-up installs
// every package the hints name.
void TestWordSource::setupInstallsEveryPackage()
{
    int withThesaurus = 0;
    for (const Language &language : langs::languages()) {
        const QString &locale = language.locale();
        // Every language needs a locale, or the package hints and file-name lookups have no key.
        QVERIFY2(!locale.isEmpty(), qPrintable(language.displayText()));
        if (!langs::thesaurusPackageOfLocale(locale).isEmpty())
            ++withThesaurus;
    }
    QCOMPARE(withThesaurus, 36); // the other 26 languages have no Debian thesaurus
    QFile setup(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../scripts/setup.sh"));
    QVERIFY(setup.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(setup.readAll());
    // The list runs from "PACKAGES=(" to a line holding only ")".
    const QString list = text.section(QStringLiteral("PACKAGES=("), 1);
    QStringList listed;
    for (const QString &line : list.split(QLatin1Char('\n'))) {
        if (line.trimmed() == QLatin1String(")"))
            break;
        // Whatever follows a '#' on a line is a shell comment and is dropped; the rest is split on
        // blanks, so one line may list several packages.
        listed += line.section(QLatin1Char('#'), 0, 0).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    // Finding cmake shows the parse reached the list at all, before each hinted package is looked
    // for in it.
    QVERIFY(listed.contains(QStringLiteral("cmake")));
    for (const QString &p : langs::debianThesaurusPackages() + langs::debianDictionaryPackages())
        QVERIFY2(listed.contains(p), qPrintable(p));
}

void TestWordSource::synonymsOfFixture_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QStringList>("synonyms");
    // The rows show that repeats across meanings are kept ("fine" twice) and that the exact
    // spelling is tried first ("Good" finds its own entry). The lower-case form is tried only when
    // that misses ("HOUSE"). An entry holding only antonyms is found but gives nothing, and a lone
    // blank is not trimmed to empty.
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
    SynonymProvider sc(nullptr, fixtureOptions());
    QVERIFY(sc.isActive());
    // The list starts out non-empty, which proves lookUpSynonyms replaces its content, on a miss
    // as well.
    QStringList out{"left over"};
    QCOMPARE(sc.lookUpSynonyms(word, out), found);
    QCOMPARE(out, synonyms);
}

void TestWordSource::lookupOrderAndMeanings()
{
    // WordSource is built directly, with the fixture thesauri and no dictionary folders. It keeps
    // the meanings apart, in file order; the flat list SynonymProvider returns is these lists
    // joined.
    WordSource ws({fixtureDir()}, {});
    QList<QStringList> meanings;
    QVERIFY(ws.meanings("en_US", "good", &meanings));
    QCOMPARE(meanings.size(), 2);
    QCOMPARE(meanings.at(0), (QStringList{"fine", "nice"}));
    QCOMPARE(meanings.at(1), (QStringList{"goodness", "fine"}));
}

void TestWordSource::isoLatin1Thesaurus()
{
    SynonymProvider sc(nullptr, fixtureOptions());
    sc.setLanguage(langs::byLocale("de_DE"));
    QVERIFY(sc.hasThesaurus(langs::byLocale("de_DE")));
    // The de_DE fixture is stored in ISO8859-1. Words go in as Unicode and synonyms come back
    // decoded, a leading annotation kept, and the looked-up word itself can be among its synonyms.
    QCOMPARE(sc.wordSource().thesaurus("de_DE")->encodingName(), QString("ISO8859-1"));
    QStringList out;
    QVERIFY(sc.lookUpSynonyms(QStringLiteral("Haus"), out));
    QCOMPARE(out, (QStringList{QStringLiteral("Gebäude"), "Haus", "(eingeschossiges) Haus", "Heim", "Familie"}));
    QVERIFY(sc.lookUpSynonyms(QStringLiteral("Häuschen"), out));
    QCOMPARE(out, (QStringList{QStringLiteral("Hütte"), "kleines Haus"}));
    // Lower-case retry with a non-ASCII letter.
    QVERIFY(sc.lookUpSynonyms(QStringLiteral("SCHÖN"), out));
    QCOMPARE(out, (QStringList{QStringLiteral("hübsch")}));
}

void TestWordSource::unwritableWordFindsNothing()
{
    // A Cyrillic "а" cannot be written in ISO-8859-1: no match, no "?" lookalike.
    SynonymProvider sc(nullptr, fixtureOptions());
    sc.setLanguage(langs::byLocale("de_DE"));
    QStringList out;
    QVERIFY(!sc.lookUpSynonyms(QStringLiteral("H\u0430us"), out));
    QVERIFY(out.isEmpty());
}

void TestWordSource::localeChoice()
{
    // Swiss German (de_CH) has no thesaurus of its own: the first of the
    // same language serves.  English UK falls back to en_US the same way.
    SynonymProvider sc(nullptr, fixtureOptions());
    QVERIFY(sc.hasThesaurus(langs::byDisplayText("Swiss German [de]")));
    sc.setLanguage(langs::byDisplayText("Swiss German [de]"));
    QStringList out;
    QVERIFY(sc.lookUpSynonyms("Haus", out));
    QVERIFY(out.contains("Familie"));
    sc.setLanguage(langs::byDisplayText("English UK [en]"));
    QVERIFY(sc.lookUpSynonyms("cone", out));
    QCOMPARE(out, (QStringList{"cornet", "wafer"}));

    // The exact locale wins over an earlier file of the same language.
    const QString dir = testenv::makeTempDir();
    writeThesaurus(dir, "th_en_AU_v2", "UTF-8\ncone|1\n(noun)|australian cone\n");
    writeThesaurus(dir, "th_en_US_v2", "UTF-8\ncone|1\n(noun)|american cone\n");
    WordSourceOptions o;
    o.thesaurusFolders = {dir};
    SynonymProvider two(nullptr, o);
    // en_US is served by its own pair even though an en_AU pair sorts earlier.
    two.setLanguage(langs::byLocale("en_US"));
    QVERIFY(two.lookUpSynonyms("cone", out));
    QCOMPARE(out, QStringList{"american cone"});
    two.setLanguage(langs::byDisplayText("English Canadian [en]")); // English Canadian: first by name
    QVERIFY(two.lookUpSynonyms("cone", out));
    QCOMPARE(out, QStringList{"australian cone"});
}

// The thesaurus opened on its own thread while the user types answers as one
// opened at the first lookup does, and keeps its index table for the next
// start; a language without thesaurus starts no opening.
void TestWordSource::openedAheadAnswersTheSame()
{
    WordSourceOptions o = fixtureOptions();
    // Only this provider gets an index cache folder; atLookup opens its thesaurus at its first
    // lookup.
    o.indexCacheFolder = testenv::makeTempDir();
    SynonymProvider ahead(nullptr, o);
    SynonymProvider atLookup(nullptr, fixtureOptions());
    const Language english = langs::byLocale("en_US");
    ahead.setLanguage(english);
    atLookup.setLanguage(english);
    // French has no fixture thesaurus, so nothing starts, and isOpeningThesaurus is already false
    // on the next line.
    ahead.openThesaurusInBackground(langs::byDisplayText("French [fr]"));
    QVERIFY(!ahead.isOpeningThesaurus());
    ahead.openThesaurusInBackground(english);
    // QTRY_VERIFY processes events while it polls, so the opening on the other thread can finish.
    QTRY_VERIFY(!ahead.isOpeningThesaurus());
    // The background opening wrote exactly one index table into the cache folder.
    QCOMPARE(QDir(o.indexCacheFolder).entryList(QDir::Files).size(), 1);
    QVERIFY(ahead.hasThesaurus(english));
    // These are the words of synonymsOfFixture; each answer must match the lazily opened provider
    // in both hit flag and list.
    for (const QString word : {"ice cream", "good", "Good", "HOUSE", "lonely", "xyzzy"}) {
        QStringList expected, out;
        const bool found = atLookup.lookUpSynonyms(word, expected);
        QCOMPARE(ahead.lookUpSynonyms(word, out), found);
        QCOMPARE(out, expected);
    }
    // Open already: asking again starts nothing.
    ahead.openThesaurusInBackground(english);
    QVERIFY(!ahead.isOpeningThesaurus());
}

void TestWordSource::missingThesaurus()
{
    SynonymProvider sc(nullptr, fixtureOptions());
    const Language french = langs::byDisplayText("French [fr]");
    QVERIFY(!sc.hasThesaurus(french));
    sc.setLanguage(french);
    QStringList out;
    QVERIFY(!sc.lookUpSynonyms("maison", out));
    // The message must quote the display text, give the package hint, and name each searched
    // folder with native separators.
    const QString m = sc.missingThesaurusMessage(french);
    QVERIFY2(m.contains("\"French [fr]\""), qPrintable(m));
    QVERIFY2(m.contains("mythes-fr"), qPrintable(m));
    QVERIFY2(m.contains(QDir::toNativeSeparators(fixtureDir())), qPrintable(m));
    // An invalid Language never has a thesaurus.
    QVERIFY(!sc.hasThesaurus(Language()));

    // No thesaurus at all: inactive, lookups find nothing, no crash.
    WordSourceOptions none;
    none.thesaurusFolders = {testenv::makeTempDir()};
    none.dictionaryFolders = {testenv::makeTempDir()};
    SynonymProvider empty(nullptr, none);
    QVERIFY(!empty.isActive());
    QVERIFY(!empty.lookUpSynonyms("good", out));
    QVERIFY(out.isEmpty());
    QVERIFY(!empty.hasThesaurus(langs::byLocale("en_US")));
    // Even with no thesaurus anywhere, the message still gives the package hint.
    QVERIFY(empty.missingThesaurusMessage(langs::byLocale("en_US")).contains("mythes-en-us"));
}

void TestWordSource::missingThesaurusWithoutPackage()
{
    SynonymProvider sc(nullptr, fixtureOptions());
    const Language dutch = langs::byDisplayText("Dutch [nl]");
    QVERIFY(!sc.hasThesaurus(dutch));
    // Dutch has no package hint, so the message says none is shipped and names the pair to supply,
    // built from the locale as th_nl_NL_v2.
    const QString m = sc.missingThesaurusMessage(dutch);
    QVERIFY2(m.contains("\"Dutch [nl]\"") && m.contains("Debian ships none"), qPrintable(m));
    QVERIFY2(m.contains("th_nl_NL_v2.idx and th_nl_NL_v2.dat"), qPrintable(m));
    QVERIFY2(!m.contains("mythes-"), qPrintable(m));
}

void TestWordSource::damagedThesaurus_data()
{
    using Tamper = std::function<QByteArray(QByteArray)>;
    // Each row gives the data, a tamper for the derived index (an empty Tamper keeps it as
    // derived), a fragment the check message must contain, and whether the fault is confined to
    // one entry.
    QTest::addColumn<QByteArray>("dat");
    QTest::addColumn<Tamper>("tamper");
    QTest::addColumn<QString>("reason");
    // A fault of one entry: that entry finds nothing, the others answer.
    QTest::addColumn<bool>("entryOnly");
    // Two sound entries, apple and pear, each with one meaning.
    const QByteArray good = "UTF-8\napple|1\n(noun)|fruit\npear|1\n(noun)|fruit\n";
    // pear claims far more meanings than the file holds, and in the next row it claims 3 where
    // there is 1; apple stays readable in both.
    QTest::newRow("meanings beyond the end")
        << QByteArray("UTF-8\napple|1\n(noun)|fruit\npear|900000\n(noun)|fruit\n") << Tamper() << "meanings"
        << true;
    QTest::newRow("cut short")
        << QByteArray("UTF-8\napple|1\n(noun)|fruit\npear|3\n(noun)|fruit\n") << Tamper() << "cut short" << true;
    QTest::newRow("offset outside") << good
        << Tamper([](QByteArray i) { return i.replace("pear|", "pear|9"); }) << "points outside" << true;
    QTest::newRow("offset not a number") << good
        << Tamper([](QByteArray i) { return i.replace("pear|", "pear|x"); }) << "points outside" << true;
    // Renaming apple to zebra puts it after pear, so the index is out of order and the whole file
    // is rejected.
    QTest::newRow("not sorted") << good
        << Tamper([](QByteArray i) { return i.replace("apple|", "zebra|"); }) << "not sorted" << false;
    QTest::newRow("unknown encoding") << QByteArray("NO-SUCH-CODE\napple|1\n(noun)|fruit\n") << Tamper()
                                      << "unknown encoding" << false;
    // In the derived index of this two-entry data, "\n2\n" is the entry count line; the next rows
    // replace it.
    QTest::newRow("no entries") << good
        << Tamper([](QByteArray i) { return i.replace("\n2\n", "\n0\n"); }) << "no entries" << false;
    QTest::newRow("empty index") << good << Tamper([](QByteArray) { return QByteArray(); })
                                 << "names no encoding" << false;
    QTest::newRow("huge count") << good
        << Tamper([](QByteArray i) { return i.replace("\n2\n", "\n999999999\n"); }) << "does not fit" << false;
}

void TestWordSource::damagedThesaurus()
{
    using Tamper = std::function<QByteArray(QByteArray)>;
    QFETCH(QByteArray, dat);
    QFETCH(Tamper, tamper);
    QFETCH(QString, reason);
    QFETCH(bool, entryOnly);
    const QString dir = testenv::makeTempDir();
    const QString idx = writeThesaurus(dir, "th_en_US_v2", dat, tamper);
    QString error;
    // check must fail for every row, and its message must carry the row's reason.
    error = ThesaurusFile::check(idx, dir + "/th_en_US_v2.dat").message();
    QVERIFY(!error.isEmpty());
    QVERIFY2(error.contains(reason), qPrintable(error));

    WordSourceOptions o;
    o.thesaurusFolders = {dir};
    SynonymProvider sc(nullptr, o);
    QStringList out{"left over"};
    // pear never answers, and the list is cleared even though it held text before.
    QVERIFY(!sc.lookUpSynonyms("pear", out));
    QVERIFY(out.isEmpty());
    // Only a fault confined to one entry leaves the thesaurus usable; then apple still answers.
    QCOMPARE(sc.hasThesaurus(langs::byLocale("en_US")), entryOnly);
    if (entryOnly) {
        QVERIFY(sc.lookUpSynonyms("apple", out));
        QCOMPARE(out, QStringList{"fruit"});
        return;
    }
    const QString m = sc.missingThesaurusMessage(langs::byLocale("en_US"));
    // Otherwise the language counts as having no thesaurus, and the message must say the file
    // cannot be read and why.
    QVERIFY2(m.contains("cannot be read") && m.contains(reason), qPrintable(m));
}

void TestWordSource::linesOfAnyLength()
{
    // MyThes reads lines through a 16,384-byte buffer; the Polish thesaurus
    // has lines of 30,000 bytes.  They are read whole, as are the entries
    // after them.
    QByteArray longLine = "(noun)";
    QStringList expected;
    // Terms term0 to term3999 make 50 + 540 + 6300 + 24000 = 30890 bytes; with 4000 bars and
    // "(noun)" the line is 34896 bytes.
    for (int i = 0; i < 4000; ++i) {
        const QByteArray term = "term" + QByteArray::number(i);
        longLine += '|' + term;
        expected << QString::fromLatin1(term);
    }
    QVERIFY(longLine.size() > 30000);
    const QString dir = testenv::makeTempDir();
    writeThesaurus(dir, "th_en_US_v2",
                   "UTF-8\nbig|2\n" + longLine + "\n(verb)|last\nsmall|1\n(noun)|little\n");
    WordSourceOptions o;
    o.thesaurusFolders = {dir};
    SynonymProvider sc(nullptr, o);
    QStringList out;
    QVERIFY(sc.lookUpSynonyms("big", out));
    // The 4000 terms of the long meaning come first, then "last" from the second meaning, which
    // shows the meaning count held.
    QCOMPARE(out.size(), expected.size() + 1);
    QCOMPARE(out.mid(0, expected.size()), expected);
    QCOMPARE(out.last(), QString("last"));
    // small comes after the long line, so it only answers if reading went on at the right line.
    QVERIFY(sc.lookUpSynonyms("small", out));
    QCOMPARE(out, QStringList{"little"});
    QString error;
    error = ThesaurusFile::check(dir + "/th_en_US_v2.idx", dir + "/th_en_US_v2.dat").message();
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestWordSource::indexTableKeptBetweenRuns()
{
    const QString dir = testenv::makeTempDir();
    // The cache folder does not exist yet and its name holds a blank; the provider has to create
    // it.
    const QString cache = testenv::makeTempDir() + "/index tables";
    writeThesaurus(dir, "th_en_US_v2", "UTF-8\napple|1\n(noun)|fruit\npear|1\n(noun)|pome\n");
    WordSourceOptions o;
    o.thesaurusFolders = {dir};
    o.indexCacheFolder = cache;
    QStringList out;
    {
        SynonymProvider sc(nullptr, o);
        QVERIFY(sc.lookUpSynonyms("pear", out));
        QCOMPARE(out, QStringList{"pome"});
    }
    const QStringList tables = QDir(cache).entryList(QDir::Files);
    QCOMPARE(tables.size(), 1);
    {
        SynonymProvider sc(nullptr, o); // from the table
        QVERIFY(sc.lookUpSynonyms("apple", out));
        QCOMPARE(out, QStringList{"fruit"});
        QVERIFY(sc.lookUpSynonyms("pear", out));
        QCOMPARE(out, QStringList{"pome"});
    }
    // The pair replaced by another: the table of the old index is not used.
    writeThesaurus(dir, "th_en_US_v2",
                   "UTF-8\nfig|1\n(noun)|sweet\nplum|1\n(noun)|stone fruit\nquince|1\n(noun)|hard\n");
    {
        SynonymProvider sc(nullptr, o);
        QVERIFY(sc.lookUpSynonyms("quince", out));
        QCOMPARE(out, QStringList{"hard"});
        QVERIFY(sc.lookUpSynonyms("fig", out));
        QCOMPARE(out, QStringList{"sweet"});
        QVERIFY(!sc.lookUpSynonyms("pear", out));
    }
    // A table cut short (a full disk) is not used either.
    QFile table(cache + '/' + tables.first());
    QVERIFY(table.open(QIODevice::ReadWrite));
    // Cutting 4 bytes off the table must make the provider ignore it and still answer correctly.
    QVERIFY(table.resize(table.size() - 4));
    table.close();
    {
        SynonymProvider sc(nullptr, o);
        QVERIFY(sc.lookUpSynonyms("plum", out));
        QCOMPARE(out, QStringList{"stone fruit"});
        QVERIFY(sc.lookUpSynonyms("quince", out));
        QCOMPARE(out, QStringList{"hard"});
    }
}

void TestWordSource::everyInstalledThesaurusAnswers()
{
    // Every thesaurus installed opens and answers: a handful of its own
    // headwords, taken from its index, find synonyms.
    const QDir dir(WordSourceOptions::systemThesaurusFolder());
    const QStringList names = dir.entryList({"th_*.idx"}, QDir::Files, QDir::Name);
    WordSource ws({dir.path()}, {});
    QSet<QString> seen;
    for (const QString &name : names) {
        const QString locale = thesaurus_terms::localeOfThesaurusFile(name);
        // Canonical paths make linked pairs count once, whatever name they are reached by.
        const QString canonical = QFileInfo(dir.filePath(name)).canonicalFilePath();
        if (locale.isEmpty() || seen.contains(canonical))
            continue;
        seen.insert(canonical);
        QVERIFY2(ws.hasThesaurus(locale), qPrintable(name + ": " + ws.loadError(locale)));
        ThesaurusFile *file = ws.thesaurus(locale);
        QVERIFY(file && file->entryCount() > 0);
        QFile f(canonical);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> words = headwords(f.readAll());
        // Headwords are stored bytes, so they are decoded with the thesaurus's encoding, or with
        // Latin-1 when Qt does not know that encoding.
        QStringDecoder decode(file->encodingName().toLatin1().constData());
        if (!decode.isValid())
            decode = QStringDecoder(QStringDecoder::Latin1);
        int answered = 0, asked = 0;
        // The sample starts a third of the way in and takes every 97th headword, at most 50. With
        // 3000 headwords it asks at 1000, 1097 and so on up to 2940, 21 words, and more than 10
        // must answer.
        for (qsizetype i = words.size() / 3; i < words.size() && asked < 50; i += 97, ++asked) {
            QStringList out;
            if (ws.synonyms(locale, decode.decode(words.at(i)), out) && !out.isEmpty())
                ++answered;
        }
        QVERIFY2(answered > asked / 2, qPrintable(QStringLiteral("%1: %2 of %3").arg(name).arg(answered).arg(asked)));
    }
    if (seen.isEmpty())
        QSKIP("no thesaurus is installed");
}

void TestWordSource::emptyFieldsInMeaningLine()
{
    const QString dir = testenv::makeTempDir();
    // The data holds empty fields between bars, a trailing bar and an annotated term.
    writeThesaurus(dir, "th_en_US_v2", "UTF-8\napple|2\n(noun)||fruit|pome (generic term)\n(noun)|tree|\n");
    WordSourceOptions o;
    o.thesaurusFolders = {dir};
    SynonymProvider sc(nullptr, o);
    QStringList out;
    QVERIFY(sc.lookUpSynonyms("apple", out));
    // Empty fields give no term, the annotation is stripped from "pome", and the terms of both
    // meanings come out as one list.
    QCOMPARE(out, (QStringList{"fruit", "pome", "tree"}));
}

void TestWordSource::cacheGivesSameResult()
{
    SynonymProvider sc(nullptr, fixtureOptions());
    QStringList first, second, other;
    QVERIFY(sc.lookUpSynonyms("good", first));
    // The first lookup has to leave at least one word in WordSource's cache, and the second must
    // give the same list.
    QVERIFY(sc.wordSource().cachedWords() >= 1);
    QVERIFY(sc.lookUpSynonyms("good", second));
    QCOMPARE(second, first);
    // The cache is per thesaurus: German "good" is not English "good".
    sc.setLanguage(langs::byLocale("de_DE"));
    // The fixture's German thesaurus has no entry for good, so nothing cached for English may
    // answer.
    QVERIFY(!sc.lookUpSynonyms("good", other));
    QVERIFY(other.isEmpty());
}

void TestWordSource::linkedLocalesShareOnePair()
{
    // Distributions link the regional names to one pair (th_es_AR_v2.idx ->
    // th_es_ES_v2.idx): it is loaded once and its cache serves all of them.
    const QString dir = testenv::makeTempDir();
    writeThesaurus(dir, "th_es_ES_v2", "UTF-8\ncasa|1\n(noun)|hogar|vivienda\n");
    // QFile::link makes symbolic links, so both locales' names resolve to the same pair of files.
    QVERIFY(QFile::link(dir + "/th_es_ES_v2.idx", dir + "/th_es_AR_v2.idx"));
    QVERIFY(QFile::link(dir + "/th_es_ES_v2.dat", dir + "/th_es_AR_v2.dat"));
    WordSource ws({dir}, {});
    QStringList spain, argentina;
    QVERIFY(ws.synonyms("es_ES", "casa", spain));
    QVERIFY(ws.synonyms("es_AR", "casa", argentina));
    QCOMPARE(argentina, (QStringList{"hogar", "vivienda"}));
    QCOMPARE(spain, argentina);
    // Both locales get the same ThesaurusFile object, and one cached word in total shows the cache
    // is kept per pair, not per locale.
    QCOMPARE(ws.thesaurus("es_AR"), ws.thesaurus("es_ES"));
    QCOMPARE(ws.cachedWords(), 1);
}

void TestWordSource::spelling()
{
    SynonymProvider sc(nullptr, fixtureOptions());
    // Suggestions start out non-empty, and a correctly spelled word must clear them.
    QStringList suggestions{"left over"};
    QVERIFY(sc.spellChecker().check(sc.language().locale(), "house", &suggestions));
    QVERIFY(suggestions.isEmpty());
    QVERIFY(!sc.spellChecker().check(sc.language().locale(), "hause", &suggestions));
    QVERIFY2(suggestions.contains("house"), qPrintable(suggestions.join(',')));
    // The suggestion list may be null; the check still rejects the word.
    QVERIFY(!sc.spellChecker().check(sc.language().locale(), "hause", nullptr));
    // No dictionary for the language: rejected without suggestions.
    sc.setLanguage(langs::byLocale("de_DE"));
    QVERIFY(!sc.spellChecker().check(sc.language().locale(), "Haus", &suggestions));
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
    // Thesauri come from the fixture and the dictionary from the temporary folder, so only the
    // damaged dictionary decides the result: "house" is rejected even though the file lists it.
    SynonymProvider sc(nullptr, o);
    QStringList suggestions;
    QVERIFY(!sc.spellChecker().check(sc.language().locale(), "house", &suggestions));
    QVERIFY(suggestions.isEmpty());
}

void TestWordSource::byteOrderMark()
{
    const QString dir = testenv::makeTempDir();
    // Three bytes come before the encoding name. The pair must still open and answer, which means
    // they are not read as part of the name.
    writeThesaurus(dir, "th_en_US_v2", "\xEF\xBB\xBFUTF-8\nbanana|1\n(noun)|fruit\n");
    WordSourceOptions o;
    o.thesaurusFolders = {dir};
    SynonymProvider sc(nullptr, o);
    QStringList out;
    QVERIFY(sc.lookUpSynonyms("banana", out));
    QCOMPARE(out, QStringList{"fruit"});
}

void TestWordSource::realEnglishThesaurus()
{
    // Runs only where the English pair is installed; the expected terms come from that data.
    if (!QFileInfo::exists("/usr/share/mythes/th_en_US_v2.idx"))
        QSKIP("th_en_US_v2 is not installed");
    WordSourceOptions o;
    o.thesaurusFolders = {WordSourceOptions::systemThesaurusFolder()};
    SynonymProvider sc(nullptr, o);
    QVERIFY(sc.isActive());
    QStringList out;
    QVERIFY(sc.lookUpSynonyms("ice cream", out));
    QCOMPARE(out, (QStringList{"icecream", "frozen dessert"}));
    QVERIFY(sc.lookUpSynonyms("good", out));
    // First meaning (adj): similar terms first, the antonym "bad" left out.
    QCOMPARE(out.mid(0, 3), (QStringList{"bang-up", "bully", "corking"}));
    QVERIFY(!out.contains("bad"));
    QVERIFY(!out.contains("evil"));
    QVERIFY(out.count("solid") >= 2); // under two meanings
    // Every annotation was stripped, so no term ends with a closing parenthesis.
    for (const QString &w : std::as_const(out))
        QVERIFY2(!w.endsWith(')'), qPrintable(w));
    QVERIFY(sc.lookUpSynonyms("Good", out)); // lower-case retry
    QVERIFY(out.contains("bang-up"));
}

void TestWordSource::sameAsMyThes_data()
{
    // Index lines "word|@N" point at line N (from 0) of the data.
    QTest::addColumn<QByteArray>("dat");
    QTest::addColumn<QByteArray>("idx");
    // The rows cover CRLF line ends, empty fields, a meaning line without a part of speech, and
    // NUL bytes. '~' stands in for NUL because a NUL in the literal would cut the array short.
    // They also cover odd counts (a blank or vertical tab before the number, 0, negative, a head
    // without a bar), a repeated headword, and index quirks (a wrong entry count, a line without a
    // bar, an empty line). The last rows have a last line without a newline and carriage returns
    // inside lines.
    QTest::newRow("crlf") << QByteArray("UTF-8\r\napple|2\r\n(noun)|fruit|pome (generic term)\r\n(noun)|tree\r\n")
                          << QByteArray("UTF-8\r\n1\r\napple|@1\r\n");
    QTest::newRow("empty fields")
        << QByteArray("UTF-8\napple|3\n(noun)||fruit||x|\n(noun)|a||b (antonym)|c (x)\n|lead|\n"
                      "pear|2\n(noun)|\n(noun)|tail|\n")
        << QByteArray("UTF-8\n2\napple|@1\npear|@5\n");
    QTest::newRow("no part of speech") << QByteArray("UTF-8\napple|1\njust words\n")
                                       << QByteArray("UTF-8\n1\napple|@1\n");
    QTest::newRow("nul bytes")
        << QByteArray("UTF-8\napple|1\n(noun)|fr~uit|pome\npe~ar|1\n(noun)|x\n").replace('~', '\0')
        << QByteArray("UTF-8\n2\napple|@1\npear|@3\n");
    QTest::newRow("counts")
        << QByteArray("UTF-8\nfig| 2\n(noun)|a\n(noun)|b\nkiwi|0\nlime|-2\nplum|\v1\n(noun)|x\nsloe\n(noun)|y\n")
        << QByteArray("UTF-8\n5\nfig|@1\nkiwi|@4\nlime|@5\nplum|@6\nsloe|@8\n");
    QTest::newRow("repeated headword")
        << QByteArray("UTF-8\nfig|1\n(noun)|one\nfig|1\n(noun)|two\nfig|1\n(noun)|three\n")
        << QByteArray("UTF-8\n3\nfig|@1\nfig|@3\nfig|@5\n");
    QTest::newRow("index quirks")
        << QByteArray("UTF-8\napple|1\n(noun)|a\nfig|1\n(noun)|b\npear|1\n(noun)|c\nplum|1\n(noun)|d\n")
        << QByteArray("UTF-8\n2\napple|@1\nno bar here\nfig|@3\npear|@5\n\nplum|@7\n");
    QTest::newRow("line ends at the end of the file")
        << QByteArray("UTF-8\napple|1\n(noun)|ab\rc") << QByteArray("UTF-8\n1\napple|@1\n");
    QTest::newRow("carriage returns inside")
        << QByteArray("UTF-8\napple|1\n(noun)|a\rb|c\r\r\n") << QByteArray("UTF-8\n1\napple|@1\n");
}

void TestWordSource::sameAsMyThes()
{
    QFETCH(QByteArray, dat);
    QFETCH(QByteArray, idx);
    // lineStarts[N] is the byte offset of data line N; each newline starts the next line, so in
    // the crlf row "UTF-8\r\n" is 7 bytes and @1 becomes 7.
    QList<qsizetype> lineStarts{0};
    for (qsizetype i = 0; i < dat.size(); ++i)
        if (dat.at(i) == '\n')
            lineStarts << i + 1;
    static const QRegularExpression at(QStringLiteral("@(\\d+)"));
    QString index = QString::fromLatin1(idx);
    // Each pass replaces the first remaining @N and matches again from the start. A line number
    // past the data gives offset 0.
    for (auto m = at.match(index); m.hasMatch(); m = at.match(index))
        index.replace(m.capturedStart(), m.capturedLength(),
                      QString::number(lineStarts.value(m.captured(1).toInt())));
    const QString dir = testenv::makeTempDir();
    writeFile(dir + "/th_en_US_v2.dat", dat);
    writeFile(dir + "/th_en_US_v2.idx", index.toLatin1());
    QList<QByteArray> words = headwords(index.toLatin1());
    // Besides its own headwords, each pair is asked for absent and partial words. found > 0 needs
    // at least one hit with no difference.
    words << "pear" << "apples" << "appl" << "zzz" << "a";
    const int found = compareWithMyThes(dir + "/th_en_US_v2.idx", dir + "/th_en_US_v2.dat", words);
    QVERIFY(found > 0);
}

void TestWordSource::installedThesauriSameAsMyThes()
{
    const QDir dir(WordSourceOptions::systemThesaurusFolder());
    const QStringList names = dir.entryList({"th_*_v2.idx"}, QDir::Files, QDir::Name);
    int compared = 0;
    QSet<QString> seen;
    for (const QString &name : names) {
        const QString idxPath = QFileInfo(dir.filePath(name)).canonicalFilePath();
        // An empty canonical path means the index did not resolve. The data path swaps the
        // four-character ".idx" for ".dat".
        const QString datPath = idxPath.left(idxPath.size() - 4) + ".dat";
        if (!QFileInfo::exists(datPath) || idxPath.isEmpty() || seen.contains(idxPath))
            continue;
        seen.insert(idxPath);
        QFile f(idxPath);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QList<QByteArray> words = headwords(f.readAll());
        // Every headword, and every third one in capitals (mostly not found).
        for (qsizetype i = 0, n = words.size(); i < n; i += 3)
            words << words.at(i).toUpper();
        const int found = compareWithMyThes(idxPath, datPath, words);
        // Most headwords are found (a few installed thesauri are small).
        QVERIFY2(found > std::min<qsizetype>(1000, words.size() / 3), qPrintable(idxPath));
        ++compared;
    }
    if (compared == 0)
        QSKIP("no thesaurus is installed");
}

void TestWordSource::realEnglishSpelling()
{
    if (!QFileInfo::exists("/usr/share/hunspell/en_US.dic"))
        QSKIP("the en_US dictionary is not installed");
    WordSourceOptions o;
    o.thesaurusFolders = {fixtureDir()};
    // The thesauri come from the fixture, so only the system dictionary is under test; the
    // misspelling must have "house" among its suggestions.
    o.dictionaryFolders = {WordSourceOptions::systemDictionaryFolder()};
    SynonymProvider sc(nullptr, o);
    QStringList s;
    QVERIFY(sc.spellChecker().check(sc.language().locale(), "house", &s));
    QVERIFY(!sc.spellChecker().check(sc.language().locale(), "hosue", &s));
    QVERIFY(s.contains("house"));
}

// A core application is enough, since no widgets are used; QTRY_VERIFY still runs its event loop
// for the background opening.
QTEST_GUILESS_MAIN(TestWordSource)
#include "test_word_source.moc"
