#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "base/program_paths.h"
#include "base/result.h"

class EditorControl;
class EditorWindow;
class QAction;
class QMimeData;

// What goes into an editor window's document besides typing: the date, a
// picture file, and the files and text dropped on the document (with the
// drag effect the keys and the drag's source decide).
class EditorInsertCommands : public QObject
{
    Q_OBJECT
public:
    EditorInsertCommands(EditorWindow &window, const ProgramPaths &paths);

    QAction *addDateAction() const { return m_addDate; }
    QAction *insertPictureAction() const { return m_insertPicture; }

    // Handles dropped files as a drop on the document does: one RTF or text
    // file opens, pictures go in at the caret.
    void dropFiles(const QStringList &files);
    // Loads a picture file and places it at the caret, replacing the
    // selection; the clipboard is not touched.  Fails with the reader's
    // reason, or when the document is protected.
    Result<void> insertPictureFile(const QString &path);

    void setPictureFileHook(std::function<QString()> hook) { m_pictureFileHook = std::move(hook); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addDate();
    void insertPicture();
    // One picture in at the caret under the busy cursor; a failure is
    // reported with the picture's name and the reason.
    void insertPictureReporting(const QString &path);
    // Called by the control at a drop; true when the window took the data
    // (the control then imports nothing itself).
    bool acceptsDropData(const QMimeData *data);

    EditorWindow &m_window;
    EditorControl *m_editor;
    ProgramPaths m_paths;
    bool m_dragStartedHere = false;
    bool m_forwardingDrag = false; // set while a drag event with our effect is handed to the control
    QAction *m_addDate = nullptr, *m_insertPicture = nullptr;
    std::function<QString()> m_pictureFileHook;
};
