#include "editor/ui/editor_window.h"

#include "base/ui/accessibility.h"
#include "base/ui/busy_cursor.h"
#include "base/ui/messages.h"
#include "editor/bars_layout.h"
#include "editor/editor_document.h"
#include "editor/editor_settings.h"
#include "editor/rtf/rtf_document.h"
#include "editor/ui/editor_control.h"
#include "editor/ui/spelling_highlighter.h"
#include "editor/ui/status_figure.h"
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
#include <QToolBar>
#include <QToolButton>

namespace {
// The bars' names in BarsLayout.ini; files written by earlier versions use them.
const QStringList kBarNames = {QStringLiteral("dxbFile"), QStringLiteral("dxbView"),
                               QStringLiteral("dxbFont"), QStringLiteral("dxbFormat")};
const char *const kLockedHint = "The document is protected. To change uncheck the Protected at the bottom of the form.";
const char *const kWritableHint = "Editing protection: Writable. Click for read-only mode.";

QFrame *separatorLine(QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setFrameShape(QFrame::VLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}
} // namespace

EditorWindow::EditorWindow(const ProgramPaths &paths, bool openStartDocument, QWidget *parent)
    : QMainWindow(parent), m_paths(paths), m_openStartDocument(openStartDocument)
{
    setWindowFlags(Qt::Widget); // lives inside an editor tab
    setObjectName(QStringLiteral("TextProcessorForm"));
    setWindowTitle(QStringLiteral("Text Processor"));
    resize(908, 532);

    m_editor = new EditorControl(this);
    m_editor->setAccessibleName(QStringLiteral("Document"));
    setCentralWidget(m_editor);

    // Made after the control, so that the control (which shows its text)
    // goes first when the window is destroyed.
    m_document = new EditorDocument(this);
    m_document->setObjectName(QStringLiteral("editorDocument"));
    connect(m_document, &EditorDocument::documentReplaced, this, &EditorWindow::showTextDocument);
    connect(m_document, &EditorDocument::backupDue, this, &EditorWindow::writeBackup);
    showTextDocument(m_document->textDocument());

    createActions();
    createMenus();
    createToolBars();
    createStatusBar();
    a11y::nameInnerControls(this);

    connect(m_editor, &EditorControl::changed, this, &EditorWindow::onContentsChanged);
    connect(m_editor, &EditorControl::selectionChange, this, &EditorWindow::onSelectionChanged);
    m_editor->setDropHandler([this](const QMimeData *data) { return acceptsDropData(data); });
    createCommandExtras();
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { updateControls(); });

    finishCreation();
}

EditorWindow::~EditorWindow()
{
    // The marks go while the control can still lay its document out.
    delete m_spelling;
}

// ------------------------------------------------------------------ building

