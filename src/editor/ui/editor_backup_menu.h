#pragma once
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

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
    EditorBackupMenu(EditorWindow &window, EditorDocument *document, const QString &folder);

    QMenu *list() const { return m_list; }
    QAction *listAction() const;
    // "Open backups folder", beside the list in the File menu (the list
    // itself holds the schedule alone).
    QAction *openFolderAction() const { return m_openFolder; }
    // The schedule entries (at the first show), the stored one checked and
    // in force.
    void populate(int scheduleIndex);
    int scheduleIndex() const;
    // One backup now, as a tick of the schedule takes it; a failure is reported.
    void writeBackup();
    // "Open backups folder": the folder (made when missing) in the desktop's
    // file manager; `opener` stands in for the desktop (tests).
    void openFolder();
    void setFolderOpener(std::function<bool(const QUrl &)> opener) { m_opener = std::move(opener); }

private:
    EditorWindow &m_window;
    EditorDocument *m_document;
    QMenu *m_list = nullptr;
    QAction *m_openFolder = nullptr;
    QString m_folder;
    std::function<bool(const QUrl &)> m_opener;
};
