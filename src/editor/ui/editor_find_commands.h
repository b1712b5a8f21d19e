#pragma once
#include <QObject>

class EditorControl;
class EditorWindow;
class FindReplaceDialog;
class QAction;

// Find and Replace of an editor window: the two commands and their modeless
// dialogs, made at first use.  Every search runs forward from the end of the
// selection to the end of the text; there is no wrap-around.
class EditorFindCommands : public QObject
{
    Q_OBJECT
public:
    explicit EditorFindCommands(EditorWindow &window);

    QAction *findAction() const { return m_find; }
    QAction *replaceAction() const { return m_replace; }
    void refresh();

private:
    void showDialog(FindReplaceDialog *&dialog, bool withReplace);
    void replaceMatches();

    EditorWindow &m_window;
    EditorControl *m_editor;
    QAction *m_find = nullptr, *m_replace = nullptr;
    FindReplaceDialog *m_findDialog = nullptr;    // built by the find command
    FindReplaceDialog *m_replaceDialog = nullptr; // built by the replace command
};
