// The editor's context menu: the Opposites list beside Synonyms puts an
// opposite in the word's place (one undo step), and "Define “word”" asks for
// the word's definition.
#include "editor/ui/editor_control.h"
#include "editor/ui/editor_window.h"
#include "support/editor_window_fixture.h"
#include "support/test_env.h"
#include "thesaurus/synonym_provider.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Made before the window and gone after it.
struct ProviderHolder
{
    // Owns the thesaurus provider that the window gets only as a raw pointer. ProviderHolder is
    // listed before EditorWindowFixture, so this member is built before the window and destroyed
    // after it, and the pointer stays valid for the window's whole life.
    std::unique_ptr<SynonymProvider> provider;
};

// An editor whose thesaurus (tests/data/thesaurus) files "good" with the
// antonyms "bad" and "Bad".
struct Window : ProviderHolder, testenv::EditorWindowFixture
{
    // The beforeShow callback runs while the fixture base is being built. The ProviderHolder base
    // is already complete by then, so the callback can assign provider and hand it to the window
    // before the window is first shown.
    Window()
        : EditorWindowFixture(Options{.beforeShow = [this](EditorWindow &editorWindow) {
              WordSourceOptions o;
              o.thesaurusFolders = {testenv::dataDir() + QStringLiteral("/thesaurus")};
              // The user thesaurus folder is the same test folder, so the provider reads all its
              // entries from one place.
              o.userThesaurusFolder = o.thesaurusFolders.first();
              provider = std::make_unique<SynonymProvider>(nullptr, o);
              editorWindow.setSpellChecker(provider.get());
          }})
    {
    }
    // Builds a fresh menu that already holds one ordinary entry, so the word items are added after
    // existing actions, as in a real context menu. The window then adds the items for the word at
    // the given character offset. For example, offset 3 in "a good day" lies inside "good"
    // (offsets 2 to 5).
    std::unique_ptr<QMenu> menuAt(int position) const
    {
        auto menu = std::make_unique<QMenu>();
        menu->addAction(QStringLiteral("Copy"));
        w->addWordItems(menu.get(), position);
        return menu;
    }
};

// Returns the first action whose caption matches exactly, or nullptr when no caption matches.
QAction *itemNamed(const QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// Leaves separators out, so a comparison sees only the captions a user reads, and an index into
// the result means "the next visible item".
QStringList captions(const QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            out << a->text();
    return out;
}

} // namespace

// Each slot builds its own Window, so no thesaurus, hook or menu state carries over from one test
// to the next.
class TestEditorOpposites : public QObject
{
    Q_OBJECT
private slots:
    // Beside Synonyms, from the thesaurus's antonyms, each once.
    void listedBesideSynonyms()
    {
        Window win;
        win.setText(QStringLiteral("a good day"));
        const auto menu = win.menuAt(3);
        const QStringList items = captions(menu.get());
        // Separators are already removed here, so synonyms + 1 is the visible item right after
        // Synonyms, whatever separators the menu puts between them.
        const qsizetype synonyms = items.indexOf(QStringLiteral("Synonyms"));
        QVERIFY2(synonyms >= 0, qPrintable(items.join('|')));
        QCOMPARE(items.value(synonyms + 1), QStringLiteral("Opposites"));
        QMenu *opposites = itemNamed(menu.get(), QStringLiteral("Opposites"))->menu();
        QVERIFY(opposites);
        QCOMPARE(opposites->objectName(), QStringLiteral("oppositesMenu"));
        // The thesaurus lists both "bad" and "Bad", yet only one entry is expected, so antonyms
        // that differ only in letter case are shown once.
        QCOMPARE(captions(opposites), QStringList{"bad"});
    }

    // The word's letter case and format stay; undo brings the word back.
    void choosingOneReplacesTheWord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("replaced");
        // Offset 4 in "a good day" is inside "good", and only that word changes.
        QTest::newRow("lower case") << "a good day" << 4 << "a bad day";
        // The thesaurus gives lower-case "bad", but the capitals of "GOOD" carry over, so the
        // result is "BAD".
        QTest::newRow("capitals") << "GOOD day" << 1 << "BAD day";
        // Offset 7 is the very end of "so good" (length 7), just after the last letter, and the
        // word before the caret is still found.
        QTest::newRow("at its end") << "so good" << 7 << "so bad";
    }
    void choosingOneReplacesTheWord()
    {
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(QString, replaced);
        Window win;
        win.setText(text);
        const auto menu = win.menuAt(position);
        QMenu *opposites = itemNamed(menu.get(), QStringLiteral("Opposites"))->menu();
        QVERIFY(opposites);
        // The first entry is "bad", the only opposite the thesaurus gives for "good".
        QAction *bad = opposites->actions().value(0);
        QVERIFY(bad);
        bad->trigger();
        QCOMPARE(win.e()->toPlainText(), replaced);
        // Pending events are processed first, as the undo tests do after every change, so the
        // replacement is recorded before undoStep is called.
        testenv::EditorWindowFixture::settle();
        win.w->undoStep();
        // A single undoStep restores the whole original text, so the replacement counts as one
        // undo step and not as a deletion followed by an insertion.
        QCOMPARE(win.e()->toPlainText(), text);
    }

    // The opposites the window is given come first (the main window adds
    // WordNet's); none: a disabled line says so.
    void givenSourceAndNone()
    {
        Window win;
        // The source gives three opposites for "hot" and none for any other word. "Cold" differs
        // from "cold" only in case, so only two entries are expected.
        win.w->setOppositesSource([](const QString &word) {
            return word == QLatin1String("hot") ? QStringList{"cold", "cool", "Cold"} : QStringList{};
        });
        win.setText(QStringLiteral("hot tea"));
        auto menu = win.menuAt(1);
        QCOMPARE(captions(itemNamed(menu.get(), QStringLiteral("Opposites"))->menu()), (QStringList{"cold", "cool"}));
        // Offset 5 is inside "tea", for which neither the given source nor the test thesaurus
        // offers anything.
        menu = win.menuAt(5);
        QMenu *none = itemNamed(menu.get(), QStringLiteral("Opposites"))->menu();
        QCOMPARE(captions(none), QStringList{"(No opposites)"});
        // The placeholder line only informs the user, so it must be disabled and cannot be chosen
        // as a replacement.
        QVERIFY(!none->actions().first()->isEnabled());
    }

    void lockedDocumentHasNone()
    {
        Window win;
        win.setText(QStringLiteral("a good day"));
        win.w->setLocked(true);
        // When the document is locked, the Opposites submenu is left out entirely instead of being
        // shown disabled.
        QVERIFY(!itemNamed(win.menuAt(3).get(), QStringLiteral("Opposites")));
    }

    void defineItemAsksForTheWord()
    {
        Window win;
        win.setText(QStringLiteral("a good day"));
        // Offset 8 lies inside "day" (offsets 7 to 9), so the Define item names that word.
        const auto menu = win.menuAt(8);
        // The caption puts the word between typographic opening and closing quotes, and the match
        // is exact.
        QAction *define = itemNamed(menu.get(), QStringLiteral("Define \u201cday\u201d"));
        QVERIFY2(define, qPrintable(captions(menu.get()).join('|')));
        // Listens for definitionRequested. Its first argument is the word, checked after the
        // trigger.
        QSignalSpy asked(win.w.get(), &EditorWindow::definitionRequested);
        define->trigger();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().first().toString(), QStringLiteral("day"));
    }
};

QTEST_MAIN(TestEditorOpposites)
#include "test_editor_opposites.moc"
