/*
 * An editor window that lives inside a tab: a QMainWindow around an EditorControl and the
 * EditorDocument it shows, with helpers for file, find, format, insert, backup and word commands.
 * The constructor builds these helpers, then the menus and tool bars from their actions, then the
 * status bar, and then applies the stored bar layout. Content, selection and clipboard changes all
 * run updateControls, which refreshes each helper and the edit actions. On its first show the
 * window keeps a restored document, or opens the start document, or starts a new one, and then
 * applies the stored editor settings. Most public methods hand the call on to the helper that owns
 * the feature.
 */
#include "editor/ui/editor_window.h"

#include "base/ui/accessibility.h"
#include "editor/bars_layout.h"
#include "editor/editor_document.h"
#include "editor/editor_settings.h"
#include "editor/ui/editor_backup_menu.h"
#include "editor/ui/editor_commands.h"
#include "editor/ui/editor_file_commands.h"
#include "editor/ui/editor_find_commands.h"
#include "editor/ui/editor_format_commands.h"
#include "editor/ui/editor_glyphs.h"
#include "editor/ui/editor_insert_commands.h"
#include "editor/ui/editor_status_bar.h"
#include "editor/ui/editor_word_items.h"

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {
// The bars' names in BarsLayout.ini; files written by earlier versions use them.
const QStringList kBarNames = {QStringLiteral("dxbFile"), QStringLiteral("dxbView"),
                               QStringLiteral("dxbFont"), QStringLiteral("dxbFormat")};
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
    // documentReplaced only covers later documents, so the call below shows the one the document
    // already holds.
    connect(m_document, &EditorDocument::documentReplaced, this, &EditorWindow::showTextDocument);
    showTextDocument(m_document->textDocument());

    m_file = new EditorFileCommands(*this, m_document);
    createEditActions();
    m_find = new EditorFindCommands(*this);
    m_format = new EditorFormatCommands(*this);
    m_insert = new EditorInsertCommands(*this, m_paths);
    m_backup = new EditorBackupMenu(*this, m_document, m_paths.backupFolder());
    m_words = new EditorWordItems(*this);
    connect(m_file, &EditorFileCommands::fileNameChanged, this, &EditorWindow::updateCaption);
    // A change of the modified flag goes out again as this window's documentStateChanged.
    connect(m_document, &EditorDocument::modifiedChanged, this, &EditorWindow::documentStateChanged);
    connect(m_words, &EditorWordItems::lookUpRequested, this, &EditorWindow::lookUpRequested);
    connect(m_words, &EditorWordItems::synonymTreeRequested, this, &EditorWindow::synonymTreeRequested);
    connect(m_words, &EditorWordItems::definitionRequested, this, &EditorWindow::definitionRequested);
    createMenus();
    createToolBars();
    // The status bar is made after the menus and bars because it takes the zoom list and backup
    // list actions from the format and backup helpers.
    m_status = new EditorStatusBar(*this, m_document, m_format->zoomListAction(), m_backup->listAction());
    // Runs once every bar and menu exists, so that all of their inner controls are reached.
    a11y::nameInnerControls(this);

    connect(m_editor, &EditorControl::changed, this, &EditorWindow::onContentsChanged);
    connect(m_editor, &EditorControl::selectionChange, this, &EditorWindow::updateControls);
    // The clipboard's content decides whether Paste is enabled (canPaste), so a change there
    // refreshes the controls.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { updateControls(); });

    m_document->setBackupFolder(m_paths.backupFolder());
    // Until this line m_undoController is null; updateUndoControls checks for that, so refreshes
    // that come earlier leave Undo and Redo disabled.
    m_undoController = std::make_unique<UndoController>(m_editor);
    // Must follow createToolBars, since it removes and re-adds the bars built there.
    applyBarsLayout();
    updateControls();
}

EditorWindow::~EditorWindow()
{
    // The spelling marks go while the control can still lay its document out.
    delete m_words;
}

