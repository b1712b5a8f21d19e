#pragma once
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "base/program_paths.h"
#include "base/result.h"
#include "editor/ui/editor_control.h"
#include "editor/undo_controller.h"

class EditorBackupMenu;
class EditorDocument;
class EditorFileCommands;
class EditorFindCommands;
class EditorFormatCommands;
class EditorInsertCommands;
class EditorStatusBar;
class EditorWordItems;
class SpellingHighlighter;
class SynonymProvider;
struct EditorSettings;
class QAction;
class QMenu;
class QPrinter;
class QTextDocument;
class QToolBar;

// The editor window: one rich-text document in the control `Editor`, with
// menu bar, four tool bars and a status bar.  Used as a borderless child
// filling one editor tab of the main window.  The document itself (file,
// modified and protected state, backups) is an EditorDocument; the window
// shows it.
//
// The window composes and places; the commands are its components, each
// owning its actions and widgets: the File commands (EditorFileCommands),
// formatting and its bars (EditorFormatCommands), date, pictures and drops
// (EditorInsertCommands), find and replace (EditorFindCommands), the backup
// schedule (EditorBackupMenu), spelling and the context menu's word items
// (EditorWordItems) and the status bar (EditorStatusBar).  The editing
// commands (clipboard, undo, protection) are the window's own.
class EditorWindow : public QMainWindow
{
    Q_OBJECT
public:
    // openStartDocument: load the start document at the first show when it
    // exists (only the first editor of a run does, so that two editors never
    // hold rival copies of one file).
    explicit EditorWindow(const ProgramPaths &paths, bool openStartDocument = true, QWidget *parent = nullptr);
    ~EditorWindow() override;

    // --- document ----------------------------------------------------------
    // Opens the file (an empty name: asks for one); a failure is reported
    // and leaves the document as it was.
    void openFile(const QString &fileName);
    // Saves (asking for a name when untitled or saveAs); false when cancelled
    // or failed (reported).  When another program changed the file since
    // the document read or wrote it, asks just before writing.
    bool saveFile(bool saveAs);
    // Asks whether to save unsaved changes; false when the user cancelled.
    bool checkSaveChanges();
    // Puts back a document the journal of unsaved work kept after a crash
    // (see EditorDocument::restore): modified, under its file name, nothing
    // written.  Before the first show, it takes the place of the start
    // document.  A failure is reported and leaves the document as it was.
    void restoreDocument(const QByteArray &rtf, const QString &fileName, const QString &diskStamp);
    // Refreshes every command and indicator from the document and selection.
    void updateControls();

    bool isLocked() const;
    void setLocked(bool value);
    bool canPaste() const;

    QString fileName() const;
    // The file's name without folder; empty while the document is untitled.
    QString documentName() const;
    bool isModified() const;
    EditorControl *editor() const { return m_editor; }
    EditorDocument *document() const { return m_document; }

    // The components, for the main window and tests.
    EditorFileCommands *fileCommands() const { return m_file; }
    EditorFormatCommands *formatCommands() const { return m_format; }
    EditorInsertCommands *insertCommands() const { return m_insert; }
    EditorFindCommands *findCommands() const { return m_find; }
    EditorBackupMenu *backupMenu() const { return m_backup; }
    EditorWordItems *wordItems() const { return m_words; }
    EditorStatusBar *statusIndicators() const { return m_status; }

    // The values the main window stores at shut-down (the ".ini" keys).
    QString fontNameBoxValue() const;
    int backupScheduleIndex() const;

