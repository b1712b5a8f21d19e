/*
 * Tests the spell checker against a small fixture dictionary and, where installed, the system's
 * Hunspell files. It covers lookup by locale, verdicts and suggestions, stemming, personal words,
 * and the message for a language without a dictionary. Each test builds a SpellChecker from
 * SpellCheckerOptions, whose dictionariesFor callback maps a locale to dictionary and affix files.
 * Personal words go to a list file that a new checker reads back. They are also handed to the copy
 * that copyFor gives a worker, whose open() yields a checker of its own.
 */
#include "spelling/spell_checker.h"
#include "support/test_env.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

namespace {
// The fixture's English dictionary for en_US (and, as a stand-in, for every
// locale of the English language), none for any other.
SpellCheckerOptions fixture(const QString &personal = QString())
{
    SpellCheckerOptions o;
    const QString dir = testenv::dataDir() + "/spelling";
    o.dictionariesFor = [dir](const QString &locale) {
        std::vector<DictionaryFiles> files;
        // Any locale starting with en_ maps to the same en_US files, which is why en_GB also
        // accepts a personal word added once.
        if (locale.startsWith(QLatin1String("en_")))
            files.push_back({dir + "/en_US.dic", dir + "/en_US.aff"});
        return files;
    };
    o.personalWordList = personal;
    // The folder that missingDictionaryMessage names as the place to put dictionary files by hand.
    o.userFolder = QStringLiteral("/home/someone/words");
    return o;
}
} // namespace

