/*
 * Builds an editor window that lives inside a tab and wires it to an EditorControl: the commands,
 * menus, two rows of tool bars and a status bar of indicators. The constructor must make the
 * actions first, because the menus, bars and status bar only place actions that already exist;
 * FormCreate then loads the saved bar layout, and the first show opens the start document or an
 * empty one and applies the stored editor settings. Opening and saving go through the control, and
 * FFileName and FModified track which file the text belongs to and whether it differs from it.
 * Every change or selection move ends in UpdateControls, which raises FUpdatingControls while it
 * writes the state back into the combo boxes and actions, so that handlers which see a raised
 * counter ignore those writes.
 */
#include "editor/ui/text_processor_window.h"

#include "app/ui/busy_cursor.h"
#include "app/ui/messages.h"
#include "editor/bars_layout.h"
#include "editor/editor_settings.h"
#include "editor/ui/editor_control.h"
#include "editor/ui/editor_glyphs.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {
// The bars a saved layout may name, in their designed order; applyBarsLayout also walks this list
// to drop every row break before it rebuilds the order.
const QStringList kBarNames = {QStringLiteral("dxbFile"), QStringLiteral("dxbView"),
                               QStringLiteral("dxbFont"), QStringLiteral("dxbFormat")};
// The lock indicator's tooltip and status tip; DoUpdateControls picks one of the two from
// GetLocked at each refresh.
const char *const kLockedHint = "The document is protected. To change uncheck the Protected at the bottom of the form.";
const char *const kWritableHint = "Editing protection: Writable. Click for read-only mode.";

// A vertical sunken line that separates groups of status bar indicators; the parent owns it.
QFrame *separatorLine(QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setFrameShape(QFrame::VLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}
} // namespace

TTextProcessorForm::TTextProcessorForm(const ProgramPaths &paths, bool openStartDocument, QWidget *parent)
    : QMainWindow(parent), FPaths(paths), FOpenStartDocument(openStartDocument)
{
    // Without this flag a QMainWindow is a top-level window; as a plain widget it can sit inside a
    // tab.
    setWindowFlags(Qt::Widget); // lives inside an editor tab
    setObjectName(QStringLiteral("TextProcessorForm"));
    setWindowTitle(QStringLiteral("Text Processor"));
    resize(908, 532);

    Editor = new EditorControl(this);
    setCentralWidget(Editor);

    // Parented to the window and idle until SetBackup starts it with the interval of the chosen
    // schedule.
    Backup = new QTimer(this);
    Backup->setObjectName(QStringLiteral("Backup"));
    connect(Backup, &QTimer::timeout, this, &TTextProcessorForm::BackupTimer);

    createActions();
    createMenus();
    createToolBars();
    createStatusBar();

    connect(Editor, &EditorControl::changed, this, &TTextProcessorForm::EditorPropertiesChange);
    connect(Editor, &EditorControl::selectionChange, this, &TTextProcessorForm::EditorPropertiesSelectionChange);
    // At a drop the control asks the window first; EditorQueryAcceptData answers whether the
    // window took the data itself.
    Editor->dropHook = [this](const QMimeData *data) { return EditorQueryAcceptData(data); };
    createCommandExtras();
    // Paste's enabled state depends on the clipboard, which other programs can change at any time,
    // so each clipboard change refreshes the commands.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { UpdateControls(); });

    FormCreate();
}

TTextProcessorForm::~TTextProcessorForm() = default;

// ------------------------------------------------------------------ building

