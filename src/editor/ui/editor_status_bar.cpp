#include "editor/ui/editor_status_bar.h"

#include "base/ui/elided_label.h"
#include "editor/editor_document.h"
#include "editor/text_counts.h"
#include "editor/ui/editor_control.h"
#include "editor/ui/editor_glyphs.h"
#include "editor/ui/editor_window.h"
#include "editor/ui/status_figure.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QStatusBar>
#include <QToolButton>

namespace {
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

EditorStatusBar::EditorStatusBar(EditorWindow &window, EditorDocument *document, QAction *zoomList,
                                 QAction *backupList)
    : QObject(&window), m_window(window), m_document(document), m_bar(window.statusBar())
{
    QStatusBar *sb = m_bar;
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
    m_line = figure("cursorLineIndicator", QStringLiteral("Line: 0"));
    m_column = figure("cursorColumnIndicator", QStringLiteral("Column: 0"));
    // The word count is a label: it needs no more room than its words, where
    // a button's frame would cost the captions of the buttons their room.
    m_words = new QLabel(sb);
    m_words->setObjectName(QStringLiteral("wordCountIndicator"));
    m_words->setTextFormat(Qt::PlainText);
    m_words->setAccessibleName(QStringLiteral("Word count"));
    m_lock = button("lockButton", QStringLiteral("Locked"), QStringLiteral("Locked"));
    m_lock->setCheckable(true);
    m_lock->setIcon(editorglyphs::glyph(QStringLiteral("locked")));
    m_lock->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_modified = button("modifiedIndicator", QStringLiteral("Modifed"), QStringLiteral("Modifed"));
    m_modified->setIcon(editorglyphs::glyph(QStringLiteral("save")));
    m_modified->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(m_lock, &QToolButton::clicked, this, [this] {
        m_window.setLocked(m_lock->isChecked());
        m_window.updateControls();
    });

    // Fixed-pitch digits keep the right-aligned figures in place.
    QFont figures = m_line->font();
    figures.setStyleHint(QFont::TypeWriter);
    figures.setFamily(QStringLiteral("monospace"));
    m_line->setFont(figures);
    m_column->setFont(figures);

    // Each change recounts the paragraphs it touched (DocumentCounter), so
    // the count follows the typing at no cost a key press would feel.
    m_counter = new DocumentCounter(this);
    EditorControl *editor = window.editor();
    m_counter->attach(editor->document());
    connect(editor, &EditorControl::documentReplaced, this, [this, editor] { m_counter->attach(editor->document()); });
    connect(m_counter, &DocumentCounter::countsChanged, this, &EditorStatusBar::showCounts);

    // All indicators are permanent: the hint of a command under the mouse
    // (a status tip) would otherwise hide them, the lock button included,
    // for as long as the mouse stays over a bar or menu item.
    sb->addPermanentWidget(m_line);
    sb->addPermanentWidget(m_column);
    sb->addPermanentWidget(m_words);
    sb->addPermanentWidget(separatorLine(sb));
    sb->addPermanentWidget(m_lock);
    sb->addPermanentWidget(separatorLine(sb));
    sb->addPermanentWidget(m_modified);
    // The name takes the room left and pushes zoom and backup to the right;
    // in a narrow bar it is shortened ("New Docu…") rather than the figures.
    m_name = new ElidedLabel(sb);
    m_name->setObjectName(QStringLiteral("documentNameIndicator"));
    m_name->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_name->setMinimumWidth(1);
    sb->addPermanentWidget(m_name, 1);

    m_zoom = new QToolButton(sb);
    m_zoom->setObjectName(QStringLiteral("statusZoom"));
    m_zoom->setDefaultAction(zoomList);
    m_zoom->setPopupMode(QToolButton::InstantPopup);
    m_zoom->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_zoom->setAutoRaise(true);
    m_backup = new QToolButton(sb);
    m_backup->setObjectName(QStringLiteral("statusBackup"));
    m_backup->setDefaultAction(backupList);
    m_backup->setPopupMode(QToolButton::InstantPopup);
    m_backup->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_backup->setAutoRaise(true);
    sb->addPermanentWidget(m_zoom);
    sb->addPermanentWidget(m_backup);
    m_modified->setVisible(false);
    sb->installEventFilter(this);
    m_modified->installEventFilter(this);
    m_words->installEventFilter(this);
    showCounts();
}

void EditorStatusBar::showCounts()
{
    const TextCounts c = m_counter->counts();
    const QString text = m_compactWords ? QString::number(c.words) : fullWordsText();
    if (text != m_words->text()) {
        const bool resized = text.size() != m_words->text().size();
        m_words->setText(text);
        // As with the caret's figures, the width stays while the number of
        // digits does, so that a new count repaints the label alone.
        if (resized)
            m_words->setFixedWidth(wordsWidth(text));
    }
    const QString said = QStringLiteral("%1 %2, %3 characters, %4 characters without spaces")
                         .arg(c.words)
                         .arg(c.words == 1 ? QStringLiteral("word") : QStringLiteral("words"))
                         .arg(c.characters)
                         .arg(c.charactersWithoutSpaces);
    m_words->setToolTip(said);
    m_words->setAccessibleDescription(said);
}

void EditorStatusBar::refresh()
{
    EditorControl *editor = m_window.editor();
    const bool locked = m_window.isLocked();
    m_lock->setVisible(true);
    m_line->setVisible(true);
    m_column->setVisible(true);
    m_modified->setVisible(m_document->isModified());
    const int start = editor->selStart();
    const int line = editor->lineFromChar(start);
    const int column = start - editor->lineIndex(line);
    m_line->setText(lineText(line + 1), QStringLiteral("Line: %1").arg(line + 1));
    m_column->setText(columnText(column + 1), QStringLiteral("Position: %1").arg(column + 1));
    const QString name = m_document->title();
    if (m_name->text() != name) {
        m_name->setText(name);
        m_name->setAccessibleName(QStringLiteral("File name ") + name);
        m_name->setToolTip(m_document->fileName().isEmpty() ? name : m_document->fileName());
    }
    m_lock->setChecked(locked);
    const QString hint = lockHint();
    m_lock->setToolTip(hint);
    m_lock->setStatusTip(hint);
}

QString EditorStatusBar::lineText(int line) const
{
    return m_tightFigures ? QString::number(line) : QString::asprintf(" Line: %3d ", line);
}

QString EditorStatusBar::columnText(int column) const
{
    return m_tightFigures ? QString::number(column) : QString::asprintf(" Position: %3d ", column);
}

// The width a figure would take showing `text`: its frame and margins as
// they are now, around that text.
int EditorStatusBar::figureWidth(const StatusFigure *figure, const QString &text) const
{
    const QFontMetrics metrics = figure->fontMetrics();
    return figure->sizeHint().width() - metrics.horizontalAdvance(figure->text()) + metrics.horizontalAdvance(text);
}

QString EditorStatusBar::lockHint() const
{
    return QLatin1String(m_window.isLocked() ? kLockedHint : kWritableHint);
}

bool EditorStatusBar::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((watched == m_bar && type == QEvent::Resize)
        || (watched == m_modified && (type == QEvent::Show || type == QEvent::Hide)))
        fit();
    if (watched == m_words && (type == QEvent::FontChange || type == QEvent::StyleChange))
        m_words->setFixedWidth(wordsWidth(m_words->text()));
    return QObject::eventFilter(watched, event);
}