QAction *EditorWindow::makeAction(const char *name, const QString &caption, const QString &hint,
                                        const QKeySequence &shortcut, const QString &glyph, bool checkable)
{
    auto *a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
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

void EditorWindow::createActions()
{
    const auto ctrl = [](int key) { return QKeySequence(Qt::CTRL | key); };
    newAction = makeAction("newAction", QStringLiteral("&New"), QStringLiteral("New"), ctrl(Qt::Key_N), QStringLiteral("new"));
    openAction = makeAction("openAction", QStringLiteral("&Open"), QStringLiteral("Open"), ctrl(Qt::Key_O), QStringLiteral("open"));
    saveAction = makeAction("saveAction", QStringLiteral("&Save"), QStringLiteral("Save"), ctrl(Qt::Key_S), QStringLiteral("save"));
    saveAsAction = makeAction("saveAsAction", QStringLiteral("Save As..."), QStringLiteral("Save As"),
                          QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S), QString());
    printAction = makeAction("printAction", QStringLiteral("&Print"), QStringLiteral("Print"), ctrl(Qt::Key_P), QStringLiteral("print"));
    cutAction = makeAction("cutAction", QStringLiteral("Cu&t"), QStringLiteral("Cut"), QKeySequence(), QStringLiteral("cut"));
    copyAction = makeAction("copyAction", QStringLiteral("&Copy"), QStringLiteral("Copy"), QKeySequence(), QStringLiteral("copy"));
    pasteAction = makeAction("pasteAction", QStringLiteral("&Paste"), QStringLiteral("Paste"), QKeySequence(), QStringLiteral("paste"));
    deleteAction = makeAction("deleteAction", QStringLiteral("C&lear"), QStringLiteral("Clear"), QKeySequence(), QString());
    selectAllAction = makeAction("selectAllAction", QStringLiteral("Select &All"), QStringLiteral("Select All"), ctrl(Qt::Key_A),
                             QStringLiteral("selectall"));
    undoAction = makeAction("undoAction", QStringLiteral("&Undo"), QStringLiteral("Undo"), ctrl(Qt::Key_Z), QStringLiteral("undo"));
    redoAction = makeAction("redoAction", QStringLiteral("&Redo"), QStringLiteral("Redo"), ctrl(Qt::Key_Y), QStringLiteral("redo"));
    findAction = makeAction("findAction", QStringLiteral("&Find"), QStringLiteral("Find"), ctrl(Qt::Key_F), QStringLiteral("find"));
    replaceAction = makeAction("replaceAction", QStringLiteral("&Replace"), QStringLiteral("Replace"), ctrl(Qt::Key_H),
                           QStringLiteral("replace"));
    fontAction = makeAction("fontAction", QStringLiteral("&Font"), QStringLiteral("Font"), QKeySequence(), QStringLiteral("font"));
    fontColorAction = makeAction("fontColorAction", QStringLiteral("Font Color"), QStringLiteral("Font Color"), QKeySequence(),
                             QStringLiteral("fontcolor"));
    boldAction = makeAction("boldAction", QStringLiteral("Bold"), QStringLiteral("Bold"), ctrl(Qt::Key_B), QStringLiteral("bold"), true);
    italicAction = makeAction("italicAction", QStringLiteral("Italic"), QStringLiteral("Italic"), ctrl(Qt::Key_I),
                          QStringLiteral("italic"), true);
    underlineAction = makeAction("underlineAction", QStringLiteral("Underline"), QStringLiteral("Underline"), ctrl(Qt::Key_U),
                             QStringLiteral("underline"), true);
    alignLeftAction = makeAction("alignLeftAction", QStringLiteral("Align &Left"), QStringLiteral("Align Left"), ctrl(Qt::Key_L),
                             QStringLiteral("alignleft"), true);
    alignRightAction = makeAction("alignRightAction", QStringLiteral("Align &Right"), QStringLiteral("Align Right"),
                              ctrl(Qt::Key_R), QStringLiteral("alignright"), true);
    alignCenterAction = makeAction("alignCenterAction", QStringLiteral("&Center"), QStringLiteral("Center"), ctrl(Qt::Key_E),
                               QStringLiteral("center"), true);
    bulletsAction = makeAction("bulletsAction", QStringLiteral("B&ullets"), QStringLiteral("Bullets"), QKeySequence(),
                           QStringLiteral("bullets"), true);
    addDateAction = makeAction("addDateAction", QStringLiteral("Add date"), QString(), QKeySequence(), QStringLiteral("date"));
    insertPictureAction = makeAction("insertPictureAction", QStringLiteral("Insert picture"), QString(), QKeySequence(),
                                 QStringLiteral("picture"));
    highlightAreaAction = makeAction("highlightAreaAction", QStringLiteral("Highlight area"),
                                    QStringLiteral("Highlight area"), QKeySequence(), QStringLiteral("highlight"));

    // The alignments: at most one checked, and the checked one can be
    // unchecked again (which makes the paragraph left-aligned).
    m_alignGroup = new QActionGroup(this);
    m_alignGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    m_alignGroup->addAction(alignLeftAction);
    m_alignGroup->addAction(alignRightAction);
    m_alignGroup->addAction(alignCenterAction);

    // The bar items that are not actions.
    numberListAction = new QAction(QStringLiteral("Number list"), this);
    numberListAction->setObjectName(QStringLiteral("numberListAction"));
    numberListAction->setToolTip(QStringLiteral("Number list"));
    numberListAction->setIcon(editorglyphs::glyph(QStringLiteral("numbers")));
    // The caption shows in the Format menu; the bar shows the glyph alone.
    firstIndentMoreAction = new QAction(QStringLiteral("First line indent"), this);
    firstIndentMoreAction->setObjectName(QStringLiteral("firstIndentMoreAction"));
    firstIndentMoreAction->setIcon(editorglyphs::glyph(QStringLiteral("indentmore")));
    firstIndentLessAction = new QAction(QStringLiteral("Left indent"), this);
    firstIndentLessAction->setObjectName(QStringLiteral("firstIndentLessAction"));
    firstIndentLessAction->setToolTip(QStringLiteral("Left indent"));
    firstIndentLessAction->setIcon(editorglyphs::glyph(QStringLiteral("indentless")));

    // The lists of the sub-menus; they are filled at the first show.
    zoomList = new QMenu(QStringLiteral("Zoom"), this);
    zoomList->setObjectName(QStringLiteral("zoomList"));
    zoomListAction = zoomList->menuAction();
    zoomListAction->setObjectName(QStringLiteral("zoomListAction"));
    zoomListAction->setIcon(editorglyphs::glyph(QStringLiteral("zoom")));
    lineSpacingList = new QMenu(QStringLiteral("Line Spacing"), this);
    lineSpacingList->setObjectName(QStringLiteral("lineSpacingList"));
    lineSpacingListAction = lineSpacingList->menuAction();
    lineSpacingListAction->setObjectName(QStringLiteral("lineSpacingListAction"));
    lineSpacingListAction->setIcon(editorglyphs::glyph(QStringLiteral("linespacing")));
    backupList = new QMenu(QStringLiteral("Backup"), this);
    backupList->setObjectName(QStringLiteral("backupList"));
    backupListAction = backupList->menuAction();
    backupListAction->setObjectName(QStringLiteral("backupListAction"));
    backupListAction->setToolTip(QStringLiteral("Backup"));
    backupListAction->setIcon(editorglyphs::glyph(QStringLiteral("backup")));

    connect(newAction, &QAction::triggered, this, &EditorWindow::newDocument);
    connect(openAction, &QAction::triggered, this, &EditorWindow::openDocument);
    connect(saveAction, &QAction::triggered, this, &EditorWindow::saveDocument);
    connect(saveAsAction, &QAction::triggered, this, &EditorWindow::saveDocumentAs);
    connect(printAction, &QAction::triggered, this, &EditorWindow::printDocument);
    connect(cutAction, &QAction::triggered, this, &EditorWindow::cutSelection);
    connect(copyAction, &QAction::triggered, this, &EditorWindow::copySelection);
    connect(pasteAction, &QAction::triggered, this, &EditorWindow::pasteClipboard);
    connect(deleteAction, &QAction::triggered, this, &EditorWindow::deleteSelection);
    connect(selectAllAction, &QAction::triggered, this, &EditorWindow::selectAllText);
    connect(undoAction, &QAction::triggered, this, &EditorWindow::undoStep);
    m_editor->setUndoCommands(undoAction, redoAction);
    connect(redoAction, &QAction::triggered, this, &EditorWindow::redoStep);
    connect(findAction, &QAction::triggered, this, &EditorWindow::showFindDialog);
    connect(replaceAction, &QAction::triggered, this, &EditorWindow::showReplaceDialog);
    connect(fontAction, &QAction::triggered, this, &EditorWindow::chooseFont);
    connect(fontColorAction, &QAction::triggered, this, &EditorWindow::chooseFontColor);
    connect(boldAction, &QAction::triggered, this, &EditorWindow::toggleBold);
    connect(italicAction, &QAction::triggered, this, &EditorWindow::toggleItalic);
    connect(underlineAction, &QAction::triggered, this, &EditorWindow::toggleUnderline);
    connect(alignLeftAction, &QAction::triggered, this, &EditorWindow::alignLeft);
    connect(alignRightAction, &QAction::triggered, this, &EditorWindow::alignRight);
    connect(alignCenterAction, &QAction::triggered, this, &EditorWindow::alignCenter);
    connect(bulletsAction, &QAction::triggered, this, &EditorWindow::toggleBullets);
    connect(addDateAction, &QAction::triggered, this, &EditorWindow::addDate);
    connect(insertPictureAction, &QAction::triggered, this, &EditorWindow::insertPicture);
    connect(highlightAreaAction, &QAction::triggered, this, &EditorWindow::highlightArea);
    connect(numberListAction, &QAction::triggered, this, &EditorWindow::numberList);
    connect(firstIndentMoreAction, &QAction::triggered, this, &EditorWindow::increaseFirstIndent);
    connect(firstIndentLessAction, &QAction::triggered, this, &EditorWindow::decreaseFirstIndent);
    // The entries of the Zoom, Line Spacing and Backup lists are connected
    // one by one as the lists are filled.
}

