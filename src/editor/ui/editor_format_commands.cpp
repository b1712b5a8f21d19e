// The formatting, view and bar commands of the editor window: font name,
// size, style and colour; alignment, bullets, numbering, indents, line
// spacing; zoom.
#include "editor/ui/editor_format_commands.h"

#include "editor/ui/editor_commands.h"
#include "editor/ui/editor_glyphs.h"
#include "editor/ui/editor_window.h"
#include "editor/undo_controller.h"

#include <QAction>
#include <QActionGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTextCursor>
#include <QToolBar>

using editorcommands::refusedWhileLocked;
using editorcommands::refusedWithMessage;

namespace {
// One row of the Line Spacing list: the caption of its menu item and the rule that item applies.
// The array's order is both the menu's order and the index lineSpacingIndex returns.
struct LineSpacingEntry
{
    const char *caption;
    EditorControl::LineSpacing rule;
};
// The rules the Line Spacing list offers, in its order.
constexpr LineSpacingEntry kLineSpacingEntries[] = {{"1.0", EditorControl::LineSpacing::Single},
                                                    {"1.5", EditorControl::LineSpacing::OneAndHalf},
                                                    {"2", EditorControl::LineSpacing::Double}};
} // namespace

// The order of the two calls matters. createBars adds m_fontColor, m_bold and the other actions to
// the bars, so createActions must have made them first. With the window as QObject parent, the
// commands are destroyed with it.
EditorFormatCommands::EditorFormatCommands(EditorWindow &window)
    : QObject(&window), m_window(window), m_editor(window.editor())
{
    createActions();
    createBars();
}

