/*
 * Keeps a newest-first list of names for undoable edits beside an UndoTarget's own history.
 * recordLastChange, run after each change, adds one name per new kind. undo pops one name per
 * control undo while locked, so the undos themselves are not recorded.
 */
#include "editor/undo_controller.h"

UndoController::UndoController(UndoTarget *editor) : m_editor(editor) {}

QString UndoController::nameOf(UndoKind kind)
{
    switch (kind) {
    case UndoKind::Unknown: return QStringLiteral("Unknown");
    case UndoKind::Typing: return QStringLiteral("Typing");
    case UndoKind::Delete: return QStringLiteral("Delete");
    case UndoKind::DragDrop: return QStringLiteral("Drag And Drop");
    case UndoKind::Cut: return QStringLiteral("Cut");
    case UndoKind::Paste: return QStringLiteral("Paste");
    case UndoKind::ColorChange: return QStringLiteral("Color Change");
    }
    return QStringLiteral("Action %1").arg(int(kind));
}

void UndoController::recordLastChange()
{
    if (m_locked || !m_editor)
        return;
    const UndoKind kind = m_editor->nextUndoKind();
    if (kind == UndoKind::Unknown)
        return;
    // A Typing edit right after another Typing edit adds no entry, so a run of keystrokes stays
    // one name.
    if (kind != UndoKind::Typing || m_lastKind != UndoKind::Typing)
        addAction(kind);
}

void UndoController::addAction(UndoKind kind)
{
    // A colour change with no selection adds no name, but still becomes the last kind.
    if (kind == UndoKind::ColorChange && m_editor && m_editor->selectionLength() == 0) {
        m_lastKind = kind;
        return;
    }
    pushUndo(nameOf(kind));
    m_lastKind = kind;
}

void UndoController::pushUndo(const QString &name) { m_actions.prepend(name); }

void UndoController::popUndo()
{
    if (!m_actions.isEmpty())
        m_actions.removeFirst();
}

bool UndoController::canUndo() const
{
    return m_editor && m_editor->canUndo() && !m_actions.isEmpty();
}

bool UndoController::canRedo() const { return m_editor && m_editor->canRedo(); }

void UndoController::undo(int steps)
{
    lock();
    // Releases the lock on every exit, including the early break.
    struct Unlocker {
        UndoController *c;
        ~Unlocker() { c->unlock(); }
    } unlocker{this};
    // Stops early: asking for 3 steps with 2 names left pops 2.
    while (steps > 0) {
        if (!canUndo())
            break;
        popUndo();
        m_editor->undo();
        --steps;
    }
}

void UndoController::redo()
{
    if (m_editor)
        m_editor->redo();
}

void UndoController::lock()
{
    m_locked = true;
    // Resetting the last kind makes typing after an undo start a new entry.
    m_lastKind = UndoKind::Unknown;
}

void UndoController::unlock() { m_locked = false; }
