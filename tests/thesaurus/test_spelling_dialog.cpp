/*
 * Tests the spell-check suggestion dialog and the spelling and anagram passes that use it, each
 * against a SynonymProvider built over fixture folders. Tests swap the dialog's modal run for
 * SpellingSuggestionDialog::execHook, so a test can answer each question in-process, count them,
 * or run the real exec. msg::Capture collects the user messages so their texts can be compared.
 * cleanup() clears the static hook after every test.
 */
#include "base/ui/messages.h"
#include "test_env.h"
#include "thesaurus/language_table.h"
#include "spelling/spell_checker.h"
#include "spelling/spelling_checks.h"
#include "spelling/ui/anagram_search.h"
#include "thesaurus/synonym_provider.h"
#include "thesaurus/ui/spelling_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

namespace {
// Both folder lists name the same fixture folder, so one directory provides both the thesaurus and
// the dictionary the provider needs.
WordSourceOptions fixture()
{
    WordSourceOptions o;
    o.thesaurusFolders = {testenv::dataDir() + "/spelling"};
    o.dictionaryFolders = {testenv::dataDir() + "/spelling"};
    return o;
}

// The anagrams of `input` in the provider's language, as the search box's
// search finds them; `list` is left alone when the search refuses or finds
// nothing to report.
void findAnagramsOf(SynonymProvider &provider, const QString &input, QStringList &list)
{
    // The search needs a parent widget that lives only as long as this call.
    QWidget parent;
    AnagramSearch search(&parent);
    QStringList found;
    bool done = false;
    // done records that found was emitted; a search that stops without emitting it leaves `list`
    // untouched, which inactiveProvider and languageWithoutDictionary check through the preset
    // "old".
    QObject::connect(&search, &AnagramSearch::found, [&](const QString &, const QStringList &anagrams) {
        found = anagrams;
        done = true;
    });
    const Language &language = provider.language();
    search.start(provider.spellChecker(), language.locale(), provider.missingDictionaryMessage(language), input);
    // Spins the event loop until the search stops; if it times out, the test fails and the helper
    // returns without touching `list`.
    QTRY_VERIFY(!search.isRunning());
    if (done)
        list = found;
}
} // namespace

class TestSpellingDialog : public QObject
{
    Q_OBJECT
private slots:
    // The hook is static and its lambdas capture the test's locals, so it must be cleared before
    // those locals go out of scope and before the next test runs.
    void cleanup() { SpellingSuggestionDialog::execHook = nullptr; }

    void dialogLayout()
    {
        SpellingSuggestionDialog d;
        QCOMPARE(d.cancelButton->text(), QStringLiteral("Ignore"));
        QCOMPARE(d.changeButton->text(), QStringLiteral("Change"));
        // A pixel-exact geometry, so any layout change shows up here.
        QCOMPARE(d.suggestionList->geometry(), QRect(8, 32, 185, 193));
        d.setWord("helo", {"hello", "halo"});
        d.suggestionList->setCurrentRow(1);
        // Row 1 holds "halo", and the replacement is read after the click signal, so this checks
        // the value that a click on a suggestion produces.
        emit d.suggestionList->itemClicked(d.suggestionList->item(1));
        QCOMPARE(d.replacement(), QStringLiteral("halo"));
    }