QAction *TTextProcessorForm::makeAction(const char *name, const QString &caption, const QString &hint,
                                        const QKeySequence &shortcut, const QString &glyph, bool checkable)
{
    // Every action is parented to the window and also added to it, so its shortcut has a widget to
    // belong to even when the action sits in no visible menu or bar.
    auto *a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    // With no hint, neither tooltip nor status tip is set, and the status bar shows nothing while
    // the mouse is over the item.
    if (!hint.isEmpty()) {
        a->setToolTip(hint);
        a->setStatusTip(hint);
    }
    if (!shortcut.isEmpty()) {
        a->setShortcut(shortcut);
        // Several editor windows live in one main window: a shortcut works
        // in the editor that has the focus.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    if (!glyph.isEmpty())
        a->setIcon(editorglyphs::glyph(glyph));
    a->setCheckable(checkable);
    addAction(a);
    return a;
}

void TTextProcessorForm::createActions()
{
    // Builds a Ctrl+key sequence, e.g. ctrl(Qt::Key_N) gives Ctrl+N.
    const auto ctrl = [](int key) { return QKeySequence(Qt::CTRL | key); };
    acNew = makeAction("acNew", QStringLiteral("&New"), QStringLiteral("New"), ctrl(Qt::Key_N), QStringLiteral("new"));
    acOpen = makeAction("acOpen", QStringLiteral("&Open"), QStringLiteral("Open"), ctrl(Qt::Key_O), QStringLiteral("open"));
    acSave = makeAction("acSave", QStringLiteral("&Save"), QStringLiteral("Save"), ctrl(Qt::Key_S), QStringLiteral("save"));
    acSaveAs = makeAction("acSaveAs", QStringLiteral("Save As..."), QStringLiteral("Save As"),
                          QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S), QString());
    acPrint = makeAction("acPrint", QStringLiteral("&Print"), QStringLiteral("Print"), ctrl(Qt::Key_P), QStringLiteral("print"));
    acCut = makeAction("acCut", QStringLiteral("Cu&t"), QStringLiteral("Cut"), QKeySequence(), QStringLiteral("cut"));
    acCopy = makeAction("acCopy", QStringLiteral("&Copy"), QStringLiteral("Copy"), QKeySequence(), QStringLiteral("copy"));
    acPaste = makeAction("acPaste", QStringLiteral("&Paste"), QStringLiteral("Paste"), QKeySequence(), QStringLiteral("paste"));
    acClear = makeAction("acClear", QStringLiteral("C&lear"), QStringLiteral("Clear"), QKeySequence(), QString());
    acSelectAll = makeAction("acSelectAll", QStringLiteral("Select &All"), QStringLiteral("Select All"), ctrl(Qt::Key_A),
                             QStringLiteral("selectall"));
    acUndo = makeAction("acUndo", QStringLiteral("&Undo"), QStringLiteral("Undo"), ctrl(Qt::Key_Z), QStringLiteral("undo"));
    acRedo = makeAction("acRedo", QStringLiteral("&Redo"), QStringLiteral("Redo"), ctrl(Qt::Key_Y), QStringLiteral("redo"));
    acFind = makeAction("acFind", QStringLiteral("&Find"), QStringLiteral("Find"), ctrl(Qt::Key_F), QStringLiteral("find"));
    acReplace = makeAction("acReplace", QStringLiteral("&Replace"), QStringLiteral("Replace"), ctrl(Qt::Key_H),
                           QStringLiteral("replace"));
    acFont = makeAction("acFont", QStringLiteral("&Font"), QStringLiteral("Font"), QKeySequence(), QStringLiteral("font"));
    acFontColor = makeAction("acFontColor", QStringLiteral("Font Color"), QStringLiteral("Font Color"), QKeySequence(),
                             QStringLiteral("fontcolor"));
    acBold = makeAction("acBold", QStringLiteral("Bold"), QStringLiteral("Bold"), ctrl(Qt::Key_B), QStringLiteral("bold"), true);
    acItalic = makeAction("acItalic", QStringLiteral("Italic"), QStringLiteral("Italic"), ctrl(Qt::Key_I),
                          QStringLiteral("italic"), true);
    acUnderline = makeAction("acUnderline", QStringLiteral("Underline"), QStringLiteral("Underline"), ctrl(Qt::Key_U),
                             QStringLiteral("underline"), true);
    acAlignLeft = makeAction("acAlignLeft", QStringLiteral("Align &Left"), QStringLiteral("Align Left"), ctrl(Qt::Key_L),
                             QStringLiteral("alignleft"), true);
    acAlignRight = makeAction("acAlignRight", QStringLiteral("Align &Right"), QStringLiteral("Align Right"),
                              ctrl(Qt::Key_R), QStringLiteral("alignright"), true);
    acAlignCenter = makeAction("acAlignCenter", QStringLiteral("&Center"), QStringLiteral("Center"), ctrl(Qt::Key_E),
                               QStringLiteral("center"), true);
    acBullets = makeAction("acBullets", QStringLiteral("B&ullets"), QStringLiteral("Bullets"), QKeySequence(),
                           QStringLiteral("bullets"), true);
    acAddDate = makeAction("acAddDate", QStringLiteral("Add date"), QString(), QKeySequence(), QStringLiteral("date"));
    acInsertPicture = makeAction("acInsertPicture", QStringLiteral("Insert picture"), QString(), QKeySequence(),
                                 QStringLiteral("picture"));
    // The caption is the object name, but this action is placed only on the icon-only Format bar,
    // so what the user reads is its tooltip, "Highlight area".
    actAcHighLightArea = makeAction("actAcHighLightArea", QStringLiteral("actAcHighLightArea"),
                                    QStringLiteral("Highlight area"), QKeySequence(), QStringLiteral("highlight"));

    // The alignments: at most one checked, and the checked one can be
    // unchecked again (which makes the paragraph left-aligned).
    acAlignLeft->setData(0);
    // All three alignment actions are connected below to the same handler, acAlignLeftExecute, so
    // the data 0, 1 and 2 is what tells them apart.
    acAlignRight->setData(1);
    acAlignCenter->setData(2);
    FAlignGroup = new QActionGroup(this);
    // ExclusiveOptional lets a click on the checked action uncheck it, leaving no alignment
    // checked.
    FAlignGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    FAlignGroup->addAction(acAlignLeft);
    FAlignGroup->addAction(acAlignRight);
    FAlignGroup->addAction(acAlignCenter);

    // The bar items that are not actions.
    dxBarButton1 = new QAction(QStringLiteral("Number list"), this);
    dxBarButton1->setObjectName(QStringLiteral("dxBarButton1"));
    dxBarButton1->setToolTip(QStringLiteral("Number list"));
    dxBarButton1->setIcon(editorglyphs::glyph(QStringLiteral("numbers")));
    dxBarButton2 = new QAction(this);
    dxBarButton2->setObjectName(QStringLiteral("dxBarButton2"));
    dxBarButton2->setIcon(editorglyphs::glyph(QStringLiteral("indentmore")));
    dxBarButton3 = new QAction(QStringLiteral("Left indent"), this);
    dxBarButton3->setObjectName(QStringLiteral("dxBarButton3"));
    dxBarButton3->setToolTip(QStringLiteral("Left indent"));
    dxBarButton3->setIcon(editorglyphs::glyph(QStringLiteral("indentless")));

    // The lists of the sub-menus; they are filled at the first show.
    liZoom = new QMenu(QStringLiteral("Zoom"), this);
    liZoom->setObjectName(QStringLiteral("liZoom"));
    // A menu's own action opens that menu as a submenu or, on a bar, as a button menu; bsZoom,
    // bsbLineSpacing and bsBackup are these actions of liZoom, liSpaces and liBackup.
    bsZoom = liZoom->menuAction();
    bsZoom->setObjectName(QStringLiteral("bsZoom"));
    bsZoom->setIcon(editorglyphs::glyph(QStringLiteral("zoom")));
    liSpaces = new QMenu(QStringLiteral("Line Spacing"), this);
    liSpaces->setObjectName(QStringLiteral("liSpaces"));
    bsbLineSpacing = liSpaces->menuAction();
    bsbLineSpacing->setObjectName(QStringLiteral("bsbLineSpacing"));
    bsbLineSpacing->setIcon(editorglyphs::glyph(QStringLiteral("linespacing")));
    liBackup = new QMenu(QStringLiteral("Backup"), this);
    liBackup->setObjectName(QStringLiteral("liBackup"));
    bsBackup = liBackup->menuAction();
    bsBackup->setObjectName(QStringLiteral("bsBackup"));
    bsBackup->setToolTip(QStringLiteral("Backup"));
    bsBackup->setIcon(editorglyphs::glyph(QStringLiteral("backup")));

    connect(acNew, &QAction::triggered, this, &TTextProcessorForm::acNewExecute);
    connect(acOpen, &QAction::triggered, this, &TTextProcessorForm::acOpenExecute);
    connect(acSave, &QAction::triggered, this, &TTextProcessorForm::acSaveExecute);
    connect(acSaveAs, &QAction::triggered, this, &TTextProcessorForm::acSaveAsExecute);
    connect(acPrint, &QAction::triggered, this, &TTextProcessorForm::acPrintExecute);
    connect(acCut, &QAction::triggered, this, &TTextProcessorForm::acCutExecute);
    connect(acCopy, &QAction::triggered, this, &TTextProcessorForm::acCopyExecute);
    connect(acPaste, &QAction::triggered, this, &TTextProcessorForm::acPasteExecute);
    connect(acClear, &QAction::triggered, this, &TTextProcessorForm::acClearExecute);
    connect(acSelectAll, &QAction::triggered, this, &TTextProcessorForm::acSelectAllExecute);
    connect(acUndo, &QAction::triggered, this, &TTextProcessorForm::acUndoExecute);
    connect(acRedo, &QAction::triggered, this, &TTextProcessorForm::acRedoExecute);
    connect(acFind, &QAction::triggered, this, &TTextProcessorForm::acFindExecute);
    connect(acReplace, &QAction::triggered, this, &TTextProcessorForm::acReplaceExecute);
    connect(acFont, &QAction::triggered, this, &TTextProcessorForm::acFontExecute);
    connect(acFontColor, &QAction::triggered, this, &TTextProcessorForm::acFontColorExecute);
    connect(acBold, &QAction::triggered, this, &TTextProcessorForm::acBoldExecute);
    connect(acItalic, &QAction::triggered, this, &TTextProcessorForm::acItalicExecute);
    connect(acUnderline, &QAction::triggered, this, &TTextProcessorForm::acUnderlineExecute);
    connect(acAlignLeft, &QAction::triggered, this, &TTextProcessorForm::acAlignLeftExecute);
    // Right and Center go to the left-alignment handler too; the action's data distinguishes them.
    connect(acAlignRight, &QAction::triggered, this, &TTextProcessorForm::acAlignLeftExecute);
    connect(acAlignCenter, &QAction::triggered, this, &TTextProcessorForm::acAlignLeftExecute);
    connect(acBullets, &QAction::triggered, this, &TTextProcessorForm::acBulletsExecute);
    connect(acAddDate, &QAction::triggered, this, &TTextProcessorForm::acAddDateExecute);
    connect(acInsertPicture, &QAction::triggered, this, &TTextProcessorForm::acInsertPictureExecute);
    connect(actAcHighLightArea, &QAction::triggered, this, &TTextProcessorForm::actAcHighLightAreaExecute);
    connect(dxBarButton1, &QAction::triggered, this, &TTextProcessorForm::dxBarButton1Click);
    connect(dxBarButton2, &QAction::triggered, this, &TTextProcessorForm::dxBarButton2Click);
    connect(dxBarButton3, &QAction::triggered, this, &TTextProcessorForm::dxBarButton3Click);
    // QMenu::triggered passes the chosen item; liBackupClick ignores it and reads the checked
    // position through listIndex instead.
    connect(liZoom, &QMenu::triggered, this, &TTextProcessorForm::liZoomClick);
    connect(liSpaces, &QMenu::triggered, this, &TTextProcessorForm::liSpacesClick);
    connect(liBackup, &QMenu::triggered, this, &TTextProcessorForm::liBackupClick);
}

