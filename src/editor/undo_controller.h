#pragma once
#include <QString>
#include <QStringList>

// What kind of edit an undo step would reverse.  Unknown also stands for
// "nothing to undo" and for edits that are not recorded (formatting).
enum class UndoKind {
    Unknown = 0,
    Typing = 1,
    Delete = 2,
    DragDrop = 3,
    Cut = 4,
    Paste = 5,
    ColorChange = 6,
};

// What the undo bookkeeping needs of the rich-text control: the kind of
// action its next undo would reverse, whether it can undo or redo, the undo
// and redo themselves, and the selection length.
class UndoTarget
{
public:
    virtual ~UndoTarget() = default;
    virtual UndoKind nextUndoKind() const = 0;
    virtual bool canUndo() const = 0;
    virtual bool canRedo() const = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
    virtual int selectionLength() const = 0;
};

// Keeps, beside the control's own history, a list of names of the undoable
// actions, newest first.  Undo is offered only while the control can undo
// and the list is not empty.
class UndoController
{
public:
    explicit UndoController(UndoTarget *editor);

    // Looks at the control's next undo kind and records it (run after every
    // change, once the change's event has returned).  Consecutive typing is
    // one entry.
    void recordLastChange();
    void addAction(UndoKind kind);
    void pushUndo(const QString &name);
    void popUndo();
    bool canUndo() const;
    bool canRedo() const;
    void undo(int steps);
    void redo();
    void lock();
    void unlock();

    const QStringList &actions() const { return m_actions; }
    // The kind seen last (Unknown after a lock).
    UndoKind lastKind() const { return m_lastKind; }
    bool isLocked() const { return m_locked; }

    // "Typing", "Delete", ...; kinds the table does not name are recorded as
    // "Action <n>".
    static QString nameOf(UndoKind kind);

private:
    QStringList m_actions;
    UndoTarget *m_editor;
    bool m_locked = false;
    UndoKind m_lastKind = UndoKind::Unknown;
};
