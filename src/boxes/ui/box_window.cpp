/*
 * Implements a writing box. TForm4 owns a BoxMemo edit and a status bar, and holds the text to
 * MaxChars, counted in UTF-16 units, or to MaxWords, counted by TStringy::countWords. A typed key
 * goes from BoxMemo::keyPressEvent to mmo1KeyPress and allowedInsertion. Pasted or dropped text
 * goes through insertFromMimeData to allowedInsertion, which trims it to what fits. guardContents,
 * wired to the document's contentsChange, cuts back whatever still lands past a character limit.
 * textChanged drives mmo1Change, which refreshes the status line.
 */
#include "boxes/ui/box_window.h"

#include "boxes/stringy.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMimeData>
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
    // "ab" followed by a surrogate pair has size 4. With n = 3 the cut would end on the high
    // surrogate, so only 2 units are kept.
    if (text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

QString formatStatus(const char *format, int limit, int remaining)
{
    // The limit fills %1 and the remaining count fills %2.
    return QString::fromLatin1(format).arg(limit).arg(remaining);
}
} // namespace

// ---------------------------------------------------------------------------

BoxMemo::BoxMemo(TForm4 *box) : QPlainTextEdit(box), m_box(box) {}

void BoxMemo::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Removing text is always allowed, also at the limit.
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    const QString text = event->text();
    // Ctrl and Meta combinations are shortcuts, not text, so they go straight to the base class.
    // So do non-printing keys other than line breaks and tab.
    const bool producesText = !text.isEmpty()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        && (text.at(0).isPrint() || text.at(0) == QLatin1Char('\r') || text.at(0) == QLatin1Char('\n')
            || text.at(0) == QLatin1Char('\t'));
    if (producesText) {
        QChar ch = text.at(0);
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            ch = QLatin1Char('\r');
        if (!m_box->mmo1KeyPress(ch)) {
            // Accepting the event without passing it on swallows the key, so nothing is inserted.
            event->accept();
            return;
        }
        // A character limit also holds for the whole text the key brings
        // (a dead key or a composed character can bring more than one).
        if (m_box->MaxChars != 0 && m_box->allowedInsertion(text).size() < text.size()) {
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void BoxMemo::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText())
        return;
    const QString allowed = m_box->allowedInsertion(source->text());
    // With a selection, an empty result still replaces it, so the selected text is removed.
    // Without a selection there is nothing to insert.
    if (allowed.isEmpty() && !textCursor().hasSelection())
        return;
    // Inserts through the cursor rather than the base class, so only the trimmed text arrives.
    // contentsChange still fires for it.
    textCursor().insertText(allowed);
    ensureCursorVisible();
}

// ---------------------------------------------------------------------------

TForm4::TForm4(QWidget *owner) : QWidget(owner, Qt::Tool)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QString());
    // A box goes with the main window; it never keeps the program running.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(407, 220);

    mmo1 = new BoxMemo(this);
    mmo1->setObjectName(QStringLiteral("mmo1"));
    QPalette pal = mmo1->palette();
    pal.setColor(QPalette::Base, QColor(222, 234, 245));
    pal.setColor(QPalette::Text, Qt::black);
    mmo1->setPalette(pal);

    stat1 = new QStatusBar(this);
    stat1->setObjectName(QStringLiteral("stat1"));
    stat1->setSizeGripEnabled(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(mmo1, 1);
    layout->addWidget(stat1);

    connect(mmo1->document(), &QTextDocument::contentsChange, this, &TForm4::guardContents);
    connect(mmo1, &QPlainTextEdit::textChanged, this, &TForm4::mmo1Change);
}

TForm4 *TForm4::create(QWidget *owner, int maxChars, int maxWords)
{
    if (maxChars == 0 && maxWords == 0)
        return nullptr;
    auto *box = new TForm4(owner);
    if (maxChars != 0) {
        box->MaxWords = 0;
        box->MaxChars = maxChars;
    }
    if (maxWords != 0) {
        box->MaxWords = maxWords;
        box->MaxChars = 0;
    }
    // Fills the status line at once, since the empty edit has not yet emitted textChanged.
    box->mmo1Change();
    return box;
}

QString TForm4::statusText() const
{
    const QString text = mmo1->toPlainText();
    if (MaxChars != 0)
        return formatStatus("Max %1 characters. %2 remaining", MaxChars, MaxChars - int(text.size()));
    if (MaxWords != 0)
        return formatStatus("Max %1 words. %2 remaining", MaxWords, MaxWords - TStringy::countWords(text));
    return QString();
}

void TForm4::mmo1Change()
{
    stat1->showMessage(statusText());
}

