#include "editor/ui/editor_control.h"

#include "editor/display_lines.h"
#include "editor/editor_settings.h"
#include "editor/rtf/rtf_document.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextList>
#include <QUrl>
#include <QUuid>

#include <cmath>

namespace {
// The longest caret paragraph (in characters) that keeps its shaped glyphs.
constexpr int kGlyphsKeptLength = 20000;

bool isRtfFormat(const QString &format)
{
    return format == QLatin1String("text/rtf") || format == QLatin1String("application/rtf")
        || format == QLatin1String("text/richtext");
}

QString rtfFormatOf(const QMimeData *source)
{
    if (!source)
        return QString();
    const QStringList formats = source->formats();
    for (const QString &f : formats)
        if (isRtfFormat(f))
            return f;
    return QString();
}
} // namespace

// Marks the entry point of an edit: the outermost scope decides the kind of
// the undo steps the document adds meanwhile (a drop that ends in
// insertFromMimeData stays a drop).
class EditorControl::KindScope
{
public:
    KindScope(EditorControl *c, UndoKind kind) : m_c(c), m_outer(c->m_pendingKind)
    {
        if (!m_outer)
            m_c->m_pendingKind = kind;
    }
    ~KindScope() { m_c->m_pendingKind = m_outer; }

private:
    EditorControl *m_c;
    std::optional<UndoKind> m_outer;
};

void EditorControl::editAs(UndoKind kind, const std::function<void()> &edit)
{
    KindScope scope(this, kind);
    edit();
}

