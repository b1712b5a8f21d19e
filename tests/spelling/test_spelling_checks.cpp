#include "spelling/spell_checker.h"
#include "spelling/spelling_checks.h"
#include "thesaurus/synonym_provider.h"
#include "test_env.h"

#include <QtTest>

namespace {
WordSourceOptions fixture()
{
    WordSourceOptions o;
    o.thesaurusFolders = {testenv::dataDir() + "/spelling"};
    o.dictionaryFolders = {testenv::dataDir() + "/spelling"};
    return o;
}

// The dictionary of the provider's language, as the checks ask it.
spelling::WordCheck wordCheck(SynonymProvider &provider)
{
    return [&provider](const QString &word, QStringList *suggestions) {
        return provider.spellChecker().check(provider.language().locale(), word, suggestions);
    };
}

std::function<bool(const QString &)> accepts(SynonymProvider &provider)
{
    return [&provider](const QString &word) {
        return provider.spellChecker().isCorrect(provider.language().locale(), word);
    };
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
        QTest::newRow("accented and apostrophe words are whole words")
            << "café don't catt" << QStringList{"catt=cat"} << "café don't cat" << 1;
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

        SynonymProvider provider(nullptr, fixture());
        QVERIFY(provider.isActive());
        QHash<QString, QString> table;
        for (const QString &f : fixes)
            table.insert(f.section('=', 0, 0), f.section('=', 1));
        QStringList after;
        spelling::TextCheckHooks hooks;
        hooks.correct = [&](const QString &word, const QStringList &) -> std::optional<QString> {
            return table.value(word, word); // the user's handler: unchanged unless it knows better
        };
        hooks.afterCorrection = [&](const QString &w, const QString &c) { after << w + "->" + c; };
        QCOMPARE(spelling::checkText(wordCheck(provider), text, spelling::LetterSet{}, hooks), changed);
        QCOMPARE(text, expected);
        QCOMPARE(after.size(), changed);
    }

    void ignoreLeavesTheWord()
    {
        SynonymProvider provider(nullptr, fixture());
        QString text = "helo world";
        QStringList seen;
        spelling::TextCheckHooks hooks;
        hooks.beforeCorrection = [&](const QString &w, const QStringList &) { seen << w; };
        hooks.correct = [](const QString &, const QStringList &) { return std::optional<QString>(); };
        QCOMPARE(spelling::checkText(wordCheck(provider), text, spelling::LetterSet{}, hooks), 0);
        QCOMPARE(text, QStringLiteral("helo world"));
        QCOMPARE(seen, QStringList{"helo"});
    }

    void asciiLetterSetSplitsAccentedWords()
    {
        SynonymProvider provider(nullptr, fixture());
        QString text = "café";
        QStringList seen;
        spelling::TextCheckHooks hooks;
        hooks.beforeCorrection = [&](const QString &w, const QStringList &) { seen << w; };
        spelling::checkText(wordCheck(provider), text, spelling::LetterSet::asciiLetters(), hooks);
        QCOMPARE(seen, QStringList{"caf"});
    }

    void anagrams_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("checked");
        QTest::newRow("abc order") << "tac" << QStringList{"act", "cat"} << 6;
        QTest::newRow("doubled letter listed once") << "eeb" << QStringList{"bee"} << 6;
        QTest::newRow("capitals searched in lower case") << "CAT" << QStringList{"cat", "act"} << 6;
    }
    void anagrams()
    {
        QFETCH(QString, input);
        QFETCH(QStringList, expected);
        QFETCH(int, checked);
        SynonymProvider provider(nullptr, fixture());
        const auto r = spelling::anagrams(accepts(provider), input);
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

        const auto whole = spelling::anagrams([](const QString &) { return false; }, "abc", [] { return false; });
        QVERIFY(!whole.cancelled);
        QCOMPARE(whole.checked, 6);
    }
};

QTEST_GUILESS_MAIN(TestSpellingChecks)
#include "test_spelling_checks.moc"
