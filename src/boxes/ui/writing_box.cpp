#include "boxes/ui/writing_box.h"

#include "boxes/box_text.h"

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
// Length in characters, cutting never inside a surrogate pair.
QString leftSafe(const QString &text, qsizetype n)
{
    if (n <= 0)
        return QString();
    if (n >= text.size())
        return text;
    if (text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

QString formatStatus(const char *format, int limit, int remaining)
{
    return QString::fromLatin1(format).arg(limit).arg(remaining);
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
        QChar ch = text.at(0);
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            ch = QLatin1Char('\r');
        if (!m_box->acceptsKey(ch)) {
            event->accept();
            return;
        }
        // A character limit also holds for the whole text the key brings
        // (a dead key or a composed character can bring more than one).
        if (m_box->maxChars != 0 && m_box->allowedInsertion(text).size() < text.size()) {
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

    textEdit = new WritingBoxEdit(this);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    QPalette pal = textEdit->palette();
    pal.setColor(QPalette::Base, QColor(222, 234, 245));
    pal.setColor(QPalette::Text, Qt::black);
    textEdit->setPalette(pal);

    statusLine = new QStatusBar(this);
    statusLine->setObjectName(QStringLiteral("statusLine"));
    statusLine->setSizeGripEnabled(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(textEdit, 1);
    layout->addWidget(statusLine);

    connect(textEdit->document(), &QTextDocument::contentsChange, this, &WritingBox::guardContents);
    connect(textEdit, &QPlainTextEdit::textChanged, this, &WritingBox::updateStatus);
}

WritingBox *WritingBox::create(QWidget *owner, int maxChars, int maxWords)
{
    if (maxChars == 0 && maxWords == 0)
        return nullptr;
    auto *box = new WritingBox(owner);
    if (maxChars != 0) {
        box->maxWords = 0;
        box->maxChars = maxChars;
    }
    if (maxWords != 0) {
        box->maxWords = maxWords;
        box->maxChars = 0;
    }
    const QString name = box->maxWords != 0 ? QStringLiteral("Writing box of %1 words").arg(box->maxWords)
                                             : QStringLiteral("Writing box of %1 characters").arg(box->maxChars);
    box->textEdit->setAccessibleName(name);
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
    textEdit->setFocus(Qt::ActiveWindowFocusReason);
}

QString WritingBox::statusText() const
{
    const QString text = textEdit->toPlainText();
    if (maxChars != 0)
        return formatStatus("Max %1 characters. %2 remaining", maxChars, maxChars - int(text.size()));
    if (maxWords != 0)
        return formatStatus("Max %1 words. %2 remaining", maxWords, maxWords - BoxText::countWords(text));
    return QString();
}

void WritingBox::updateStatus()
{
    statusLine->showMessage(statusText());
}

bool WritingBox::acceptsKey(QChar &key)
{
    const BoxText text(textEdit->toPlainText());
    const QTextCursor cursor = textEdit->textCursor();
    const int selected = int(cursor.selectionEnd() - cursor.selectionStart());
    bool refuse = false;
    if (maxChars != 0) {
        // The key replaces the selection, if any.
        refuse = int(text.text().size()) - selected >= maxChars;
    } else if (maxWords != 0) {
        refuse = key == QLatin1Char(' ') && text.wordCount() >= maxWords && selected == 0;
        if (key == QLatin1Char(' ') && selected > 0) {
            QString after = text.text();
            after.replace(cursor.selectionStart(), selected, key);
            refuse = BoxText::countWords(after) > qMax(maxWords, text.wordCount());
        }
    }
    if (refuse)
        key = QChar();
    return !refuse;
}

QString WritingBox::allowedInsertion(const QString &incoming) const
{
    const QString current = textEdit->toPlainText();
    const QTextCursor cursor = textEdit->textCursor();
    const int start = cursor.selectionStart();
    const int selected = cursor.selectionEnd() - start;
    // QPlainTextEdit stores line breaks as paragraph separators; count each
    // as one character, as the plain text does.
    QString normalised = incoming;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    if (maxChars != 0) {
        const qsizetype room = qsizetype(maxChars) - (current.size() - selected);
        return leftSafe(normalised, room);
    }
    if (maxWords != 0) {
        QString base = current;
        base.remove(start, selected);
        const int allowedWords = qMax(maxWords, BoxText::countWords(current));
        auto fits = [&](qsizetype n) {
            QString probe = base;
            probe.insert(start, QStringView(normalised).left(n));
            return BoxText::countWords(probe) <= allowedWords;
        };
        // The word count never falls as more of the text is inserted, so the
        // longest prefix that fits is found by halving.
        qsizetype lo = 0, hi = normalised.size();
        if (fits(hi))
            return normalised;
        while (lo < hi) {
            const qsizetype mid = (lo + hi + 1) / 2;
            if (fits(mid))
                lo = mid;
            else
                hi = mid - 1;
        }
        return leftSafe(normalised, lo);
    }
    return normalised;
}

void WritingBox::guardContents(int position, int charsRemoved, int charsAdded)
{
    Q_UNUSED(charsRemoved);
    // Last line of defence for a character box: whatever brought text in
    // (input methods included), the box never holds more than its limit.
    if (m_guarding || maxChars == 0 || charsAdded <= 0)
        return;
    const int length = int(textEdit->toPlainText().size());
    const int limit = qMax(maxChars, 0);
    if (length <= limit)
        return;
    const int excess = qMin(length - limit, charsAdded);
    m_guarding = true;
    const int last = textEdit->document()->characterCount() - 1;
    const int end = qMin(position + charsAdded, last);
    QTextCursor cut(textEdit->document());
    cut.setPosition(qMax(0, end - excess));
    cut.setPosition(end, QTextCursor::KeepAnchor);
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

void WritingBox::closeEvent(QCloseEvent *event)
{
    // The window is only hidden; it goes with its owner.
    reportClosed();
    event->accept();
}