void EditorFormatCommands::createActions()
{
    using editorcommands::makeAction;
    QWidget *w = &m_window;
    // Builds a Ctrl+key shortcut; for example, ctrl(Qt::Key_B) gives Ctrl+B for Bold.
    const auto ctrl = [](int key) { return QKeySequence(Qt::CTRL | key); };
    m_font = makeAction(w, "fontAction", QStringLiteral("&Font"), QStringLiteral("Font"), QKeySequence(),
                        QStringLiteral("font"));
    m_fontColor = makeAction(w, "fontColorAction", QStringLiteral("Font Color"), QStringLiteral("Font Color"),
                             QKeySequence(), QStringLiteral("fontcolor"));
    m_bold = makeAction(w, "boldAction", QStringLiteral("Bold"), QStringLiteral("Bold"), ctrl(Qt::Key_B),
                        QStringLiteral("bold"), true);
    m_italic = makeAction(w, "italicAction", QStringLiteral("Italic"), QStringLiteral("Italic"), ctrl(Qt::Key_I),
                          QStringLiteral("italic"), true);
    m_underline = makeAction(w, "underlineAction", QStringLiteral("Underline"), QStringLiteral("Underline"),
                             ctrl(Qt::Key_U), QStringLiteral("underline"), true);
    m_alignLeft = makeAction(w, "alignLeftAction", QStringLiteral("Align &Left"), QStringLiteral("Align Left"),
                             ctrl(Qt::Key_L), QStringLiteral("alignleft"), true);
    m_alignRight = makeAction(w, "alignRightAction", QStringLiteral("Align &Right"), QStringLiteral("Align Right"),
                              ctrl(Qt::Key_R), QStringLiteral("alignright"), true);
    m_alignCenter = makeAction(w, "alignCenterAction", QStringLiteral("&Center"), QStringLiteral("Center"),
                               ctrl(Qt::Key_E), QStringLiteral("center"), true);
    m_bullets = makeAction(w, "bulletsAction", QStringLiteral("B&ullets"), QStringLiteral("Bullets"), QKeySequence(),
                           QStringLiteral("bullets"), true);
    m_highlightArea = makeAction(w, "highlightAreaAction", QStringLiteral("Highlight area"),
                                 QStringLiteral("Highlight area"), QKeySequence(), QStringLiteral("highlight"));

    // The alignments: at most one checked, and the checked one can be
    // unchecked again (which makes the paragraph left-aligned).
    m_alignGroup = new QActionGroup(this);
    m_alignGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    m_alignGroup->addAction(m_alignLeft);
    m_alignGroup->addAction(m_alignRight);
    m_alignGroup->addAction(m_alignCenter);

    // The bar items that are not actions of the window's own.  Number list
    // is checked inside a numbered list, as Bullets is inside a bulleted one.
    m_numberList = new QAction(QStringLiteral("Number list"), w);
    m_numberList->setObjectName(QStringLiteral("numberListAction"));
    m_numberList->setToolTip(QStringLiteral("Number list"));
    m_numberList->setIcon(editorglyphs::glyph(QStringLiteral("numbers")));
    m_numberList->setCheckable(true);
    // The caption shows in the Format menu; the bar shows the glyph alone.
    m_indentMore = new QAction(QStringLiteral("First line indent"), w);
    m_indentMore->setObjectName(QStringLiteral("firstIndentMoreAction"));
    m_indentMore->setIcon(editorglyphs::glyph(QStringLiteral("indentmore")));
    // Despite its caption, this action is wired below to lower the first-line indent by one step,
    // mirroring m_indentMore. No action in this class sets a left indent.
    m_indentLess = new QAction(QStringLiteral("Left indent"), w);
    m_indentLess->setObjectName(QStringLiteral("firstIndentLessAction"));
    m_indentLess->setToolTip(QStringLiteral("Left indent"));
    m_indentLess->setIcon(editorglyphs::glyph(QStringLiteral("indentless")));

    // The lists of the sub-menus; they are filled at the first show.
    m_zoomList = new QMenu(QStringLiteral("Zoom"), w);
    m_zoomList->setObjectName(QStringLiteral("zoomList"));
    m_zoomList->menuAction()->setObjectName(QStringLiteral("zoomListAction"));
    m_zoomList->menuAction()->setIcon(editorglyphs::glyph(QStringLiteral("zoom")));
    m_lineSpacingList = new QMenu(QStringLiteral("Line Spacing"), w);
    m_lineSpacingList->setObjectName(QStringLiteral("lineSpacingList"));
    m_lineSpacingList->menuAction()->setObjectName(QStringLiteral("lineSpacingListAction"));
    m_lineSpacingList->menuAction()->setIcon(editorglyphs::glyph(QStringLiteral("linespacing")));

    // A checkable action has already flipped its check state when triggered fires. The lambdas
    // therefore read isChecked() as the state the user asked for: clicking Bold on plain text
    // reads true and sets the flag.
    connect(m_font, &QAction::triggered, this, &EditorFormatCommands::chooseFont);
    connect(m_fontColor, &QAction::triggered, this, &EditorFormatCommands::chooseFontColor);
    connect(m_bold, &QAction::triggered, this, [this] { setSelectionStyle(CharStyle::Bold, m_bold->isChecked()); });
    connect(m_italic, &QAction::triggered, this,
            [this] { setSelectionStyle(CharStyle::Italic, m_italic->isChecked()); });
    connect(m_underline, &QAction::triggered, this,
            [this] { setSelectionStyle(CharStyle::Underline, m_underline->isChecked()); });
    connect(m_alignLeft, &QAction::triggered, this,
            [this] { applyAlignment(Qt::AlignLeft, m_alignLeft->isChecked()); });
    connect(m_alignRight, &QAction::triggered, this,
            [this] { applyAlignment(Qt::AlignRight, m_alignRight->isChecked()); });
    connect(m_alignCenter, &QAction::triggered, this,
            [this] { applyAlignment(Qt::AlignHCenter, m_alignCenter->isChecked()); });
    connect(m_bullets, &QAction::triggered, this, &EditorFormatCommands::toggleBullets);
    connect(m_numberList, &QAction::triggered, this, &EditorFormatCommands::toggleNumbering);
    // The two indent actions share changeFirstIndent and differ only in the sign of the step.
    connect(m_indentMore, &QAction::triggered, this,
            [this] { changeFirstIndent(TextFormatter::kIndentStepPoints); });
    connect(m_indentLess, &QAction::triggered, this,
            [this] { changeFirstIndent(-TextFormatter::kIndentStepPoints); });
    // Selection starts at 0 and the second argument is clamped. A 40-character text passes 40, and
    // any text longer than 255 characters passes 255.
    connect(m_highlightArea, &QAction::triggered, this,
            [this] { m_editor->setSelection(0, qMin(255, m_editor->textLength())); });
}

