// Spelling as you type and synonyms in place in the editor window, over the
// small fixture dictionary and thesaurus: the marks, the context menu's
// suggestions and synonyms, the personal word list and a locked document.
#include "base/program_paths.h"
#include "editor/editor_settings.h"
#include "editor/rtf/rtf_document.h"
#include "editor/ui/editor_control.h"
#include "editor/ui/editor_window.h"
#include "editor/ui/spelling_highlighter.h"
#include "support/editor_window_fixture.h"
#include "support/test_env.h"
#include "spelling/spell_checker.h"
#include "thesaurus/synonym_provider.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <memory>

namespace {

// One folder serves as both the dictionary and the thesaurus folder in options().
QString fixtureFolder() { return testenv::dataDir() + QStringLiteral("/spelling"); }

// Made before the window and gone after it.
struct ProviderHolder
{
    // Base classes are built in order, so the provider is destroyed after the fixture. The pointer
    // given to the window in beforeShow outlives the window.
    std::unique_ptr<SynonymProvider> provider;
};

struct Window : ProviderHolder, testenv::EditorWindowFixture
{
    explicit Window(bool withDictionary = true)
        : EditorWindowFixture(Options{.beforeShow = [this, withDictionary](EditorWindow &editorWindow) {
              QDir().mkpath(dir + QStringLiteral("/empty"));
              provider = std::make_unique<SynonymProvider>(nullptr, options(dir, withDictionary));
              editorWindow.setSpellChecker(provider.get());
          }})
    {
        // Lets queued startup work finish before a test begins.
        QCoreApplication::processEvents();
    }
    // Static so personalWordSurvivesRestart can build a second provider over the same folder after
    // the window is gone.
    static WordSourceOptions options(const QString &dir, bool withDictionary = true)
    {
        WordSourceOptions o;
        o.thesaurusFolders = {fixtureFolder()};
        o.dictionaryFolders = {withDictionary ? fixtureFolder() : dir + QStringLiteral("/empty")};
        o.personalDictionaryFile = dir + QStringLiteral("/user/personal-words.txt");
        return o;
    }
    void setText(const QString &text) const
    {
        // The modified flag is cleared afterwards so each test starts like a freshly opened
        // document.
        e()->setPlainText(text);
        e()->document()->setModified(false);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        // Forces the pending checks at once instead of waiting for them, so marked() sees the
        // result.
        w->spellingHighlighter()->checkPendingNow();
    }
    // The words shown with the wavy underline.
    QStringList marked() const
    {
        QStringList out;
        // Reads the layout's overlay formats, not the character formats. It returns one entry per
        // underlined range, in document order, and repeats are kept.
        for (QTextBlock b = e()->document()->begin(); b.isValid(); b = b.next())
            for (const QTextLayout::FormatRange &r : b.layout()->formats())
                if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                    out.append(b.text().mid(r.start, r.length));
        return out;
    }
    // The context menu items at a position, as the control would show them.
    std::unique_ptr<QMenu> menuAt(int position) const
    {
        auto menu = std::make_unique<QMenu>();
        // Word items are added to a menu that already holds "Copy", so tests can check where they
        // are inserted relative to existing items.
        menu->addAction(QStringLiteral("Copy"));
        w->addWordItems(menu.get(), position);
        return menu;
    }
    void formatRange(int start, int length, bool bold, const QColor &color) const
    {
        QTextCursor c(e()->document());
        c.setPosition(start);
        c.setPosition(start + length, QTextCursor::KeepAnchor);
        QTextCharFormat f;
        f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
        f.setForeground(color);
        // Merging changes only weight and colour and keeps the rest of the format.
        c.mergeCharFormat(f);
    }
    QTextCharFormat formatAt(int position) const
    {
        QTextCursor c(e()->document());
        // QTextCursor::charFormat gives the format of the character before the position, so the +1
        // reads the character at the position itself.
        c.setPosition(position + 1);
        return c.charFormat();
    }
};

// Lets the queued undo bookkeeping run.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

QAction *itemNamed(QMenu *menu, const QString &text)
{
    // Returns the first exact caption match, or nullptr. Tests that call trigger() on the result
    // directly rely on the item being there.
    for (QAction *a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

QMenu *synonymsOf(QMenu *menu)
{
    QAction *a = itemNamed(menu, QStringLiteral("Synonyms"));
    return a ? a->menu() : nullptr;
}

} // namespace

class TestSpellingAsYouType : public QObject
{
    Q_OBJECT
private slots:
    void marksRejectedWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("marked");
        QTest::newRow("misspelling") << "hello helo world" << QStringList{"helo"};
        QTest::newRow("known words") << "Hello world, don't cat." << QStringList{};
        QTest::newRow("digits") << "h3llo 2nd catt" << QStringList{"catt"};
        // The addresses themselves are never marked. "see" and "and" are expected marked, so the
        // fixture dictionary rejects them.
        QTest::newRow("web address") << "see http://wrld.example/zzq and www.qqq.example" << QStringList{"see", "and"};
        QTest::newRow("e-mail") << "hello qqq@zzz.example" << QStringList{};
    }
    void marksRejectedWords()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, marked);
        Window win;
        win.setText(text);
        QCOMPARE(win.marked(), marked);
    }

    void markingLeavesTheDocumentAlone()
    {
        Window win;
        // Opened from a file: the window starts unmodified.
        win.setText(QStringLiteral("hello helo\nwrld world"));
        const QString file = win.dir + QStringLiteral("/text.rtf");
        QVERIFY(docio::save(file, win.e()->document()).isEmpty());
        // Saving and reopening gives a window that starts from a file, unmodified.
        win.w->openFile(file);
        settle();
        QVERIFY(!win.w->isModified());
        win.w->spellingHighlighter()->checkPendingNow();
        settle();
        QCOMPARE(win.marked(), (QStringList{"helo", "wrld"}));
        QVERIFY(!win.e()->document()->isModified());
        QVERIFY(!win.w->isModified());
        // Marking adds nothing to the undo stack.
        QVERIFY(!win.e()->document()->isUndoAvailable());
        // Position 6 is the "l" of "helo". The mark is not in its character format, so it never
        // touches the document.
        QCOMPARE(win.formatAt(6).underlineStyle(), QTextCharFormat::NoUnderline);
        // Switching off removes the marks, and still changes nothing.
        win.w->setCheckSpellingAsYouType(false);
        // Switching off clears the marks at once, with no pending check needed.
        QVERIFY(win.marked().isEmpty());
        QVERIFY(!win.e()->document()->isModified());
        win.w->setCheckSpellingAsYouType(true);
        win.w->spellingHighlighter()->checkPendingNow();
        settle();
        QCOMPARE(win.marked(), (QStringList{"helo", "wrld"}));
        QVERIFY(!win.w->isModified());
        QVERIFY(!win.e()->document()->isUndoAvailable());
    }

    void typingMarksTheWord()
    {
        Window win;
        win.setText(QString());
        win.e()->setFocus();
        // The trailing space completes "wrld", which is what gets it checked.
        QTest::keyClicks(win.e(), QStringLiteral("hello wrld "));
        QCoreApplication::processEvents();
        QCOMPARE(win.marked(), QStringList{"wrld"});
    }

    void withoutDictionaryNothingIsMarked()
    {
        Window win(false);
        win.setText(QStringLiteral("helo wrld"));
        QVERIFY(win.marked().isEmpty());
        const auto menu = win.menuAt(1);
        QVERIFY(itemNamed(menu.get(), QStringLiteral("Ignore all")) == nullptr);
        // The menu says why, once.
        bool told = false;
        for (QAction *a : menu->actions())
            told = told || a->text() == win.provider->missingDictionaryMessage(win.provider->language());
        QVERIFY(told);
        const auto again = win.menuAt(1);
        // The second menu has two fewer actions, so the explanation appears only the first time.
        QCOMPARE(again->actions().size(), menu->actions().size() - 2);
    }

    void suggestionReplacesKeepingFormat()
    {
        Window win;
        win.setText(QStringLiteral("say helo now"));
        // "helo" spans positions 4 to 7, and position 5 is inside it.
        win.formatRange(4, 4, true, Qt::red);
        const auto menu = win.menuAt(5);
        QAction *hello = itemNamed(menu.get(), QStringLiteral("hello"));
        QVERIFY(hello);
        // Suggestions must come before the menu's existing items.
        QVERIFY(menu->actions().indexOf(hello) < menu->actions().indexOf(itemNamed(menu.get(), QStringLiteral("Copy"))));
        hello->trigger();
        QCOMPARE(win.e()->toPlainText(), QStringLiteral("say hello now"));
        // "hello" now spans 4 to 8, and each of its five characters keeps the bold red format.
        for (int i = 4; i < 9; ++i) {
            QCOMPARE(win.formatAt(i).fontWeight(), int(QFont::Bold));
            QCOMPARE(win.formatAt(i).foreground().color(), QColor(Qt::red));
        }
        // After the queued bookkeeping, a single undo step takes back the whole replacement.
        settle();
        win.w->undoStep();
        QCOMPARE(win.e()->toPlainText(), QStringLiteral("say helo now"));
    }

    void synonymReplacesKeepingCase_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("replaced");
        QTest::newRow("lower case") << "hello" << "hi";
        QTest::newRow("capitalised") << "Hello" << "Hi";
        // The replacement copies the pattern of case: all lower, capital first, or all capitals.
        QTest::newRow("all capitals") << "HELLO" << "HI";
    }
    void synonymReplacesKeepingCase()
    {
        QFETCH(QString, word);
        QFETCH(QString, replaced);
        Window win;
        const QString before = QStringLiteral("I said ") + word + QStringLiteral(" twice");
        win.setText(before);
        win.formatRange(7, int(word.size()), true, Qt::blue);
        // The word starts at 7, so position 9 is inside it for every row.
        const auto menu = win.menuAt(9);
        QMenu *synonyms = synonymsOf(menu.get());
        QVERIFY(synonyms);
        QAction *hi = itemNamed(synonyms, QStringLiteral("hi"));
        QVERIFY(hi);
        QVERIFY(itemNamed(synonyms, QStringLiteral("More…")));
        hi->trigger();
        QCOMPARE(win.e()->toPlainText(), QStringLiteral("I said ") + replaced + QStringLiteral(" twice"));
        QCOMPARE(win.formatAt(7).fontWeight(), int(QFont::Bold));
        QCOMPARE(win.formatAt(7).foreground().color(), QColor(Qt::blue));
        settle();
        win.w->undoStep();
        QCOMPARE(win.e()->toPlainText(), before);
    }

    void lookUpAndMoreGoToTheMainWindow()
    {
        Window win;
        win.setText(QStringLiteral("hello there"));
        QSignalSpy lookUp(win.w.get(), &EditorWindow::lookUpRequested);
        QSignalSpy tree(win.w.get(), &EditorWindow::synonymTreeRequested);
        const auto menu = win.menuAt(2);
        itemNamed(menu.get(), QStringLiteral("Look up in Ideaburst"))->trigger();
        itemNamed(synonymsOf(menu.get()), QStringLiteral("More…"))->trigger();
        QCOMPARE(lookUp.size(), 1);
        // Both requests carry the word under position 2.
        QCOMPARE(lookUp.at(0).at(0).toString(), QStringLiteral("hello"));
        QCOMPARE(tree.size(), 1);
        QCOMPARE(tree.at(0).at(0).toString(), QStringLiteral("hello"));
    }

    void ignoreAllUnmarksForTheSession()
    {
        Window win;
        win.setText(QStringLiteral("zorp cat zorp"));
        QCOMPARE(win.marked(), (QStringList{"zorp", "zorp"}));
        itemNamed(win.menuAt(1).get(), QStringLiteral("Ignore all"))->trigger();
        win.w->spellingHighlighter()->checkPendingNow();
        QVERIFY(win.marked().isEmpty());
        // Another editor tab of the session ignores it too; nothing is kept
        // beyond the session.
        Window other;
        // This window has its own provider, yet "zorp" stays unmarked while "zorpp" is marked. The
        // session ignores exactly the word chosen.
        other.setText(QStringLiteral("zorp zorpp"));
        QCOMPARE(other.marked(), QStringList{"zorpp"});
        QVERIFY(!QFileInfo::exists(win.dir + QStringLiteral("/user/personal-words.txt")));
        // Ignoring writes no file and leaves isCorrect rejecting the word, so it is not added to
        // the dictionary.
        QVERIFY(!win.provider->spellChecker().isCorrect(win.provider->language().locale(), QStringLiteral("zorp")));
    }

    void personalWordSurvivesRestart()
    {
        QString dir;
        {
            Window win;
            dir = win.dir;
            win.setText(QStringLiteral("zorblat cat"));
            QCOMPARE(win.marked(), QStringList{"zorblat"});
            itemNamed(win.menuAt(2).get(), QStringLiteral("Add to dictionary"))->trigger();
            win.w->spellingHighlighter()->checkPendingNow();
            QVERIFY(win.marked().isEmpty());
        }
        SynonymProvider restarted(nullptr, Window::options(dir));
        const QString locale = restarted.language().locale();
        QVERIFY(restarted.spellChecker().isCorrect(locale, QStringLiteral("zorblat")));
        // Only the exact word was added: a near variant is still rejected.
        QVERIFY(!restarted.spellChecker().isCorrect(locale, QStringLiteral("zorblax")));
    }

    void lockedDocumentRefuses()
    {
        Window win;
        win.setText(QStringLiteral("say helo hello"));
        win.w->setLocked(true);
        const auto misspelt = win.menuAt(5);
        QVERIFY(!itemNamed(misspelt.get(), QStringLiteral("hello")));
        QVERIFY(!synonymsOf(misspelt.get()));
        // Position 11 is inside the known "hello", so a locked document offers no synonyms even
        // for correct words.
        QVERIFY(!synonymsOf(win.menuAt(11).get()));
        // A direct replacement is refused too, returning false with the text unchanged.
        QVERIFY(!win.w->replaceWord(4, 4, QStringLiteral("hello")));
        QCOMPARE(win.e()->toPlainText(), QStringLiteral("say helo hello"));
    }

    // A screen reader reads each new item by its caption.
    void menuItemsAreNamedByTheirCaptions()
    {
        Window win;
        win.setText(QStringLiteral("say helo hello"));
        const auto menu = win.menuAt(5);
        QAccessibleInterface *access = QAccessible::queryAccessibleInterface(menu.get());
        QVERIFY(access);
        QStringList names;
        for (int i = 0; i < access->childCount(); ++i)
            names.append(access->child(i)->text(QAccessible::Name));
        for (const char *caption : {"hello", "Ignore all", "Add to dictionary", "Synonyms", "Look up in Ideaburst"})
            QVERIFY2(names.contains(QLatin1String(caption)), qPrintable(names.join(QLatin1Char('|'))));
        const auto known = win.menuAt(11);
        QMenu *synonyms = synonymsOf(known.get());
        QVERIFY(synonyms);
        QAccessibleInterface *sub = QAccessible::queryAccessibleInterface(synonyms);
        QStringList subNames;
        for (int i = 0; i < sub->childCount(); ++i)
            subNames.append(sub->child(i)->text(QAccessible::Name));
        QVERIFY2(subNames.contains(QStringLiteral("hi")) && subNames.contains(QStringLiteral("More…")),
                 qPrintable(subNames.join(QLatin1Char('|'))));
        // Found by object name, so the toggle's caption is checked independently of any menu.
        const QAction *toggle = win.w->findChild<QAction *>(QStringLiteral("checkSpellingAsYouTypeAction"));
        QVERIFY(toggle);
        QCOMPARE(toggle->text(), QStringLiteral("Check spelling as you type"));
    }

    void settingIsStored()
    {
        const QString file = testenv::makeTempDir() + QStringLiteral("/editor.ini");
        // Without a settings file, spelling as you type is on.
        QVERIFY(EditorSettings::read(file).spellingAsYouType);
        EditorSettings s;
        s.spellingAsYouType = false;
        // write returns true on success, and reading back gives the stored false.
        QVERIFY(s.write(file));
        QVERIFY(!EditorSettings::read(file).spellingAsYouType);
    }
};

QTEST_MAIN(TestSpellingAsYouType)
#include "test_spelling_as_you_type.moc"