    // --- stand-ins for the modal dialogs (tests) -----------------------------
    void setOpenFileHook(std::function<QString()> hook);                        // chosen path, empty: cancelled
    void setSaveFileHook(std::function<QString(const QString &suggested)> hook); // chosen path, empty: cancelled
    void setPrintHook(std::function<bool(QPrinter &)> hook);                    // true: print
    void setFontHook(std::function<std::optional<QFont>(const QFont &)> hook);     // chosen font, none: cancelled
    void setColorHook(std::function<std::optional<QColor>(const QColor &)> hook);  // chosen colour, none: cancelled
    void setPictureFileHook(std::function<QString()> hook);                     // chosen picture, empty: cancelled
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); } // of Add date and the backups
    QDateTime currentTime() const;

    // The synonym provider (not owned; may be null): its spell checker, in
    // its language, serves "Check spelling" and the marks of spelling as
    // you type; its thesaurus the synonyms of the context menu.
    void setSpellChecker(SynonymProvider *provider);
    // The opposites of a word for the context menu's Opposites list; unset,
    // the thesaurus's antonyms of the spell checker's language.
    void setOppositesSource(std::function<QStringList(const QString &word)> source);
    SpellingHighlighter *spellingHighlighter() const;
    // The View menu's "Check spelling as you type".
    bool checksSpellingAsYouType() const;
    void setCheckSpellingAsYouType(bool on);
    // Puts the spelling suggestions and the synonym items for the word at a
    // document position at the top of a context menu.
    void addWordItems(QMenu *menu, int position);
    // Replaces [start, start + length) by `replacement` in the format of its
    // first character, as one undo step; false (nothing done) when locked.
    bool replaceWord(int start, int length, const QString &replacement);
    const UndoController *undoController() const { return m_undoController.get(); }
    UndoController *undoController() { return m_undoController.get(); }

    // Handles dropped files as a drop on the document does: one RTF or text
    // file opens, pictures go in at the caret.
    void dropFiles(const QStringList &files);
    // One backup now, as a tick of the schedule takes it; a failure is reported.
    void writeBackup();
    // The Undo command.
    void undoStep();

signals:
    // The document took another file name, or became modified or saved.
    void documentStateChanged();
    // "Look up in Ideaburst": the word for the phrase box and GO.
    void lookUpRequested(const QString &word);
    // "More…" of the Synonyms menu: the word for the synonym tree.
    void synonymTreeRequested(const QString &word);
    // "Define “word”" of the context menu: the word for the definition window.
    void definitionRequested(const QString &word);

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    QMenu *createPopupMenu() override { return nullptr; } // the bars are not customisable

private:
    void createEditActions();
    void createMenus();
    void createToolBars();
    void applyBarsLayout();
    // In the designed bar order the Format bar shares a row with the Font
    // bar; where the two do not fit side by side (the half-width editor),
    // the Format bar gets a row of its own instead of hiding items behind »
    void fitFormatBar();
    void firstShow();
    void applyEditorSettings(const EditorSettings &settings);
    void showTextDocument(QTextDocument *text);
    void refreshEditActions();
    void updateUndoControls();
    void updateCaption();
    // The document has marked itself modified already (it hears of the
    // change first); the commands and indicators follow.
    void onContentsChanged();

    ProgramPaths m_paths;
    bool m_openStartDocument = true;
    bool m_shown = false;
    bool m_designedBarOrder = true;
    bool m_formatBarOwnRow = false;
    bool m_restored = false; // holds a document from the journal: the first show keeps it
    std::function<QDateTime()> m_clock;
    std::unique_ptr<UndoController> m_undoController;

    EditorControl *m_editor = nullptr;
    EditorDocument *m_document = nullptr;
    EditorFileCommands *m_file = nullptr;
    EditorFormatCommands *m_format = nullptr;
    EditorInsertCommands *m_insert = nullptr;
    EditorFindCommands *m_find = nullptr;
    EditorBackupMenu *m_backup = nullptr;
    EditorWordItems *m_words = nullptr;
    EditorStatusBar *m_status = nullptr;

    // The editing commands, the window's own.
    QAction *m_cut = nullptr, *m_copy = nullptr, *m_paste = nullptr, *m_delete = nullptr, *m_selectAll = nullptr,
            *m_undo = nullptr, *m_redo = nullptr;
    QAction *m_protectedItem = nullptr; // the Format menu's "Protected" (the lock button)
    QMenu *m_viewMenu = nullptr;
    QToolBar *m_fileBar = nullptr, *m_viewBar = nullptr;
};