// ------------------------------------------------------------------ building

void EditorWindow::createEditActions()
{
    using editorcommands::makeAction;
    // Only Select All, Undo and Redo get a Ctrl shortcut here; Cut, Copy, Paste and Clear are
    // given an empty key sequence.
    const auto ctrl = [](int key) { return QKeySequence(Qt::CTRL | key); };
    m_cut = makeAction(this, "cutAction", QStringLiteral("Cu&t"), QStringLiteral("Cut"), QKeySequence(),
                       QStringLiteral("cut"));
    m_copy = makeAction(this, "copyAction", QStringLiteral("&Copy"), QStringLiteral("Copy"), QKeySequence(),
                        QStringLiteral("copy"));
    m_paste = makeAction(this, "pasteAction", QStringLiteral("&Paste"), QStringLiteral("Paste"), QKeySequence(),
                         QStringLiteral("paste"));
    m_delete = makeAction(this, "deleteAction", QStringLiteral("C&lear"), QStringLiteral("Clear"), QKeySequence(),
                          QString());
    m_selectAll = makeAction(this, "selectAllAction", QStringLiteral("Select &All"), QStringLiteral("Select All"),
                             ctrl(Qt::Key_A), QStringLiteral("selectall"));
    m_undo = makeAction(this, "undoAction", QStringLiteral("&Undo"), QStringLiteral("Undo"), ctrl(Qt::Key_Z),
                        QStringLiteral("undo"));
    m_redo = makeAction(this, "redoAction", QStringLiteral("&Redo"), QStringLiteral("Redo"), ctrl(Qt::Key_Y),
                        QStringLiteral("redo"));
    // Each lambda reaches m_editor only when it is triggered, so the action always works on the
    // control this window holds.
    connect(m_cut, &QAction::triggered, this, [this] { m_editor->cutSelection(); });
    connect(m_copy, &QAction::triggered, this, [this] { m_editor->copy(); });
    connect(m_paste, &QAction::triggered, this, [this] { m_editor->pasteClipboard(); });
    connect(m_delete, &QAction::triggered, this, [this] { m_editor->clearSelection(); });
    connect(m_selectAll, &QAction::triggered, this, [this] { m_editor->selectAll(); });
    // The undo controller keeps the names of the undoable actions beside the
    // control's own history; Undo is offered while that list is not empty.
    connect(m_undo, &QAction::triggered, this, &EditorWindow::undoStep);
    // The control is given the Undo and Redo actions too.
    m_editor->setUndoCommands(m_undo, m_redo);
    // Redo goes straight to the controller, while Undo goes through undoStep, which undoes one
    // step.
    connect(m_redo, &QAction::triggered, this, [this] { m_undoController->redo(); });
}

