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
        QVERIFY(r.rhymes.size() <= offlinerhymes::MaxRhymes);
        // A common word ranks before a name.
        QVERIFY(r.rhymes.indexOf("hat") < r.rhymes.indexOf("bhatt"));
    }
};

QTEST_MAIN(TestOfflineRhymes)
#include "test_offline_rhymes.moc"
