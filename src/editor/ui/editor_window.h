#pragma once
#include <QFont>
#include <QMainWindow>
#include <QMessageBox>
#include <QString>
#include <functional>
#include <optional>

#include "base/program_paths.h"
#include "editor/undo_controller.h"

#include <QDateTime>
#include <memory>

class EditorControl;
class SpellingHighlighter;
class SynonymProvider;
struct EditorSettings;
class QAction;
class QActionGroup;
class QComboBox;
class QDialog;
class QFontComboBox;
class QMenu;
class QMimeData;
class QPrinter;
class QTimer;
class QToolBar;
class QToolButton;

// The editor window: one rich-text document in the control `Editor`, with
// menu bar, four tool bars and a status bar.  Used as a borderless child
// filling one editor tab of the main window.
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
    void openFile(const QString &fileName);
    bool saveFile(bool saveAs);
    bool checkSaveChanges();
    QMessageBox::StandardButton querySaveFile();
    void startNewDocument();
    void updateCaption();
    void updateControls();
    void doUpdateControls();
    void updateUndoControls();
    void doChanged();
    void doUndoListChanged();
    QString barsLayoutFileName() const;

    bool isLocked() const;
    void setLocked(bool value);
    bool canEdit() const { return !isLocked(); }
    bool canPaste() const;
    bool canSave() const { return m_modified || m_fileName.isEmpty(); }

    QString fileName() const { return m_fileName; }
    bool isModified() const { return m_modified; }
    EditorControl *editor() const { return m_editor; }

    // The values the main window stores at shut-down (the ".ini" keys).
    QString fontNameBoxValue() const;
    int backupScheduleIndex() const;

    // --- test hooks: when set they stand in for the modal dialogs ------------
    std::function<QString()> openFileHook;                      // chosen path, empty: cancelled
    std::function<QString(const QString &suggested)> saveFileHook; // chosen path, empty: cancelled
    std::function<bool(QPrinter &)> printHook;                  // true: print
    std::function<std::optional<QFont>(const QFont &)> fontHook;     // chosen font, none: cancelled
    std::function<std::optional<QColor>(const QColor &)> colorHook; // chosen colour, none: cancelled
    std::function<QString()> pictureFileHook;                   // chosen picture, empty: cancelled
    std::function<QDateTime()> nowHook;                         // the clock of Add date and the backups

    // The synonym provider whose dictionary serves "Check spelling" (not owned; may be null).
    // It also serves the marks of spelling as you type and the synonyms of
    // the context menu.
    void setSpellChecker(SynonymProvider *provider);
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
    UndoController *undoController() const { return m_undoController.get(); }

    static QString rtfFilter() { return QStringLiteral("Rich Text Files (*.RTF)"); }

signals:
    void documentChanged(QObject *sender);
    void undoListChanged(QObject *sender);
    // "Look up in Ideaburst": the word for the phrase box and GO.
    void lookUpRequested(const QString &word);
    // "More…" of the Synonyms menu: the word for the synonym tree.
    void synonymTreeRequested(const QString &word);

public slots:
    // --- the action handlers --------------------------------------------------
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
    void undoStep();
    void redoStep();
    void toggleProtection();
    void onFormatChanged();
    void onSelectionChanged();
    void onDocumentChanged(QObject *sender);
    void onUndoListChanged(QObject *sender);
    void updateUndo();

    // --- formatting and insertion (editor_window_format.cpp) -------------------
    void applyFontName();
    void applyFontSize();
    void chooseFont();
    void chooseFontColor();
    void toggleBold();
    void toggleItalic();
    void toggleUnderline();
    void applyAlignment(); // all three alignments; the sender's tag decides
    void toggleBullets();
    void numberList();
    void increaseFirstIndent();
    void decreaseFirstIndent();
    void lineSpacingChosen(QAction *item);
    void zoomChosen(QAction *item);
    void addDate();
    void highlightArea();
    void insertPicture();
    bool acceptsDropData(const QMimeData *data);
    void dropFiles(const QStringList &files);
    Qt::DropAction dropEffectFor(Qt::KeyboardModifiers keys, Qt::DropActions allowed);
    void checkSpelling();
    void populateZoomFactors();
    void populateLineSpacing();

    // --- find and replace (editor_window_find.cpp) ---------------------------
    void showFindDialog();
    void showReplaceDialog();
    void findNextMatch();
    void findNextForReplace();
    void replaceMatches();

    // --- backups (editor_window_backup.cpp) -----------------------------------
    void createBackupFolder();
    void populateBackups();
    void setBackupSchedule(int index);
    void backupScheduleChosen(QAction *item);
    void writeBackup();