void EditorFormatCommands::createBars()
{
    m_fontBar = editorcommands::makeBar(&m_window, "fontBar", QStringLiteral("Font"));
    m_fontNameBox = new QFontComboBox(m_fontBar);
    m_fontNameBox->setObjectName(QStringLiteral("fontNameBox"));
    m_fontNameBox->setToolTip(QStringLiteral("Font Name"));
    m_fontNameBox->setAccessibleName(QStringLiteral("Font name"));
    m_fontNameBox->setFixedWidth(134);
    // Both boxes take focus only from a click, never from Tab, so keyboard focus moving through
    // the window passes them by.
    m_fontNameBox->setFocusPolicy(Qt::ClickFocus);
    m_fontBar->addWidget(m_fontNameBox);
    m_fontSizeBox = new QComboBox(m_fontBar);
    m_fontSizeBox->setObjectName(QStringLiteral("fontSizeBox"));
    m_fontSizeBox->setToolTip(QStringLiteral("Font Size"));
    m_fontSizeBox->setAccessibleName(QStringLiteral("Font size"));
    m_fontSizeBox->setEditable(true);
    // NoInsert: a typed size is applied but is never added to the list as a new item.
    m_fontSizeBox->setInsertPolicy(QComboBox::NoInsert);
    m_fontSizeBox->addItems({QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11"),
                             QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"),
                             QStringLiteral("20"), QStringLiteral("22"), QStringLiteral("24"), QStringLiteral("26"),
                             QStringLiteral("28"), QStringLiteral("36"), QStringLiteral("48"), QStringLiteral("72")});
    m_fontSizeBox->setMaxVisibleItems(12);
    m_fontSizeBox->setFixedWidth(52);
    m_fontSizeBox->setFocusPolicy(Qt::ClickFocus);
    m_fontBar->addWidget(m_fontSizeBox);
    m_fontBar->addAction(m_fontColor);
    // currentFontChanged also fires when refresh or showFontName set the font from code.
    // applyFontName returns early then, because m_updating is above zero.
    connect(m_fontNameBox, &QFontComboBox::currentFontChanged, this, [this] { applyFontName(); });
    // The size applies when it is chosen from the list or its typing is
    // finished (Enter, focus leaves), not at every keystroke.
    connect(m_fontSizeBox, &QComboBox::textActivated, this, [this] { applyFontSize(); });
    connect(m_fontSizeBox->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (!m_fontSizeBox->lineEdit()->isModified())
            return; // focus left without typing
        // Clearing the flag makes a second editingFinished for the same typing, such as Enter
        // followed by focus leaving, stop at the test above instead of applying the size twice.
        m_fontSizeBox->lineEdit()->setModified(false);
        applyFontSize();
    });

    m_formatBar = editorcommands::makeBar(&m_window, "formatBar", QStringLiteral("Format"));
    m_formatBar->addAction(m_bold);
    m_formatBar->addAction(m_italic);
    m_formatBar->addAction(m_underline);
    m_formatBar->addSeparator();
    m_formatBar->addAction(m_alignLeft);
    m_formatBar->addAction(m_alignCenter);
    m_formatBar->addAction(m_alignRight);
    m_formatBar->addSeparator();
    m_formatBar->addAction(m_bullets);
    m_formatBar->addAction(m_numberList);
    m_formatBar->addAction(m_indentMore);
    // The only bar item with neither caption nor hint: its glyph alone says it.
    if (QWidget *b = m_formatBar->widgetForAction(m_indentMore))
        b->setAccessibleName(QStringLiteral("First line indent"));
    m_formatBar->addAction(m_indentLess);
    editorcommands::addInstantMenu(m_formatBar, m_lineSpacingList->menuAction());
    m_formatBar->addAction(m_highlightArea);
}

QList<QAction *> EditorFormatCommands::menuActions() const
{
    // The two nullptr entries sit at the breaks between the groups: font and colour, the three
    // alignments, then lists, indents and line spacing.
    return {m_font,    m_fontColor,  nullptr,      m_alignLeft,  m_alignCenter,
            m_alignRight, nullptr,   m_bullets,    m_numberList, m_indentMore,
            m_indentLess, m_lineSpacingList->menuAction()};
}