void TTextProcessorForm::createMenus()
{
    QMenuBar *bar = menuBar();
    // A platform menu bar would move the menus out of the window into the application's global
    // bar; kept inside, each editor tab has its own menu bar.
    bar->setNativeMenuBar(false);
    bar->setObjectName(QStringLiteral("dxbMain"));

    siFile = bar->addMenu(QStringLiteral("&File"));
    siFile->setObjectName(QStringLiteral("siFile"));
    siFile->addAction(acNew);
    siFile->addAction(acOpen);
    siFile->addAction(acSave);
    siFile->addAction(acSaveAs);
    siFile->addAction(bsBackup);
    siFile->addSeparator();
    siFile->addAction(acPrint);

    siEdit = bar->addMenu(QStringLiteral("&Edit"));
    siEdit->setObjectName(QStringLiteral("siEdit"));
    siEdit->addAction(acUndo);
    siEdit->addAction(acRedo);
    siEdit->addSeparator();
    siEdit->addAction(acCut);
    siEdit->addAction(acCopy);
    siEdit->addAction(acPaste);
    siEdit->addSeparator();
    siEdit->addAction(acSelectAll);
    siEdit->addSeparator();
    siEdit->addAction(acFind);
    siEdit->addAction(acReplace);

    siView = bar->addMenu(QStringLiteral("&View"));
    siView->setObjectName(QStringLiteral("siView"));
    // A second action opens the same liZoom menu under View with its own caption, while bsZoom
    // keeps the zoom icon for the status bar.
    FViewZoomItem = new QAction(QStringLiteral("&Zoom"), this);
    FViewZoomItem->setMenu(liZoom);
    siView->addAction(FViewZoomItem);

    siFormat = bar->addMenu(QStringLiteral("F&ormat"));
    siFormat->setObjectName(QStringLiteral("siFormat"));
    siFormat->addAction(acFont);
    siFormat->addAction(acFontColor);
    siFormat->addSeparator();
    siFormat->addAction(acAlignLeft);
    siFormat->addAction(acAlignCenter);
    siFormat->addAction(acAlignRight);
    siFormat->addSeparator();
    siFormat->addAction(acBullets);
    siFormat->addAction(bsbLineSpacing);
    siFormat->addSeparator();
    // The menu item mirrors the status bar's lock button: a click checks bbLocked the same way and
    // runs the same handler, so both paths lock through bbLocked's state, and UpdateControls sets
    // both checks back from GetLocked.
    FProtectedItem = new QAction(QStringLiteral("Protected"), this);
    FProtectedItem->setCheckable(true);
    FProtectedItem->setIcon(editorglyphs::glyph(QStringLiteral("locked")));
    siFormat->addAction(FProtectedItem);
    connect(FProtectedItem, &QAction::triggered, this, [this](bool checked) {
        bbLocked->setChecked(checked);
        bbLockedClick();
    });
}

