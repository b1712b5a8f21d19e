#pragma once
#include <QFont>
#include <QMainWindow>
#include <QMessageBox>
#include <QString>
#include <functional>
#include <optional>

#include "app/program_paths.h"
#include "editor/undo_controller.h"

#include <QDateTime>
#include <memory>

class EditorControl;
class TSpellCheck;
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
// text_processor_format.cpp, those of find and replace in
// text_processor_find.cpp, the backup schedule in text_processor_backup.cpp.
class TTextProcessorForm : public QMainWindow
{
    Q_OBJECT
public:
    // openStartDocument: load the start document at the first show when it
    // exists (only the first editor of a run does, so that two editors never
    // hold rival copies of one file).
    explicit TTextProcessorForm(const ProgramPaths &paths, bool openStartDocument = true,
                                QWidget *parent = nullptr);
    ~TTextProcessorForm() override;

    // --- document ----------------------------------------------------------
    void OpenFile(const QString &fileName);
    bool SaveFile(bool saveAs);
    bool CheckSaveChanges();
    QMessageBox::StandardButton QuerySaveFile();
    void CreateNewChild();
    void UpdateCaption();
    void UpdateControls();
    void DoUpdateControls();
    void UpdateUndoRelatedControls();
    void DoChanged();
    void DoUndoListChanged();
    QString GetBarsLayoutFileName() const;

    bool GetLocked() const;
    void SetLocked(bool value);
    bool GetCanEdit() const { return !GetLocked(); }
    bool GetCanPaste() const;
    bool GetCanSave() const { return FModified || FFileName.isEmpty(); }

    QString fileName() const { return FFileName; }
    bool isModified() const { return FModified; }
    EditorControl *editor() const { return Editor; }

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
    void setSpellChecker(TSpellCheck *provider) { FSpellChecker = provider; }
    TRichEditUndoController *undoController() const { return FUndoController.get(); }

    static QString rtfFilter() { return QStringLiteral("Rich Text Files (*.RTF)"); }

signals:
    void FOnChanged(QObject *sender);
    void FOnUndoListChanged(QObject *sender);

public slots:
    // --- the action handlers --------------------------------------------------
    void acNewExecute();
    void acOpenExecute();
    void acSaveExecute();
    void acSaveAsExecute();
    void acPrintExecute();
    void acCutExecute();
    void acCopyExecute();
    void acPasteExecute();
    void acClearExecute();
    void acSelectAllExecute();
    void acUndoExecute();
    void acRedoExecute();
    void bbLockedClick();
    void EditorPropertiesChange();
    void EditorPropertiesSelectionChange();
    void EditorChangeHandler(QObject *sender);
    void EditorUndoListChangeHandler(QObject *sender);
    void UpdateUndo();

    // --- formatting and insertion (text_processor_format.cpp) -------------------
    void beFontNameChange();
    void beFontSizeChange();
    void acFontExecute();
    void acFontColorExecute();
    void acBoldExecute();
    void acItalicExecute();
    void acUnderlineExecute();
    void acAlignLeftExecute(); // all three alignments; the sender's tag decides
    void acBulletsExecute();
    void dxBarButton1Click();
    void dxBarButton2Click();
    void dxBarButton3Click();
    void liSpacesClick(QAction *item);
    void liZoomClick(QAction *item);
    void acAddDateExecute();
    void actAcHighLightAreaExecute();
    void acInsertPictureExecute();
    bool EditorQueryAcceptData(const QMimeData *data);
    void DropFiles(const QStringList &files);
    Qt::DropAction EditorGetDragDropEffect(Qt::KeyboardModifiers keys, Qt::DropActions allowed);
    void acCheckSpellingExecute();
    void PopulateZoomFactors();
    void PopulateLineSpacing();

    // --- find and replace (text_processor_find.cpp) ---------------------------
    void acFindExecute();
    void acReplaceExecute();
    void FindDialogFind();
    void ReplaceDialogFind();
    void ReplaceDialogReplace();