void EditorStatusBar::fit()
{
    QStatusBar *sb = m_bar;
    const QList<QToolButton *> captioned{m_lock, m_modified, m_zoom};
    const int spacing = 6; // the bar's spacing between items
    int needed = 4;        // and its margins
    int captions = 0;      // what the captions beside the icons take
    int wordsCaption = 0;  // what "Words: " takes beside the number
    const int words = m_counter->counts().words;
    for (QWidget *w : sb->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (w->isHidden() || w->sizePolicy().horizontalPolicy() == QSizePolicy::Expanding)
            continue;
        if (w == m_words) {
            const int full = wordsWidth(fullWordsText());
            needed += full + spacing;
            wordsCaption = full - wordsWidth(QString::number(words));
            continue;
        }
        if (w == m_line || w == m_column) {
            // Measured for the figures the caret has now, with their
            // captions, whichever way they show at the moment.
            auto *figure = static_cast<StatusFigure *>(w);
            const QString said = figure->toolTip();
            const QString number = said.section(QLatin1Char(' '), -1);
            const bool isLine = w == m_line;
            const int n = number.toInt();
            const QString full = isLine ? QString::asprintf(" Line: %3d ", n) : QString::asprintf(" Position: %3d ", n);
            const int fullWidth = figureWidth(figure, full);
            needed += fullWidth + spacing;
            continue;
        }
        auto *button = qobject_cast<QToolButton *>(w);
        needed += w->sizeHint().width() + spacing;
        if (button && captioned.contains(button)) {
            const int caption = button->fontMetrics().horizontalAdvance(button->text()) + 12;
            captions += caption;
            if (button->toolButtonStyle() != Qt::ToolButtonTextBesideIcon)
                needed += caption; // the caption beside the icon
        }
    }
    const Qt::ToolButtonStyle style = needed > sb->width() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon;
    for (QToolButton *button : captioned)
        button->setToolButtonStyle(style);
    // Where even the icons alone leave no room, the word count shows its
    // number alone (its tooltip and description still say what it counts),
    // and where that is not enough either, so do the caret's figures.
    const bool compact = needed - captions > sb->width();
    const bool tight = needed - captions - wordsCaption > sb->width();
    if (compact != m_compactWords) {
        m_compactWords = compact;
        showCounts();
    }
    if (tight != m_tightFigures) {
        m_tightFigures = tight;
        refresh();
    }
}

QString EditorStatusBar::fullWordsText() const
{
    return QStringLiteral("Words: %1").arg(m_counter->counts().words);
}

int EditorStatusBar::wordsWidth(const QString &text) const
{
    return m_words->fontMetrics().horizontalAdvance(text) + 4;
}
