/*
 * Tests the spelling module's text checks against the fixture dictionary. checkText walks a text
 * word by word and asks a WordCheck for a verdict and suggestions. Around each correction it calls
 * the hooks, replaces words in place and returns how many it changed. anagrams tries each ordering
 * of a word's letters against an accept function. It reports how many orderings it checked, which
 * it found, and whether a cancel callback stopped it. The adapters below bind a SpellChecker and
 * the fixed locale into the function types the checks take.
 */
#include "spelling/spell_checker.h"
#include "spelling/spelling_checks.h"
#include "test_env.h"

#include <QtTest>

namespace {
const QString kLocale = QStringLiteral("en_US");

// The fixture's English dictionary, as the program's checker opens it.
SpellCheckerOptions fixture()
{
    SpellCheckerOptions o;
    o.dictionariesFor = [](const QString &locale) {
        const QString dir = testenv::dataDir() + "/spelling/";
        // Only en_US gets files; these checks never ask for another locale.
        return locale == kLocale ? std::vector<DictionaryFiles>{{dir + "en_US.dic", dir + "en_US.aff"}}
                                 : std::vector<DictionaryFiles>{};
    };
    return o;
}

// The dictionary of the language, as the checks ask it.
spelling::WordCheck wordCheck(SpellChecker &checker)
{
    // Captures the checker by reference, so the checker must outlive the returned function.
    return [&checker](const QString &word, QStringList *suggestions) {
        return checker.check(kLocale, word, suggestions);
    };
}

std::function<bool(const QString &)> accepts(SpellChecker &checker)
{
    return [&checker](const QString &word) { return checker.isCorrect(kLocale, word); };
}
} // namespace

class TestSpellingChecks : public QObject
{
    Q_OBJECT
private slots:
    void userCorrections_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("fixes"); // "wrong=right" pairs the handler applies
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("changed");
        QTest::newRow("two corrections counted")
            << "helo wrld" << QStringList{"helo=hello", "wrld=world"} << "hello world" << 2;
        QTest::newRow("unchanged word not counted") << "helo" << QStringList{} << "helo" << 0;
        // é and the apostrophe stay inside their words, so only catt is taken as misspelt.
        QTest::newRow("accented and apostrophe words are whole words")
            << "café don't catt" << QStringList{"catt=cat"} << "café don't cat" << 1;
        // The scan resumes after the inserted cat, so the second ct is still found: 2 changes.
        QTest::newRow("longer correction moves on after it")
            << "ct ct" << QStringList{"ct=cat"} << "cat cat" << 2;
        QTest::newRow("no letters at all") << "123 ..." << QStringList{} << "123 ..." << 0;
    }
    void userCorrections()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, fixes);
        QFETCH(QString, expected);
        QFETCH(int, changed);

        SpellChecker checker(fixture());
        QVERIFY(checker.hasDictionary(kLocale));
        QHash<QString, QString> table;
        for (const QString &f : fixes)
            table.insert(f.section('=', 0, 0), f.section('=', 1));
        QStringList after;
        spelling::TextCheckHooks hooks;
        hooks.correct = [&](const QString &word, const QStringList &) -> std::optional<QString> {
            return table.value(word, word); // the user's handler: unchanged unless it knows better
        };
        // Called once per applied change, so its entries must match the returned count.
        hooks.afterCorrection = [&](const QString &w, const QString &c) { after << w + "->" + c; };
        // checkText edits text in place and returns the number of words it changed; a handler
        // answer equal to the word counts as no change.
        QCOMPARE(spelling::checkText(wordCheck(checker), text, spelling::LetterSet{}, hooks), changed);
        QCOMPARE(text, expected);
        QCOMPARE(after.size(), changed);
    }

    void ignoreLeavesTheWord()
    {
        SpellChecker checker(fixture());
        QString text = "helo world";
        QStringList seen;
        spelling::TextCheckHooks hooks;
        hooks.beforeCorrection = [&](const QString &w, const QStringList &) { seen << w; };
        // An empty optional means ignore: the word stays and nothing is counted.
        hooks.correct = [](const QString &, const QStringList &) { return std::optional<QString>(); };
        QCOMPARE(spelling::checkText(wordCheck(checker), text, spelling::LetterSet{}, hooks), 0);
        QCOMPARE(text, QStringLiteral("helo world"));
        QCOMPARE(seen, QStringList{"helo"});
    }

    void asciiLetterSetSplitsAccentedWords()
    {
        SpellChecker checker(fixture());
        QString text = "café";
        QStringList seen;
        spelling::TextCheckHooks hooks;
        hooks.beforeCorrection = [&](const QString &w, const QStringList &) { seen << w; };
        // With only ASCII letters, é ends the word, so the checker sees caf.
        spelling::checkText(wordCheck(checker), text, spelling::LetterSet::asciiLetters(), hooks);
        QCOMPARE(seen, QStringList{"caf"});
    }

    void anagrams_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("checked");
        QTest::newRow("abc order") << "tac" << QStringList{"act", "cat"} << 6;
        // The doubled e makes orderings repeat: all 6 are still checked, but bee is listed once.
        QTest::newRow("doubled letter listed once") << "eeb" << QStringList{"bee"} << 6;
        // CAT is lower-cased first, so the result matches a search for cat.
        QTest::newRow("capitals searched in lower case") << "CAT" << QStringList{"cat", "act"} << 6;
    }
    void anagrams()
    {
        QFETCH(QString, input);
        QFETCH(QStringList, expected);
        QFETCH(int, checked);
        SpellChecker checker(fixture());
        const auto r = spelling::anagrams(accepts(checker), input);
        QCOMPARE(r.anagrams, expected);
        QCOMPARE(r.checked, checked);
        QCOMPARE(r.found, int(expected.size()));
    }

    // The search reads its cancel flag between orderings and stops there,
    // keeping what it found so far.
    void anagramSearchStopsWhenCancelled()
    {
        int asked = 0;
        const auto r = spelling::anagrams(
            [&asked](const QString &) {
                ++asked;
                return true;
            },
            "abcdefg", [&asked] { return asked >= 10; });
        QVERIFY(r.cancelled);
        QCOMPARE(r.checked, 10);
        QCOMPARE(asked, 10);
        QCOMPARE(r.found, 10);

        // Never cancelled, three letters run through all 3! = 6 orderings.
        const auto whole = spelling::anagrams([](const QString &) { return false; }, "abc", [] { return false; });
        QVERIFY(!whole.cancelled);
        QCOMPARE(whole.checked, 6);
    }
};

QTEST_GUILESS_MAIN(TestSpellingChecks)
#include "test_spelling_checks.moc"