    // --- backups (text_processor_backup.cpp) -----------------------------------
    void CreateBackupFolder();
    void PopulateBackups();
    void SetBackup(int index);
    void liBackupClick(QAction *item);
    void BackupTimer();

public:
    static bool GetFilenames(const QString &folder, QStringList &names);

protected:
    void showEvent(QShowEvent *e) override;
    QMenu *createPopupMenu() override { return nullptr; } // the bars are not customisable

    void FormCreate();
    void FormShow();

    // --- document state --------------------------------------------------------
    ProgramPaths FPaths;
    bool FOpenStartDocument = true;
    bool FShown = false;
    QString FFileName;
    bool FModified = false;
    int FUpdatingControls = 0;
    bool FDragStartedHere = false;
    std::unique_ptr<TRichEditUndoController> FUndoController;
    TSpellCheck *FSpellChecker = nullptr;
    QAction *acCheckSpelling = nullptr;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void createCommandExtras(); // drag filter and the spelling command
    QDateTime currentTime() const;
    bool insertPictureFile(const QString &path, QString *error);

    // --- controls ----------------------------------------------------------------
    EditorControl *Editor = nullptr;
    QDialog *FindDialog = nullptr;     // built by the find commands
    QDialog *ReplaceDialog = nullptr;  // built by the replace commands
    QTimer *Backup = nullptr;

    QAction *acNew = nullptr, *acOpen = nullptr, *acSave = nullptr, *acSaveAs = nullptr,
            *acPrint = nullptr, *acCut = nullptr, *acCopy = nullptr, *acPaste = nullptr,
            *acClear = nullptr, *acSelectAll = nullptr, *acUndo = nullptr, *acRedo = nullptr,
            *acFind = nullptr, *acReplace = nullptr, *acFont = nullptr, *acFontColor = nullptr,
            *acBold = nullptr, *acItalic = nullptr, *acUnderline = nullptr, *acAlignLeft = nullptr,
            *acAlignRight = nullptr, *acAlignCenter = nullptr, *acBullets = nullptr,
            *acAddDate = nullptr, *acInsertPicture = nullptr, *actAcHighLightArea = nullptr;
    QActionGroup *FAlignGroup = nullptr;

    QMenu *siFile = nullptr, *siEdit = nullptr, *siView = nullptr, *siFormat = nullptr;
    QMenu *liZoom = nullptr, *liSpaces = nullptr, *liBackup = nullptr;
    QAction *bsZoom = nullptr, *bsbLineSpacing = nullptr, *bsBackup = nullptr;
    QAction *FViewZoomItem = nullptr;   // the View menu's "&Zoom"
    QAction *FProtectedItem = nullptr;  // the Format menu's "Protected" (the lock button)

    QToolBar *dxbFile = nullptr, *dxbView = nullptr, *dxbFont = nullptr, *dxbFormat = nullptr;
    QFontComboBox *beFontName = nullptr;
    QComboBox *beFontSize = nullptr;
    QAction *dxBarButton1 = nullptr, *dxBarButton2 = nullptr, *dxBarButton3 = nullptr;

    QToolButton *bbCursorLine = nullptr, *bbCursorColumn = nullptr, *bbLocked = nullptr,
                *bbModified = nullptr, *FStatusZoom = nullptr, *FStatusBackup = nullptr;

private:
    void createActions();
    void createMenus();
    void createToolBars();
    void createStatusBar();
    void applyBarsLayout();
    void applyEditorSettings(const EditorSettings &settings);
    void reportError(const QString &text);
    static void selectListIndex(QMenu *list, int index);
    static int listIndex(const QMenu *list);
    QAction *makeAction(const char *name, const QString &caption, const QString &hint,
                        const QKeySequence &shortcut, const QString &glyph, bool checkable = false);
};
