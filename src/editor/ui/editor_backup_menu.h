#pragma once
#include <QObject>

class EditorDocument;
class EditorWindow;
class QAction;
class QMenu;

// The Backup list of an editor window: how often the document is backed
// up.  The timer and the writing belong to the document; a due backup is
// written here and a failure told.
class EditorBackupMenu : public QObject
{
    Q_OBJECT
public:
    EditorBackupMenu(EditorWindow &window, EditorDocument *document);

    QMenu *list() const { return m_list; }
    QAction *listAction() const;
    // The schedule entries (at the first show), the stored one checked and
    // in force.
    void populate(int scheduleIndex);
    int scheduleIndex() const;
    // One backup now, as a tick of the schedule takes it; a failure is reported.
    void writeBackup();

private:
    EditorWindow &m_window;
    EditorDocument *m_document;
    QMenu *m_list = nullptr;
};