QAction *EditorFormatCommands::zoomListAction() const { return m_zoomList->menuAction(); }

QString EditorFormatCommands::fontNameBoxValue() const
{
    const QString text = m_fontNameBox->currentText();
    // An empty edit text falls back to the family of the box's current font, so the value is empty
    // only when both are.
    return text.isEmpty() ? m_fontNameBox->currentFont().family() : text;
}

void EditorFormatCommands::showFontName(const QString &name)
{
    // Raising m_updating keeps the currentFontChanged from setCurrentFont from reaching
    // applyFontName. setEditText then shows the name exactly as stored, even when the box settles
    // on another installed family.
    ++m_updating;
    m_fontNameBox->setCurrentFont(QFont(name));
    m_fontNameBox->setEditText(name);
    --m_updating;
}

void EditorFormatCommands::populateLists()
{
    populateZoomFactors();
    populateLineSpacing();
}

void EditorFormatCommands::refresh()
{
    // m_updating stays raised for the whole refresh, so the font box's signals, fired by setting
    // its font and text, leave the selection untouched. As a counter it stays correct when guarded
    // calls nest.
    ++m_updating;
    // Every state is set once, to its final value: an action switched off
    // and on again would have its buttons and menu items redrawn at each key.
    for (QAction *a : {m_alignCenter, m_alignLeft, m_alignRight, m_bold, m_bullets, m_font, m_fontColor, m_italic,
                       m_underline})
        a->setEnabled(true);
    m_fontNameBox->setEnabled(true);
    m_fontSizeBox->setEnabled(true);
    // A box whose text is already right is left alone: setting its text
    // again would reset its edit line (and have it redrawn) at every key.
    const QString size = QString::number(m_editor->selFontSize());
    if (m_fontSizeBox->currentText() != size)
        m_fontSizeBox->setEditText(size);
    const QString family = m_editor->selFontName();
    // setCurrentFont runs every time, but the edit text is compared first. For a name that is not
    // installed, the box may show another family than the one the selection uses.
    m_fontNameBox->setCurrentFont(QFont(family));
    if (m_fontNameBox->currentText() != family)
        m_fontNameBox->setEditText(family);
    const CharStyles style = m_editor->selStyle();
    m_bold->setChecked(style.testFlag(CharStyle::Bold));
    m_italic->setChecked(style.testFlag(CharStyle::Italic));
    m_underline->setChecked(style.testFlag(CharStyle::Underline));
    // Each list button is checked inside a list of its own kind only.
    const EditorControl::Numbering numbering = m_editor->paraNumbering();
    m_bullets->setChecked(numbering == EditorControl::Numbering::Bullet);
    m_numberList->setChecked(numbering == EditorControl::Numbering::Arabic);
    // Only the three bar alignments set a check mark. Any other alignment, justified for example,
    // leaves the group's marks as they were.
    const Qt::Alignment alignment = m_editor->paraAlignment();
    if (alignment == Qt::AlignLeft)
        m_alignLeft->setChecked(true);
    else if (alignment == Qt::AlignRight)
        m_alignRight->setChecked(true);
    else if (alignment == Qt::AlignHCenter)
        m_alignCenter->setChecked(true);
    editorcommands::selectListIndex(m_lineSpacingList, lineSpacingIndex(m_editor->paraLineSpacingRule()));
    --m_updating;
}

// ------------------------------------------------------------------ font

void EditorFormatCommands::applyFontName()
{
    // Dropping the call while m_updating is raised ignores font changes made by refresh or
    // showFontName. User changes are also refused while refusedWhileLocked says so.
    if (m_updating > 0 || refusedWhileLocked(m_window))
        return;
    const QString name = fontNameBoxValue();
    // An empty value, meaning neither edit text nor font family, changes nothing.
    if (name.isEmpty())
        return;
    m_editor->setSelFontName(name);
}

