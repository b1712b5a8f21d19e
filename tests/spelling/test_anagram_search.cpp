/*
 * Tests the anagram search as the interface drives it. start hands the work off and returns while
 * the search still runs. Later, found carries the input and its anagrams, and msg::Capture records
 * one completion message. A later start replaces an unfinished search, and cancel stops one
 * without any report. Empty text, text that is too long, or a locale without a dictionary is
 * refused at once with a message and no signal.
 */
#include "base/ui/messages.h"
#include "spelling/spell_checker.h"
#include "spelling/ui/anagram_search.h"
#include "test_env.h"

#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

namespace {
// The fixture's English dictionary (cat, act, bee, ...), found by locale.
SpellCheckerOptions fixture()
{
    SpellCheckerOptions o;
    const QString dir = testenv::dataDir() + "/spelling";
    // Only en_US gets the fixture files; any other locale, such as de_DE in the refusals, gets an
    // empty list and so no dictionary.
    o.dictionariesFor = [dir](const QString &locale) {
        std::vector<DictionaryFiles> files;
        if (locale == QLatin1String("en_US"))
            files.push_back({dir + "/en_US.dic", dir + "/en_US.aff"});
        return files;
    };
    return o;
}
} // namespace

class TestAnagramSearch : public QObject
{
    Q_OBJECT
private slots:
    // The search returns at once and the interface thread goes on; the list
    // comes back later, after the completion message.
    void runsOffTheInterfaceThread()
    {
        SpellChecker checker(fixture());
        QWidget parent;
        AnagramSearch search(&parent);
        QSignalSpy found(&search, &AnagramSearch::found);
        msg::Capture capture;
        search.start(checker, "en_US", QString(), "tca");
        QVERIFY(search.isRunning());
        QCOMPARE(found.count(), 0);
        QVERIFY(capture.texts().isEmpty());
        // QTRY_COMPARE spins the event loop until the count matches or it times out, so the result
        // can arrive from the background work.
        QTRY_COMPARE(found.count(), 1);
        QVERIFY(!search.isRunning());
        QCOMPARE(found.at(0).at(0).toString(), QStringLiteral("tca"));
        QCOMPARE(found.at(0).at(1).toStringList(), (QStringList{"cat", "act"}));
        // Three letters give 3! = 6 orderings to check; of those the fixture knows cat and act.
        QCOMPARE(capture.texts(), QStringList{"Anagram Search Check Complete\n6 words checked\n2 anagrams found"});
    }

    // A cancelled search reports nothing; a newer one takes its place.
    void aCancelledSearchReportsNothing()
    {
        SpellChecker checker(fixture());
        QWidget parent;
        AnagramSearch search(&parent);
        QSignalSpy found(&search, &AnagramSearch::found);
        msg::Capture capture;
        search.start(checker, "en_US", QString(), "abcdefgh");
        search.cancel();
        QVERIFY(!search.isRunning());
        search.start(checker, "en_US", QString(), "eeb");
        search.start(checker, "en_US", QString(), "tca"); // cancels "eeb"
        // Exactly one report arrives, for tca: neither the cancelled abcdefgh nor the replaced eeb
        // emits found or posts a message.
        QTRY_COMPARE(found.count(), 1);
        QCOMPARE(found.at(0).at(0).toString(), QStringLiteral("tca"));
        QCOMPARE(capture.texts().size(), 1);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "en_US" << "" << "Type a word to find its anagrams, first!";
        // Nine letters between the spaces, one more than the 8 the message names.
        QTest::newRow("too long") << "en_US" << " abcdefghi " << "The anagram search takes words of at most 8 letters.";
        QTest::newRow("no dictionary") << "de_DE" << "tca" << "Spell Check not Active\nno German dictionary";
    }
    void refusals()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QString, message);
        SpellChecker checker(fixture());
        QWidget parent;
        AnagramSearch search(&parent);
        QSignalSpy found(&search, &AnagramSearch::found);
        msg::Capture capture;
        // The third argument is the text the refusal shows when the locale has no dictionary.
        search.start(checker, locale, QStringLiteral("no German dictionary"), text);
        QVERIFY(!search.isRunning());
        QCOMPARE(capture.texts(), QStringList{message});
        QCOMPARE(found.count(), 0);
    }
};

QTEST_MAIN(TestAnagramSearch)
#include "test_anagram_search.moc"