bool TForm4::mmo1KeyPress(QChar &Key)
{
    const TStringy text(mmo1->toPlainText());
    const QTextCursor cursor = mmo1->textCursor();
    // Length of the selection the key would replace, or 0 without one.
    const int selected = int(cursor.selectionEnd() - cursor.selectionStart());
    bool refuse = false;
    if (MaxChars != 0) {
        // The key replaces the selection, if any.
        refuse = int(text.Text().size()) - selected >= MaxChars;
    } else if (MaxWords != 0) {
        // Only a blank typed with no selection is refused, and only once the limit is reached, so
        // letters may still lengthen the last word. With MaxWords 3 and text "a b c", a space is
        // refused but 'd' makes "a b cd".
        refuse = Key == QLatin1Char(' ') && text.WordCount() >= MaxWords && selected == 0;
        if (Key == QLatin1Char(' ') && selected > 0) {
            QString after = text.Text();
            after.replace(cursor.selectionStart(), selected, Key);
            // With a selection, the blank is tried in its place. It is refused only when the
            // result has more words than the larger of the limit and the current count, so an
            // over-limit text can be edited but not grown.
            refuse = TStringy::countWords(after) > qMax(MaxWords, text.WordCount());
        }
    }
    if (refuse)
        Key = QChar();
    return !refuse;
}

QString TForm4::allowedInsertion(const QString &incoming) const
{
    const QString current = mmo1->toPlainText();
    const QTextCursor cursor = mmo1->textCursor();
    const int start = cursor.selectionStart();
    const int selected = cursor.selectionEnd() - start;
    // QPlainTextEdit stores line breaks as paragraph separators; count each
    // as one character, as the plain text does.
    QString normalised = incoming;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    if (MaxChars != 0) {
        // Room left once the selection is removed: MaxChars 10, 8 characters, 2 selected gives 4.
        // A room of 0 or less yields an empty string through leftSafe.
        const qsizetype room = qsizetype(MaxChars) - (current.size() - selected);
        return leftSafe(normalised, room);
    }
    if (MaxWords != 0) {
        QString base = current;
        base.remove(start, selected);
        // A text already over the word limit may keep its current count.
        const int allowedWords = qMax(MaxWords, TStringy::countWords(current));
        auto fits = [&](qsizetype n) {
            QString probe = base;
            probe.insert(start, QStringView(normalised).left(n));
            return TStringy::countWords(probe) <= allowedWords;
        };
        // The word count never falls as more of the text is inserted, so the
        // longest prefix that fits is found by halving.
        qsizetype lo = 0, hi = normalised.size();
        // The whole text fitting is the common case and saves the search.
        if (fits(hi))
            return normalised;
        while (lo < hi) {
            // Rounding up makes lo move whenever mid fits, so the loop ends. Example: "x y z" into
            // an empty box with 2 words allowed gives lo = 4, which keeps "x y " (2 words) and
            // leaves out "z".
            const qsizetype mid = (lo + hi + 1) / 2;
            if (fits(mid))
                lo = mid;
            else
                hi = mid - 1;
        }
        // leftSafe drops a trailing high surrogate, so a cut never splits a pair.
        return leftSafe(normalised, lo);
    }
    return normalised;
}

void TForm4::guardContents(int position, int charsRemoved, int charsAdded)
{
    Q_UNUSED(charsRemoved);
    // Last line of defence for a character box: whatever brought text in
    // (input methods included), the box never holds more than its limit.
    if (m_guarding || MaxChars == 0 || charsAdded <= 0)
        return;
    const int length = int(mmo1->toPlainText().size());
    const int limit = qMax(MaxChars, 0);
    if (length <= limit)
        return;
    // Cuts no more than this change added, so earlier text is kept. Example: limit 5, "efg" added
    // at 4 gives "abcdefg"; the excess is 2, end is 7, and removing 5..7 leaves "abcde".
    const int excess = qMin(length - limit, charsAdded);
    // The flag keeps the removal's own contentsChange from running this guard again.
    m_guarding = true;
    // characterCount includes the final paragraph separator, so one less is the last cursor
    // position.
    const int last = mmo1->document()->characterCount() - 1;
    const int end = qMin(position + charsAdded, last);
    QTextCursor cut(mmo1->document());
    cut.setPosition(qMax(0, end - excess));
    cut.setPosition(end, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
    m_guarding = false;
}

void TForm4::FormClose()
{
    // boxClosed is emitted at most once per box, however often it is closed.
    if (m_closed)
        return;
    m_closed = true;
    emit boxClosed();
}

void TForm4::closeEvent(QCloseEvent *event)
{
    // The window is only hidden; it goes with its owner.
    FormClose();
    event->accept();
}
