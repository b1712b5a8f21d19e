// The bilingual-dictionary translator: which of a word's translations it
// chooses (small dictionaries written here, with the entry shapes of the
// packaged FreeDict pairs), how it joins Apertium in the offline translator
// and the router's To list, and how often it picks the everyday word on the
// installed English-German dictionaries.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <memory>

#include "meanings/dictd_fixture.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "word_services/apertium.h"
#include "word_services/bilingual_dictionary_translator.h"
#include "word_services/language_router.h"
#include "word_services/offline_translator.h"

namespace {

// English-Swedish and back, entries as FreeDict writes them: the headword
// line with its pronunciation, senses in no useful order, subject marks,
// notes, examples in quotes, comma lists, numbered senses.
QString swedishDictionaries()
{
    static const QString dir = [] {
        const QString d = testenv::makeTempDir();
        dictdfixture::write(
            d, "freedict-eng-swe",
            {{"dog", "dog /dˈɒɡ/\nklamp <c>, hake <c> [techn.]\n   Synonym: {cramp}\n\n"},
             {"dog", "dog /dˈɒɡ/\nhund <c> [zool.]\n      \"a big dog\"  - en stor hund\n see: {dogs}\n"},
             {"dog", "dog /dˈɒɡ/\ntik <c>\n"},
             {"night", "night /nˈaɪt/\nkväll <c>\n      \"on weekday nights\"  - på vardagskvällar\n"},
             {"night", "night /nˈaɪt/\nnatt <c>\n"},
             {"king", "king /kˈɪŋ/\ndam <c>\n         Note: in draughts\n"},
             {"king", "king /kˈɪŋ/\nkung <c>\n see: {kings}\n"},
             {"bright", "bright [braɪt]\n1. ljus, klar 2. begåvad <adj>\n"},
             {"house", "house /hˈaʊs/\nhus <neut>\n"},
             {"run", "run /ɹˈʌn/ <v>\n [Am.] springa, löpa <v, intr>\n"},
             {"run", "run /ɹˈʌn/\nserie <c>, följd <c>\n"},
             {"idea", "idea /aɪdˈɪə/\nidé <c>\n"}},
            false);
        dictdfixture::write(d, "freedict-swe-eng",
                            {{"natt", "natt <n>\nnight <n>\n"},
                             {"kväll", "kväll <n>\nevening <n>, night <n>\n"},
                             {"springa", "springa <v>\nrun <v>, dash <v>\n"},
                             {"löpa", "löpa <v>\nrun <v>\n         Note: of races\n"},
                             {"serie", "serie <n>\nseries <n>\n"}});
        return d;
    }();
    return dir;
}

// English-Swedish and back as the small packaged pair writes them: every
// list sorted alphabetically (the filler entries make enough lists to tell),
// senses in no useful order, a headword cut from a compound ("book" for
// "book-keeper"); with a Swedish thesaurus.
QString sortedSwedishDictionaries()
{
    static const QString dir = [] {
        const QString d = testenv::makeTempDir();
        QList<dictdfixture::Entry> english{
            {"hand", "hand /hænd/\n1. arbetare\n2. hand\n"},
            {"child", "child /tʃaild/\n1. telning, unge\n2. barn\n"},
            {"book", "book /bˈʊk/\nbokförare, bokhållare\n"},
            {"house", "house /haʊs/\nhus\n"}};
        QList<dictdfixture::Entry> swedish{
            {"arbetare", "arbetare /ˈarbeːtˌarə/\nhand, laborer, worker, workman\n"},
            {"hand", "hand /hˈand/\nhand\n"},
            {"telning", "telning /tˈɛlnɪŋ/\nchild, offspring, young\n"},
            {"unge", "unge /ˈɵŋə/\nchild, offspring, young\n"},
            {"bokförare", "bokförare /bˈuːkføːrˌarə/\nbook‐keeper\n"},
            {"bokhållare", "bokhållare /bˈuːkhɔlˌarə/\nbook-keeper\n"},
            {"hus", "hus /hʉːs/\nhouse\n"}};
        for (int i = 0; i < 60; ++i) {
            const QByteArray n = QByteArray::number(100 + i);
            english.append({"filler" + n, "filler" + n + " /f/\naa" + n + ", bb" + n + "\n"});
            swedish.append({"fyll" + n, "fyll" + n + " /f/\ncc" + n + ", dd" + n + "\n"});
        }
        dictdfixture::write(d, "freedict-eng-swe", english);
        dictdfixture::write(d, "freedict-swe-eng", swedish);
        const QByteArray thesaurus = "UTF-8\n"
                                     "barn|1\n|telning|unge|baby\n"
                                     "telning|1\n|barn|avkomling\n"
                                     "unge|1\n|barn|knodd\n";
        testenv::writeFile(d + "/th_sv_SE_v2.dat", thesaurus);
        testenv::writeFile(d + "/th_sv_SE_v2.idx", testenv::thesaurusIndexOf(thesaurus));
        return d;
    }();
    return dir;
}

std::unique_ptr<BilingualDictionaryTranslator> swedish()
{
    return std::make_unique<BilingualDictionaryTranslator>(QStringList{swedishDictionaries()}, QString());
}

// An English-French dictionary whose entry "huge" lists `translations`
// words in one sense ("w0 <n>, w1 <n>, ..."), as a damaged or hostile
// dictionary might; "small" is an ordinary entry.
QString hugeEntryDictionary(int translations)
{
    const QString d = testenv::makeTempDir();
    QByteArray huge("huge /hjuːdʒ/\n");
    for (int i = 0; i < translations; ++i)
        huge += (i ? ", w" : "w") + QByteArray::number(i) + " <n>";
    huge += "\n";
    dictdfixture::write(d, "freedict-eng-fra", {{"huge", huge}, {"small", "small /smɔːl/\npetit <adj>\n"}});
    return d;
}

QStringList codesOf(const QList<TargetLanguage> &targets)
{
    QStringList out;
    for (const TargetLanguage &t : targets)
        out << t.code + (t.pivot.isEmpty() ? QString() : "<" + t.pivot)
                   + (t.engine.isEmpty() ? QString() : " " + LanguageRouter::targetMark(t));
    return out;
}

} // namespace