void EditorWindow::createMenus()
{
    QMenuBar *bar = menuBar();
    bar->setNativeMenuBar(false);
    bar->setObjectName(QStringLiteral("menuBar"));

    fileMenu = bar->addMenu(QStringLiteral("&File"));
    fileMenu->setObjectName(QStringLiteral("fileMenu"));
    fileMenu->addAction(newAction);
    fileMenu->addAction(openAction);
    fileMenu->addAction(saveAction);
    fileMenu->addAction(saveAsAction);
    fileMenu->addAction(backupListAction);
    fileMenu->addSeparator();
    fileMenu->addAction(printAction);

    editMenu = bar->addMenu(QStringLiteral("&Edit"));
    editMenu->setObjectName(QStringLiteral("editMenu"));
    editMenu->addAction(undoAction);
    editMenu->addAction(redoAction);
    editMenu->addSeparator();
    editMenu->addAction(cutAction);
    editMenu->addAction(copyAction);
    editMenu->addAction(pasteAction);
    editMenu->addSeparator();
    editMenu->addAction(selectAllAction);
    editMenu->addAction(highlightAreaAction);
    editMenu->addSeparator();
    editMenu->addAction(findAction);
    editMenu->addAction(replaceAction);

    viewMenu = bar->addMenu(QStringLiteral("&View"));
    viewMenu->setObjectName(QStringLiteral("viewMenu"));
    m_viewZoomItem = new QAction(QStringLiteral("&Zoom"), this);
    m_viewZoomItem->setObjectName(QStringLiteral("viewZoomItem"));
    m_viewZoomItem->setMenu(zoomList);
    viewMenu->addAction(m_viewZoomItem);

    // Every bar command is in a menu too, so that the keyboard reaches it.
    insertMenu = bar->addMenu(QStringLiteral("&Insert"));
    insertMenu->setObjectName(QStringLiteral("insertMenu"));
    insertMenu->addAction(addDateAction);
    insertMenu->addAction(insertPictureAction);

    formatMenu = bar->addMenu(QStringLiteral("F&ormat"));
    formatMenu->setObjectName(QStringLiteral("formatMenu"));
    formatMenu->addAction(fontAction);
    formatMenu->addAction(fontColorAction);
    formatMenu->addSeparator();
    formatMenu->addAction(alignLeftAction);
    formatMenu->addAction(alignCenterAction);
    formatMenu->addAction(alignRightAction);
    formatMenu->addSeparator();
    formatMenu->addAction(bulletsAction);
    formatMenu->addAction(numberListAction);
    formatMenu->addAction(firstIndentMoreAction);
    formatMenu->addAction(firstIndentLessAction);
    formatMenu->addAction(lineSpacingListAction);
    formatMenu->addSeparator();
    m_protectedItem = new QAction(QStringLiteral("Protected"), this);
    m_protectedItem->setObjectName(QStringLiteral("protectedItem"));
    m_protectedItem->setCheckable(true);
    m_protectedItem->setIcon(editorglyphs::glyph(QStringLiteral("locked")));
    formatMenu->addAction(m_protectedItem);
    connect(m_protectedItem, &QAction::triggered, this, [this](bool checked) {
        lockButton->setChecked(checked);
        toggleProtection();
    });
}