    // A screen reader hears what the dialog is and which word it is about.
    void dialogNamesItselfAndTheWord()
    {
        SpellingSuggestionDialog d;
        d.setWord("helo", {"hello"});
        QCOMPARE(d.windowTitle(), QStringLiteral("Spell Check"));
        QCOMPARE(d.accessibleName(), QStringLiteral("Spell Check"));
        auto *label = d.findChild<QLabel *>(QStringLiteral("notInDictionaryLabel"));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("Not in dictionary: helo"));
        QCOMPARE(d.accessibleDescription(), QStringLiteral("Not in dictionary: helo"));
        QCOMPARE(d.wordEdit->accessibleName(), QStringLiteral("Replace with"));
    }

    // Escape closes the dialog as Ignore does: the word stays and the
    // report counts no change.
    void escapeLeavesTheWord()
    {
        SynonymProvider provider(nullptr, fixture());
        QTextEdit edit;
        edit.setPlainText("helo brave");
        int shown = 0;
        // The hook counts each question and still runs the real exec, so the Escape key goes
        // through the dialog's own handling.
        SpellingSuggestionDialog::execHook = [&](SpellingSuggestionDialog &d) {
            ++shown;
            // A zero-delay timer runs only once exec's event loop is running; the edit and the
            // Escape key then reach a shown dialog.
            QTimer::singleShot(0, &d, [&d] {
                d.wordEdit->setText("hello"); // typed, then thought better of it
                QTest::keyClick(d.wordEdit, Qt::Key_Escape);
            });
            return d.exec();
        };
        msg::Capture capture;
        checkRichTextSpelling(provider, &edit);
        // Two questions, for "helo" and "brave"; Escape on the first did not end the pass.
        QCOMPARE(shown, 2);
        QCOMPARE(edit.toPlainText(), QStringLiteral("helo brave"));
        QCOMPARE(capture.texts(), QStringList{"Spell Check Complete\n0 words changed"});
    }

    // The user edits the replacement in the dialog and presses Change for
    // the first word, Ignore for the second; the document shows the change.
    void richTextChangeAndIgnore()
    {
        SynonymProvider provider(nullptr, fixture());
        QTextEdit edit;
        edit.setPlainText("helo brave wrld");
        QStringList asked;
        SpellingSuggestionDialog::execHook = [&](SpellingSuggestionDialog &d) {
            asked << d.wordEdit->text();
            // wordEdit starts out holding the questioned word; editing it and returning Accepted
            // acts as Change.
            if (d.wordEdit->text() == "helo") {
                d.wordEdit->setText("hello");
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        };
        msg::Capture capture;
        checkRichTextSpelling(provider, &edit);
        QCOMPARE(asked, (QStringList{"helo", "brave", "wrld"}));
        QCOMPARE(edit.toPlainText(), QStringLiteral("hello brave wrld"));
        QCOMPARE(capture.texts(), QStringList{"Spell Check Complete\n1 words changed"});
    }

    void changeToTheSameWordCountsNothing()
    {
        SynonymProvider provider(nullptr, fixture());
        QPlainTextEdit memo;
        memo.setPlainText("helo");
        // Accepted with the field unedited replaces "helo" with "helo", which leaves the text as
        // it was and counts as no change.
        SpellingSuggestionDialog::execHook = [](SpellingSuggestionDialog &) { return int(QDialog::Accepted); };
        msg::Capture capture;
        checkPlainTextSpelling(provider, &memo);
        QCOMPARE(memo.toPlainText(), QStringLiteral("helo"));
        QCOMPARE(capture.texts(), QStringList{"Spell Check Complete\n0 words changed"});
    }

    void userCorrectionEvents()
    {
        SynonymProvider provider(nullptr, fixture());
        spelling::CheckSettings s;
        // No exec hook is set here, and the replacement comes from onCorrection, which edits `w`
        // in place.
        s.replaceDialog = spelling::repUser;
        s.completedMessage = false;
        QStringList before, after;
        s.beforeCorrection = [&](const QString &w, const QStringList &) { before << w; };
        s.onCorrection = [](QString &w) {
            if (w == "wrld")
                w = "world";
        };
        // afterCorrection fires only for the word that changed ("wrld"), while beforeCorrection
        // fires for both misspelled words.
        s.afterCorrection = [&](const QString &w, const QString &c) { after << w + ">" + c; };
        QString text = "helo wrld";
        msg::Capture capture;
        checkTextSpelling(provider, text, nullptr, s);
        QCOMPARE(text, QStringLiteral("helo world"));
        QCOMPARE(before, (QStringList{"helo", "wrld"}));
        QCOMPARE(after, QStringList{"wrld>world"});
        // completedMessage = false suppresses the closing report, so nothing at all is captured.
        QVERIFY(capture.messages.isEmpty());
    }

    void inactiveProvider()
    {
        // Empty temporary folders leave the provider with no thesaurus and no dictionary.
        WordSourceOptions none;
        none.thesaurusFolders = {testenv::makeTempDir()};
        none.dictionaryFolders = {testenv::makeTempDir()};
        SynonymProvider provider(nullptr, none);
        QVERIFY(!provider.isActive());
        QString text = "anything";
        QStringList list{"old"};
        msg::Capture capture;
        checkTextSpelling(provider, text);
        findAnagramsOf(provider, "abc", list);
        // One refusal for the spelling pass and one for the anagram search, each naming the
        // English dictionary package.
        QCOMPARE(capture.texts().size(), 2);
        for (const QString &m : capture.texts()) {
            QVERIFY2(m.startsWith("Spell Check not Active\n"), qPrintable(m));
            QVERIFY2(m.contains("hunspell-en-us"), qPrintable(m));
        }
        QCOMPARE(list, QStringList{"old"});
    }

    // Spelling stands on the dictionary alone: a language with a thesaurus
    // but no dictionary says so once, naming the package (or, where Debian
    // has none, the files to add by hand), and asks no question per word.
    void languageWithoutDictionary_data()
    {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("hint");
        QTest::newRow("German: thesaurus, no dictionary") << langs::byLocale("de_DE") << "hunspell-de-de";
        QTest::newRow("Danish: packaged dictionary") << langs::byLocale("da_DK") << "hunspell-da";
        QTest::newRow("Japanese: nothing packaged") << langs::byDisplayText("Japanese [ja]") << "ja_JP.aff and ja_JP.dic";
    }
    void languageWithoutDictionary()
    {
        QFETCH(Language, language);
        QFETCH(QString, hint);
        WordSourceOptions o;
        o.thesaurusFolders = {testenv::dataDir() + "/thesaurus"}; // English and German thesauri
        o.dictionaryFolders = {testenv::dataDir() + "/thesaurus/dict"}; // English only
        SynonymProvider provider(nullptr, o);
        provider.setLanguage(language);
        // The German thesaurus makes the provider active even though the dictionary folder holds
        // English only.
        QVERIFY(provider.isActive());
        int asked = 0;
        SpellingSuggestionDialog::execHook = [&](SpellingSuggestionDialog &) { ++asked; return int(QDialog::Rejected); };
        QTextEdit edit;
        edit.setPlainText("Haus und Garten");
        QStringList list{"old"};
        msg::Capture capture;
        checkRichTextSpelling(provider, &edit);
        findAnagramsOf(provider, "tca", list);
        // Without a dictionary no word is questioned, and the refusal comes once for the whole
        // pass.
        QCOMPARE(asked, 0);
        QCOMPARE(list, QStringList{"old"});
        QCOMPARE(capture.texts().size(), 2);
        for (const QString &m : capture.texts()) {
            QVERIFY2(m.startsWith("Spell Check not Active\n"), qPrintable(m));
            QVERIFY2(m.contains(hint), qPrintable(m));
        }
        // The message also names the language by its display text.
        QVERIFY(provider.missingDictionaryMessage(language).contains(language.displayText()));
    }

    // A dictionary without any thesaurus is enough for spelling.
    void dictionaryWithoutThesaurus()
    {
        WordSourceOptions o;
        o.thesaurusFolders = {testenv::makeTempDir()};
        o.dictionaryFolders = {testenv::dataDir() + "/spelling"};
        SynonymProvider provider(nullptr, o);
        // With no thesaurus the provider reports itself inactive, yet the anagram search below
        // still works from the dictionary alone.
        QVERIFY(!provider.isActive());
        QStringList list;
        msg::Capture capture;
        findAnagramsOf(provider, "tca", list);
        // The order is the one the search reports: "cat" before "act".
        QCOMPARE(list, (QStringList{"cat", "act"}));
    }

    void emptyText()
    {
        SynonymProvider provider(nullptr, fixture());
        QString text;
        msg::Capture capture;
        checkTextSpelling(provider, text);
        // Empty text still ends with the completion report, with a count of zero.
        QCOMPARE(capture.texts(), QStringList{"Spell Check Complete\n0 words changed"});
    }

    void anagramMessage()
    {
        SynonymProvider provider(nullptr, fixture());
        QStringList list;
        msg::Capture capture;
        findAnagramsOf(provider, "tca", list);
        QCOMPARE(list, (QStringList{"cat", "act"}));
        // "6 words checked" matches the 3 × 2 × 1 orderings of t, c and a, two of which are
        // dictionary words.
        QCOMPARE(capture.texts(),
                 QStringList{"Anagram Search Check Complete\n6 words checked\n2 anagrams found"});
    }
};

// QTEST_MAIN creates the QApplication that the widgets under test need.
QTEST_MAIN(TestSpellingDialog)
#include "test_spelling_dialog.moc"
