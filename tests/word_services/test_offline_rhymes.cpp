// Offline English rhymes from the CMU pronouncing dictionary: which words
// rhyme, in which order, and what a missing word or file gives.
#include <QFile>
#include <QTest>

#include "word_services/offline_rhymes.h"
#include "online/services_config.h"
#include "support/test_env.h"

namespace {

QString sample() { return testenv::dataDir() + "/rhymes/cmu_sample.out"; }
QString common() { return testenv::dataDir() + "/rhymes/common_words.dic"; }

QString writeFile(const QString &name, const QByteArray &text)
{
    const QString path = testenv::makeTempDir() + "/" + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

class TestOfflineRhymes : public QObject
{
    Q_OBJECT

private slots:
    void rhymesBestFirst_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("expected");
        // Common words first, then those with the word's syllable count,
        // then alphabetical; the stressed last syllable of "acrobat" rhymes.
        QTest::newRow("cat") << "cat" << QStringList{"bat", "hat", "acrobat", "bhatt"};
        QTest::newRow("capitals and blanks") << " Cat " << QStringList{"bat", "hat", "acrobat", "bhatt"};
        // Two pronunciations: the rhymes of each.
        QTest::newRow("two pronunciations") << "live" << QStringList{"five", "give"};
        // From the stressed vowel on, unstressed syllables included.
        QTest::newRow("two syllables") << "table" << QStringList{"able", "cable", "label"};
        QTest::newRow("known, no rhyme") << "bull" << QStringList{};
    }
    void rhymesBestFirst()
    {
        QFETCH(QString, word);
        QFETCH(QStringList, expected);
        const offlinerhymes::Result r = offlinerhymes::rhymesOf(word, sample(), common());
        QVERIFY(r.dictionaryFound);
        QVERIFY(r.wordKnown);
        QCOMPARE(r.rhymes, expected);
    }

    void apostrophesAsTheDictionarySpellsThem_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("expected");
        // The dictionary drops apostrophes ("dont"); the word list keeps
        // them, and a rhyme that is a word only with one is shown with it.
        QTest::newRow("don't") << "don't" << QStringList{"won't", "bonet"};
        QTest::newRow("typographic apostrophe") << QStringLiteral("Don\u2019t") << QStringList{"won't", "bonet"};
        QTest::newRow("without the apostrophe") << "dont" << QStringList{"won't", "bonet"};
        QTest::newRow("can't") << "can't" << QStringList{"rant"};
        QTest::newRow("cant: spelt as a word of its own") << "rant" << QStringList{"cant"};
        QTest::newRow("o'clock") << "o'clock" << QStringList{"clock"};
        QTest::newRow("clock finds o'clock") << "clock" << QStringList{"o'clock"};
        // "cat's" is the possessive of "cat", not a spelling of "cats".
        QTest::newRow("possessive not taken") << "bats" << QStringList{"cats"};
    }
    void apostrophesAsTheDictionarySpellsThem()
    {
        QFETCH(QString, word);
        QFETCH(QStringList, expected);
        const QString dictionary = writeFile("cmu.out",
                                             "(\"bats\" nil (((b ae t s) 1)))\n"
                                             "(\"bonet\" nil (((b ow n t) 1)))\n"
                                             "(\"cant\" nil (((k ae n t) 1)))\n"
                                             "(\"cats\" nil (((k ae t s) 1)))\n"
                                             "(\"clock\" nil (((k l aa k) 1)))\n"
                                             "(\"dont\" v (((d ow n t) 1)))\n"
                                             "(\"oclock\" n (((ax) 0) ((k l aa k) 1)))\n"
                                             "(\"rant\" nil (((r ae n t) 1)))\n"
                                             "(\"wont\" nil (((w ow n t) 1)))\n");
        const QString words = writeFile("words.dic", "9\ncan't\ncant/S\nrant/S\ncat's\nclock/S\ndon't\no'clock\nwon't\n");
        const offlinerhymes::Result r = offlinerhymes::rhymesOf(word, dictionary, words);
        QVERIFY(r.wordKnown);
        QCOMPARE(r.rhymes, expected);
    }

    void manyPronunciationsOfOneWord()
    {
        // 200,000 pronunciations of "cat", each ending on a phoneme of its
        // own ("ta", "tb", ...): a lookup that compared every line with every
        // pronunciation would take minutes.
        constexpr int count = 200000;
        const auto phone = [](int n) {
            QByteArray p = "t";
            for (; n > 0; n /= 26)
                p += char('a' + n % 26);
            return p;
        };
        QByteArray text = "(\"bat\" nil (((b ae " + phone(7) + ") 1)))\n(\"mat\" nil (((m ae x) 1)))\n";
        text.reserve(count * 40);
        for (int i = 0; i < count; ++i)
            text += "(\"cat\" nil (((k ae " + phone(i) + ") 1)))\n";
        text += "(\"hat\" nil (((hh ae " + phone(count - 1) + ") 1)))\n";
        const offlinerhymes::Result r = offlinerhymes::rhymesOf("cat", writeFile("many.out", text), QString());
        QVERIFY(r.wordKnown);
        QCOMPARE(r.rhymes, (QStringList{"bat", "hat"}));
    }