void EditorWindow::createToolBars()
{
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

    fileBar = makeBar("fileBar", QStringLiteral("File"));
    fileBar->addAction(newAction);
    fileBar->addAction(openAction);
    fileBar->addAction(saveAction);
    fileBar->addSeparator();
    fileBar->addAction(printAction);
    fileBar->addSeparator();
    fileBar->addAction(cutAction);
    fileBar->addAction(copyAction);
    fileBar->addAction(pasteAction);
    fileBar->addAction(selectAllAction);
    fileBar->addSeparator();
    fileBar->addAction(undoAction);
    fileBar->addAction(redoAction);
    fileBar->addAction(replaceAction);
    fileBar->addAction(findAction);

    viewBar = makeBar("viewBar", QStringLiteral("View"));
    instantMenu(viewBar, backupListAction);
    viewBar->addAction(addDateAction);
    viewBar->addAction(insertPictureAction);

    fontBar = makeBar("fontBar", QStringLiteral("Font"));
    fontNameBox = new QFontComboBox(fontBar);
    fontNameBox->setObjectName(QStringLiteral("fontNameBox"));
    fontNameBox->setToolTip(QStringLiteral("Font Name"));
    fontNameBox->setAccessibleName(QStringLiteral("Font name"));
    fontNameBox->setFixedWidth(134);
    fontNameBox->setFocusPolicy(Qt::ClickFocus);
    fontBar->addWidget(fontNameBox);
    fontSizeBox = new QComboBox(fontBar);
    fontSizeBox->setObjectName(QStringLiteral("fontSizeBox"));
    fontSizeBox->setToolTip(QStringLiteral("Font Size"));
    fontSizeBox->setAccessibleName(QStringLiteral("Font size"));
    fontSizeBox->setEditable(true);
    fontSizeBox->setInsertPolicy(QComboBox::NoInsert);
    fontSizeBox->addItems({QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11"),
                          QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"),
                          QStringLiteral("20"), QStringLiteral("22"), QStringLiteral("24"), QStringLiteral("26"),
                          QStringLiteral("28"), QStringLiteral("36"), QStringLiteral("48"), QStringLiteral("72")});
    fontSizeBox->setMaxVisibleItems(12);
    fontSizeBox->setFixedWidth(52);
    fontSizeBox->setFocusPolicy(Qt::ClickFocus);
    fontBar->addWidget(fontSizeBox);
    fontBar->addAction(fontColorAction);
    connect(fontNameBox, &QFontComboBox::currentFontChanged, this, [this] { applyFontName(); });
    // The size applies when it is chosen from the list or its typing is
    // finished (Enter, focus leaves), not at every keystroke.
    connect(fontSizeBox, &QComboBox::textActivated, this, [this] { applyFontSize(); });
    connect(fontSizeBox->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (!fontSizeBox->lineEdit()->isModified())
            return; // focus left without typing
        fontSizeBox->lineEdit()->setModified(false);
        applyFontSize();
    });

    formatBar = makeBar("formatBar", QStringLiteral("Format"));
    formatBar->addAction(boldAction);
    formatBar->addAction(italicAction);
    formatBar->addAction(underlineAction);
    formatBar->addSeparator();
    formatBar->addAction(alignLeftAction);
    formatBar->addAction(alignCenterAction);
    formatBar->addAction(alignRightAction);
    formatBar->addSeparator();
    formatBar->addAction(bulletsAction);
    formatBar->addAction(numberListAction);
    formatBar->addAction(firstIndentMoreAction);
    // The only bar item with neither caption nor hint: its glyph alone says it.
    if (QWidget *b = formatBar->widgetForAction(firstIndentMoreAction))
        b->setAccessibleName(QStringLiteral("First line indent"));
    formatBar->addAction(firstIndentLessAction);
    instantMenu(formatBar, lineSpacingListAction);
    formatBar->addAction(highlightAreaAction);

    addToolBar(Qt::TopToolBarArea, fileBar);
    addToolBar(Qt::TopToolBarArea, viewBar);
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, fontBar);
    addToolBar(Qt::TopToolBarArea, formatBar);
}