EditorControl::EditorControl(QWidget *parent) : QTextEdit(parent), m_displayLines(std::make_unique<DisplayLines>())
{
    setObjectName(QStringLiteral("documentEdit"));
    setAcceptRichText(true);
    setTabChangesFocus(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    // The selection stays visible when the control loses the focus.
    QPalette pal = palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(pal);

    connect(this, &QTextEdit::cursorPositionChanged, this, &EditorControl::keepCaretGlyphs);
    connect(this, &QTextEdit::cursorPositionChanged, this, &EditorControl::selectionChange);
    connect(this, &QTextEdit::selectionChanged, this, &EditorControl::selectionChange);

    auto *doc = new rtf::LinearListDocument(this);
    prepareDocument(doc);
    installDocument(doc);
}

EditorControl::~EditorControl()
{
    delete m_zoomDevice;
}

int EditorControl::pointsToPixels(double points) { return TextFormatter::pointsToPixels(points); }
double EditorControl::pixelsToPoints(double pixels) { return TextFormatter::pixelsToPoints(pixels); }

void EditorControl::prepareDocument(QTextDocument *doc) const
{
    // The editor's default font until the window installs its document.
    const EditorSettings defaults;
    QFont f(defaults.fontName);
    f.setPointSize(defaults.fontSize);
    doc->setDefaultFont(f);
    doc->setUndoRedoEnabled(true);
}

void EditorControl::installDocument(QTextDocument *doc)
{
    QPointer<QTextDocument> old = document();
    if (old && old != doc)
        disconnect(old, nullptr, this, nullptr);
    m_undoKinds.clear();
    m_redoKinds.clear();
    setDocument(doc);
    // Our own earlier document goes (later, so that nothing running now
    // loses it under its feet).
    if (old && old != doc && old->parent() == this)
        old->deleteLater();
    connect(doc, &QTextDocument::contentsChanged, this, &EditorControl::changed);
    connect(doc, &QTextDocument::undoCommandAdded, this, &EditorControl::onUndoCommandAdded);
    connect(doc, &QTextDocument::undoAvailable, this, &EditorControl::onUndoAvailable);
    connect(doc, &QTextDocument::redoAvailable, this, &EditorControl::onRedoAvailable);
    applyZoom();
    moveCursor(QTextCursor::Start);
    keepCaretGlyphs();
    emit documentReplaced();
    emit selectionChange();
}

void EditorControl::setTextDocument(QTextDocument *doc)
{
    if (doc)
        installDocument(doc);
}

// Qt drops a paragraph's shaped glyphs once it is laid out, so every key
// would shape the caret's paragraph again to place the caret, to scroll to
// it and to paint it (a paragraph cut into pieces by spelling marks costing
// the most).  The caret's paragraph keeps them instead; only that one, and
// only one of ordinary length, so that the memory it takes stays small.
void EditorControl::keepCaretGlyphs()
{
    const QTextBlock block = textCursor().block();
    if (!m_glyphsKept.isNull()) {
        const QTextBlock kept = m_glyphsKept.block();
        if (kept == block)
            return;
        if (kept.isValid())
            kept.layout()->setCacheEnabled(false);
        m_glyphsKept = QTextCursor();
    }
    if (block.isValid() && block.length() <= kGlyphsKeptLength) {
        block.layout()->setCacheEnabled(true);
        m_glyphsKept = QTextCursor(block);
    }
}

// ---------------------------------------------------------------- clipboard

bool EditorControl::canPasteClipboard() const
{
    const QMimeData *md = QGuiApplication::clipboard()->mimeData();
    if (!md)
        return false;
    // Only the offered formats: this runs at every caret move, and reading
    // the data itself would copy the whole clipboard from its owner (and
    // wait on an owner that does not answer).
    return md->hasText() || md->hasHtml() || md->hasImage() || !rtfFormatOf(md).isEmpty();
}

QTextCharFormat EditorControl::formatOfSelection() const
{
    QTextCursor first(document());
    first.setPosition(textCursor().selectionStart() + 1);
    return first.charFormat();
}

void EditorControl::keepTypingFormat(const QTextCharFormat &replaced)
{
    // Text typed where a selection was removed looks like that selection.
    // At the start of an emptied document the cursor would otherwise fall
    // back to the document's default font.
    QTextCursor c = textCursor();
    if (c.hasSelection() || replaced.isImageFormat())
        return;
    c.setCharFormat(replaced);
    setTextCursor(c);
    setCurrentCharFormat(replaced);
}

void EditorControl::cutSelection()
{
    if (isReadOnly() || !textCursor().hasSelection())
        return;
    KindScope scope(this, UndoKind::Cut);
    const QTextCharFormat replaced = formatOfSelection();
    QTextEdit::cut();
    keepTypingFormat(replaced);
}

void EditorControl::pasteClipboard()
{
    if (isReadOnly())
        return;
    KindScope scope(this, UndoKind::Paste);
    QTextEdit::paste();
}

void EditorControl::clearSelection()
{
    if (isReadOnly())
        return;
    QTextCursor c = textCursor();
    if (!c.hasSelection())
        return;
    KindScope scope(this, UndoKind::Delete);
    const QTextCharFormat replaced = formatOfSelection();
    c.removeSelectedText();
    setTextCursor(c);
    keepTypingFormat(replaced);
}

bool EditorControl::canInsertFromMimeData(const QMimeData *source) const
{
    if (!source)
        return false;
    return QTextEdit::canInsertFromMimeData(source) || source->hasImage() || !rtfFormatOf(source).isEmpty();
}

void EditorControl::insertFromMimeData(const QMimeData *source)
{
    if (isReadOnly() || !source)
        return;
    KindScope scope(this, UndoKind::Paste);
    const QString rtfFormat = rtfFormatOf(source);
    if (!rtfFormat.isEmpty() && !source->hasHtml()) {
        rtf::LinearListDocument tmp;
        rtf::read(source->data(rtfFormat), &tmp);
        textCursor().insertFragment(QTextDocumentFragment(&tmp));
        ensureCursorVisible();
        return;
    }
    if (source->hasImage() && !source->hasHtml() && !source->hasText()) {
        const QImage image = qvariant_cast<QImage>(source->imageData());
        if (image.isNull())
            return;
        const QUrl name(QStringLiteral("image://%1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
        document()->addResource(QTextDocument::ImageResource, name, image);
        QTextImageFormat fmt;
        fmt.setName(name.toString());
        fmt.setWidth(image.width());
        fmt.setHeight(image.height());
        textCursor().insertImage(fmt);
        ensureCursorVisible();
        return;
    }
    QTextEdit::insertFromMimeData(source);
}

void EditorControl::insertPicture(const QImage &image)
{
    QMimeData data;
    data.setImageData(image);
    insertFromMimeData(&data);
}

// ---------------------------------------------------------------- keyboard

bool EditorControl::event(QEvent *e)
{
    // Undo and redo go through the window's commands (their shortcuts) so
    // that every undo passes the undo bookkeeping.
    if (e->type() == QEvent::ShortcutOverride) {
        auto *ke = static_cast<QKeyEvent *>(e);
        if (ke->matches(QKeySequence::Undo) || ke->matches(QKeySequence::Redo)
            || (ke->key() == Qt::Key_Y && ke->modifiers() == Qt::ControlModifier)) {
            e->ignore();
            return false;
        }
    }
    return QTextEdit::event(e);
}

void EditorControl::setUndoCommands(QAction *undoCommand, QAction *redoCommand)
{
    m_undoCommand = undoCommand;
    m_redoCommand = redoCommand;
}

namespace {
// Runs a command when it is enabled, else the control's own step.
void runStep(QAction *command, EditorControl *control, void (EditorControl::*own)())
{
    if (!command)
        (control->*own)();
    else if (command->isEnabled())
        command->trigger();
}
} // namespace

void EditorControl::keyPressEvent(QKeyEvent *e)
{
    // The context menu from the keyboard (the Menu key, Shift+F10) opens
    // at the caret, as a right click there would.
    if ((e->key() == Qt::Key_Menu && !(e->modifiers() & ~Qt::KeypadModifier))
        || (e->key() == Qt::Key_F10 && e->modifiers() == Qt::ShiftModifier)) {
        const QPoint at = cursorRect().bottomLeft(); // viewport coordinates
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, at, viewport()->mapToGlobal(at), e->modifiers());
        contextMenuEvent(&menuEvent);
        e->accept();
        return;
    }
    // The keys reach the control only when the window's command did not
    // take its shortcut, that is while the command is disabled.
    if (e->matches(QKeySequence::Undo)) {
        runStep(m_undoCommand, this, &EditorControl::undo);
        e->accept();
        return;
    }
    if (e->matches(QKeySequence::Redo) || (e->key() == Qt::Key_Y && e->modifiers() == Qt::ControlModifier)) {
        runStep(m_redoCommand, this, &EditorControl::redo);
        e->accept();
        return;
    }
    if (e->matches(QKeySequence::Cut)) {
        cutSelection();
        e->accept();
        return;
    }
    if (e->matches(QKeySequence::Paste)) {
        pasteClipboard();
        e->accept();
        return;
    }
    UndoKind kind = UndoKind::Unknown;
    if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete || e->matches(QKeySequence::Delete)
        || e->matches(QKeySequence::DeleteEndOfWord) || e->matches(QKeySequence::DeleteStartOfWord)
        || e->matches(QKeySequence::DeleteEndOfLine) || e->matches(QKeySequence::DeleteCompleteLine)) {
        kind = UndoKind::Delete;
    } else if (!e->text().isEmpty() && !(e->modifiers() & Qt::ControlModifier)) {
        const QChar ch = e->text().at(0);
        if (ch.isPrint() || ch == QLatin1Char('\r') || ch == QLatin1Char('\n') || ch == QLatin1Char('\t'))
            kind = UndoKind::Typing;
    }
    KindScope scope(this, kind);
    if (kind == UndoKind::Typing && nextUndoKind() != UndoKind::Typing) {
        // QTextDocument merges a typed character into the insertion before
        // it, a paste or a drop included; in an edit block of its own it
        // starts a new step, which the keys after it then join.
        QTextCursor block(document());
        block.beginEditBlock();
        QTextEdit::keyPressEvent(e);
        block.endEditBlock();
        return;
    }
    if (kind == UndoKind::Delete) {
        // QTextDocument would merge a run of deletions into one undo step;
        // each press is a step of its own (only typing runs merge).
        const bool selection = textCursor().hasSelection();
        const QTextCharFormat replaced = selection ? formatOfSelection() : QTextCharFormat();
        QTextCursor block(document());
        block.beginEditBlock();
        QTextEdit::keyPressEvent(e);
        block.endEditBlock();
        if (selection)
            keepTypingFormat(replaced);
        return;
    }
    QTextEdit::keyPressEvent(e);
}

void EditorControl::dropEvent(QDropEvent *e)
{
    if (m_dropHandler && m_dropHandler(e->mimeData())) {
        e->acceptProposedAction();
        return;
    }
    if (isReadOnly()) {
        e->ignore();
        return;
    }
    KindScope scope(this, UndoKind::DragDrop);
    QTextEdit::dropEvent(e);
}

// Qt's menu of a text control names no key for a command whose key a
// command of the window holds as well (the editor's Undo has Ctrl+Z, its
// Select All Ctrl+A), though the key does just what the item does: the menu
// names it as it names the others.
void EditorControl::showKeysOf(QMenu *menu)
{
    if (QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus)
        || !QGuiApplication::styleHints()->showShortcutsInContextMenus())
        return;
    static const std::pair<const char *, QKeySequence::StandardKey> kKeys[] = {
        {"edit-undo", QKeySequence::Undo}, {"edit-redo", QKeySequence::Redo},   {"edit-cut", QKeySequence::Cut},
        {"edit-copy", QKeySequence::Copy}, {"edit-paste", QKeySequence::Paste}, {"select-all", QKeySequence::SelectAll},
    };
    for (QAction *a : menu->actions()) {
        if (a->text().contains(QLatin1Char('\t')))
            continue;
        for (const auto &[name, key] : kKeys)
            if (a->objectName() == QLatin1String(name) && !QKeySequence(key).isEmpty())
                a->setText(a->text() + QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText));
    }
}