void TTextProcessorForm::createToolBars()
{
    // Bars are fixed in place and their view toggles are hidden, so QMainWindow's context menu
    // offers no way to hide them; only a saved layout changes their order or visibility.
    const auto makeBar = [this](const char *name, const QString &caption) {
        auto *tb = new QToolBar(caption, this);
        tb->setObjectName(QLatin1String(name));
        tb->setMovable(false);
        tb->setFloatable(false);
        tb->setIconSize(QSize(16, 16));
        tb->setToolButtonStyle(Qt::ToolButtonIconOnly);
        tb->toggleViewAction()->setVisible(false);
        return tb;
    };
    // A tool button whose menu opens at once.
    const auto instantMenu = [](QToolBar *tb, QAction *a) {
        tb->addAction(a);
        if (auto *b = qobject_cast<QToolButton *>(tb->widgetForAction(a)))
            b->setPopupMode(QToolButton::InstantPopup);
    };

    dxbFile = makeBar("dxbFile", QStringLiteral("File"));
    dxbFile->addAction(acNew);
    dxbFile->addAction(acOpen);
    dxbFile->addAction(acSave);
    dxbFile->addSeparator();
    dxbFile->addAction(acPrint);
    dxbFile->addSeparator();
    dxbFile->addAction(acCut);
    dxbFile->addAction(acCopy);
    dxbFile->addAction(acPaste);
    dxbFile->addAction(acSelectAll);
    dxbFile->addSeparator();
    dxbFile->addAction(acUndo);
    dxbFile->addAction(acRedo);
    dxbFile->addAction(acReplace);
    dxbFile->addAction(acFind);

    dxbView = makeBar("dxbView", QStringLiteral("View"));
    instantMenu(dxbView, bsBackup);
    dxbView->addAction(acAddDate);
    dxbView->addAction(acInsertPicture);

    dxbFont = makeBar("dxbFont", QStringLiteral("Font"));
    beFontName = new QFontComboBox(dxbFont);
    beFontName->setObjectName(QStringLiteral("beFontName"));
    beFontName->setToolTip(QStringLiteral("Font Name"));
    beFontName->setFixedWidth(134);
    // ClickFocus keeps the combo box out of the Tab order, so tabbing never takes the keyboard
    // away from the text.
    beFontName->setFocusPolicy(Qt::ClickFocus);
    dxbFont->addWidget(beFontName);
    beFontSize = new QComboBox(dxbFont);
    beFontSize->setObjectName(QStringLiteral("beFontSize"));
    beFontSize->setToolTip(QStringLiteral("Font Size"));
    beFontSize->setEditable(true);
    // NoInsert: a size typed by hand is applied but not added to the list of sizes.
    beFontSize->setInsertPolicy(QComboBox::NoInsert);
    beFontSize->addItems({QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11"),
                          QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"),
                          QStringLiteral("20"), QStringLiteral("22"), QStringLiteral("24"), QStringLiteral("26"),
                          QStringLiteral("28"), QStringLiteral("36"), QStringLiteral("48"), QStringLiteral("72")});
    beFontSize->setMaxVisibleItems(12);
    beFontSize->setFixedWidth(52);
    beFontSize->setFocusPolicy(Qt::ClickFocus);
    dxbFont->addWidget(beFontSize);
    dxbFont->addAction(acFontColor);
    // This signal also fires when UpdateControls sets the font shown; beFontNameChange returns at
    // once while FUpdatingControls is raised, so only the user's choice counts.
    connect(beFontName, &QFontComboBox::currentFontChanged, this, [this] { beFontNameChange(); });
    // The size applies when it is chosen from the list or its typing is
    // finished (Enter, focus leaves), not at every keystroke.
    connect(beFontSize, &QComboBox::textActivated, this, [this] { beFontSizeChange(); });
    // editingFinished fires both on Enter and when the focus leaves; the modified flag tells a
    // typed size from a mere focus change.
    connect(beFontSize->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (!beFontSize->lineEdit()->isModified())
            return; // focus left without typing
        // Cleared so that a later focus loss without new typing does not apply the same size a
        // second time.
        beFontSize->lineEdit()->setModified(false);
        beFontSizeChange();
    });

    dxbFormat = makeBar("dxbFormat", QStringLiteral("Format"));
    dxbFormat->addAction(acBold);
    dxbFormat->addAction(acItalic);
    dxbFormat->addAction(acUnderline);
    dxbFormat->addSeparator();
    dxbFormat->addAction(acAlignLeft);
    dxbFormat->addAction(acAlignCenter);
    dxbFormat->addAction(acAlignRight);
    dxbFormat->addSeparator();
    dxbFormat->addAction(acBullets);
    dxbFormat->addAction(dxBarButton1);
    dxbFormat->addAction(dxBarButton2);
    dxbFormat->addAction(dxBarButton3);
    instantMenu(dxbFormat, bsbLineSpacing);
    dxbFormat->addAction(actAcHighLightArea);

    // The designed layout: File and View on the first row, Font and Format on the second after the
    // break.
    addToolBar(Qt::TopToolBarArea, dxbFile);
    addToolBar(Qt::TopToolBarArea, dxbView);
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, dxbFont);
    addToolBar(Qt::TopToolBarArea, dxbFormat);
}