void EditorWindow::createStatusBar()
{
    QStatusBar *sb = statusBar();
    sb->setObjectName(QStringLiteral("statusBar"));
    sb->setSizeGripEnabled(false);
    const auto button = [sb](const char *name, const QString &caption, const QString &hint) {
        auto *b = new QToolButton(sb);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    const auto figure = [sb](const char *name, const QString &caption) {
        auto *b = new StatusFigure(sb);
        b->setObjectName(QLatin1String(name));
        b->setText(caption); // its tooltip and description too
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    cursorLineIndicator = figure("cursorLineIndicator", QStringLiteral("Line: 0"));
    cursorColumnIndicator = figure("cursorColumnIndicator", QStringLiteral("Column: 0"));
    lockButton = button("lockButton", QStringLiteral("Locked"), QStringLiteral("Locked"));
    lockButton->setCheckable(true);
    lockButton->setIcon(editorglyphs::glyph(QStringLiteral("locked")));
    lockButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    modifiedIndicator = button("modifiedIndicator", QStringLiteral("Modifed"), QStringLiteral("Modifed"));
    modifiedIndicator->setIcon(editorglyphs::glyph(QStringLiteral("save")));
    modifiedIndicator->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(lockButton, &QToolButton::clicked, this, &EditorWindow::toggleProtection);

    // Fixed-pitch digits keep the right-aligned figures in place.
    QFont figures = cursorLineIndicator->font();
    figures.setStyleHint(QFont::TypeWriter);
    figures.setFamily(QStringLiteral("monospace"));
    cursorLineIndicator->setFont(figures);
    cursorColumnIndicator->setFont(figures);

    // All indicators are permanent: the hint of a command under the mouse
    // (a status tip) would otherwise hide them, the lock button included,
    // for as long as the mouse stays over a bar or menu item.
    sb->addPermanentWidget(cursorLineIndicator);
    sb->addPermanentWidget(cursorColumnIndicator);
    sb->addPermanentWidget(separatorLine(sb));
    sb->addPermanentWidget(lockButton);
    sb->addPermanentWidget(separatorLine(sb));
    sb->addPermanentWidget(modifiedIndicator);
    auto *gap = new QWidget(sb); // pushes zoom and backup to the right
    gap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    sb->addPermanentWidget(gap, 1);

    m_statusZoom = new QToolButton(sb);
    m_statusZoom->setObjectName(QStringLiteral("statusZoom"));
    m_statusZoom->setDefaultAction(zoomListAction);
    m_statusZoom->setPopupMode(QToolButton::InstantPopup);
    m_statusZoom->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_statusZoom->setAutoRaise(true);
    m_statusBackup = new QToolButton(sb);
    m_statusBackup->setObjectName(QStringLiteral("statusBackup"));
    m_statusBackup->setDefaultAction(backupListAction);
    m_statusBackup->setPopupMode(QToolButton::InstantPopup);
    m_statusBackup->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_statusBackup->setAutoRaise(true);
    sb->addPermanentWidget(m_statusZoom);
    sb->addPermanentWidget(m_statusBackup);
    modifiedIndicator->setVisible(false);
    sb->installEventFilter(this);
    modifiedIndicator->installEventFilter(this);
}

void EditorWindow::applyBarsLayout()
{
    const std::optional<BarsLayout> layout = BarsLayout::read(m_paths.barsLayoutFile(), kBarNames);
    if (!layout)
        return; // absent or malformed: the designed layout stands
    const auto barByName = [this](const QString &name) -> QToolBar * {
        if (name == QLatin1String("dxbFile")) return fileBar;
        if (name == QLatin1String("dxbView")) return viewBar;
        if (name == QLatin1String("dxbFont")) return fontBar;
        return formatBar;
    };
    if (layout->hasOrder) {
        m_designedBarOrder = false; // the user's order stands as it is
        if (m_formatBarOwnRow) {
            removeToolBarBreak(formatBar);
            m_formatBarOwnRow = false;
        }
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
    for (const BarsLayout::Bar &b : layout->bars)
        barByName(b.name)->setVisible(b.visible);
}

// ------------------------------------------------------------------ creation and first show

void EditorWindow::finishCreation()
{
    m_document->setBackupFolder(m_paths.backupFolder());
    m_undoController = std::make_unique<UndoController>(m_editor);
    applyBarsLayout();
    updateControls();
}

void EditorWindow::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    fitFormatBar();
}

void EditorWindow::fitStatusBar()
{
    // A narrow bar (the editor beside the word columns on a small screen)
    // shows the buttons' icons alone rather than cutting the line and
    // position figures; their names and tooltips keep the captions.
    QStatusBar *sb = statusBar();
    const QList<QToolButton *> captioned{lockButton, modifiedIndicator, m_statusZoom};
    const int spacing = 6; // the bar's spacing between items
    int needed = 4;        // and its margins
    for (QWidget *w : sb->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (w->isHidden() || w->sizePolicy().horizontalPolicy() == QSizePolicy::Expanding)
            continue;
        auto *button = qobject_cast<QToolButton *>(w);
        needed += w->sizeHint().width() + spacing;
        if (button && captioned.contains(button) && button->toolButtonStyle() != Qt::ToolButtonTextBesideIcon)
            needed += button->fontMetrics().horizontalAdvance(button->text()) + 12; // the caption beside the icon
    }
    const Qt::ToolButtonStyle style = needed > sb->width() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon;
    for (QToolButton *button : captioned)
        button->setToolButtonStyle(style);
}

void EditorWindow::fitFormatBar()
{
    if (!m_designedBarOrder || fontBar->isHidden() || formatBar->isHidden())
        return;
    const QMargins margins = contentsMargins();
    const int spare = 12; // the bars' handles and spacing
    const int needed = fontBar->sizeHint().width() + formatBar->sizeHint().width() + spare;
    const bool ownRow = needed > width() - margins.left() - margins.right();
    if (ownRow == m_formatBarOwnRow)
        return;
    m_formatBarOwnRow = ownRow;
    if (ownRow)
        insertToolBarBreak(formatBar);
    else
        removeToolBarBreak(formatBar);
}

void EditorWindow::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        firstShow();
    }
}

