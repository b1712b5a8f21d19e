#include "boxes/ui/writing_box.h"

#include "boxes/box_text.h"
#include "base/ui/messages.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {
QString formatStatus(const char *format, int limit, int remaining)
{
    return QString::fromLatin1(format).arg(limit).arg(remaining);
}

// Line breaks as one character each, the way the box's text counts them.
QString normalisedBreaks(const QString &text)
{
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}
} // namespace

// ---------------------------------------------------------------------------

WritingBoxEdit::WritingBoxEdit(WritingBox *box) : QPlainTextEdit(box), m_box(box) {}

void WritingBoxEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Removing text is always allowed, also at the limit.
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    const QString text = event->text();
    const bool producesText = !text.isEmpty()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        && (text.at(0).isPrint() || text.at(0) == QLatin1Char('\r') || text.at(0) == QLatin1Char('\n')
            || text.at(0) == QLatin1Char('\t'));
    if (producesText) {
        const bool lineBreak = key == Qt::Key_Return || key == Qt::Key_Enter;
        // The whole text the key brings (a dead key, a composed character or
        // an emoji can bring more than one unit) goes in whole or not at all.
        if (!m_box->acceptsTyped(lineBreak ? QStringLiteral("\r") : text)) {
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void WritingBoxEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText())
        return;
    const QString allowed = m_box->allowedInsertion(source->text());
    if (allowed.isEmpty() && !textCursor().hasSelection())
        return;
    textCursor().insertText(allowed);
    ensureCursorVisible();
}

// ---------------------------------------------------------------------------

WritingBox::WritingBox(QWidget *owner) : QWidget(owner, Qt::Tool)
{
    setObjectName(QStringLiteral("writingBox"));
    setWindowTitle(QString());
    // A box goes with the main window; it never keeps the program running.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(407, 220);

    m_textEdit = new WritingBoxEdit(this);
    m_textEdit->setObjectName(QStringLiteral("textEdit"));
    QPalette pal = m_textEdit->palette();
    pal.setColor(QPalette::Base, QColor(222, 234, 245));
    pal.setColor(QPalette::Text, Qt::black);
    m_textEdit->setPalette(pal);

    m_statusLine = new QStatusBar(this);
    m_statusLine->setObjectName(QStringLiteral("statusLine"));
    m_statusLine->setSizeGripEnabled(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_textEdit, 1);
    layout->addWidget(m_statusLine);

    connect(m_textEdit->document(), &QTextDocument::contentsChange, this, &WritingBox::guardContents);
    connect(m_textEdit, &QPlainTextEdit::textChanged, this, &WritingBox::updateStatus);
}

WritingBox *WritingBox::create(QWidget *owner, int maxChars, int maxWords)
{
    if (maxChars == 0 && maxWords == 0)
        return nullptr;
    auto *box = new WritingBox(owner);
    if (maxChars != 0) {
        box->m_maxWords = 0;
        box->m_maxChars = maxChars;
    }
    if (maxWords != 0) {
        box->m_maxWords = maxWords;
        box->m_maxChars = 0;
    }
    const QString name = box->m_maxWords != 0 ? QStringLiteral("Writing box of %1 words").arg(box->m_maxWords)
                                             : QStringLiteral("Writing box of %1 characters").arg(box->m_maxChars);
    box->m_textEdit->setAccessibleName(name);
    // The window has no caption; a screen reader names it by this instead.
    box->setAccessibleName(name);
    box->updateStatus();
    return box;
}

void WritingBox::showOver(const QWidget *window, int cascade)
{
    // Centred over the window it belongs to (each further box a step down
    // and to the right, so that none hides another), kept on that screen.
    if (window) {
        QRect placed(QPoint(0, 0), frameGeometry().size().expandedTo(size()));
        placed.moveCenter(window->frameGeometry().center() + QPoint(cascade, cascade) * kCascadeStep);
        if (const QScreen *screen = window->screen()) {
            const QRect room = screen->availableGeometry();
            placed.moveRight(qMin(placed.right(), room.right()));
            placed.moveBottom(qMin(placed.bottom(), room.bottom()));
            placed.moveLeft(qMax(placed.left(), room.left()));
            placed.moveTop(qMax(placed.top(), room.top()));
        }
        move(placed.topLeft());
    }
    show();
    raise();
    activateWindow();
    m_textEdit->setFocus(Qt::ActiveWindowFocusReason);
}