public:
    static bool backupFileNames(const QString &folder, QStringList &names);

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    QMenu *createPopupMenu() override { return nullptr; } // the bars are not customisable

    void finishCreation();
    void firstShow();

    // --- document state --------------------------------------------------------
    ProgramPaths m_paths;
    bool m_openStartDocument = true;
    bool m_shown = false;
    QString m_fileName;
    bool m_modified = false;
    int m_updatingControls = 0;
    bool m_dragStartedHere = false;
    std::unique_ptr<UndoController> m_undoController;
    SynonymProvider *m_synonymProvider = nullptr;
    QAction *checkSpellingAction = nullptr;
    QAction *checkSpellingAsYouTypeAction = nullptr;
    SpellingHighlighter *m_spelling = nullptr;
    bool m_toldNoDictionary = false; // the context menu said once why nothing is marked
    void createSpellingExtras();     // the marks, their View item and the context menu items

    bool eventFilter(QObject *watched, QEvent *event) override;
    void createCommandExtras(); // drag filter and the spelling command
    QDateTime currentTime() const;
    bool insertPictureFile(const QString &path, QString *error);

    // --- controls ----------------------------------------------------------------
    EditorControl *m_editor = nullptr;
    QDialog *m_findDialog = nullptr;     // built by the find commands
    QDialog *m_replaceDialog = nullptr;  // built by the replace commands
    QTimer *backupTimer = nullptr;

    QAction *newAction = nullptr, *openAction = nullptr, *saveAction = nullptr, *saveAsAction = nullptr,
            *printAction = nullptr, *cutAction = nullptr, *copyAction = nullptr, *pasteAction = nullptr,
            *deleteAction = nullptr, *selectAllAction = nullptr, *undoAction = nullptr, *redoAction = nullptr,
            *findAction = nullptr, *replaceAction = nullptr, *fontAction = nullptr, *fontColorAction = nullptr,
            *boldAction = nullptr, *italicAction = nullptr, *underlineAction = nullptr, *alignLeftAction = nullptr,
            *alignRightAction = nullptr, *alignCenterAction = nullptr, *bulletsAction = nullptr,
            *addDateAction = nullptr, *insertPictureAction = nullptr, *highlightAreaAction = nullptr;
    QActionGroup *m_alignGroup = nullptr;

    QMenu *fileMenu = nullptr, *editMenu = nullptr, *viewMenu = nullptr, *formatMenu = nullptr;
    QMenu *zoomList = nullptr, *lineSpacingList = nullptr, *backupList = nullptr;
    QAction *zoomListAction = nullptr, *lineSpacingListAction = nullptr, *backupListAction = nullptr;
    QAction *m_viewZoomItem = nullptr;   // the View menu's "&Zoom"
    QAction *m_protectedItem = nullptr;  // the Format menu's "Protected" (the lock button)

    QToolBar *fileBar = nullptr, *viewBar = nullptr, *fontBar = nullptr, *formatBar = nullptr;
    QFontComboBox *fontNameBox = nullptr;
    QComboBox *fontSizeBox = nullptr;
    QAction *numberListAction = nullptr, *firstIndentMoreAction = nullptr, *firstIndentLessAction = nullptr;

    QToolButton *cursorLineIndicator = nullptr, *cursorColumnIndicator = nullptr, *lockButton = nullptr,
                *modifiedIndicator = nullptr, *m_statusZoom = nullptr, *m_statusBackup = nullptr;

private:
    void createActions();
    void createMenus();
    void createToolBars();
    void createStatusBar();
    void applyBarsLayout();
    // In the designed bar order the Format bar shares a row with the Font
    // bar; where the two do not fit side by side (the half-width editor),
    // the Format bar gets a row of its own instead of hiding items behind »
    void fitFormatBar();
    bool m_designedBarOrder = true;
    bool m_formatBarOwnRow = false;
    void applyEditorSettings(const EditorSettings &settings);
    void reportError(const QString &text);
    // Before the first save of a document that held parts the editor could
    // not read (headers, footnotes ...): asks whether to save without them.
    bool confirmDroppedParts();
    static void selectListIndex(QMenu *list, int index);
    static int listIndex(const QMenu *list);
    QAction *makeAction(const char *name, const QString &caption, const QString &hint,
                        const QKeySequence &shortcut, const QString &glyph, bool checkable = false);
};
