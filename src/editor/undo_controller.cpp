#include "editor/undo_controller.h"

UndoController::UndoController(UndoTarget *editor) : m_editor(editor) {}

QString UndoController::NameOf(int type)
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

void UndoController::AnalyseMessage()
{
    if (m_locked || !m_editor)
        return;
    const int type = m_editor->nextUndoKind();
    if (type > 1)
        AddAction(type);
    else if (type == 1 && m_lastMessageId != 1)
        AddAction(type);
}

void UndoController::AddAction(int type)
{
    if (type == 6 && m_editor && m_editor->selectionLength() == 0) {
        m_lastMessageId = 6;
        return;
    }
    PushUndo(NameOf(type));
    m_lastMessageId = type;
}

void UndoController::PushUndo(const QString &name) { m_actions.prepend(name); }

void UndoController::PopUndo()
{
    if (!m_actions.isEmpty())
        m_actions.removeFirst();
}

bool UndoController::CanUndo() const
{
    return m_editor && m_editor->canUndo() && !m_actions.isEmpty();
}

bool UndoController::CanRedo() const { return m_editor && m_editor->canRedo(); }

void UndoController::Undo(int steps)
{
    Lock();
    struct Unlocker {
        UndoController *c;
        ~Unlocker() { c->UnLock(); }
    } unlocker{this};
    while (steps > 0) {
        if (!CanUndo())
            break;
        PopUndo();
        m_editor->undo();
        --steps;
    }
}

void UndoController::Redo()
{
    if (m_editor)
        m_editor->redo();
}

void UndoController::Lock()
{
    m_locked = true;
    m_lastMessageId = 0;
}

void UndoController::UnLock() { m_locked = false; }