void EditorWindow::firstShow()
{
    const QString start = m_paths.startDocument();
    if (m_openStartDocument && QFileInfo(start).isFile())
        openFile(start);
    else
        startNewDocument();
    populateBackups();
    const EditorSettings settings = EditorSettings::read(m_paths.editorSettingsFile());
    applyEditorSettings(settings);
    selectListIndex(backupList, settings.backupScheduled);
    m_document->setBackupSchedule(settings.backupScheduled);
    populateZoomFactors();
    populateLineSpacing();
    updateControls();
}

void EditorWindow::applyEditorSettings(const EditorSettings &s)
{
    const bool wasModified = m_document->isModified();
    {
        ++m_updatingControls;
        fontNameBox->setCurrentFont(QFont(s.fontName));
        fontNameBox->setEditText(s.fontName);
        --m_updatingControls;
    }
    m_document->setDefaultCharFormat(EditorDocument::storedFont(s));
    if (!isLocked())
        m_editor->mergeCurrentCharFormat(m_document->defaultCharFormat());
    if (s.firstIndent)
        m_editor->setParaFirstIndent(*s.firstIndent);
    setCheckSpellingAsYouType(s.spellingAsYouType);
    // The stored defaults are no edit of the user's: nothing to undo or save.
    m_editor->clearUndoHistory();
    m_document->setModified(false);
    m_document->setModified(wasModified);
}

void EditorWindow::showTextDocument(QTextDocument *text)
{
    m_editor->setTextDocument(text);
    // A new, empty document types in the stored font, its colour and
    // style included; the caret's format is no change of the document.
    if (text->isEmpty() && !isLocked())
        m_editor->mergeCurrentCharFormat(m_document->defaultCharFormat());
}

// ------------------------------------------------------------------ document

void EditorWindow::reportError(const QString &text)
{
    msg::show(this, text, QStringLiteral("Error"), msg::Icon::Error);
}

void EditorWindow::openFile(const QString &fileName)
{
    QString path = fileName;
    if (path.isEmpty()) {
        if (m_openFileHook) {
            path = m_openFileHook();
        } else {
            QFileDialog dialog(this, QStringLiteral("Open"), m_paths.dataFolder(), rtfFilter());
            dialog.setObjectName(QStringLiteral("OpenDialog"));
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            a11y::nameFileDialogBoxes(&dialog);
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
        error = m_document->open(path);
    }
    if (!error.isEmpty()) {
        // The document and its name stay as they were.  The message names
        // the file already.
        reportError(error);
        return;
    }
    updateCaption();
    updateControls();
}

bool EditorWindow::confirmDroppedParts()
{
    QStringList parts = m_document->droppedParts();
    if (parts.isEmpty())
        return true;
    const QString last = parts.takeLast();
    const QString named = parts.isEmpty() ? last : parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
    const auto answer = msg::ask(this,
                                 QStringLiteral("This document holds %1, which the editor cannot show. Saving it "
                                                "leaves them out of the file. Save anyway?")
                                     .arg(named),
                                 QGuiApplication::applicationDisplayName(), QMessageBox::Yes | QMessageBox::No,
                                 msg::Icon::Warning);
    if (answer != QMessageBox::Yes)
        return false;
    m_document->forgetDroppedParts(); // asked once per document
    return true;
}

bool EditorWindow::saveFile(bool saveAs)
{
    const QString current = m_document->fileName();
    if (saveAs || current.isEmpty()) {
        const QString suggested = current.isEmpty() ? QString() : QFileInfo(current).completeBaseName();
        QString path;
        if (m_saveFileHook) {
            path = m_saveFileHook(suggested);
        } else {
            QFileDialog dialog(this, QStringLiteral("Save As"), m_paths.dataFolder(), rtfFilter());
            dialog.setObjectName(QStringLiteral("SaveDialog"));
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            a11y::nameFileDialogBoxes(&dialog);
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            dialog.setDefaultSuffix(QStringLiteral("rtf"));
            if (!current.isEmpty())
                dialog.setDirectory(QFileInfo(current).absolutePath());
            dialog.selectFile(suggested);
            if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
                path = dialog.selectedFiles().constFirst();
        }
        if (path.isEmpty())
            return false;
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".rtf");
        m_document->setFileName(path);
        updateCaption();
    }
    if (m_document->changedOnDisk()) {
        switch (askOverwriteChangedFile()) {
        case QMessageBox::Yes: break;
        // The other version stays on disk; this text keeps its changes and
        // is offered another name, so that neither is lost.  Cancelling
        // that leaves it unsaved and modified.
        case QMessageBox::No: return saveFile(true);
        default: return false;
        }
    }
    if (!confirmDroppedParts())
        return false;
    QString error;
    {
        BusyCursor busy;
        error = m_document->save();
    }
    if (!error.isEmpty()) {
        // The earlier file is untouched (atomic save); the changes are kept
        // and the document stays modified.  The message names the file.
        reportError(error);
        updateControls();
        return false;
    }
    updateControls();
    return true;
}

