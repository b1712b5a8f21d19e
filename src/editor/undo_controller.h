#pragma once
#include <QString>
#include <QStringList>

// What the undo bookkeeping needs of the rich-text control: the kind of
// action its next undo would reverse (0 unknown/none, 1 typing, 2 delete,
// 3 drag and drop, 4 cut, 5 paste, 6 colour change), whether it can undo or
// redo, the undo and redo themselves, and the selection length.
class UndoTarget
{
public:
    virtual ~UndoTarget() = default;
    virtual int nextUndoKind() const = 0;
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
    // change, once the change's event has returned).
    void AnalyseMessage();
    void AddAction(int type);
    void PushUndo(const QString &name);
    void PopUndo();
    bool CanUndo() const;
    bool CanRedo() const;
    void Undo(int steps);
    void Redo();
    void Lock();
    void UnLock();

    const QStringList &Actions() const { return m_actions; }
    int LastMessageID() const { return m_lastMessageId; }
    bool IsLocked() const { return m_locked; }

    // "Typing", "Delete", ...; kinds the table does not name are recorded as
    // "Action <n>".
    static QString NameOf(int type);

private:
    QStringList m_actions;
    UndoTarget *m_editor;
    bool m_locked = false;
    int m_lastMessageId = 0;
};