QString WritingBox::boxText() const
{
    // The document's own characters: toPlainText() would turn a no-break
    // space into a blank, and the count would then split a word the limit
    // let in as one.
    QString text = m_textEdit->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

int WritingBox::usedCount() const
{
    const QString text = boxText();
    return m_maxChars != 0 ? BoxText::countCharacters(text) : BoxText::countWords(text);
}

QString WritingBox::statusText() const
{
    if (m_maxChars != 0)
        return formatStatus("Max %1 characters. %2 remaining", m_maxChars, m_maxChars - usedCount());
    if (m_maxWords != 0)
        return formatStatus("Max %1 words. %2 remaining", m_maxWords, m_maxWords - usedCount());
    return QString();
}

void WritingBox::updateStatus()
{
    m_statusLine->showMessage(statusText());
}

bool WritingBox::acceptsTyped(const QString &typed) const
{
    if (typed.isEmpty())
        return true;
    if (m_maxChars != 0)
        return allowedInsertion(typed) == normalisedBreaks(typed);
    if (m_maxWords == 0)
        return true;
    // A word box refuses the blank that would start a word past the limit;
    // letters may still lengthen the last word.
    if (typed != QLatin1String(" "))
        return true;
    const QString text = boxText();
    const int words = BoxText::countWords(text);
    const QTextCursor cursor = m_textEdit->textCursor();
    const int selected = int(cursor.selectionEnd() - cursor.selectionStart());
    if (selected == 0)
        return words < m_maxWords;
    QString after = text;
    after.replace(cursor.selectionStart(), selected, typed);
    return BoxText::countWords(after) <= qMax(m_maxWords, words);
}

QString WritingBox::allowedInsertion(const QString &incoming) const
{
    const QString current = boxText();
    const QTextCursor cursor = m_textEdit->textCursor();
    const int start = cursor.selectionStart();
    const int selected = cursor.selectionEnd() - start;
    // QPlainTextEdit stores line breaks as paragraph separators; count each
    // as one character, as the box's text does.
    const QString normalised = normalisedBreaks(incoming);
    if (m_maxChars == 0 && m_maxWords == 0)
        return normalised;

    QString base = current;
    base.remove(start, selected);
    // A word box lets a text that is over its limit already stay as long.
    const int allowed = m_maxChars != 0 ? m_maxChars : qMax(m_maxWords, BoxText::countWords(current));
    auto fits = [&](qsizetype n) {
        QString probe = base;
        probe.insert(start, QStringView(normalised).left(n));
        const int used = m_maxChars != 0 ? BoxText::countCharacters(probe) : BoxText::countWords(probe);
        return used <= allowed;
    };
    if (fits(normalised.size()))
        return normalised;
    // The count never falls as more of the text is inserted, so the longest
    // run of whole characters that fits is found by halving.
    const QList<qsizetype> boundaries = BoxText::characterBoundaries(normalised);
    qsizetype lo = 0, hi = boundaries.size() - 1;
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (fits(boundaries.at(mid)))
            lo = mid;
        else
            hi = mid - 1;
    }
    return normalised.left(boundaries.at(lo));
}

void WritingBox::guardContents(int position, int charsRemoved, int charsAdded)
{
    Q_UNUSED(charsRemoved);
    // Last line of defence for a character box: whatever brought text in
    // (input methods included), the box never holds more than its limit,
    // and what it cuts is whole characters of what came in.
    if (m_guarding || m_maxChars == 0 || charsAdded <= 0)
        return;
    const QString text = boxText();
    const QList<qsizetype> boundaries = BoxText::characterBoundaries(text);
    const int excess = int(boundaries.size() - 1) - qMax(m_maxChars, 0);
    if (excess <= 0)
        return;
    const qsizetype end = qMin<qsizetype>(position + charsAdded, text.size());
    qsizetype endIndex = 0;
    while (endIndex < boundaries.size() - 1 && boundaries.at(endIndex) < end)
        ++endIndex;
    qsizetype firstIndex = endIndex;
    while (firstIndex > 0 && boundaries.at(firstIndex - 1) >= position)
        --firstIndex;
    const qsizetype cutFrom = qMax(endIndex - excess, firstIndex);
    if (cutFrom >= endIndex)
        return;
    m_guarding = true;
    QTextCursor cut(m_textEdit->document());
    cut.setPosition(int(boundaries.at(cutFrom)));
    cut.setPosition(int(boundaries.at(endIndex)), QTextCursor::KeepAnchor);
    cut.removeSelectedText();
    m_guarding = false;
}

void WritingBox::reportClosed()
{
    if (m_closed)
        return;
    m_closed = true;
    emit boxClosed();
}

QString WritingBox::boxName() const
{
    return accessibleName().isEmpty() ? QStringLiteral("Writing box") : accessibleName();
}

bool WritingBox::holdsText() const
{
    return BoxText::countWords(boxText()) > 0;
}

bool WritingBox::mayClose()
{
    if (m_closeAllowed || !holdsText())
        return true;
    // Said in the box's own unit: what its status line counts.
    const int used = usedCount();
    const QString what = m_maxChars != 0 ? (used == 1 ? QStringLiteral("1 character") : QStringLiteral("%1 characters").arg(used))
                                       : (used == 1 ? QStringLiteral("1 word") : QStringLiteral("%1 words").arg(used));
    const QString question = used == 1 ? QStringLiteral("%1 holds %2. Close it and lose it?")
                                       : QStringLiteral("%1 holds %2. Close it and lose them?");
    const auto answer = msg::ask(this, question.arg(boxName(), what),
                                 QString(), QMessageBox::Yes | QMessageBox::No, msg::Icon::Question, {},
                                 QMessageBox::No);
    m_closeAllowed = answer == QMessageBox::Yes;
    return m_closeAllowed;
}

void WritingBox::closeEvent(QCloseEvent *event)
{
    if (!mayClose()) {
        event->ignore();
        return;
    }
    // The window is only hidden; it goes with its owner.
    reportClosed();
    event->accept();
}