class TestSpellChecker : public QObject
{
    Q_OBJECT
private slots:
    // Hunspell's stems of an inflected word, from the installed
    // dictionaries: the base form GO looks a German or French word up by.
    void stemsOfTheInstalledDictionaries_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("stem");
        QTest::newRow("German plural") << "de_DE" << QStringLiteral("Häuser") << "Haus";
        QTest::newRow("French plural") << "fr" << "maisons" << "maison";
    }
    void stemsOfTheInstalledDictionaries()
    {
        QFETCH(QString, locale);
        QFETCH(QString, word);
        QFETCH(QString, stem);
        const QString base = QStringLiteral("/usr/share/hunspell/") + locale;
        // Without the system Hunspell files for the locale the test is skipped, not failed.
        if (!QFileInfo::exists(base + ".dic") || !QFileInfo::exists(base + ".aff"))
            QSKIP("the Hunspell dictionary of the locale is not installed");
        SpellCheckerOptions o;
        o.dictionariesFor = [base](const QString &) {
            return std::vector<DictionaryFiles>{{base + ".dic", base + ".aff"}};
        };
        SpellChecker checker(o);
        const QStringList stems = checker.stems(locale, word);
        QVERIFY2(stems.contains(stem), qPrintable(stems.join(", ")));
        // The base form is expected not to list itself among its own stems, and an empty word
        // gives no stems.
        QVERIFY(!checker.stems(locale, stem).contains(stem));
        QVERIFY(checker.stems(locale, QString()).isEmpty());
    }

    void verdictsAndSuggestions()
    {
        SpellChecker checker(fixture());
        QVERIFY(checker.hasDictionary("en_US"));
        QVERIFY(!checker.hasDictionary("de_DE"));
        // An empty locale counts as having no dictionary.
        QVERIFY(!checker.hasDictionary(QString()));
        QVERIFY(checker.isCorrect("en_US", "cat"));
        QVERIFY(!checker.isCorrect("en_US", "catt"));
        QVERIFY(checker.suggestions("en_US", "cat").isEmpty());
        QVERIFY2(checker.suggestions("en_US", "catt").contains("cat"),
                 qPrintable(checker.suggestions("en_US", "catt").join(',')));
        // Preset with an entry, so the check shows that a correct word leaves the suggestion list
        // empty.
        QStringList left{"left over"};
        QVERIFY(checker.check("en_US", "cat", &left));
        QVERIFY(left.isEmpty());
        // No dictionary: every word rejected, nothing suggested.
        QVERIFY(!checker.isCorrect("de_DE", "Katze"));
        QVERIFY(checker.suggestions("de_DE", "Katz").isEmpty());
    }

    // A dictionary whose files cannot be used counts as installed, but
    // rejects every word and gives no copy to a worker.
    void unusableDictionary()
    {
        const QString dir = testenv::makeTempDir();
        testenv::writeFile(dir + "/en_US.aff", "SET UTF-8\n");
        // The .aff holds only its encoding line and the .dic header count does not match its
        // single entry; the checker still reports en_US as installed but accepts nothing.
        testenv::writeFile(dir + "/en_US.dic", "999999999\nhouse\n");
        SpellCheckerOptions o;
        o.dictionariesFor = [dir](const QString &) {
            return std::vector<DictionaryFiles>{{dir + "/en_US.dic", dir + "/en_US.aff"}};
        };
        SpellChecker checker(o);
        QVERIFY(checker.hasDictionary("en_US"));
        QVERIFY(!checker.isCorrect("en_US", "house"));
        // No worker copy is handed out for a dictionary that did not open.
        QVERIFY(!checker.copyFor("en_US"));
    }

    void personalWords()
    {
        const QString dir = testenv::makeTempDir();
        const QString list = dir + "/user/personal-words.txt";
        {
            SpellChecker checker(fixture(list));
            QVERIFY(!checker.isCorrect("en_US", "zorblat"));
            // The surrounding spaces are dropped before the word is stored.
            QVERIFY(checker.addToPersonalList(" zorblat ").ok());
            QVERIFY(checker.isCorrect("en_US", "zorblat"));
            QVERIFY(checker.isCorrect("en_GB", "zorblat")); // every dictionary takes it
            QCOMPARE(checker.personalWords(), QStringList{"zorblat"});
            // Text with a line break, like blank text, is refused with a message and not stored.
            QCOMPARE(checker.addToPersonalList("two\nlines").message(), QStringLiteral("This is no word."));
            QCOMPARE(checker.addToPersonalList("  ").message(), QStringLiteral("This is no word."));
        }
        // The first checker ended with the block above, so this one can know the word only from
        // the list file.
        SpellChecker restarted(fixture(list));
        QVERIFY(restarted.isCorrect("en_US", "zorblat"));
        // A worker's copy knows the word too.
        const auto copy = restarted.copyFor("en_US");
        QVERIFY(copy);
        // The copy carries the personal words as data, and the checker it opens accepts them along
        // with the dictionary's own words.
        QCOMPARE(copy->personalWords, QStringList{"zorblat"});
        const auto own = copy->open();
        QVERIFY(own);
        QVERIFY(own->check("zorblat", nullptr));
        QVERIFY(own->check("cat", nullptr));
    }

    // The list cannot be written: the reason comes back, the open
    // dictionaries still take the word for this session.
    void personalListNotWritten()
    {
        const QString dir = testenv::makeTempDir();
        // A plain file named blocker stands where the list's folder would have to be, so the list
        // cannot be created.
        testenv::writeFile(dir + "/blocker", "a file where the folder should be");
        SpellChecker checker(fixture(dir + "/blocker/personal-words.txt"));
        QVERIFY(!checker.isCorrect("en_US", "zorblat")); // the dictionary is open
        const Result<void> added = checker.addToPersonalList("zorblat");
        QVERIFY(!added.ok());
        QVERIFY(!added.message().isEmpty());
        // The failed write still leaves the word accepted by the dictionary already open.
        QVERIFY(checker.isCorrect("en_US", "zorblat"));
    }

    void missingDictionaryMessage()
    {
        SpellChecker checker(fixture());
        // With a package name, the message names the Debian package and the user folder and lists
        // the locale's .aff and .dic file names.
        QCOMPARE(checker.missingDictionaryMessage("de_DE", "German [de]", "hunspell-de-de"),
                 QStringLiteral("Spelling needs a dictionary, and none is installed for \"German [de]\". Install "
                                "the Debian package hunspell-de-de or put its files (de_DE.aff and de_DE.dic) into "
                                "/home/someone/words."));
        // Without a package name, the message says Debian ships none and asks for the files to be
        // put there by hand.
        QCOMPARE(checker.missingDictionaryMessage("ja_JP", "Japanese [ja]", QString()),
                 QStringLiteral("Spelling needs a dictionary, and none is installed for \"Japanese [ja]\"; Debian "
                                "ships none for this language. Put a Hunspell dictionary for it (ja_JP.aff and "
                                "ja_JP.dic) into /home/someone/words by hand."));
        // No locale at all gives a message of its own.
        QCOMPARE(checker.missingDictionaryMessage(QString(), QString(), QString()),
                 QStringLiteral("No thesaurus language is chosen."));
    }
};

QTEST_GUILESS_MAIN(TestSpellChecker)
#include "test_spell_checker.moc"