void TTextProcessorForm::createStatusBar()
{
    QStatusBar *sb = statusBar();
    sb->setObjectName(QStringLiteral("dxbStatusBar"));
    sb->setSizeGripEnabled(false);
    // Makes a flat, text-only status bar button; the lock and modified buttons change to text
    // beside an icon afterwards.
    const auto button = [sb](const char *name, const QString &caption, const QString &hint) {
        auto *b = new QToolButton(sb);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    bbCursorLine = button("bbCursorLine", QStringLiteral("Line: 0"), QStringLiteral("Line: 0"));
    bbCursorColumn = button("bbCursorColumn", QStringLiteral("Column: 0"), QStringLiteral("Column: 0"));
    bbLocked = button("bbLocked", QStringLiteral("Locked"), QStringLiteral("Locked"));
    bbLocked->setCheckable(true);
    bbLocked->setIcon(editorglyphs::glyph(QStringLiteral("locked")));
    bbLocked->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bbModified = button("bbModified", QStringLiteral("Modifed"), QStringLiteral("Modifed"));
    bbModified->setIcon(editorglyphs::glyph(QStringLiteral("save")));
    bbModified->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(bbLocked, &QToolButton::clicked, this, &TTextProcessorForm::bbLockedClick);

    // Fixed-pitch digits keep the right-aligned figures in place.
    QFont figures = bbCursorLine->font();
    figures.setStyleHint(QFont::TypeWriter);
    figures.setFamily(QStringLiteral("monospace"));
    bbCursorLine->setFont(figures);
    bbCursorColumn->setFont(figures);

    // All indicators are permanent: the hint of a command under the mouse
    // (a status tip) would otherwise hide them, the lock button included,
    // for as long as the mouse stays over a bar or menu item.
    sb->addPermanentWidget(bbCursorLine);
    sb->addPermanentWidget(bbCursorColumn);
    sb->addPermanentWidget(separatorLine(sb));
    sb->addPermanentWidget(bbLocked);
    sb->addPermanentWidget(separatorLine(sb));
    sb->addPermanentWidget(bbModified);
    // Takes the stretch factor 1, so all free room of the status bar falls between the indicators
    // on the left and the zoom and backup buttons on the right.
    auto *gap = new QWidget(sb); // pushes zoom and backup to the right
    gap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    sb->addPermanentWidget(gap, 1);

    // Showing bsZoom as its default action gives the button bsZoom's icon and text, and
    // InstantPopup opens liZoom on a single click.
    FStatusZoom = new QToolButton(sb);
    FStatusZoom->setDefaultAction(bsZoom);
    FStatusZoom->setPopupMode(QToolButton::InstantPopup);
    FStatusZoom->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FStatusZoom->setAutoRaise(true);
    FStatusBackup = new QToolButton(sb);
    FStatusBackup->setDefaultAction(bsBackup);
    FStatusBackup->setPopupMode(QToolButton::InstantPopup);
    FStatusBackup->setToolButtonStyle(Qt::ToolButtonIconOnly);
    FStatusBackup->setAutoRaise(true);
    sb->addPermanentWidget(FStatusZoom);
    sb->addPermanentWidget(FStatusBackup);
    // Hidden until the document is modified; DoUpdateControls shows it while FModified is set.
    bbModified->setVisible(false);
}

void TTextProcessorForm::applyBarsLayout()
{
    // The layout file is read against kBarNames; no value comes back when the file is absent or
    // malformed.
    const std::optional<BarsLayout> layout = BarsLayout::read(GetBarsLayoutFileName(), kBarNames);
    if (!layout)
        return; // absent or malformed: the designed layout stands
    // Any name other than the first three maps to dxbFormat.
    const auto barByName = [this](const QString &name) -> QToolBar * {
        if (name == QLatin1String("dxbFile")) return dxbFile;
        if (name == QLatin1String("dxbView")) return dxbView;
        if (name == QLatin1String("dxbFont")) return dxbFont;
        return dxbFormat;
    };
    // Only when the file gives an order are the breaks and the listed bars taken out and added
    // back in the file's order, with a row break before each bar marked as starting a new row.
    if (layout->hasOrder) {
        for (const QString &n : kBarNames)
            removeToolBarBreak(barByName(n));
        for (const BarsLayout::Bar &b : layout->bars)
            removeToolBar(barByName(b.name));
        for (const BarsLayout::Bar &b : layout->bars) {
            if (b.newRow)
                addToolBarBreak(Qt::TopToolBarArea);
            QToolBar *tb = barByName(b.name);
            addToolBar(Qt::TopToolBarArea, tb);
        }
    }
    // Visibility is applied whether or not an order was given.
    for (const BarsLayout::Bar &b : layout->bars)
        barByName(b.name)->setVisible(b.visible);
}

// ------------------------------------------------------------------ creation and first show

void TTextProcessorForm::FormCreate()
{
    CreateBackupFolder();
    // The undo controller exists only from here on; UpdateUndoRelatedControls checks for its
    // absence, while UpdateUndo, acUndoExecute and acRedoExecute rely on it being made.
    FUndoController = std::make_unique<TRichEditUndoController>(Editor);
    // The change notifications refresh the commands.
    connect(this, &TTextProcessorForm::FOnChanged, this, &TTextProcessorForm::EditorChangeHandler,
            Qt::UniqueConnection);
    connect(this, &TTextProcessorForm::FOnUndoListChanged, this, &TTextProcessorForm::EditorUndoListChangeHandler,
            Qt::UniqueConnection);
    // Needs the bars built by createToolBars; UpdateControls then writes the editor's state into
    // the new controls.
    applyBarsLayout();
    UpdateControls();
}

void TTextProcessorForm::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // showEvent comes again each time the tab is shown; FShown limits FormShow to the first one.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TTextProcessorForm::FormShow()
{
    // The start document is opened only when the window was asked for it and the path is an
    // existing file; otherwise an empty document is installed.
    const QString start = FPaths.startDocument();
    if (FOpenStartDocument && QFileInfo(start).isFile())
        OpenFile(start);
    else
        CreateNewChild();
    // The backup list must be filled before selectListIndex can check the stored item; SetBackup
    // then starts or stops the timer for the same index.
    PopulateBackups();
    // The settings are applied after the document is installed, so the stored font and indent go
    // to the new document's selection.
    const EditorSettings settings = EditorSettings::read(FPaths.editorSettingsFile());
    applyEditorSettings(settings);
    selectListIndex(liBackup, settings.backupScheduled);
    SetBackup(settings.backupScheduled);
    PopulateZoomFactors();
    PopulateLineSpacing();
    UpdateControls();
}

void TTextProcessorForm::applyEditorSettings(const EditorSettings &s)
{
    // Setting formats below makes the control report a change, and EditorPropertiesChange would
    // set FModified; the earlier value is put back at the end.
    const bool wasModified = FModified;
    {
        // Raised around the combo box so that beFontNameChange ignores the font set here.
        ++FUpdatingControls;
        beFontName->setCurrentFont(QFont(s.fontName));
        beFontName->setEditText(s.fontName);
        --FUpdatingControls;
    }
    Editor->setSelFontName(s.fontName);
    if (s.fontColor)
        Editor->setSelColor(*s.fontColor);
    Editor->setSelFontSize(s.fontSize);
    if (s.fontStyle)
        Editor->setSelStyle(*s.fontStyle);
    if (s.firstIndent)
        Editor->setParaFirstIndent(*s.firstIndent);
    // The stored defaults are no edit of the user's: nothing to undo or save.
    Editor->clearUndoHistory();
    Editor->document()->setModified(false);
    FModified = wasModified;
}

// ------------------------------------------------------------------ document

void TTextProcessorForm::reportError(const QString &text)
{
    msg::show(this, text, QStringLiteral("Error"), msg::Icon::Error);
}

// An empty name means ask the user: openFileHook supplies the path when set, otherwise the Open
// dialog; a cancelled choice leaves an empty path and nothing changes.
void TTextProcessorForm::OpenFile(const QString &fileName)
{
    QString path = fileName;
    if (path.isEmpty()) {
        if (openFileHook) {
            path = openFileHook();
        } else {
            QFileDialog dialog(this, QStringLiteral("Open"), FPaths.dataFolder(), rtfFilter());
            dialog.setObjectName(QStringLiteral("OpenDialog"));
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(QFileDialog::ExistingFile);
            dialog.setDefaultSuffix(QStringLiteral("rtf"));
            if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
                path = dialog.selectedFiles().constFirst();
        }
        if (path.isEmpty())
            return;
    }
    QString error;
    {
        BusyCursor busy;
        // The control returns an error text, empty on success.
        error = Editor->loadFromFile(path);
    }
    if (!error.isEmpty()) {
        // The document and its name stay as they were.
        reportError(QStringLiteral("Cannot open \"%1\": %2").arg(QDir::toNativeSeparators(path), error));
        return;
    }
    // Stored as an absolute path, so the name stays valid if the working folder changes.
    FFileName = QFileInfo(path).absoluteFilePath();
    FModified = false;
    UpdateCaption();
    // DoChanged emits FOnChanged, which reaches EditorChangeHandler and refreshes the commands and
    // the modified indicator.
    DoChanged();
}

bool TTextProcessorForm::SaveFile(bool saveAs)
{
    // A name is asked for on Save As and whenever the document is untitled; the dialog suggests
    // the current base name, e.g. "report" for "C:/docs/report.rtf".
    if (saveAs || FFileName.isEmpty()) {
        const QString suggested = FFileName.isEmpty() ? QString() : QFileInfo(FFileName).completeBaseName();
        QString path;
        if (saveFileHook) {
            path = saveFileHook(suggested);
        } else {
            QFileDialog dialog(this, QStringLiteral("Save As"), FPaths.dataFolder(), rtfFilter());
            dialog.setObjectName(QStringLiteral("SaveDialog"));
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            dialog.setDefaultSuffix(QStringLiteral("rtf"));
            if (!FFileName.isEmpty())
                dialog.setDirectory(QFileInfo(FFileName).absolutePath());
            dialog.selectFile(suggested);
            if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
                path = dialog.selectedFiles().constFirst();
        }
        if (path.isEmpty())
            return false;
        // A name with no suffix gets ".rtf": "notes" becomes "notes.rtf", while "notes.txt" stays
        // as given.
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".rtf");
        // The new name and caption take effect here, before the write below, and stay if that
        // write fails.
        FFileName = QFileInfo(path).absoluteFilePath();
        UpdateCaption();
    }
    QString error;
    {
        BusyCursor busy;
        error = Editor->saveToFile(FFileName);
    }
    if (!error.isEmpty()) {
        // The earlier file is untouched (atomic save); the changes are kept.
        reportError(QStringLiteral("Cannot save \"%1\": %2").arg(QDir::toNativeSeparators(FFileName), error));
        // DoChanged is not reached on failure, so the commands are refreshed directly.
        UpdateControls();
        return false;
    }
    FModified = false;
    DoChanged();
    return true;
}

