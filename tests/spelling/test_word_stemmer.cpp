// The stemmer GO's worker asks for the base forms of a German word: right
// stems from two threads at once, nothing opened on the interface thread,
// and no stems (but no failure) without a dictionary.
#include "spelling/word_stemmer.h"
#include "support/test_env.h"

#include <QSemaphore>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// The small German dictionary of the fixtures (Haus -> Häuser, Tisch ->
// Tische) for de_DE; for "xx_XX" files that are not there.
WordStemmer::DictionariesFor fixture(std::atomic_int *asked = nullptr)
{
    const QString dir = testenv::dataDir() + QStringLiteral("/spelling/german");
    return [dir, asked](const QString &locale) {
        if (asked)
            ++*asked;
        std::vector<DictionaryFiles> files;
        if (locale == QLatin1String("de_DE"))
            files.push_back({dir + "/de_DE.dic", dir + "/de_DE.aff"});
        else if (locale == QLatin1String("xx_XX"))
            files.push_back({dir + "/xx_XX.dic", dir + "/xx_XX.aff"});
        return files;
    };
}

// Runs `work` on a thread of its own and hands back what it returned.
template <typename Work>
std::unique_ptr<QThread> onThread(Work work, QStringList *out)
{
    return std::unique_ptr<QThread>(QThread::create([work, out] { *out = work(); }));
}

} // namespace

class TestWordStemmer : public QObject
{
    Q_OBJECT
private slots:
    // Two workers ask at once, both before the dictionary is open: one opens
    // it, and each gets the stems of its own words, every time.
    void twoThreadsAtOnceGetTheirOwnStems()
    {
        std::atomic_int asked = 0;
        WordStemmer stemmer(fixture(&asked));
        QSemaphore go;
        constexpr int kRounds = 300;
        auto askMany = [&stemmer, &go](const QString &word) {
            return [&stemmer, &go, word] {
                go.acquire();
                QStringList seen;
                for (int i = 0; i < kRounds; ++i)
                    for (const QString &stem : stemmer.stems(QStringLiteral("de_DE"), word))
                        if (!seen.contains(stem))
                            seen << stem;
                // Every round's answer, merged: one stem when all agree.
                return seen;
            };
        };
        QStringList houses, tables;
        const std::unique_ptr<QThread> first = onThread(askMany(QStringLiteral("Häuser")), &houses);
        const std::unique_ptr<QThread> second = onThread(askMany(QStringLiteral("Tische")), &tables);
        first->start();
        second->start();
        go.release(2);
        QVERIFY(first->wait());
        QVERIFY(second->wait());
        QCOMPARE(houses, QStringList{QStringLiteral("Haus")});
        QCOMPARE(tables, QStringList{QStringLiteral("Tisch")});
        QCOMPARE(stemmer.openings(), 1);
        QCOMPARE(asked.load(), 1);
    }

    // Opening a dictionary takes a while: the interface thread never does
    // it, it gets no stems instead; once a worker opened it, it may ask.
    void interfaceThreadOpensNothing()
    {
        std::atomic_int asked = 0;
        WordStemmer stemmer(fixture(&asked));
        QCOMPARE(stemmer.stems(QStringLiteral("de_DE"), QStringLiteral("Häuser")), QStringList());
        QCOMPARE(stemmer.openings(), 0);
        QCOMPARE(asked.load(), 0);

        QStringList fromWorker;
        const std::unique_ptr<QThread> worker = onThread(
            [&stemmer] { return stemmer.stems(QStringLiteral("de_DE"), QStringLiteral("Häuser")); }, &fromWorker);
        worker->start();
        QVERIFY(worker->wait());
        QCOMPARE(fromWorker, QStringList{QStringLiteral("Haus")});
        QCOMPARE(stemmer.stems(QStringLiteral("de_DE"), QStringLiteral("Häuser")), QStringList{QStringLiteral("Haus")});
    }

    // A locale without a dictionary, or whose files cannot be read, gives no
    // stems; it is tried once, not at every word.
    void missingDictionaryGivesNoStems_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("none installed") << "fr_FR";
        QTest::newRow("files missing") << "xx_XX";
    }
    void missingDictionaryGivesNoStems()
    {
        QFETCH(QString, locale);
        std::atomic_int asked = 0;
        WordStemmer stemmer(fixture(&asked));
        QStringList stems{QStringLiteral("not asked")};
        const std::unique_ptr<QThread> worker = onThread(
            [&stemmer, locale] {
                QStringList all;
                for (const char *word : {"maisons", "Häuser"})
                    all << stemmer.stems(locale, QString::fromUtf8(word));
                return all;
            },
            &stems);
        worker->start();
        QVERIFY(worker->wait());
        QCOMPARE(stems, QStringList());
        QCOMPARE(asked.load(), 1);
        QCOMPARE(stemmer.openings(), 1);
    }
};

QTEST_GUILESS_MAIN(TestWordStemmer)
#include "test_word_stemmer.moc"
