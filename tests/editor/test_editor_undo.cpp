// The undo list of the editor window, followed end to end: typing, paste,
// Delete, colour changes, Undo and Redo through the window's commands, and
// the enabled state of Undo and Redo.
#include "base/program_paths.h"
#include "editor/ui/editor_control.h"
#include "editor/ui/editor_window.h"
#include "editor/undo_controller.h"
#include "support/editor_window_fixture.h"
#include "support/test_env.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>

#include <memory>

namespace {

// A window that is active and focused on the editor, so key clicks and shortcuts reach the editor
// as they would for a user.
struct Window : testenv::EditorWindowFixture
{
    Window()
    {
        // Activation is needed for the window's shortcuts to reach the editor. Settling afterwards
        // makes each test start with an empty undo list.
        QApplication::setActiveWindow(w.get());
        e()->setFocus();
        settle();
    }
    // The window's undo list, newest entry first. For example, typing then pasting gives {"Paste",
    // "Typing"}.
    QStringList list() const { return w->undoController()->actions(); }
    // Reads the state of the window's commands, not of the editor control, because the two can
    // differ (see undoDisabledWhileListEmptyThoughControlCanUndo).
    bool undoEnabled() const { return action("undoAction")->isEnabled(); }
    bool redoEnabled() const { return action("redoAction")->isEnabled(); }
    // Settles after the command so the list already reflects the analysis that follows the change.
    void trigger(const char *name) const
    {
        action(name)->trigger();
        settle();
    }
    // Each call is one run of key clicks followed by a settle, so the typing is analysed before
    // the test looks at the list.
    void type(const QString &text) const
    {
        QTest::keyClicks(e(), text);
        settle();
    }
};

} // namespace

class TestEditorUndo : public QObject
{
    Q_OBJECT
private slots:
    void undoDisabledAtStart();
    void typingIsOneEntryAndUndoEmptiesIt();
    void typingThenPaste();
    void deleteThreeTimes();
    void colourChange();
    void redoLeavesTheList();
    void undoDisabledWhileListEmptyThoughControlCanUndo();
    void typingAfterPasteOrDropIsItsOwnStep_data();
    void typingAfterPasteOrDropIsItsOwnStep();
    void everyUndoRouteFollowsTheList();
};

// A fresh window has nothing to undo or redo.
void TestEditorUndo::undoDisabledAtStart()
{
    Window win;
    QVERIFY(win.list().isEmpty());
    QVERIFY(!win.undoEnabled());
    QVERIFY(!win.redoEnabled());
}

void TestEditorUndo::typingIsOneEntryAndUndoEmptiesIt()
{
    Window win;
    win.type(QStringLiteral("abc"));
    // Three letters typed in one run give one "Typing" entry, not three.
    QCOMPARE(win.list(), QStringList{"Typing"});
    QVERIFY(win.undoEnabled());
    win.trigger("undoAction");
    QCOMPARE(win.e()->toPlainText(), QString());
    QVERIFY(win.list().isEmpty());
    QVERIFY(!win.undoEnabled());
    // After Undo the list is empty and Undo is disabled, while Redo becomes available.
    QVERIFY(win.redoEnabled());
}

void TestEditorUndo::typingThenPaste()
{
    Window win;
    win.type(QStringLiteral("ab"));
    QApplication::clipboard()->setText(QStringLiteral("XY"));
    // Settling lets the window react to the new clipboard content before Paste is triggered.
    win.settle();
    win.trigger("pasteAction");
    QCOMPARE(win.e()->toPlainText(), QStringLiteral("abXY"));
    // The newest entry comes first: the paste sits on top of the typing.
    QCOMPARE(win.list(), (QStringList{"Paste", "Typing"}));
    win.trigger("undoAction");
    QCOMPARE(win.e()->toPlainText(), QStringLiteral("ab"));
    // the analysis after the undo finds the typing on top again
    QCOMPARE(win.list(), (QStringList{"Typing", "Typing"}));
    // The list still holds entries after the paste is undone, so Undo stays enabled.
    QVERIFY(win.undoEnabled());
}