// Names the document by its window title, which is the file name or "New Document.rtf".
QMessageBox::StandardButton TTextProcessorForm::QuerySaveFile()
{
    return msg::ask(this, QStringLiteral("Do you want to save the changes you made to \"%1\"?").arg(windowTitle()),
                    QGuiApplication::applicationDisplayName(),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, msg::Icon::Question);
}

// True means the caller may go on: nothing unsaved, the user declined to save, or the save
// succeeded; Cancel, a closed box or a failed or cancelled save stops the caller.
bool TTextProcessorForm::CheckSaveChanges()
{
    if (!FModified)
        return true;
    switch (QuerySaveFile()) {
    case QMessageBox::Yes: return SaveFile(false);
    case QMessageBox::No: return true;
    default: return false;
    }
}

void TTextProcessorForm::CreateNewChild()
{
    connect(this, &TTextProcessorForm::FOnChanged, this, &TTextProcessorForm::EditorChangeHandler,
            Qt::UniqueConnection);
    connect(this, &TTextProcessorForm::FOnUndoListChanged, this, &TTextProcessorForm::EditorUndoListChangeHandler,
            Qt::UniqueConnection);
    // newDocument installs an empty document without a change event, so the refresh here is the
    // only one.
    Editor->newDocument(); // installs an empty document: no change event
    UpdateControls();
}