void EditorWindow::createMenus()
{
    QMenuBar *bar = menuBar();
    // With the native menu bar off, the bar is drawn inside this window, which sits in a tab, and
    // not in the platform's global menu.
    bar->setNativeMenuBar(false);
    bar->setObjectName(QStringLiteral("menuBar"));
    const auto addMenu = [bar](const char *name, const QString &caption) {
        QMenu *menu = bar->addMenu(caption);
        menu->setObjectName(QLatin1String(name));
        return menu;
    };
    // A null entry becomes a separator: {m_undo, m_redo, nullptr, m_cut} gives Undo, Redo, a
    // separator line, then Cut.
    const auto addAll = [](QMenu *menu, const QList<QAction *> &actions) {
        for (QAction *a : actions) {
            if (a)
                menu->addAction(a);
            else
                menu->addSeparator();
        }
    };

    addAll(addMenu("fileMenu", QStringLiteral("&File")),
           {m_file->newAction(), m_file->openAction(), m_file->saveAction(), m_file->saveAsAction(),
            m_backup->listAction(), m_backup->openFolderAction(), nullptr, m_file->printAction()});
    addAll(addMenu("editMenu", QStringLiteral("&Edit")),
           {m_undo, m_redo, nullptr, m_cut, m_copy, m_paste, nullptr, m_selectAll, m_format->highlightAreaAction(),
            nullptr, m_find->findAction(), m_find->replaceAction(), m_words->checkSpellingAction()});

    m_viewMenu = addMenu("viewMenu", QStringLiteral("&View"));
    auto *viewZoomItem = new QAction(QStringLiteral("&Zoom"), this);
    viewZoomItem->setObjectName(QStringLiteral("viewZoomItem"));
    // The Zoom item opens the format helper's zoom list as its submenu.
    viewZoomItem->setMenu(m_format->zoomList());
    addAll(m_viewMenu, {viewZoomItem, m_words->checkAsYouTypeAction()});

    // Every bar command is in a menu too, so that the keyboard reaches it.
    addAll(addMenu("insertMenu", QStringLiteral("&Insert")),
           {m_insert->addDateAction(), m_insert->insertPictureAction()});

    QMenu *formatMenu = addMenu("formatMenu", QStringLiteral("F&ormat"));
    addAll(formatMenu, m_format->menuActions());
    formatMenu->addSeparator();
    m_protectedItem = new QAction(QStringLiteral("Protected"), this);
    m_protectedItem->setObjectName(QStringLiteral("protectedItem"));
    m_protectedItem->setCheckable(true);
    m_protectedItem->setIcon(editorglyphs::glyph(QStringLiteral("locked")));
    formatMenu->addAction(m_protectedItem);
    // setLocked returns early when nothing changes, so the updateControls here also resets the
    // check mark to isLocked() in that case.
    connect(m_protectedItem, &QAction::triggered, this, [this](bool checked) {
        setLocked(checked);
        updateControls();
    });
}

void EditorWindow::createToolBars()
{
    m_fileBar = editorcommands::makeBar(this, "fileBar", QStringLiteral("File"));
    // The casts give the braced list a single element type, QAction *, so that null entries can
    // stand for separators.
    for (QAction *a : {m_file->newAction(), m_file->openAction(), m_file->saveAction(), static_cast<QAction *>(nullptr),
                       m_file->printAction(), static_cast<QAction *>(nullptr), m_cut, m_copy, m_paste, m_selectAll,
                       static_cast<QAction *>(nullptr), m_undo, m_redo, m_find->replaceAction(), m_find->findAction(),
                       m_words->checkSpellingAction()}) {
        if (a)
            m_fileBar->addAction(a);
        else
            m_fileBar->addSeparator();
    }

    m_viewBar = editorcommands::makeBar(this, "viewBar", QStringLiteral("View"));
    editorcommands::addInstantMenu(m_viewBar, m_backup->listAction());
    m_viewBar->addAction(m_insert->addDateAction());
    m_viewBar->addAction(m_insert->insertPictureAction());

    // Designed layout: File and View bars on one row, a break, then Font and Format; fitFormatBar
    // may later give Format a row of its own.
    addToolBar(Qt::TopToolBarArea, m_fileBar);
    addToolBar(Qt::TopToolBarArea, m_viewBar);
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, m_format->fontBar());
    addToolBar(Qt::TopToolBarArea, m_format->formatBar());
}

