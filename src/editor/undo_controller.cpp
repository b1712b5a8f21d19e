#include "editor/undo_controller.h"

TRichEditUndoController::TRichEditUndoController(UndoTarget *editor) : FEditor(editor) {}

QString TRichEditUndoController::NameOf(int type)
{
    switch (type) {
    case 0: return QStringLiteral("Unknown");
    case 1: return QStringLiteral("Typing");
    case 2: return QStringLiteral("Delete");
    case 3: return QStringLiteral("Drag And Drop");
    case 4: return QStringLiteral("Cut");
    case 5: return QStringLiteral("Paste");
    case 6: return QStringLiteral("Color Change");
    default: return QStringLiteral("Action %1").arg(type);
    }
}

void TRichEditUndoController::AnalyseMessage()
{
    if (FIsLocked || !FEditor)
        return;
    const int type = FEditor->nextUndoKind();
    if (type > 1)
        AddAction(type);
    else if (type == 1 && FLastMessageID != 1)
        AddAction(type);
}

void TRichEditUndoController::AddAction(int type)
{
    if (type == 6 && FEditor && FEditor->selectionLength() == 0) {
        FLastMessageID = 6;
        return;
    }
    PushUndo(NameOf(type));
    FLastMessageID = type;
}

void TRichEditUndoController::PushUndo(const QString &name) { FActions.prepend(name); }

void TRichEditUndoController::PopUndo()
{
    if (!FActions.isEmpty())
        FActions.removeFirst();
}

bool TRichEditUndoController::CanUndo() const
{
    return FEditor && FEditor->canUndo() && !FActions.isEmpty();
}

bool TRichEditUndoController::CanRedo() const { return FEditor && FEditor->canRedo(); }

void TRichEditUndoController::Undo(int steps)
{
    Lock();
    struct Unlocker {
        TRichEditUndoController *c;
        ~Unlocker() { c->UnLock(); }
    } unlocker{this};
    while (steps > 0) {
        if (!CanUndo())
            break;
        PopUndo();
        FEditor->undo();
        --steps;
    }
}

void TRichEditUndoController::Redo()
{
    if (FEditor)
        FEditor->redo();
}

void TRichEditUndoController::Lock()
{
    FIsLocked = true;
    FLastMessageID = 0;
}

void TRichEditUndoController::UnLock() { FIsLocked = false; }