void TestEditorUndo::deleteThreeTimes()
{
    Window win;
    win.type(QStringLiteral("abcdef"));
    win.e()->moveCursor(QTextCursor::Start);
    win.settle();
    // The list as it stands after the typing is saved, so the final comparison checks only what
    // the three Delete presses add.
    const QStringList before = win.list();
    // Settling after each key press records each Delete as its own entry instead of merging them.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(win.e(), Qt::Key_Delete);
        win.settle();
    }
    QCOMPARE(win.e()->toPlainText(), QStringLiteral("def"));
    // Three separate Delete entries sit on top of whatever was there before. From "abcdef" with
    // the caret at the start, they remove "abc".
    QCOMPARE(win.list(), QStringList({"Delete", "Delete", "Delete"}) + before);
}

void TestEditorUndo::colourChange()
{
    Window win;
    win.type(QStringLiteral("red"));
    // The hook replaces the colour dialog and answers red whatever colour it is offered.
    win.w->setColorHook([](const QColor &) -> std::optional<QColor> { return QColor(Qt::red); });
    // nothing selected: nothing to record
    win.trigger("fontColorAction");
    QCOMPARE(win.list(), QStringList{"Typing"});
    // typing after it is a new entry
    win.type(QStringLiteral("x"));
    // Two entries: the first typing run and the new one, because the colour command in between
    // separates them even though it recorded nothing.
    QCOMPARE(win.list().size(), 2);
    QCOMPARE(win.list().constFirst(), QStringLiteral("Typing"));
    // with a selection the colour change is recorded
    win.e()->selectAll();
    win.settle();
    win.trigger("fontColorAction");
    QCOMPARE(win.list().constFirst(), QStringLiteral("Color Change"));
    win.trigger("undoAction");
    // Reads the colour of the first text fragment after the undo and expects it to differ from the
    // red just applied.
    QVERIFY(win.e()->document()->begin().begin().fragment().charFormat().foreground().color() != QColor(Qt::red));
    QCOMPARE(win.list().constFirst(), QStringLiteral("Typing"));
}

void TestEditorUndo::redoLeavesTheList()
{
    Window win;
    win.type(QStringLiteral("one"));
    win.trigger("undoAction");
    QVERIFY(win.list().isEmpty());
    QVERIFY(win.redoEnabled());
    // The controller is kept so its list can be read directly, without the settle that the trigger
    // helper adds.
    const UndoController *c = win.w->undoController();
    // Triggered without the helper so the list can be checked before the analysis that follows the
    // redo has run.
    win.action("redoAction")->trigger();
    // Redo itself leaves the list alone...
    QVERIFY(c->actions().isEmpty());
    QCOMPARE(win.e()->toPlainText(), QStringLiteral("one"));
    // ...the change it caused is analysed afterwards like any other
    win.settle();
    QCOMPARE(win.list(), QStringList{"Typing"});
    QVERIFY(win.undoEnabled());
    QVERIFY(!win.redoEnabled());
}

void TestEditorUndo::undoDisabledWhileListEmptyThoughControlCanUndo()
{
    Window win;
    win.e()->setPlainText(QStringLiteral("plain"));
    win.settle();
    // The undo history is cleared, so the bold change made next is the control's only undo step.
    win.e()->clearUndoHistory();
    win.e()->selectAll();
    win.settle();
    win.trigger("boldAction"); // a formatting step the list does not name
    QVERIFY(win.e()->canUndo());
    QVERIFY(win.list().isEmpty());
    QVERIFY(!win.undoEnabled());
    win.action("undoAction")->trigger(); // even when called, nothing is undone
    win.settle();
    // The text is still bold, so the disabled command really did nothing.
    QVERIFY(win.e()->selStyle().testFlag(CharStyle::Bold));
}

void TestEditorUndo::typingAfterPasteOrDropIsItsOwnStep_data()
{
    QTest::addColumn<bool>("drop");
    QTest::addColumn<QString>("kind");
    // Each row gives whether the text arrives by a drop or a paste, and the name its list entry
    // must carry.
    QTest::newRow("paste") << false << QStringLiteral("Paste");
    QTest::newRow("drop") << true << QStringLiteral("Drag And Drop");
}