void EditorWindow::applyBarsLayout()
{
    // A layout that reads back empty leaves the bars exactly as createToolBars placed them.
    const std::optional<BarsLayout> layout = BarsLayout::read(m_paths.barsLayoutFile(), kBarNames);
    if (!layout)
        return; // absent or malformed: the designed layout stands
    // Any name other than the first three maps to the format bar.
    const auto barByName = [this](const QString &name) -> QToolBar * {
        if (name == QLatin1String("dxbFile")) return m_fileBar;
        if (name == QLatin1String("dxbView")) return m_viewBar;
        if (name == QLatin1String("dxbFont")) return m_format->fontBar();
        return m_format->formatBar();
    };
    if (layout->hasOrder) {
        m_designedBarOrder = false; // the user's order stands as it is
        // Drops the break fitFormatBar may have placed before the format bar, since the stored
        // order replaces the designed rows.
        if (m_formatBarOwnRow) {
            removeToolBarBreak(m_format->formatBar());
            m_formatBarOwnRow = false;
        }
        // Every break among the four bars goes before the listed bars are re-added, so the only
        // rows left are those the file marks with newRow.
        for (const QString &n : kBarNames)
            removeToolBarBreak(barByName(n));
        for (const BarsLayout::Bar &b : layout->bars)
            removeToolBar(barByName(b.name));
        // Bars are re-added in file order. For example, Font, then File (newRow), then View gives
        // Font alone on the first row and File and View on a second. Bars missing from the list
        // are neither removed nor re-added.
        for (const BarsLayout::Bar &b : layout->bars) {
            if (b.newRow)
                addToolBarBreak(Qt::TopToolBarArea);
            QToolBar *tb = barByName(b.name);
            addToolBar(Qt::TopToolBarArea, tb);
        }
    }
    // Visibility is applied whether or not the file gives an order.
    for (const BarsLayout::Bar &b : layout->bars)
        barByName(b.name)->setVisible(b.visible);
}

// ------------------------------------------------------------------ showing

void EditorWindow::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    fitFormatBar();
}

void EditorWindow::fitFormatBar()
{
    // Only the designed order is fitted, and only while both the font and format bars show; once a
    // stored order was applied, resizing never moves a bar.
    if (!m_designedBarOrder || m_format->fontBar()->isHidden() || m_format->formatBar()->isHidden())
        return;
    const QMargins margins = contentsMargins();
    const int spare = 12; // the bars' handles and spacing
    const int needed = m_format->fontBar()->sizeHint().width() + m_format->formatBar()->sizeHint().width() + spare;
    // Example: hints of 500 and 420 plus the 12 spare make 932, which is more than a 908-wide
    // window with no margins, so the format bar takes its own row.
    const bool ownRow = needed > width() - margins.left() - margins.right();
    // The break changes only when the fit flips, so resizes that keep the same fit cause no new
    // bar layout.
    if (ownRow == m_formatBarOwnRow)
        return;
    m_formatBarOwnRow = ownRow;
    if (ownRow)
        insertToolBarBreak(m_format->formatBar());
    else
        removeToolBarBreak(m_format->formatBar());
}

void EditorWindow::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // m_shown limits firstShow to the first show; a tab shown again keeps its document.
    if (!m_shown) {
        m_shown = true;
        firstShow();
    }
}

void EditorWindow::firstShow()
{
    const QString start = m_paths.startDocument();
    // Order of choice: a document restored from the journal, then the start document (if this
    // window was asked to open it and it is an existing file), then a new, empty document.
    if (m_restored)
        ; // the document from the journal stays
    else if (m_openStartDocument && QFileInfo(start).isFile())
        openFile(start);
    else
        m_file->startNewDocument();
    // The settings are read at first show, so each editor window reads the file again.
    const EditorSettings settings = EditorSettings::read(m_paths.editorSettingsFile());
    m_backup->populate(settings.backupScheduled);
    m_file->setLastFolder(settings.lastFolder);
    applyEditorSettings(settings);
    m_format->populateLists();
    updateControls();
}