QMessageBox::StandardButton EditorWindow::askOverwriteChangedFile()
{
    return msg::ask(this,
                    QStringLiteral("\"%1\" was changed by another program. Overwrite, or keep the other version?")
                        .arg(m_document->title()),
                    QGuiApplication::applicationDisplayName(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    msg::Icon::Warning,
                    {{QMessageBox::Yes, QStringLiteral("Overwrite")},
                     {QMessageBox::No, QStringLiteral("Keep the other version")}},
                    QMessageBox::Cancel); // Return alone never writes over the other program's text
}

QMessageBox::StandardButton EditorWindow::querySaveFile()
{
    return msg::ask(this, QStringLiteral("Do you want to save the changes you made to \"%1\"?").arg(windowTitle()),
                    QGuiApplication::applicationDisplayName(),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, msg::Icon::Question);
}

bool EditorWindow::checkSaveChanges()
{
    if (!isModified())
        return true;
    switch (querySaveFile()) {
    case QMessageBox::Yes: return saveFile(false);
    case QMessageBox::No: return true;
    default: return false;
    }
}

void EditorWindow::startNewDocument()
{
    m_document->startNew(); // installs an empty document: no change event
    updateControls();
}

void EditorWindow::updateCaption() { setWindowTitle(m_document->title()); }

QString EditorWindow::fileName() const { return m_document->fileName(); }
bool EditorWindow::isModified() const { return m_document->isModified(); }

bool EditorWindow::isLocked() const { return m_document->isProtected(); }

void EditorWindow::setLocked(bool value)
{
    if (value == isLocked())
        return;
    m_document->setProtected(value);
    m_editor->setReadOnly(value);
    if (value) // the caret still moves and selects from the keyboard
        m_editor->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    updateControls();
}

void EditorWindow::setOpenFileHook(std::function<QString()> hook) { m_openFileHook = std::move(hook); }
void EditorWindow::setSaveFileHook(std::function<QString(const QString &)> hook) { m_saveFileHook = std::move(hook); }
void EditorWindow::setPrintHook(std::function<bool(QPrinter &)> hook) { m_printHook = std::move(hook); }
void EditorWindow::setFontHook(std::function<std::optional<QFont>(const QFont &)> hook) { m_fontHook = std::move(hook); }
void EditorWindow::setColorHook(std::function<std::optional<QColor>(const QColor &)> hook)
{
    m_colorHook = std::move(hook);
}
void EditorWindow::setPictureFileHook(std::function<QString()> hook) { m_pictureFileHook = std::move(hook); }
void EditorWindow::setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

bool EditorWindow::canPaste() const { return m_editor->canPasteClipboard(); }

QString EditorWindow::fontNameBoxValue() const
{
    const QString text = fontNameBox->currentText();
    return text.isEmpty() ? fontNameBox->currentFont().family() : text;
}

int EditorWindow::backupScheduleIndex() const { return listIndex(backupList); }

void EditorWindow::selectListIndex(QMenu *list, int index)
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

int EditorWindow::listIndex(const QMenu *list)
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

void EditorWindow::updateControls()
{
    ++m_updatingControls;
    struct Lower
    {
        int &n;
        ~Lower() { --n; }
    } lower{m_updatingControls};
    doUpdateControls();
    updateUndoControls();
}

void EditorWindow::doUpdateControls()
{
    // Every state is set once, to its final value: an action switched off
    // and on again would have its buttons and menu items redrawn at each key.
    // 1.
    for (QAction *a : {alignCenterAction, alignLeftAction, alignRightAction, boldAction, bulletsAction, findAction, fontAction,
                       fontColorAction, italicAction, printAction, replaceAction})
        a->setEnabled(true);
    // 2.
    saveAction->setEnabled(m_document->canSave());
    saveAsAction->setEnabled(true);
    selectAllAction->setEnabled(true);
    underlineAction->setEnabled(true);
    // 3.
    const bool hasSelection = m_editor->selLength() > 0;
    copyAction->setEnabled(hasSelection);
    pasteAction->setEnabled(canPaste());
    // 4.
    deleteAction->setEnabled(hasSelection && canEdit());
    cutAction->setEnabled(hasSelection && canEdit());
    // 5.
    fontNameBox->setEnabled(true);
    fontSizeBox->setEnabled(true);
    lockButton->setVisible(true);
    cursorLineIndicator->setVisible(true);
    cursorColumnIndicator->setVisible(true);
    // 6.
    modifiedIndicator->setVisible(isModified());
    // 7.
    const int start = m_editor->selStart();
    const int line = m_editor->lineFromChar(start);
    const int column = start - m_editor->lineIndex(line);
    cursorLineIndicator->setText(QString::asprintf(" Line: %3d ", line + 1));
    cursorColumnIndicator->setText(QString::asprintf(" Position: %3d ", column + 1));
    // 8.
    lockButton->setChecked(isLocked());
    m_protectedItem->setChecked(isLocked());
    // 9.  A box whose text is already right is left alone: setting its text
    // again would reset its edit line (and have it redrawn) at every key.
    const QString size = QString::number(m_editor->selFontSize());
    if (fontSizeBox->currentText() != size)
        fontSizeBox->setEditText(size);
    const QString family = m_editor->selFontName();
    fontNameBox->setCurrentFont(QFont(family));
    if (fontNameBox->currentText() != family)
        fontNameBox->setEditText(family);
    // 10.
    const CharStyles style = m_editor->selStyle();
    boldAction->setChecked(style.testFlag(CharStyle::Bold));
    italicAction->setChecked(style.testFlag(CharStyle::Italic));
    underlineAction->setChecked(style.testFlag(CharStyle::Underline));
    // 11.
    bulletsAction->setChecked(m_editor->paraNumbering() != EditorControl::Numbering::None);
    // 12.
    const Qt::Alignment alignment = m_editor->paraAlignment();
    if (alignment == Qt::AlignLeft)
        alignLeftAction->setChecked(true);
    else if (alignment == Qt::AlignRight)
        alignRightAction->setChecked(true);
    else if (alignment == Qt::AlignHCenter)
        alignCenterAction->setChecked(true);
    // 13.
    selectListIndex(lineSpacingList, lineSpacingIndex(m_editor->paraLineSpacingRule()));
    // 14.
    const QString hint = QLatin1String(isLocked() ? kLockedHint : kWritableHint);
    lockButton->setToolTip(hint);
    lockButton->setStatusTip(hint);
    m_protectedItem->setToolTip(hint);
}

void EditorWindow::updateUndoControls()
{
    redoAction->setEnabled(m_undoController && m_undoController->canRedo());
    undoAction->setEnabled(m_undoController && m_undoController->canUndo());
}

// ------------------------------------------------------------------ events

// The document has marked itself modified already (it hears of the change
// first); the commands and indicators follow.
void EditorWindow::onContentsChanged()
{
    updateControls();
    // The undo bookkeeping runs after the change has returned.
    QMetaObject::invokeMethod(this, &EditorWindow::updateUndo, Qt::QueuedConnection);
}

void EditorWindow::onSelectionChanged() { updateControls(); }

void EditorWindow::toggleProtection()
{
    setLocked(lockButton->isChecked());
    updateControls();
}

// ------------------------------------------------------------------ commands

void EditorWindow::newDocument()
{
    if (!checkSaveChanges())
        return;
    startNewDocument();
    // A new document is untitled and unmodified, so that Save asks for a
    // name instead of writing over the previous file.
    m_document->setFileName(QString());
    m_document->setModified(false);
    updateCaption();
    updateControls();
}

void EditorWindow::openDocument()
{
    // Unsaved changes are never dropped without the question.
    if (!checkSaveChanges())
        return;
    openFile(QString());
}

void EditorWindow::saveDocument() { saveFile(false); }
void EditorWindow::saveDocumentAs() { saveFile(true); }

void EditorWindow::printDocument()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_document->fileName());
    bool go = false;
    if (m_printHook) {
        go = m_printHook(printer);
    } else {
        QPrintDialog dialog(&printer, this);
        dialog.setObjectName(QStringLiteral("printDialog"));
        go = dialog.exec() == QDialog::Accepted;
    }
    if (!go)
        return;
    BusyCursor busy;
    m_editor->document()->print(&printer);
    if (printer.printerState() == QPrinter::Error)
        reportError(QStringLiteral("The document could not be printed."));
}

void EditorWindow::cutSelection() { m_editor->cutSelection(); }
void EditorWindow::copySelection() { m_editor->copy(); }
void EditorWindow::pasteClipboard() { m_editor->pasteClipboard(); }
void EditorWindow::deleteSelection() { m_editor->clearSelection(); }
void EditorWindow::selectAllText() { m_editor->selectAll(); }

// ------------------------------------------------------------------ undo
// The undo controller keeps the names of the undoable actions beside the
// control's own history; Undo is offered while that list is not empty.

void EditorWindow::updateUndo()
{
    m_undoController->recordLastChange();
    updateUndoControls();
}

void EditorWindow::undoStep()
{
    m_undoController->undo(1);
}

void EditorWindow::redoStep()
{
    m_undoController->redo();
}
