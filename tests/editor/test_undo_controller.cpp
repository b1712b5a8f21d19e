/*
 * Checks UndoController, which keeps a named list of the undo steps of an UndoTarget and lets undo
 * and redo drive that target. FakeEditor plays the target as two stacks of action kinds. Typing
 * merges into the typing below it, and an undo breaks that merge. Each test acts on the editor,
 * then calls recordLastChange so the controller can inspect the new top step. The tests then
 * compare the controller's names, newest first, and its own canUndo.
 */
#include "editor/undo_controller.h"

#include <QtTest>
#include <vector>

namespace {
// A stand-in for the rich-text control: a history of action kinds, where
// consecutive typing merges into one step as the real control does.
class FakeEditor : public UndoTarget
{
public:
    std::vector<UndoKind> history; // top = back
    std::vector<UndoKind> redoStack;
    int selection = 0;

    void act(UndoKind kind)
    {
        redoStack.clear();
        // Typing is pushed only when the top is not typing, or when an undo broke the merge. Any
        // action clears that break afterwards.
        if (!(kind == UndoKind::Typing && !history.empty() && history.back() == UndoKind::Typing && !mergeBroken))
            history.push_back(kind);
        mergeBroken = false;
    }
    // Unknown stands in for an empty history.
    UndoKind nextUndoKind() const override { return history.empty() ? UndoKind::Unknown : history.back(); }
    bool canUndo() const override { return !history.empty(); }
    bool canRedo() const override { return !redoStack.empty(); }
    // History must be non-empty here and the redo stack non-empty in redo; the fake checks
    // neither. Setting mergeBroken makes the next typing a separate step.
    void undo() override
    {
        redoStack.push_back(history.back());
        history.pop_back();
        mergeBroken = true;
    }
    void redo() override
    {
        history.push_back(redoStack.back());
        redoStack.pop_back();
    }
    int selectionLength() const override { return selection; }
    bool mergeBroken = false;
};
} // namespace

class TestUndoController : public QObject
{
    Q_OBJECT
private slots:
    // Each step: 't' typing, 'd' delete, 'p' paste, 'x' cut, 'c' colour
    // change with a selection, 'C' colour change without one, 'u' undo(1),
    // 'r' redo.  After every step the change is analysed, as the window does
    // once the change's own event has returned.
    void sequences_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("undoEnabled");

        // Three typed letters merge into one editor step and one name.
        QTest::newRow("three letters make one typing") << "ttt" << QStringList{"Typing"} << true;
        QTest::newRow("undo of the only typing disables undo") << "tttu" << QStringList{} << false;
        QTest::newRow("typing then paste") << "ttp" << QStringList{"Paste", "Typing"} << true;
        // After the paste is undone, the typing now on top is named again, so Typing appears
        // twice.
        QTest::newRow("undo paste records typing again")
            << "ttpu" << QStringList{"Typing", "Typing"} << true;
        QTest::newRow("delete is never merged") << "ddd" << QStringList{"Delete", "Delete", "Delete"} << true;
        QTest::newRow("cut and paste") << "xp" << QStringList{"Paste", "Cut"} << true;
        QTest::newRow("colour change with a selection") << "tc" << QStringList{"Color Change", "Typing"} << true;
        // A colour change without a selection gets no name, but it still splits the editor's
        // typing, so each typing run is named.
        QTest::newRow("colour change without selection then typing")
            << "tCt" << QStringList{"Typing", "Typing"} << true;
        // Redo re-adds the delete that undo removed from the list.
        QTest::newRow("redo leaves the list, its change is analysed")
            << "dur" << QStringList{"Delete"} << true;
    }
    void sequences()
    {
        QFETCH(QString, steps);
        QFETCH(QStringList, expected);
        QFETCH(bool, undoEnabled);

        FakeEditor editor;
        UndoController controller(&editor);
        for (QChar s : steps) {
            switch (s.unicode()) {
            case 't': editor.act(UndoKind::Typing); break;
            case 'd': editor.act(UndoKind::Delete); break;
            case 'x': editor.act(UndoKind::Cut); break;
            case 'p': editor.act(UndoKind::Paste); break;
            // The selection is set before acting, so the controller sees it when it analyses the
            // colour change.
            case 'c': editor.selection = 3; editor.act(UndoKind::ColorChange); break;
            case 'C': editor.selection = 0; editor.act(UndoKind::ColorChange); break;
            case 'u': controller.undo(1); break;
            case 'r': controller.redo(); break;
            }
            // Analysis runs after every step, including undo and redo.
            controller.recordLastChange();
        }
        QCOMPARE(controller.actions(), expected);
        QCOMPARE(controller.canUndo(), undoEnabled);
    }

    void undoDisabledWhileListEmpty()
    {
        FakeEditor editor;
        editor.act(UndoKind::Unknown); // formatting: the control can undo, nothing is recorded
        UndoController controller(&editor);
        controller.recordLastChange();
        QVERIFY(editor.canUndo());
        QVERIFY(controller.actions().isEmpty());
        // The controller's canUndo follows its own list, not the editor, which can still undo
        // here.
        QVERIFY(!controller.canUndo());
    }

    void lockSkipsAnalysisAndResetsTyping()
    {
        FakeEditor editor;
        UndoController controller(&editor);
        editor.act(UndoKind::Typing);
        controller.recordLastChange();
        // While locked, the delete is not named, and the remembered kind goes back to Unknown, so
        // later typing cannot merge with earlier typing.
        controller.lock();
        editor.act(UndoKind::Delete);
        controller.recordLastChange();
        QCOMPARE(controller.actions(), QStringList{"Typing"});
        QCOMPARE(controller.lastKind(), UndoKind::Unknown);
        controller.unlock();
        controller.undo(0); // only locks and unlocks
        // undo(0) must leave the controller unlocked with the list unchanged.
        QVERIFY(!controller.isLocked());
        QCOMPARE(controller.actions(), QStringList{"Typing"});
    }

    void unnamedKindIsRecorded()
    {
        FakeEditor editor;
        UndoController controller(&editor);
        // Kind 9 has no name, so the list shows it as Action 9.
        editor.act(UndoKind(9));
        controller.recordLastChange();
        QCOMPARE(controller.actions(), QStringList{"Action 9"});
    }
};

// Runs with a core application only, since no widgets are needed.
QTEST_GUILESS_MAIN(TestUndoController)
#include "test_undo_controller.moc"