void EditorFormatCommands::applyFontSize()
{
    if (m_updating > 0 || refusedWhileLocked(m_window))
        return;
    const QString text = m_fontSizeBox->currentText();
    bool ok = false;
    // The text is trimmed, then parsed: " 14 " gives 14, while "14pt" or an empty box fails and
    // the error quotes the untrimmed text. Any integer that parses is passed on, with no range
    // check here.
    const int size = text.trimmed().toInt(&ok);
    if (!ok) {
        editorcommands::reportError(&m_window, QStringLiteral("'%1' is not a valid integer value").arg(text));
        m_window.updateControls(); // the box shows the selection's size again
        return;
    }
    m_editor->setSelFontSize(size);
}

void EditorFormatCommands::chooseFont()
{
    if (refusedWithMessage(m_window))
        return;
    const QFont start = m_editor->formatter().font();

    std::optional<QFont> chosen;
    // A set font hook replaces the dialog. It receives the starting font and returns the chosen
    // one, or nothing to cancel, exactly as the dialog path fills chosen.
    if (m_fontHook) {
        chosen = m_fontHook(start);
    } else {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, start, &m_window, QStringLiteral("Font"));
        if (ok)
            chosen = f;
    }
    if (!chosen)
        return;
    // The dialog offers the installed font that stands in for a missing one
    // (Arial on many systems); left as offered, the text keeps its own name.
    QString family = chosen->family();
    // QFontInfo(start).family() is the family actually used to render start. Suppose start is
    // named "Foo" but renders as "Bar": the dialog offers "Bar", and if it comes back unchanged,
    // "Foo" is kept. Any other family is applied as chosen.
    if (family == QFontInfo(start).family())
        family = start.family();
    // One undo step for the whole change.
    QTextCursor block = m_editor->textCursor();
    // Name, size and style are all set between beginEditBlock and endEditBlock. updateControls
    // runs only after the block is closed.
    block.beginEditBlock();
    m_editor->setSelFontName(family);
    // A font given in pixels reports pointSize() −1, so the rounded fractional size is tried next;
    // for example, 10.5 gives 11. If neither is positive, the size stays as it was while name and
    // style still change.
    const int points = chosen->pointSize() > 0 ? chosen->pointSize() : qRound(chosen->pointSizeF());
    if (points > 0)
        m_editor->setSelFontSize(points);
    // The style comes wholly from the chosen font, replacing the selection's own style rather than
    // adding to it.
    m_editor->setSelStyle(TextFormatter::styleOfFont(*chosen));
    block.endEditBlock();
    m_window.updateControls();
}

void EditorFormatCommands::chooseFontColor()
{
    if (refusedWithMessage(m_window))
        return;
    QColor start = m_editor->selColor();
    // Alpha is forced to 255 on both the starting colour and the result. The dialog opens on an
    // opaque colour, and the text never gets a translucent one, even from the hook.
    start.setAlpha(255);
    std::optional<QColor> chosen;
    if (m_colorHook) {
        chosen = m_colorHook(start);
    } else {
        const QColor c = QColorDialog::getColor(start, &m_window, QStringLiteral("Font Color"));
        if (c.isValid())
            chosen = c;
    }
    // An invalid colour from the hook counts as a cancel, just as the dialog's invalid result
    // does.
    if (!chosen || !chosen->isValid())
        return;
    QColor c = *chosen;
    c.setAlpha(255);
    m_editor->setSelColor(c);
    // With nothing selected only the colour of the text about to be typed
    // changes, which is no edit of the document; the undo list still hears
    // of it, so that the typing that follows starts an entry of its own.
    if (m_editor->selLength() == 0 && m_window.undoController())
        m_window.undoController()->addAction(UndoKind::ColorChange);
}

void EditorFormatCommands::setSelectionStyle(CharStyle style, bool on)
{
    if (refusedWhileLocked(m_window))
        return;
    // setFlag on the current style changes only the one flag: turning Bold on over italic text
    // gives bold italic.
    m_editor->setSelStyle(m_editor->selStyle().setFlag(style, on));
}

// ------------------------------------------------------------------ paragraph

// Unchecking the checked alignment makes the paragraph left-aligned.
void EditorFormatCommands::applyAlignment(Qt::Alignment alignment, bool checked)
{
    if (refusedWhileLocked(m_window))
        return;
    m_editor->setParaAlignment(checked ? alignment : Qt::AlignLeft);
    m_window.updateControls();
}