void EditorWindow::applyEditorSettings(const EditorSettings &s)
{
    // The stored defaults below change the document, so the modified flag is saved first and put
    // back afterwards.
    const bool wasModified = m_document->isModified();
    m_format->showFontName(s.fontName);
    m_document->setDefaultCharFormat(EditorDocument::storedFont(s));
    // A protected document keeps its caret format.
    if (!isLocked())
        m_editor->mergeCurrentCharFormat(m_document->defaultCharFormat());
    if (s.firstIndent)
        m_editor->setParaFirstIndent(*s.firstIndent);
    setCheckSpellingAsYouType(s.spellingAsYouType);
    // The stored defaults are no edit of the user's: nothing to undo or save.
    m_editor->clearUndoHistory();
    // Setting false and then the saved value leaves the flag as it was before, with the settings'
    // own edits left out.
    m_document->setModified(false);
    m_document->setModified(wasModified);
    // A document put back from the journal stays modified through any undo.
    if (wasModified)
        m_document->textDocument()->setModified(true);
}

void EditorWindow::showTextDocument(QTextDocument *text)
{
    m_editor->setTextDocument(text);
    // A new, empty document types in the stored font, its colour and
    // style included; the caret's format is no change of the document.
    if (text->isEmpty() && !isLocked())
        m_editor->mergeCurrentCharFormat(m_document->defaultCharFormat());
}

// ------------------------------------------------------------------ refresh

void EditorWindow::updateControls()
{
    // Runs on every content change, selection change and clipboard change, and at the end of
    // construction, so it needs every helper and the status bar to exist.
    m_file->refresh();
    refreshEditActions();
    m_find->refresh();
    m_format->refresh();
    m_status->refresh();
    m_protectedItem->setChecked(isLocked());
    // The tooltip of the Protected item takes the status bar's lock hint.
    m_protectedItem->setToolTip(m_status->lockHint());
    updateUndoControls();
}

void EditorWindow::refreshEditActions()
{
    // Every state is set once, to its final value: an action switched off
    // and on again would have its buttons and menu items redrawn at each key.
    m_selectAll->setEnabled(true);
    // Copy needs only a selection; Cut and Clear also need the document to be unprotected.
    const bool hasSelection = m_editor->selLength() > 0;
    m_copy->setEnabled(hasSelection);
    m_paste->setEnabled(canPaste());
    m_delete->setEnabled(hasSelection && !isLocked());
    m_cut->setEnabled(hasSelection && !isLocked());
}

void EditorWindow::updateUndoControls()
{
    m_redo->setEnabled(m_undoController && m_undoController->canRedo());
    m_undo->setEnabled(m_undoController && m_undoController->canUndo());
}

void EditorWindow::onContentsChanged()
{
    // Undo and Redo are refreshed twice: once here, before the change is recorded, and again in
    // the queued call after recordLastChange.
    updateControls();
    // The undo bookkeeping runs after the change has returned.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_undoController->recordLastChange();
            updateUndoControls();
        },
        Qt::QueuedConnection);
}

// The window, the control and the status bar name the file, so that the
// user and a screen reader know which document they are in.
void EditorWindow::updateCaption()
{
    setWindowTitle(m_document->title());
    const QString name = documentName();
    // documentName is empty for an untitled document, so its control is read out simply as
    // "Document".
    m_editor->setAccessibleName(name.isEmpty() ? QStringLiteral("Document") : QStringLiteral("Document ") + name);
    m_status->refresh();
    // Both the file name and the modified flag reach the outside through this one signal.
    emit documentStateChanged();
}

// ------------------------------------------------------------------ the public face

void EditorWindow::openFile(const QString &fileName) { m_file->openFile(fileName); }
bool EditorWindow::saveFile(bool saveAs) { return m_file->saveFile(saveAs); }
bool EditorWindow::checkSaveChanges() { return m_file->checkSaveChanges(); }