void TTextProcessorForm::UpdateCaption()
{
    setWindowTitle(FFileName.isEmpty() ? QStringLiteral("New Document.rtf") : QFileInfo(FFileName).fileName());
}

QString TTextProcessorForm::GetBarsLayoutFileName() const { return FPaths.barsLayoutFile(); }

bool TTextProcessorForm::GetLocked() const { return Editor->isReadOnly(); }

// Nothing happens when the state is already the requested one, so no change notification goes out.
void TTextProcessorForm::SetLocked(bool value)
{
    if (value == GetLocked())
        return;
    Editor->setReadOnly(value);
    if (value) // the caret still moves and selects from the keyboard
        Editor->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    DoChanged();
}

bool TTextProcessorForm::GetCanPaste() const { return Editor->canPasteClipboard(); }

// When the edit text is empty, the family of the combo box's current font stands in.
QString TTextProcessorForm::fontNameBoxValue() const
{
    const QString text = beFontName->currentText();
    return text.isEmpty() ? beFontName->currentFont().family() : text;
}

int TTextProcessorForm::backupScheduleIndex() const { return listIndex(liBackup); }

// Counts only the non-separator items; the item at that position is checked and every other
// checkable item unchecked, so an index of -1 or past the end leaves none checked.
void TTextProcessorForm::selectListIndex(QMenu *list, int index)
{
    int i = 0;
    const auto actions = list->actions();
    for (QAction *a : actions) {
        if (a->isSeparator())
            continue;
        if (a->isCheckable())
            a->setChecked(i == index);
        ++i;
    }
}

// The position counts non-separator items only, e.g. with items A, separator, B where B is
// checked, the result is 1; -1 when nothing is checked.
int TTextProcessorForm::listIndex(const QMenu *list)
{
    int i = 0;
    const auto actions = list->actions();
    for (QAction *a : actions) {
        if (a->isSeparator())
            continue;
        if (a->isChecked())
            return i;
        ++i;
    }
    return -1;
}

// ------------------------------------------------------------------ refresh

void TTextProcessorForm::UpdateControls()
{
    ++FUpdatingControls;
    // The destructor lowers the counter on every way out of this method, so handlers never stay
    // muted after a refresh.
    struct Lower
    {
        int &n;
        ~Lower() { --n; }
    } lower{FUpdatingControls};
    // Nested refreshes only raise the counter further; the guarded handlers stay muted until the
    // outermost one returns.
    DoUpdateControls();
    UpdateUndoRelatedControls();
}