class TestBilingualDictionaryTranslator : public QObject
{
    Q_OBJECT

private slots:
    void parsesEntries_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("senses");
        QTest::addColumn<int>("examples");
        QTest::addColumn<bool>("marked");
        QTest::newRow("marks and examples")
            << "house /hˈaʊs/\nHaus <neut>\n      \"build a house\"  - ein Haus bauen\n see: {houses}\n"
            << QStringList{"Haus"} << 1 << false;
        QTest::newRow("subject mark, synonyms")
            << "dog /dˈɒɡ/\nBock <masc>, Auflagebock <masc> [techn.]\n   Synonym: {trestle}\n"
            << QStringList{"Bock|Auflagebock"} << 0 << true;
        QTest::newRow("regional mark is no subject")
            << "run /ɹˈʌn/\n [Am.] Laufmasche <fem>, Fallmasche <fem>\n" << QStringList{"Laufmasche|Fallmasche"}
            << 0 << false;
        QTest::newRow("note") << "king /kˈɪŋ/\nDame <fem>\n         Note: Doppelstein beim Damespiel\n"
                              << QStringList{"Dame"} << 0 << true;
        QTest::newRow("numbered senses, parentheses")
            << "bright [braɪt]\n1. hell, (sehr) klar 2. gescheit\n" << QStringList{"hell|klar", "gescheit"} << 0
            << false;
        QTest::newRow("semicolons") << "go <v>\ngehen; fahren, reisen\n" << QStringList{"gehen", "fahren|reisen"}
                                    << 0 << false;
        QTest::newRow("Roman-numeral groups, phrase groups left out")
            << "water /ˈwɔ:tə/\nI.  <N>  woda\nII.  <V> 1.  podlewać\n 2.  łzawić, ciec\n"
               "III.  <V Phras>water down   rozwadniać\nIV.  <N Comp>water lily /ˈwɔ:təlɪlɪ/   nenufar, lilia wodna\n"
            << QStringList{"woda", "podlewać", "łzawić|ciec"} << 0 << false;
        QTest::newRow("idioms are examples, not senses")
            << "heart /hɑ:t/ <N>\n 1.  serce\n 2.  [w kartach]  kier\n 3.  at heart (:at :heart)\n - w sercu\n"
            << QStringList{"serce", "kier"} << 1 << true;
        QTest::newRow("a number closing the line")
            << "serce /ˈsɛrʦ̑ɛ/ <n>\n1. heart 2.\n" << QStringList{"heart"} << 0 << false;
    }
    void parsesEntries()
    {
        QFETCH(QString, entry);
        QFETCH(QStringList, senses);
        QFETCH(int, examples);
        QFETCH(bool, marked);
        const BilingualDictionaryTranslator::Entry parsed = BilingualDictionaryTranslator::parseEntry(entry);
        QStringList got;
        for (const QStringList &s : parsed.senses)
            got << s.join('|');
        QCOMPARE(got, senses);
        QCOMPARE(parsed.examples, examples);
        QCOMPARE(parsed.marked, marked);
    }

    // One subject mark does not sink the senses beside it.
    void subjectMarkWeighsOnItsOwnSense()
    {
        const BilingualDictionaryTranslator::Entry parsed = BilingualDictionaryTranslator::parseEntry(
            "heart /hɑ:t/ <N>\n 1.  serce\n 2.  [w kartach]  kier\n");
        QCOMPARE(parsed.senses.size(), 2);
        QVERIFY(!parsed.weighsAsMarked(parsed.senses.at(0)));
        QVERIFY(parsed.weighsAsMarked(parsed.senses.at(1)));
        const BilingualDictionaryTranslator::Entry noted =
            BilingualDictionaryTranslator::parseEntry("king /kˈɪŋ/\nDame <fem>\n         Note: Doppelstein\n");
        QVERIFY(noted.weighsAsMarked(noted.senses.at(0)));
    }

    void choosesTheEverydayWord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("translation");
        QTest::newRow("a subject mark loses to examples") << "dog" << "hund";
        QTest::newRow("the reverse dictionary's first word wins") << "night" << "natt";
        QTest::newRow("a noted sense loses") << "king" << "kung";
        QTest::newRow("numbered senses: the first word") << "bright" << "ljus";
        QTest::newRow("grammar marks left out") << "house" << "hus";
        QTest::newRow("reverse entry with a note loses") << "run" << "springa";
        QTest::newRow("a phrase word by word") << "bright idea" << "ljus idé";
        QTest::newRow("unknown words and punctuation stay") << "dog, xyzzy!" << "hund, xyzzy!";
        QTest::newRow("capital first letter") << "Dog" << "hund";
    }
    void choosesTheEverydayWord()
    {
        QFETCH(QString, text);
        QFETCH(QString, translation);
        auto t = swedish();
        QCOMPARE(t->translate(text, "en", "sv"), translation);
    }

    // A dictionary whose lists are sorted says nothing by a word's place in
    // them: the reverse entry, the thesaurus and the compounds decide.
    void choosesTheEverydayWordInASortedDictionary_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("translation");
        QTest::newRow("the reverse entry that is the word alone wins") << "hand" << "hand";
        QTest::newRow("the synonym of confirmed candidates that they name") << "child" << "barn";
        QTest::newRow("a compound's translation is not the word's") << "house book" << "hus book";
    }
    void choosesTheEverydayWordInASortedDictionary()
    {
        QFETCH(QString, text);
        QFETCH(QString, translation);
        const QString folder = sortedSwedishDictionaries();
        BilingualDictionaryTranslator t({folder}, folder);
        QCOMPARE(t.translate(text, "en", "sv"), translation);
    }

    // Alone, a word whose only translations are a compound's is said to be
    // missing rather than given a bookkeeper.
    void aCompoundsTranslationAloneIsNoTranslation()
    {
        const QString folder = sortedSwedishDictionaries();
        BilingualDictionaryTranslator t({folder}, folder);
        const QList<DictionaryCandidate> found = t.candidatesOf("book", "en", "sv");
        QCOMPARE(found.size(), 2);
        QVERIFY(found.at(0).partOnly && found.at(1).partOnly);
        QVERIFY_THROWS_EXCEPTION(TranslationError, t.translate("book", "en", "sv"));
    }

    // The reverse dictionary read for a word the dictionary lacks is read
    // again once it changes on disk; a word inside another ("ash" in
    // "dash") is no hit; a damaged one is a message, never a crash.
    void theReverseDictionaryIsReadAgainWhenItChanges()
    {
        const QString d = testenv::makeTempDir();
        dictdfixture::write(d, "freedict-eng-swe", {{"night", "night /nˈaɪt/\nnatt <c>\n"}});
        dictdfixture::write(d, "freedict-swe-eng", {{"kväll", "kväll <n>\nevening <n>, dash <n>\n"}});
        BilingualDictionaryTranslator t({d}, QString());
        QCOMPARE(t.translate("evening", "en", "sv"), "kväll");
        QVERIFY_THROWS_EXCEPTION(TranslationError, t.translate("ash", "en", "sv"));
        dictdfixture::write(d, "freedict-swe-eng",
                            {{"afton", "afton <n>\nevening <n>\n"}, {"aska", "aska <n>\nash <n>\n"}});
        QCOMPARE(t.translate("evening", "en", "sv"), "afton");
        QCOMPARE(t.translate("ash", "en", "sv"), "aska");
        // Entries that point past the end of the data.
        QVERIFY(testenv::writeFile(d + "/freedict-swe-eng.index", "afton\tBAAAA\tBAA\nzzz\tA\tZZZZZZ\n"));
        try {
            t.translate("evening", "en", "sv");
            QFAIL("a damaged reverse dictionary gave a translation");
        } catch (const TranslationError &e) {
            QVERIFY2(!e.message().isEmpty(), "no message");
        }
    }

    void hugeEntryIsRankedWhole()
    {
        // Ranking takes time in proportion to the entry: every translation
        // is weighed, the first (no shorter word inside it) comes first.
        const int count = qEnvironmentVariableIntValue("IDEABURST_HUGE_ENTRY") > 0
                              ? qEnvironmentVariableIntValue("IDEABURST_HUGE_ENTRY")
                              : 20000;
        BilingualDictionaryTranslator t({hugeEntryDictionary(count)}, QString());
        const QList<DictionaryCandidate> found = t.candidatesOf("huge", "en", "fr");
        QCOMPARE(found.size(), count);
        QCOMPARE(found.first().text, QStringLiteral("w0"));
        QCOMPARE(t.translate("huge small", "en", "fr"), QStringLiteral("w0 petit"));
    }

    void timeOutInterruptsOneWord()
    {
        // The time-out stops the ranking of one huge entry too, not only
        // the walk from word to word.
        BilingualDictionaryTranslator t({hugeEntryDictionary(20000)}, QString());
        t.setTimeoutMs(0);
        QString message;
        try {
            t.translate("huge", "en", "fr");
        } catch (const TranslationError &e) {
            message = QString::fromUtf8(e.what());
        }
        QCOMPARE(message, QStringLiteral("The dictionary did not finish the translation within 0 seconds."));
    }

    // A word the dictionary lacks is never handed on as its own
    // translation: alone it is an error that names the word and the language.
    void aTextWithNoWordKnownIsAnError()
    {
        auto t = swedish();
        try {
            const QString got = t->translate("xyzzy", "en", "sv");
            QFAIL(qPrintable("translated into " + got));
        } catch (const TranslationError &e) {
            QVERIFY2(e.message().contains("\u201cxyzzy\u201d") && e.message().contains("Swedish"),
                     qPrintable(e.message()));
        }
    }

    // A word the dictionary lacks is found as a translation in the reverse
    // dictionary: "evening" is in no English-Swedish entry, but "kväll"
    // gives it first.
    void aWordTheDictionaryLacksIsFoundInTheReverse()
    {
        auto t = swedish();
        QCOMPARE(t->translate("evening", "en", "sv"), "kväll");
        QCOMPARE(t->translate("dash", "en", "sv"), "springa");
        // Neither way round: still an error, not the word handed on.
        QVERIFY_THROWS_EXCEPTION(TranslationError, t->translate("xyzzy", "en", "sv"));
    }

    // Without the reverse dictionary the choice goes unchecked: the router
    // is told, not left to guess.
    void aMissingReverseDictionaryIsSaid()
    {
        const QString d = testenv::makeTempDir();
        dictdfixture::write(d, "freedict-eng-swe", {{"night", "night /nˈaɪt/\nnatt <c>\n"}});
        BilingualDictionaryTranslator t({d}, QString());
        QVERIFY(t.noteFor("en", "sv").isEmpty());
        QCOMPARE(t.translate("night", "en", "sv"), "natt");
        QVERIFY2(t.noteFor("en", "sv").contains("freedict-swe-eng"), qPrintable(t.noteFor("en", "sv")));
        auto both = swedish();
        both->translate("night", "en", "sv");
        QVERIFY(both->noteFor("en", "sv").isEmpty());
    }

    // Equal weights: the thesaurus's word, then the reverse dictionary's,
    // then the dictionary's order.
    void tiesGoToTheThesaurusThenTheReverseDictionary()
    {
        using T = BilingualDictionaryTranslator;
        QVERIFY(T::winsTie({true, 0, 5}, {false, 4, 0}));
        QVERIFY(!T::winsTie({false, 4, 0}, {true, 0, 5}));
        QVERIFY(T::winsTie({false, 4, 5}, {false, 3, 0}));
        QVERIFY(T::winsTie({false, 0, 0}, {false, 0, 1}));
    }

    // The translator asks the reverse dictionary only until no other
    // candidate could take the first place: its word is the first of the
    // whole ranking (without a compound's translation), on the dictionaries
    // written here and on the installed ones, for the everyday words the
    // router's accuracy is measured on.
    void theFirstPlaceIsTheWholeRankingsFirst_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("entries in no useful order")
            << swedishDictionaries() << "en" << "sv"
            << QStringList{"dog", "night", "king", "bright", "house", "run", "idea", "xyzzy"};
        QTest::newRow("sorted lists, with a thesaurus")
            << sortedSwedishDictionaries() << "en" << "sv" << QStringList{"hand", "child", "book", "house"};
        const QString installed = QStringLiteral("/usr/share/dictd");
        const QDir lists(QStringLiteral(IB_TEST_DATA_DIR "/translation"));
        for (const QString &list : lists.entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name)) {
            const QStringList codes = list.chopped(4).split(QLatin1Char('-'));
            QStringList words;
            for (const QString &line : QString::fromUtf8(testenv::readFile(lists.filePath(list))).split('\n'))
                if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
                    words << line.section(QLatin1Char('\t'), 0, 0);
            QTest::newRow(qPrintable("installed " + list)) << installed << codes.value(0) << codes.value(1) << words;
        }
    }
    void theFirstPlaceIsTheWholeRankingsFirst()
    {
        QFETCH(QString, folder);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, words);
        BilingualDictionaryTranslator t({folder}, folder);
        if (!t.serves(from, to))
            QSKIP("the dictionary of the pair is not installed");
        for (const QString &word : std::as_const(words)) {
            QList<DictionaryCandidate> whole = t.candidatesOf(word, from, to);
            whole.removeIf([](const DictionaryCandidate &c) { return c.partOnly; });
            if (whole.isEmpty())
                continue; // found otherwise (lower case, the reverse dictionary), or not at all
            QCOMPARE(t.translate(word, from, to), whole.first().text);
        }
    }

    // Dictionaries are found by their files: a data file reached through a
    // link serves; a hidden index, a link to nothing and a folder named as
    // a data file do not.
    void findsTheDictionariesOfAFolder()
    {
        const QString d = testenv::makeTempDir();
        const QString elsewhere = testenv::makeTempDir();
        dictdfixture::write(d, "freedict-eng-swe", {{"house", "house /hˈaʊs/\nhus <neut>\n"}});
        dictdfixture::write(elsewhere, "freedict-eng-fra", {{"house", "house\nmaison <f>\n"}});
        QVERIFY(QFile::copy(elsewhere + "/freedict-eng-fra.index", d + "/freedict-eng-fra.index"));
        QVERIFY(QFile::link(elsewhere + "/freedict-eng-fra.dict.dz", d + "/freedict-eng-fra.dict.dz"));
        dictdfixture::write(d, ".freedict-eng-ita", {{"house", "house\ncasa <f>\n"}});
        QVERIFY(QFile::copy(elsewhere + "/freedict-eng-fra.index", d + "/freedict-eng-deu.index"));
        QVERIFY(QFile::link(d + "/nothing.dict.dz", d + "/freedict-eng-deu.dict.dz"));
        QVERIFY(QFile::copy(elsewhere + "/freedict-eng-fra.index", d + "/freedict-eng-pol.index"));
        QVERIFY(QDir(d).mkdir("freedict-eng-pol.dict.dz"));
        QStringList found;
        for (const DictionaryPair &p : BilingualDictionaryTranslator::findPairs({d}))
            found << p.from + ">" + p.to + " " + QFileInfo(p.dataPath).fileName();
        QCOMPARE(found, (QStringList{"en>fr freedict-eng-fra.dict.dz", "en>sv freedict-eng-swe.dict.dz"}));
        BilingualDictionaryTranslator t({d}, QString());
        QCOMPARE(t.translate("house", "en", "fr"), "maison");
    }

    void listsItsPairs()
    {
        auto t = swedish();
        QCOMPARE(t->sourceLanguages(), (QStringList{"en", "sv"}));
        QCOMPARE(codesOf(t->targetsOf("en")), QStringList{"sv (dictionary)"});
        QVERIFY(t->missingPairMessage("en", "sv").isEmpty());
        QCOMPARE(t->missingPairMessage("en", "de"),
                 "No dictionary from English (en) to German (de) is installed. Install the Debian package "
                 "\"dict-freedict-eng-deu\" where Debian has it (sudo apt install dict-freedict-eng-deu).");
        QVERIFY_THROWS_EXCEPTION(TranslationError, t->translate("dog", "en", "de"));
    }

    // Apertium keeps its pairs and its item texts; the dictionary adds the
    // languages Apertium cannot reach.
    void joinsApertium()
    {
        const QString modes = testenv::apertiumModesFolder({{"en-es", "sed -u s/x/x/"}, {"es-fr", "sed -u s/x/x/"},
                                                            {"en-sv", "sed -u s/dog/APERTIUM/"}});
        OfflineTranslator both(new ApertiumTranslator(modes), new BilingualDictionaryTranslator({swedishDictionaries()}, {}));
        QCOMPARE(both.name(), "Apertium and FreeDict dictionaries (offline)");
        QCOMPARE(codesOf(both.targetsOf("en")), (QStringList{"es", "fr<es", "sv"}));
        QCOMPARE(both.engineFor("en", "sv"), both.apertium());

        const QString onlyEnEs = testenv::apertiumModesFolder({{"en-es", "sed -u s/x/x/"}, {"es-fr", "sed -u s/x/x/"}});
        OfflineTranslator some(new ApertiumTranslator(onlyEnEs), new BilingualDictionaryTranslator({swedishDictionaries()}, {}));
        QCOMPARE(codesOf(some.targetsOf("en")), (QStringList{"es", "fr<es", "sv (dictionary)"}));
        QCOMPARE(some.sourceLanguages(), (QStringList{"en", "es", "sv"}));
        QCOMPARE(some.engineFor("en", "sv"), some.dictionaries());
        QCOMPARE(some.translate("dog", "en", "sv"), "hund");
        QVERIFY(some.missingPairMessage("en", "sv").isEmpty());
        QVERIFY(some.missingPairMessage("en", "ru").contains("Debian offers no offline translator"));

        OfflineTranslator dictionariesAlone(new ApertiumTranslator(testenv::makeTempDir()),
                                            new BilingualDictionaryTranslator({swedishDictionaries()}, {}));
        QCOMPARE(dictionariesAlone.name(), "FreeDict dictionaries (offline)");
        QVERIFY(dictionariesAlone.missingPairMessage("en", "de").startsWith("No dictionary from English (en) to German"));

        OfflineTranslator apertiumAlone(new ApertiumTranslator(onlyEnEs), new BilingualDictionaryTranslator({}, {}));
        QCOMPARE(apertiumAlone.name(), "Apertium (offline)");
        QCOMPARE(codesOf(apertiumAlone.targetsOf("en")), (QStringList{"es", "fr<es"}));
    }

    // Apertium's translation of one word that the pair's dictionary does
    // not give for it ("voiture": "It transports") gives way to the
    // dictionary's likeliest; one the dictionary knows stays, and so does
    // the translation of more than one word.
    void apertiumsLoneWordIsCheckedByTheDictionary_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unknown to the dictionary") << "sed -u s/dog/It\\ dogs/" << "dog" << "hund";
        QTest::newRow("one of the dictionary's") << "sed -u s/dog/tik/" << "dog" << "tik";
        QTest::newRow("two words") << "sed -u s/dog/It\\ dogs/" << "dog night" << "it dogs night";
    }
    void apertiumsLoneWordIsCheckedByTheDictionary()
    {
        QFETCH(QString, script);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QString modes = testenv::apertiumModesFolder({{"en-sv", script}});
        OfflineTranslator both(new ApertiumTranslator(modes), new BilingualDictionaryTranslator({swedishDictionaries()}, {}));
        QCOMPARE(both.engineFor("en", "sv"), both.apertium());
        QCOMPARE(both.translate(text, "en", "sv").trimmed(), expected);
    }

    void routerNamesTheEngine()
    {
        const QString settings = testenv::makeTempDir() + "/ideaburst.ini";
        testenv::writeFile(settings, ("[Services]\r\nTranslator=offline\r\nApertiumModes="
                                      + testenv::apertiumModesFolder({{"en-es", "sed -u s/x/x/"}}) + "\r\n")
                                         .toUtf8());
        LanguageRouter::Setup setup;
        setup.settingsFile = settings;
        setup.languagesCacheFile = testenv::makeTempDir() + "/languages.txt";
        setup.dictionaryFolders = {swedishDictionaries()};
        setup.thesaurusFolder.clear();
        LanguageRouter router(setup);
        router.start(false);
        QCOMPARE(router.translatorText(),
                 "Language router's translator : Apertium and FreeDict dictionaries (offline)");
        QCOMPARE(router.routerToolTip(), "Translator: Apertium and FreeDict dictionaries (offline), 1 language pairs "
                                         "installed, 2 bilingual dictionaries");
        QCOMPARE(router.engineNameFor("en", "es"), "Apertium (offline)");
        QCOMPARE(router.engineNameFor("en", "sv"), "FreeDict dictionaries (offline)");
        const QList<TargetLanguage> targets = router.targetsOf("en");
        QCOMPARE(codesOf(targets), (QStringList{"es", "sv (dictionary)"}));
        QCOMPARE(LanguageRouter::targetToolTip(targets.at(1)),
                 "Translated word by word with the bilingual dictionary to Swedish (sv)");
        QVERIFY(router.problem("en", "sv").isEmpty());
        QCOMPARE(router.translate("bright dog", "en", "sv").value(), "ljus hund");
        // A translated column names the engine in short.
        QCOMPARE(router.engineMarkFor("en", "es"), "Apertium");
        QCOMPARE(router.engineMarkFor("en", "sv"), "dictionary");
    }

    // The router hands on what the dictionary left unchecked, for the
    // window to show beside the translation.
    void routerHandsOnTheMissingReverseDictionary()
    {
        const QString d = testenv::makeTempDir();
        dictdfixture::write(d, "freedict-eng-swe", {{"night", "night /nˈaɪt/\nnatt <c>\n"}});
        const QString settings = testenv::makeTempDir() + "/ideaburst.ini";
        testenv::writeFile(settings, ("[Services]\r\nTranslator=offline\r\nApertiumModes=" + testenv::makeTempDir()
                                      + "\r\n")
                                         .toUtf8());
        LanguageRouter::Setup setup;
        setup.settingsFile = settings;
        setup.languagesCacheFile = testenv::makeTempDir() + "/languages.txt";
        setup.dictionaryFolders = {d};
        setup.thesaurusFolder.clear();
        LanguageRouter router(setup);
        router.start(false);
        QVERIFY(router.noteFor("en", "sv").isEmpty());
        QCOMPARE(router.translate("night", "en", "sv").value(), "natt");
        QVERIFY2(router.noteFor("en", "sv").contains("freedict-swe-eng"), qPrintable(router.noteFor("en", "sv")));
    }

    // The installed English-German dictionaries: the everyday translation
    // must come first for at least 80% of everyday words.
    void everydayWordsOnTheInstalledData()
    {
        const QString folder = QStringLiteral("/usr/share/dictd");
        if (!QFileInfo::exists(folder + "/freedict-eng-deu.index") || !QFileInfo::exists(folder + "/freedict-deu-eng.index"))
            QSKIP("dict-freedict-eng-deu and dict-freedict-deu-eng are not installed");
        BilingualDictionaryTranslator t({folder});
        // English word, then the everyday German translations (any one will do).
        const QList<QStringList> words = {
            {"house", "Haus"},      {"dog", "Hund"},         {"night", "Nacht"},    {"king", "König"},
            {"bright", "hell"},     {"water", "Wasser"},     {"run", "laufen", "rennen"},
            {"cat", "Katze"},       {"tree", "Baum"},        {"book", "Buch"},      {"car", "Auto", "Wagen"},
            {"woman", "Frau"},      {"man", "Mann"},         {"child", "Kind"},     {"day", "Tag"},
            {"sun", "Sonne"},       {"moon", "Mond"},        {"city", "Stadt"},     {"school", "Schule"},
            {"friend", "Freund"},   {"hand", "Hand"},        {"eye", "Auge"},       {"head", "Kopf"},
            {"door", "Tür"},        {"window", "Fenster"},   {"table", "Tisch"},    {"chair", "Stuhl"},
            {"bread", "Brot"},      {"milk", "Milch"},       {"apple", "Apfel"},    {"fish", "Fisch"},
            {"bird", "Vogel"},      {"horse", "Pferd"},      {"time", "Zeit"},      {"year", "Jahr"},
            {"world", "Welt"},      {"money", "Geld"},       {"word", "Wort"},      {"idea", "Idee"},
            {"big", "groß"},        {"small", "klein"},      {"old", "alt"},        {"new", "neu"},
            {"good", "gut"},        {"bad", "schlecht"},     {"cold", "kalt"},      {"hot", "heiß"},
            {"long", "lang"},       {"young", "jung"},       {"beautiful", "schön"}, {"happy", "glücklich", "froh"},
            {"red", "rot"},         {"eat", "essen"},        {"drink", "trinken"},  {"sleep", "schlafen"},
            {"go", "gehen"},        {"see", "sehen"},        {"write", "schreiben"}, {"read", "lesen"},
            {"speak", "sprechen"},  {"give", "geben"},       {"come", "kommen"},
        };
        int right = 0;
        QStringList misses;
        for (const QStringList &w : words) {
            const QString got = t.translate(w.first(), "en", "de");
            if (w.mid(1).contains(got))
                ++right;
            else
                misses << w.first() + " -> " + got;
        }
        qInfo("%d of %d everyday words right; misses: %s", right, int(words.size()), qPrintable(misses.join(", ")));
        QVERIFY2(right * 100 >= 80 * words.size(), qPrintable(misses.join(", ")));
        // The examples of the task, each on its own.
        QCOMPARE(t.translate("house", "en", "de"), "Haus");
        QCOMPARE(t.translate("dog", "en", "de"), "Hund");
        QCOMPARE(t.translate("night", "en", "de"), "Nacht");
        QCOMPARE(t.translate("king", "en", "de"), "König");
    }
};

QTEST_GUILESS_MAIN(TestBilingualDictionaryTranslator)
#include "test_bilingual_dictionary_translator.moc"
