#pragma once
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QMainWindow>
#include <QMessageBox>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "base/program_paths.h"
#include "editor/char_style.h"
#include "editor/ui/editor_control.h"
#include "editor/undo_controller.h"

class EditorDocument;
class SpellingHighlighter;
class StatusFigure;
class SynonymProvider;
struct EditorSettings;
namespace wordmenu {
struct Item;
}
class QAction;
class QActionGroup;
class QComboBox;
class QDialog;
class QFontComboBox;
class QMenu;
class QMimeData;
class QPrinter;
class QTextDocument;
class QToolBar;
class QToolButton;

// The editor window: one rich-text document in the control `Editor`, with
// menu bar, four tool bars and a status bar.  Used as a borderless child
// filling one editor tab of the main window.  The document itself (file,
// modified and protected state, backups) is an EditorDocument; the window
// shows it and turns the commands into its calls.
//
// The handlers of the formatting and insertion commands live in
// editor_window_format.cpp, those of find and replace in
// editor_window_find.cpp, the backup schedule in editor_window_backup.cpp.
class EditorWindow : public QMainWindow
{
    Q_OBJECT
public:
    // openStartDocument: load the start document at the first show when it
    // exists (only the first editor of a run does, so that two editors never
    // hold rival copies of one file).
    explicit EditorWindow(const ProgramPaths &paths, bool openStartDocument = true,
                                QWidget *parent = nullptr);
    ~EditorWindow() override;

    // --- document ----------------------------------------------------------
    // Opens the file (an empty name: asks for one); a failure is reported
    // and leaves the document as it was.
    void openFile(const QString &fileName);
    // Saves (asking for a name when untitled or saveAs); false when cancelled
    // or failed (reported).  When another program changed the file since
    // the document read or wrote it, asks first (askOverwriteChangedFile).
    bool saveFile(bool saveAs);
    // Asks whether to save unsaved changes; false when the user cancelled.
    bool checkSaveChanges();
    // Refreshes every command and indicator from the document and selection.
    void updateControls();

    bool isLocked() const;
    void setLocked(bool value);
    bool canPaste() const;

    QString fileName() const;
    bool isModified() const;
    EditorControl *editor() const { return m_editor; }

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
    void setClock(std::function<QDateTime()> clock); // the clock of Add date and the backups

    // The synonym provider (not owned; may be null): its spell checker, in
    // its language, serves "Check spelling" and the marks of spelling as
    // you type; its thesaurus the synonyms of the context menu.
    void setSpellChecker(SynonymProvider *provider);
    // The opposites of a word for the context menu's Opposites list; unset,
    // the thesaurus's antonyms of the spell checker's language.
    void setOppositesSource(std::function<QStringList(const QString &word)> source)
    {
        m_oppositesOf = std::move(source);
    }
    SpellingHighlighter *spellingHighlighter() const { return m_spelling; }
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

    // Handles dropped files as a drop on the document does: one RTF or text
    // file opens, pictures go in at the caret.
    void dropFiles(const QStringList &files);
    // One backup now, as a tick of the schedule takes it; a failure is reported.
    void writeBackup();
    // The Undo command.
    void undoStep();

signals:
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
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // --- the action handlers ----------------------------------------------------
    void newDocument();
    void openDocument();
    void saveDocument();
    void saveDocumentAs();
    void printDocument();
    void cutSelection();
    void copySelection();
    void pasteClipboard();
    void deleteSelection();
    void selectAllText();
    void redoStep();
    void toggleProtection();
    void onContentsChanged();
    void onSelectionChanged();
    void updateUndo();

    // --- formatting and insertion (editor_window_format.cpp) -------------------
    void applyFontName();
    void applyFontSize();
    void chooseFont();
    void chooseFontColor();
    void toggleBold();
    void toggleItalic();
    void toggleUnderline();
    void setSelectionStyle(CharStyle style, bool on);
    void alignLeft();
    void alignRight();
    void alignCenter();
    void applyAlignment(Qt::Alignment alignment, bool checked);
    void toggleBullets();
    void numberList();
    void increaseFirstIndent();
    void decreaseFirstIndent();
    void applyLineSpacing(EditorControl::LineSpacing rule);
    void applyZoom(int percent);
    void addDate();
    void highlightArea();
    void insertPicture();
    bool acceptsDropData(const QMimeData *data);
    Qt::DropAction dropEffectFor(Qt::KeyboardModifiers keys, Qt::DropActions allowed);
    void checkSpelling();
    void populateZoomFactors();
    void populateLineSpacing();
    static int lineSpacingIndex(EditorControl::LineSpacing rule);

    // --- find and replace (editor_window_find.cpp) ---------------------------
    void showFindDialog();
    void showReplaceDialog();
    void findNextMatch();
    void findNextForReplace();
    void replaceMatches();

    // --- backups (editor_window_backup.cpp) -----------------------------------
    void populateBackups();
    void chooseBackupSchedule(int index);

