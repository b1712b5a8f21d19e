#pragma once
#include <QList>
#include <QObject>

#include "base/program_paths.h"

class CrashJournal;
class EditorWindow;
namespace crashjournal {
struct Found;
}
class QPushButton;
class QTabWidget;
class QWidget;

// The text processor of the main window's side panel: its documents' tabs,
// one editor in each, and the tool buttons beside them (full width, half
// width, and the buttons other features add).  The first editor of a run
// opens the start document; the editors' settings are written from the
// shown one when the program closes.
class EditorTabs : public QObject
{
    Q_OBJECT
public:
    EditorTabs(const ProgramPaths &paths, QWidget *window);
    ~EditorTabs() override;

    // "textProcessorPanel": the tools and the tabs, for the window to place.
    QWidget *panel() const { return m_panel; }
    QTabWidget *tabs() const { return m_tabs; }
    // Adds a tool button below the width buttons.
    void addToolButton(QPushButton *button);
    // The controls in reading order, for the window's Tab chain.
    QList<QWidget *> tabOrder() const;

    // A new editor in a new tab, "File <n>"; the shown tab stays.
    void openEditor();
    // The editor of tab `index`, or none.
    EditorWindow *editorAt(int index) const;

    // The file name of the shown tab's document; empty while it is untitled
    // or no editor is open.
    QString shownDocumentName() const;

    // Closing: every editor with unsaved changes asks its question in turn;
    // false keeps the program open (Cancel, or a save that did not happen).
    bool allowClose();
    // Closing: the editor settings file, from the shown editor (none shown:
    // nothing is written).  A failure is told and the closing goes on.
    void writeSettings();
    // True while an editor holds unsaved changes: the appearance may not change.
    bool blockStyleChange() const;

    // --- the journal of unsaved work ---------------------------------------------
    // Every editor's unsaved text is journalled (crash_journal.h) in the
    // data folder's "Journal".  A failing journal is told once.
    CrashJournal *journal() const { return m_journal; }
    // At start: looks (on a worker) for the journals of copies that ended
    // without closing, and asks whether to restore what they hold.  Restore
    // opens each document in a tab, modified, under its file name; Discard
    // deletes them; Cancel (Escape) keeps them for the next start.
    void offerRecovery();
    // The program closes with every change saved or discarded: the journal goes.
    void closeJournal();

signals:
    void fullWidthRequested();
    void halfWidthRequested();
    // A new editor, before it shows: the window wires it to the other features.
    void editorOpened(EditorWindow *editor);
    // Another tab is shown, or the shown document took another name: the
    // window's title follows (shownDocumentName).
    void shownDocumentChanged();
    // Documents are being restored: the window shows the text processor.
    void editorsWanted();
    // The recovery question was answered (or there was nothing to ask).
    void recoveryOffered();

private:
    // A tab names its document's file, with "*" while it holds unsaved
    // changes, the full path in its tooltip.  An untitled document keeps
    // the tab's "File <n>": the numbers tell untitled documents apart, where
    // "New Document.rtf" would repeat in every tab.
    void nameTab(QWidget *sheet);
    // What a tab's document is called: its file's name, or "File <n>".
    QString captionOf(QWidget *sheet) const;
    void askRecovery(const crashjournal::Found &found);
    void restoreFound(const crashjournal::Found &found);
    ProgramPaths m_paths;
    QWidget *m_window;
    QWidget *m_panel = nullptr;
    QWidget *m_tools = nullptr;
    QPushButton *m_fullWidth = nullptr;
    QPushButton *m_halfWidth = nullptr;
    QList<QPushButton *> m_added;
    QTabWidget *m_tabs = nullptr;
    CrashJournal *m_journal = nullptr;
};