void TestEditorUndo::typingAfterPasteOrDropIsItsOwnStep()
{
    QFETCH(bool, drop);
    QFETCH(QString, kind);
    Window win;
    win.type(QStringLiteral("abc"));
    // A drop is simulated with the enter, move and drop events a real drag would send, in that
    // order and at one point.
    if (drop) {
        QMimeData dropped;
        dropped.setText(QStringLiteral("xyz"));
        // The drop point is the centre of the caret, which stands after "abc", so the dropped text
        // is appended there.
        const QPoint at = win.e()->cursorRect(win.e()->textCursor()).center();
        QDragEnterEvent enter(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(win.e()->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(win.e()->viewport(), &move);
        QDropEvent dropEvent(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(win.e()->viewport(), &dropEvent);
        // The caret is moved to the end so the typing that follows goes after the dropped text.
        win.e()->moveCursor(QTextCursor::End);
        win.settle();
    } else {
        QApplication::clipboard()->setText(QStringLiteral("xyz"));
        win.settle();
        win.trigger("pasteAction");
    }
    QCOMPARE(win.e()->toPlainText(), QStringLiteral("abcxyz"));
    win.type(QStringLiteral("def"));
    // Newest first: the second typing, then the drop or paste, then the first typing. Neither
    // typing run is merged with the inserted text.
    QCOMPARE(win.list(), (QStringList{"Typing", kind, "Typing"}));
    // Each undo takes back exactly one entry: first "def", then the inserted "xyz".
    win.trigger("undoAction");
    QCOMPARE(win.e()->toPlainText(), QStringLiteral("abcxyz"));
    win.trigger("undoAction");
    QCOMPARE(win.e()->toPlainText(), QStringLiteral("abc"));
}

void TestEditorUndo::everyUndoRouteFollowsTheList()
{
    // A formatting step the list does not name: the control could undo it,
    // the window's Undo is disabled, and no other way undoes it either.
    Window win;
    win.e()->setPlainText(QStringLiteral("plain"));
    win.settle();
    win.e()->clearUndoHistory();
    win.e()->selectAll();
    win.settle();
    win.trigger("boldAction");
    QVERIFY(win.e()->canUndo());
    QVERIFY(!win.undoEnabled());

    // Ctrl+Z in the control does not bypass the window: the unnamed bold step stays.
    QTest::keyClick(win.e(), Qt::Key_Z, Qt::ControlModifier);
    win.settle();
    QVERIFY(win.e()->selStyle().testFlag(CharStyle::Bold));

    // Opens the control's own context menu, as the keyboard's menu key would, at a point inside
    // the viewport.
    QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(5, 5), win.e()->viewport()->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(win.e()->viewport(), &menuEvent);
    QMenu *menu = nullptr;
    // The menu is still shown when the event returns, so it is found among the visible top-level
    // menus.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<QMenu *>(top); m && m->isVisible())
            menu = m;
    QVERIFY(menu);
    QAction *menuUndo = nullptr;
    for (QAction *a : menu->actions())
        if (a->objectName() == QLatin1String("edit-undo"))
            menuUndo = a;
    QVERIFY(menuUndo);
    QVERIFY(!menuUndo->isEnabled());
    menuUndo->trigger();
    // Closing the menu before settling keeps it from lingering into the rest of the test.
    menu->close();
    win.settle();
    QVERIFY(win.e()->selStyle().testFlag(CharStyle::Bold));

    // Once typing is on the list, the key and the menu undo it through the window.
    win.e()->moveCursor(QTextCursor::End);
    win.type(QStringLiteral("!"));
    QVERIFY(win.undoEnabled());
    // Ctrl+Z now undoes the "!" typing. The bold step below it stays unnamed, so the list is empty
    // again and Undo is disabled.
    QTest::keyClick(win.e(), Qt::Key_Z, Qt::ControlModifier);
    win.settle();
    QCOMPARE(win.e()->toPlainText(), QStringLiteral("plain"));
    QVERIFY(!win.undoEnabled());
}

QTEST_MAIN(TestEditorUndo)
#include "test_editor_undo.moc"