    // --- building and refreshing ---------------------------------------------------
    void finishCreation();
    void firstShow();
    void createActions();
    void createMenus();
    void createToolBars();
    void createStatusBar();
    void createCommandExtras(); // drag filter and the spelling command
    void createSpellingExtras(); // the marks, their View item and the context menu items
    void applyBarsLayout();
    // In the designed bar order the Format bar shares a row with the Font
    // bar; where the two do not fit side by side (the half-width editor),
    // the Format bar gets a row of its own instead of hiding items behind »
    void fitFormatBar();
    void fitStatusBar();
    void applyEditorSettings(const EditorSettings &settings);
    void showTextDocument(QTextDocument *text);
    void doUpdateControls();
    void updateUndoControls();
    void updateCaption();
    void startNewDocument();
    QMessageBox::StandardButton querySaveFile();
    // Before a save over a file that someone else changed since the document
    // read or wrote it: Yes overwrites, No keeps the other version (and this
    // text goes under another name), Cancel saves nothing.
    QMessageBox::StandardButton askOverwriteChangedFile();
    bool canEdit() const { return !isLocked(); }
    static QString rtfFilter() { return QStringLiteral("Rich Text Files (*.RTF)"); }
    void reportError(const QString &text);
    // Before the first save of a document that held parts the editor could
    // not read (headers, footnotes ...): asks whether to save without them.
    bool confirmDroppedParts();
    QDateTime currentTime() const;
    bool insertPictureFile(const QString &path, QString *error);
    static void selectListIndex(QMenu *list, int index);
    static int listIndex(const QMenu *list);
    QAction *makeAction(const char *name, const QString &caption, const QString &hint,
                        const QKeySequence &shortcut, const QString &glyph, bool checkable = false);

    // --- the dialogs' stand-ins ---------------------------------------------------
    std::function<QString()> m_openFileHook;
    std::function<QString(const QString &)> m_saveFileHook;
    std::function<bool(QPrinter &)> m_printHook;
    std::function<std::optional<QFont>(const QFont &)> m_fontHook;
    std::function<std::optional<QColor>(const QColor &)> m_colorHook;
    std::function<QString()> m_pictureFileHook;
    std::function<QDateTime()> m_clock;

    // --- state ----------------------------------------------------------------
    ProgramPaths m_paths;
    bool m_openStartDocument = true;
    bool m_shown = false;
    int m_updatingControls = 0;
    bool m_dragStartedHere = false;
    bool m_designedBarOrder = true;
    bool m_formatBarOwnRow = false;
    bool m_toldNoDictionary = false; // the context menu said once why nothing is marked
    std::unique_ptr<UndoController> m_undoController;
    SynonymProvider *m_synonymProvider = nullptr;
    std::function<QStringList(const QString &word)> m_oppositesOf;
    // The context menu's items, built from what the word menu's policy
    // (editor/word_menu.h) offers.
    QAction *makeWordItem(QMenu *menu, const wordmenu::Item &item);
    QMenu *makeWordList(QMenu *parent, const wordmenu::Item &list);
    SpellingHighlighter *m_spelling = nullptr;

    // --- controls ----------------------------------------------------------------
    EditorControl *m_editor = nullptr;
    EditorDocument *m_document = nullptr;
    QDialog *m_findDialog = nullptr;     // built by the find commands
    QDialog *m_replaceDialog = nullptr;  // built by the replace commands

    QAction *newAction = nullptr, *openAction = nullptr, *saveAction = nullptr, *saveAsAction = nullptr,
            *printAction = nullptr, *cutAction = nullptr, *copyAction = nullptr, *pasteAction = nullptr,
            *deleteAction = nullptr, *selectAllAction = nullptr, *undoAction = nullptr, *redoAction = nullptr,
            *findAction = nullptr, *replaceAction = nullptr, *fontAction = nullptr, *fontColorAction = nullptr,
            *boldAction = nullptr, *italicAction = nullptr, *underlineAction = nullptr, *alignLeftAction = nullptr,
            *alignRightAction = nullptr, *alignCenterAction = nullptr, *bulletsAction = nullptr,
            *addDateAction = nullptr, *insertPictureAction = nullptr, *highlightAreaAction = nullptr;
    QAction *checkSpellingAction = nullptr;
    QAction *checkSpellingAsYouTypeAction = nullptr;
    QActionGroup *m_alignGroup = nullptr;

    QMenu *fileMenu = nullptr, *editMenu = nullptr, *viewMenu = nullptr, *insertMenu = nullptr,
          *formatMenu = nullptr;
    QMenu *zoomList = nullptr, *lineSpacingList = nullptr, *backupList = nullptr;
    QAction *zoomListAction = nullptr, *lineSpacingListAction = nullptr, *backupListAction = nullptr;
    QAction *m_viewZoomItem = nullptr;   // the View menu's "&Zoom"
    QAction *m_protectedItem = nullptr;  // the Format menu's "Protected" (the lock button)

    QToolBar *fileBar = nullptr, *viewBar = nullptr, *fontBar = nullptr, *formatBar = nullptr;
    QFontComboBox *fontNameBox = nullptr;
    QComboBox *fontSizeBox = nullptr;
    QAction *numberListAction = nullptr, *firstIndentMoreAction = nullptr, *firstIndentLessAction = nullptr;

    StatusFigure *cursorLineIndicator = nullptr, *cursorColumnIndicator = nullptr;
    QToolButton *lockButton = nullptr, *modifiedIndicator = nullptr, *m_statusZoom = nullptr, *m_statusBackup = nullptr;
};