void EditorControl::contextMenuEvent(QContextMenuEvent *e)
{
    QMenu *menu = createStandardContextMenu(e->pos());
    if (!menu)
        return;
    // Route the menu's undo, redo, cut and paste through the control, so
    // that the undo record stays in step.
    const auto actions = menu->actions();
    for (QAction *a : actions) {
        const QString n = a->objectName();
        if (n == QLatin1String("edit-undo") || n == QLatin1String("edit-redo")
            || n == QLatin1String("edit-cut") || n == QLatin1String("edit-paste")
            || n == QLatin1String("edit-delete")) {
            disconnect(a, &QAction::triggered, nullptr, nullptr);
            if (n == QLatin1String("edit-undo")) {
                a->setEnabled(m_undoCommand ? m_undoCommand->isEnabled() : canUndo());
                connect(a, &QAction::triggered, this, [this] { runStep(m_undoCommand, this, &EditorControl::undo); });
            } else if (n == QLatin1String("edit-redo")) {
                a->setEnabled(m_redoCommand ? m_redoCommand->isEnabled() : canRedo());
                connect(a, &QAction::triggered, this, [this] { runStep(m_redoCommand, this, &EditorControl::redo); });
            } else if (n == QLatin1String("edit-cut")) {
                connect(a, &QAction::triggered, this, &EditorControl::cutSelection);
            } else if (n == QLatin1String("edit-paste")) {
                a->setEnabled(!isReadOnly() && canPasteClipboard());
                connect(a, &QAction::triggered, this, &EditorControl::pasteClipboard);
            } else {
                connect(a, &QAction::triggered, this, &EditorControl::clearSelection);
            }
        }
    }
    showKeysOf(menu);
    if (m_contextMenuExtender)
        m_contextMenuExtender(menu, e->pos());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

// ---------------------------------------------------------------- positions

int EditorControl::selStart() const { return textCursor().selectionStart(); }
int EditorControl::selLength() const
{
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

int EditorControl::textLength() const
{
    return qMax(0, document()->characterCount() - 1);
}

void EditorControl::setSelection(int start, int length)
{
    const int total = textLength();
    start = qBound(0, start, total);
    const int end = qBound(start, start + qMax(0, length), total);
    QTextCursor c(document());
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(c);
}

int EditorControl::lineFromChar(int pos) const { return m_displayLines->lineOfPosition(document(), pos); }

int EditorControl::lineIndex(int line) const { return m_displayLines->startOfLine(document(), line); }

// ---------------------------------------------------------------- selection attributes

// The formatting itself is the plain formatter's (editor/text_formatter.h);
// the control keeps what belongs to it: the read-only flag, the palette's
// colour, the undo kind of a colour change, and its caret.

TextFormatter EditorControl::formatter() const { return TextFormatter(textCursor(), document()->defaultFont()); }

void EditorControl::takeCursorOf(const TextFormatter &formatter) { setTextCursor(formatter.cursor()); }

QString EditorControl::selFontName() const { return formatter().fontName(); }

int EditorControl::selFontSize() const { return formatter().fontSize(); }

QColor EditorControl::selColor() const { return formatter().ownColor().value_or(palette().color(QPalette::Text)); }

bool EditorControl::selColorIsAutomatic() const { return !formatter().ownColor(); }

CharStyles EditorControl::selStyle() const { return formatter().style(); }

void EditorControl::setSelFontName(const QString &name)
{
    if (isReadOnly())
        return; // a protected document keeps its formats
    if (const auto change = TextFormatter::fontNameChange(name))
        mergeCurrentCharFormat(*change);
}

void EditorControl::setSelFontSize(int points)
{
    if (isReadOnly())
        return; // a protected document keeps its formats
    if (const auto change = TextFormatter::fontSizeChange(points))
        mergeCurrentCharFormat(*change);
}

void EditorControl::setSelColor(const QColor &color)
{
    if (isReadOnly())
        return; // a protected document keeps its formats
    const auto change = TextFormatter::colorChange(color);
    if (!change)
        return;
    KindScope scope(this, UndoKind::ColorChange);
    mergeCurrentCharFormat(*change);
}

void EditorControl::setSelStyle(CharStyles style)
{
    if (isReadOnly())
        return; // a protected document keeps its formats
    mergeCurrentCharFormat(TextFormatter::styleChange(style));
}

// ---------------------------------------------------------------- paragraph attributes

Qt::Alignment EditorControl::paraAlignment() const { return formatter().alignment(); }

void EditorControl::setParaAlignment(Qt::Alignment alignment)
{
    if (isReadOnly())
        return; // a protected document keeps its formats
    TextFormatter f = formatter();
    if (f.setAlignment(alignment))
        takeCursorOf(f);
}

EditorControl::Numbering EditorControl::paraNumbering() const { return formatter().numbering(); }

void EditorControl::setParaNumbering(Numbering numbering)
{
    if (isReadOnly())
        return; // a protected document keeps its formats
    TextFormatter f = formatter();
    if (!f.setNumbering(numbering))
        return;
    // Taking the caret again has the control show the paragraphs' new state.
    setTextCursor(numbering == Numbering::None ? textCursor() : f.cursor());
}

EditorControl::NumberingStyle EditorControl::paraNumberingStyle() const { return formatter().numberingStyle(); }

void EditorControl::setParaNumberingStyle(NumberingStyle style)
{
    if (isReadOnly())
        return; // a protected document keeps its formats
    formatter().setNumberingStyle(style);
}

int EditorControl::paraNumberingStart() const { return formatter().numberingStart(); }

void EditorControl::setParaNumberingStart(int start)
{
    if (isReadOnly())
        return; // a protected document keeps its formats
    formatter().setNumberingStart(start);
}

void EditorControl::startNumberedList()
{
    if (isReadOnly())
        return; // a protected document keeps its formats
    TextFormatter f = formatter();
    f.startNumberedList();
    takeCursorOf(f);
}

int EditorControl::paraFirstIndent() const { return formatter().firstIndent(); }

void EditorControl::setParaFirstIndent(int points)
{
    if (isReadOnly())
        return; // a protected document keeps its formats
    TextFormatter f = formatter();
    if (f.setFirstIndent(points))
        takeCursorOf(f);
}

EditorControl::LineSpacing EditorControl::paraLineSpacingRule() const { return formatter().lineSpacing(); }

void EditorControl::setParaLineSpacingRule(LineSpacing rule)
{
    if (isReadOnly())
        return; // a protected document keeps its formats
    TextFormatter f = formatter();
    if (f.setLineSpacing(rule))
        takeCursorOf(f);
}

// ---------------------------------------------------------------- zoom

void EditorControl::setZoom(int percent)
{
    percent = qBound(10, percent, 500);
    if (percent == m_zoom)
        return;
    m_zoom = percent;
    applyZoom();
}

void EditorControl::applyZoom()
{
    // Zoom by laying the document out for a device of proportionally higher
    // resolution: every point size scales, the document stays untouched.
    QAbstractTextDocumentLayout *layout = document()->documentLayout();
    if (m_zoom == 100) {
        layout->setPaintDevice(nullptr);
    } else {
        if (!m_zoomDevice)
            m_zoomDevice = new QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        const double dpi = logicalDpiY() * m_zoom / 100.0;
        m_zoomDevice->setDotsPerMeterX(qRound(dpi / 0.0254));
        m_zoomDevice->setDotsPerMeterY(qRound(dpi / 0.0254));
        layout->setPaintDevice(m_zoomDevice);
    }
    document()->markContentsDirty(0, document()->characterCount());
    viewport()->update();
}

// ---------------------------------------------------------------- find

int EditorControl::find(const QString &text, int start, int length, bool wholeWord, bool matchCase) const
{
    if (text.isEmpty() || length <= 0)
        return -1;
    const int total = textLength();
    start = qBound(0, start, total);
    const int end = qMin(total, start + length);
    QTextDocument::FindFlags flags;
    if (wholeWord)
        flags |= QTextDocument::FindWholeWords;
    if (matchCase)
        flags |= QTextDocument::FindCaseSensitively;
    QTextCursor from(document());
    from.setPosition(start);
    const QTextCursor hit = document()->find(text, from, flags);
    if (hit.isNull() || hit.selectionEnd() > end)
        return -1;
    return hit.selectionStart();
}

// ---------------------------------------------------------------- undo record

void EditorControl::onUndoCommandAdded()
{
    m_undoKinds.append(m_pendingKind.value_or(UndoKind::Unknown));
    m_redoKinds.clear();
}

void EditorControl::onUndoAvailable(bool available)
{
    if (!available)
        m_undoKinds.clear();
}

void EditorControl::onRedoAvailable(bool available)
{
    if (!available)
        m_redoKinds.clear();
}

UndoKind EditorControl::nextUndoKind() const
{
    if (!document()->isUndoAvailable() || m_undoKinds.isEmpty())
        return UndoKind::Unknown;
    return m_undoKinds.last();
}

// A protected (read-only) document offers no undo or redo: both would change it.
bool EditorControl::canUndo() const { return !isReadOnly() && document()->isUndoAvailable(); }
bool EditorControl::canRedo() const { return !isReadOnly() && document()->isRedoAvailable(); }

void EditorControl::undo()
{
    if (!canUndo())
        return;
    const UndoKind kind = m_undoKinds.isEmpty() ? UndoKind::Unknown : m_undoKinds.takeLast();
    QTextEdit::undo();
    m_redoKinds.append(kind);
}

void EditorControl::redo()
{
    if (!canRedo())
        return;
    const UndoKind kind = m_redoKinds.isEmpty() ? UndoKind::Unknown : m_redoKinds.takeLast();
    QTextEdit::redo();
    m_undoKinds.append(kind);
}

void EditorControl::clearUndoHistory()
{
    document()->clearUndoRedoStacks();
    m_undoKinds.clear();
    m_redoKinds.clear();
}
