#pragma once
#include "base/program_paths.h"
#include "editor/ui/editor_window.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class EditorControl;
class QAction;
class QMenu;
class QToolButton;

namespace testenv {

// A shown editor window with program and user folders of its own in a fresh
// temporary folder.
struct EditorWindowFixture
{
    struct Options
    {
        QByteArray editorSettings = {}; // written to the editor settings file first, when not empty
        bool openStartDocument = false; // see EditorWindow
        int width = 0;                  // 0: the window's own size
        int height = 500;               // with width
        std::function<void(EditorWindow &)> beforeShow = {}; // e.g. the spell checker
    };

    EditorWindowFixture();
    explicit EditorWindowFixture(const Options &options);
    // A window of the given folders (which the test has prepared).
    EditorWindowFixture(const ProgramPaths &givenPaths, const Options &options);
    ~EditorWindowFixture();

    QString dir; // the temporary folder; empty with given folders
    std::unique_ptr<ProgramPaths> paths;
    std::unique_ptr<EditorWindow> w;

    EditorControl *e() const { return w->editor(); }
    QAction *action(const char *name) const;
    QMenu *list(const char *name) const;
    QToolButton *button(const char *name) const;
    // Index of the checked entry of a check list (zoomList, lineSpacingList,
    // backupList), -1 when none; separators do not count.
    int checkedIndex(const char *listName) const;
    // The entry of a list with this caption, or null.
    QAction *entry(const char *listName, const QString &caption) const;
    // Replaces the text and lets the change notifications run.
    void setText(const QString &text) const;
    // Lets queued work (the undo bookkeeping, refreshes) run.
    static void settle();

private:
    void create(const ProgramPaths &givenPaths, const Options &options);
};

} // namespace testenv