    void dictionaryChangedOnDiskIsReadAgain()
    {
        // Lookups keep the dictionary they read; a new file in its place is
        // read again.
        const QString path = writeFile("cmu.out", "(\"cat\" nil (((k ae t) 1)))\n(\"bat\" nil (((b ae t) 1)))\n");
        QCOMPARE(offlinerhymes::rhymesOf("cat", path, QString()).rhymes, QStringList{"bat"});
        const QString other = writeFile("other.out", "(\"cat\" nil (((k ae t) 1)))\n(\"hat\" nil (((hh ae t) 1)))\n");
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(other, path));
        QCOMPARE(offlinerhymes::rhymesOf("cat", path, QString()).rhymes, QStringList{"hat"});
    }

    void missingWordGetsNothing_data()
    {
        QTest::addColumn<QString>("word");
        QTest::newRow("not in the dictionary") << "zzqx";
        QTest::newRow("prefix of an entry") << "ca";
        QTest::newRow("quote") << "c\"at";
        QTest::newRow("empty") << "";
    }
    void missingWordGetsNothing()
    {
        QFETCH(QString, word);
        const offlinerhymes::Result r = offlinerhymes::rhymesOf(word, sample(), common());
        QVERIFY(!r.wordKnown);
        QVERIFY(r.rhymes.isEmpty());
    }

    void withoutWordListAlphabetical()
    {
        // No list of common words: syllables, then the alphabet decide.
        const offlinerhymes::Result r = offlinerhymes::rhymesOf("cat", sample(), QStringLiteral("/nonexistent"));
        QCOMPARE(r.rhymes, (QStringList{"bat", "bhatt", "hat", "acrobat"}));
    }

    void limitCapsTheList()
    {
        const offlinerhymes::Result r = offlinerhymes::rhymesOf("cat", sample(), common(), 2);
        QCOMPARE(r.rhymes, (QStringList{"bat", "hat"}));
    }

    void missingOrHostileDictionary()
    {
        offlinerhymes::Result r = offlinerhymes::rhymesOf("cat", QStringLiteral("/nonexistent/cmudict"), common());
        QVERIFY(!r.dictionaryFound);
        QVERIFY(r.rhymes.isEmpty());
        // Broken lines are skipped, not trusted.
        const QString dir = testenv::makeTempDir();
        QFile f(dir + "/broken.out");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("(\"cat\" nil (((k ae t) 1)))\n(\"hat\" nil (((hh ae t\n(\"mat\n(\"bat\" nil (((b ae t) 1)))\n((((((\n");
        f.close();
        r = offlinerhymes::rhymesOf("cat", dir + "/broken.out", common());
        QVERIFY(r.wordKnown);
        QCOMPARE(r.rhymes, QStringList{"bat"});
    }

    void installedDictionary()
    {
        // The dictionary Debian's festlex-cmu installs.
        const ServicesConfig services = ServicesConfig::defaults();
        const offlinerhymes::Result r =
            offlinerhymes::rhymesOf("cat", services.pronouncingDictionary, services.commonWords);
        QVERIFY2(r.dictionaryFound, qPrintable("missing: " + services.pronouncingDictionary));
        QVERIFY(r.rhymes.contains("hat"));
        QVERIFY(r.rhymes.contains("acrobat"));
        QVERIFY(!r.rhymes.contains("cat"));
        QVERIFY(!r.rhymes.contains("cut"));
        QVERIFY(r.rhymes.size() <= offlinerhymes::kMaxRhymes);
        // A common word ranks before a name.
        QVERIFY(r.rhymes.indexOf("hat") < r.rhymes.indexOf("bhatt"));
        // Spellings with an apostrophe, which the dictionary spells without.
        QVERIFY(offlinerhymes::rhymesOf("don't", services.pronouncingDictionary, services.commonWords).rhymes.contains("wont"));
        QVERIFY(offlinerhymes::rhymesOf("can't", services.pronouncingDictionary, services.commonWords).rhymes.contains("pant"));
        QVERIFY(offlinerhymes::rhymesOf("o'clock", services.pronouncingDictionary, services.commonWords).rhymes.contains("clock"));
    }
};

QTEST_MAIN(TestOfflineRhymes)
#include "test_offline_rhymes.moc"