void TTextProcessorForm::DoUpdateControls()
{
    // 1.
    for (QAction *a : {acAlignCenter, acAlignLeft, acAlignRight, acBold, acBullets, acClear, acFind, acFont,
                       acFontColor, acItalic, acPrint, acReplace})
        a->setEnabled(true);
    // 2.
    acSave->setEnabled(GetCanSave());
    acSaveAs->setEnabled(true);
    acSelectAll->setEnabled(true);
    acUnderline->setEnabled(true);
    // 3.
    acCopy->setEnabled(Editor->selLength() > 0);
    acPaste->setEnabled(GetCanPaste());
    // 4.
    acClear->setEnabled(acCopy->isEnabled() && GetCanEdit());
    acCut->setEnabled(acCopy->isEnabled() && GetCanEdit());
    // 5.
    beFontName->setEnabled(true);
    beFontSize->setEnabled(true);
    bbLocked->setVisible(true);
    bbCursorLine->setVisible(true);
    bbCursorColumn->setVisible(true);
    // 6.
    bbModified->setVisible(FModified);
    // 7.
    const int start = Editor->selStart();
    // The column is the distance from the line's first character, e.g. caret at 25 on a line
    // starting at 20 gives column 5, shown as " Position:   6 ".
    const int line = Editor->lineFromChar(start);
    const int column = start - Editor->lineIndex(line);
    bbCursorLine->setText(QString::asprintf(" Line: %3d ", line + 1));
    bbCursorColumn->setText(QString::asprintf(" Position: %3d ", column + 1));
    // 8.
    bbLocked->setChecked(GetLocked());
    FProtectedItem->setChecked(GetLocked());
    // 9.
    beFontSize->setEditText(QString::number(Editor->selFontSize()));
    const QString family = Editor->selFontName();
    beFontName->setCurrentFont(QFont(family));
    beFontName->setEditText(family);
    // 10.
    const int style = Editor->selStyle();
    // The style is read as bit flags: 1 bold, 2 italic, 4 underline; e.g. 5 checks Bold and
    // Underline only.
    acBold->setChecked(style & 1);
    acItalic->setChecked(style & 2);
    acUnderline->setChecked(style & 4);
    // 11.
    acBullets->setChecked(Editor->paraNumbering() != EditorControl::NumberingNone);
    // 12.
    switch (Editor->paraAlignment()) {
    case EditorControl::AlignLeft: acAlignLeft->setChecked(true); break;
    case EditorControl::AlignRight: acAlignRight->setChecked(true); break;
    case EditorControl::AlignCenter: acAlignCenter->setChecked(true); break;
    default: break;
    }
    // 13.
    selectListIndex(liSpaces, Editor->paraLineSpacingRule());
    // 14.
    const QString hint = QLatin1String(GetLocked() ? kLockedHint : kWritableHint);
    bbLocked->setToolTip(hint);
    bbLocked->setStatusTip(hint);
    FProtectedItem->setToolTip(hint);
}

void TTextProcessorForm::UpdateUndoRelatedControls()
{
    // Both stay disabled until FormCreate has made the controller.
    acRedo->setEnabled(FUndoController && FUndoController->CanRedo());
    acUndo->setEnabled(FUndoController && FUndoController->CanUndo());
}

// The window sends itself these signals; FormCreate connected them to the refresh handlers.
void TTextProcessorForm::DoChanged() { emit FOnChanged(this); }
void TTextProcessorForm::DoUndoListChanged() { emit FOnUndoListChanged(this); }
void TTextProcessorForm::EditorChangeHandler(QObject *) { UpdateControls(); }
void TTextProcessorForm::EditorUndoListChangeHandler(QObject *) { UpdateUndoRelatedControls(); }

// ------------------------------------------------------------------ events

void TTextProcessorForm::EditorPropertiesChange()
{
    // Every change the control reports counts as an edit, formatting included.
    FModified = true;
    DoChanged();
    // The undo bookkeeping runs after the change has returned.
    QMetaObject::invokeMethod(this, &TTextProcessorForm::UpdateUndo, Qt::QueuedConnection);
}

void TTextProcessorForm::EditorPropertiesSelectionChange() { UpdateControls(); }

void TTextProcessorForm::bbLockedClick()
{
    // Reads the button's check, which a click toggled or the Protected menu item set.
    SetLocked(bbLocked->isChecked());
    UpdateControls();
}

// ------------------------------------------------------------------ commands

void TTextProcessorForm::acNewExecute()
{
    if (!CheckSaveChanges())
        return;
    CreateNewChild();
    // A new document is untitled and unmodified, so that Save asks for a
    // name instead of writing over the previous file.
    FFileName.clear();
    FModified = false;
    UpdateCaption();
    DoChanged();
}

void TTextProcessorForm::acOpenExecute()
{
    // Unsaved changes are never dropped without the question.
    if (!CheckSaveChanges())
        return;
    OpenFile(QString());
}

void TTextProcessorForm::acSaveExecute() { SaveFile(false); }
void TTextProcessorForm::acSaveAsExecute() { SaveFile(true); }

void TTextProcessorForm::acPrintExecute()
{
    // Titled with the file path, empty for an untitled document; printHook, when set, replaces the
    // print dialog and says whether to print.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(FFileName);
    bool go = false;
    if (printHook) {
        go = printHook(printer);
    } else {
        QPrintDialog dialog(&printer, this);
        dialog.setObjectName(QStringLiteral("PrintDialog1"));
        go = dialog.exec() == QDialog::Accepted;
    }
    if (!go)
        return;
    BusyCursor busy;
    Editor->document()->print(&printer);
    // The printer reports failure only through its state after printing.
    if (printer.printerState() == QPrinter::Error)
        reportError(QStringLiteral("The document could not be printed."));
}

void TTextProcessorForm::acCutExecute() { Editor->cutSelection(); }
void TTextProcessorForm::acCopyExecute() { Editor->copy(); }
void TTextProcessorForm::acPasteExecute() { Editor->pasteClipboard(); }
void TTextProcessorForm::acClearExecute() { Editor->clearSelection(); }
void TTextProcessorForm::acSelectAllExecute() { Editor->selectAll(); }

// ------------------------------------------------------------------ undo
// The undo controller keeps the names of the undoable actions beside the
// control's own history; Undo is offered while that list is not empty.

void TTextProcessorForm::UpdateUndo()
{
    // AnalyseMessage updates the controller's list; DoUndoListChanged then refreshes only Undo and
    // Redo through EditorUndoListChangeHandler.
    FUndoController->AnalyseMessage();
    DoUndoListChanged();
}

void TTextProcessorForm::acUndoExecute()
{
    // One step back per command.
    FUndoController->Undo(1);
}

void TTextProcessorForm::acRedoExecute()
{
    FUndoController->Redo();
}