void EditorFormatCommands::toggleBullets()
{
    if (refusedWhileLocked(m_window))
        return;
    // Unchecked leads to None. Clicking Bullets inside a numbered list checks it, since it was
    // unchecked there, and turns those paragraphs into bullets.
    m_editor->setParaNumbering(m_bullets->isChecked() ? EditorControl::Numbering::Bullet
                                                      : EditorControl::Numbering::None);
    m_window.updateControls();
}

// Checked: the paragraphs become a numbered list starting at 1; unchecked
// (the caret was in a numbered list): they leave the list.
void EditorFormatCommands::toggleNumbering()
{
    if (refusedWhileLocked(m_window))
        return;
    // isChecked() already holds the state after the click, so checked means the caret was not in a
    // numbered list before.
    if (m_numberList->isChecked())
        m_editor->startNumberedList();
    else
        m_editor->setParaNumbering(EditorControl::Numbering::None);
    m_window.updateControls();
}

void EditorFormatCommands::changeFirstIndent(int step)
{
    if (refusedWhileLocked(m_window))
        return;
    // The new indent is the current one plus the step. Nothing here clamps it, so repeated "less"
    // steps keep subtracting.
    m_editor->setParaFirstIndent(m_editor->paraFirstIndent() + step);
}

void EditorFormatCommands::applyLineSpacing(EditorControl::LineSpacing rule)
{
    if (refusedWhileLocked(m_window))
        return;
    m_editor->setParaLineSpacingRule(rule);
    m_window.updateControls();
}

void EditorFormatCommands::applyZoom(int percent)
{
    // Zoom does not go through the lock check the editing commands make; only the m_updating guard
    // applies.
    if (m_updating > 0)
        return;
    m_editor->setZoom(percent);
    m_window.updateControls();
}

void EditorFormatCommands::populateZoomFactors()
{
    // clear() drops the earlier entries, so each call rebuilds the list from scratch. The new
    // group is a child of the menu.
    m_zoomList->clear();
    auto *group = new QActionGroup(m_zoomList);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    // The entry equal to the editor's zoom at this moment is checked. A zoom not in the list, 125
    // for example, leaves every entry unchecked. In the exclusive group, choosing one entry
    // unchecks the others.
    for (int percent : {50, 80, 100, 110, 120, 140, 150, 200, 400}) {
        QAction *a = m_zoomList->addAction(QString::number(percent) + QStringLiteral(" %"));
        connect(a, &QAction::triggered, this, [this, percent] { applyZoom(percent); });
        a->setCheckable(true);
        a->setChecked(percent == m_editor->zoom());
        group->addAction(a);
    }
}

int EditorFormatCommands::lineSpacingIndex(EditorControl::LineSpacing rule)
{
    // Linear search over the table: Single gives 0, OneAndHalf 1, Double 2.
    for (int i = 0; i < int(std::size(kLineSpacingEntries)); ++i)
        if (kLineSpacingEntries[i].rule == rule)
            return i;
    return -1; // a rule the list does not offer: nothing checked
}

void EditorFormatCommands::populateLineSpacing()
{
    m_lineSpacingList->clear();
    auto *group = new QActionGroup(m_lineSpacingList);
    // ExclusiveOptional lets the checked spacing be unchecked by a click, but triggered still
    // fires and re-applies that entry's rule.
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const LineSpacingEntry &e : kLineSpacingEntries) {
        QAction *a = m_lineSpacingList->addAction(QString::fromLatin1(e.caption));
        // The rule is captured by value, so each lambda keeps its own row's rule after the loop
        // moves on.
        const EditorControl::LineSpacing rule = e.rule;
        connect(a, &QAction::triggered, this, [this, rule] { applyLineSpacing(rule); });
        a->setCheckable(true);
        group->addAction(a);
    }
    // The freshly built list marks the current paragraph's rule straight away, without waiting for
    // the next refresh.
    editorcommands::selectListIndex(m_lineSpacingList, lineSpacingIndex(m_editor->paraLineSpacingRule()));
}