void EditorWindow::restoreDocument(const QByteArray &rtf, const QString &fileName, const QString &diskStamp)
{
    // Put back at once, shown or not: the tab names it, and this copy's
    // journal holds it before the old journal goes.
    const Result<void> restored = m_document->restore(rtf, fileName, diskStamp);
    if (!restored) {
        // The message quotes the file's bare name, or says "a document never saved" when the
        // journal entry has no file name.
        const QString name = fileName.isEmpty() ? QStringLiteral("a document never saved")
                                                : QStringLiteral("\"%1\"").arg(QFileInfo(fileName).fileName());
        editorcommands::reportError(this, QStringLiteral("Unsaved work of %1 could not be put back: %2")
                                              .arg(name, restored.message()));
        return;
    }
    // Makes firstShow keep this document and not open another.
    m_restored = true;
    updateCaption();
    updateControls();
}
QString EditorWindow::fileName() const { return m_document->fileName(); }
QString EditorWindow::documentName() const
{
    // Empty while the document has no file name, even though title() may still return a caption.
    return m_document->fileName().isEmpty() ? QString() : m_document->title();
}
bool EditorWindow::isModified() const { return m_document->isModified(); }
bool EditorWindow::isLocked() const { return m_document->isProtected(); }

void EditorWindow::setLocked(bool value)
{
    // Setting the current value again does nothing, so no refresh happens for it.
    if (value == isLocked())
        return;
    m_document->setProtected(value);
    m_editor->setReadOnly(value);
    // Protecting makes the control read-only but still lets the mouse and keyboard select text.
    if (value) // the caret still moves and selects from the keyboard
        m_editor->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    updateControls();
}

bool EditorWindow::canPaste() const { return m_editor->canPasteClipboard(); }
QString EditorWindow::fontNameBoxValue() const { return m_format->fontNameBoxValue(); }
int EditorWindow::backupScheduleIndex() const { return m_backup->scheduleIndex(); }

// Each hook is handed to the helper that uses it: the file helper for open, save and print, the
// format helper for font and colour, and the insert helper for pictures.
void EditorWindow::setOpenFileHook(std::function<QString()> hook) { m_file->setOpenFileHook(std::move(hook)); }
void EditorWindow::setSaveFileHook(std::function<QString(const QString &)> hook)
{
    m_file->setSaveFileHook(std::move(hook));
}
void EditorWindow::setPrintHook(std::function<bool(QPrinter &)> hook) { m_file->setPrintHook(std::move(hook)); }
void EditorWindow::setFontHook(std::function<std::optional<QFont>(const QFont &)> hook)
{
    m_format->setFontHook(std::move(hook));
}
void EditorWindow::setColorHook(std::function<std::optional<QColor>(const QColor &)> hook)
{
    m_format->setColorHook(std::move(hook));
}
void EditorWindow::setPictureFileHook(std::function<QString()> hook) { m_insert->setPictureFileHook(std::move(hook)); }
// Uses m_clock when one is set, and the system time otherwise.
QDateTime EditorWindow::currentTime() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }

void EditorWindow::setSpellChecker(SynonymProvider *provider) { m_words->setSpellChecker(provider); }
void EditorWindow::setOppositesSource(std::function<QStringList(const QString &word)> source)
{
    m_words->setOppositesSource(std::move(source));
}
SpellingHighlighter *EditorWindow::spellingHighlighter() const { return m_words->spellingHighlighter(); }
// The check-as-you-type setting is the checked state of the word helper's action;
// applyEditorSettings sets it through setCheckSpellingAsYouType.
bool EditorWindow::checksSpellingAsYouType() const { return m_words->checkAsYouTypeAction()->isChecked(); }
void EditorWindow::setCheckSpellingAsYouType(bool on) { m_words->checkAsYouTypeAction()->setChecked(on); }
void EditorWindow::addWordItems(QMenu *menu, int position) { m_words->addWordItems(menu, position); }
bool EditorWindow::replaceWord(int start, int length, const QString &replacement)
{
    return m_words->replaceWord(start, length, replacement);
}
void EditorWindow::dropFiles(const QStringList &files) { m_insert->dropFiles(files); }
void EditorWindow::writeBackup() { m_backup->writeBackup(); }
// The Undo action comes here, so each trigger undoes one step.
void EditorWindow::undoStep() { m_undoController->undo(1); }
