#include "editor/ui/spelling_highlighter.h"

#include "spelling/spell_checker.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace {
// A screenful of paragraphs is checked at once; beyond that a burst of
// highlighting (opening, pasting, switching on) leaves the rest to the timer.
constexpr int kBurstParagraphs = 60;
// How long one timer batch may spend checking words.
constexpr int kBatchMilliseconds = 5;
// Marks are put on the checked paragraphs in stretches of at least this many
// paragraphs, and at most kStretchesPerDocument stretches over the whole
// document: every stretch has the document's layout move all the paragraphs
// after it, so a stretch per batch would make checking grow with the square
// of the document's size.
constexpr int kMinStretch = 400;
constexpr int kStretchesPerDocument = 20;

// At most this many paragraphs count as shown (a screenful of empty lines).
constexpr int kMaxShown = 300;

// The paragraph at document height `top`, found by halving on the laid-out
// positions of the paragraphs (a hit test would walk the document from its
// start).  Paragraphs not laid out yet count as below it.
QTextBlock firstShownBlock(QTextDocument *doc, qreal top)
{
    int lo = 0, hi = doc->blockCount() - 1;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        const QTextLayout *layout = doc->findBlockByNumber(mid).layout();
        if (layout && layout->lineCount() > 0 && layout->position().y() <= top)
            lo = mid;
        else
            hi = mid - 1;
    }
    return doc->findBlockByNumber(lo);
}

// Whether a paragraph still waits for its check, and the marks found for it
// that are not on its layout yet.
struct ParagraphMark : QTextBlockUserData
{
    bool pending = false;
    bool unapplied = false;
    QList<QTextLayout::FormatRange> marks;
};
} // namespace

SpellingHighlighter::SpellingHighlighter(QTextEdit *view)
    : QSyntaxHighlighter(view), m_view(view), m_batchTimer(new QTimer(this)), m_burstReset(new QTimer(this))
{
    m_markFormat.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    m_markFormat.setUnderlineColor(Qt::red);
    m_batchTimer->setSingleShot(true);
    m_batchTimer->setInterval(0);
    connect(m_batchTimer, &QTimer::timeout, this, &SpellingHighlighter::checkBatch);
    m_burstReset->setSingleShot(true);
    m_burstReset->setInterval(0);
    connect(m_burstReset, &QTimer::timeout, this, [this] { m_burst = 0; });
    // Scrolling to paragraphs still waiting checks them first.
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (hasPending())
            m_batchTimer->start();
    });
}

SpellingHighlighter::~SpellingHighlighter()
{
    if (QTextDocument *doc = document()) {
        const QSignalBlocker quiet(doc);
        setDocument(nullptr);
    }
}

void SpellingHighlighter::attach(QTextDocument *doc)
{
    if (QTextDocument *old = document()) {
        const QSignalBlocker quiet(old);
        setDocument(nullptr);
    }
    m_pendingFrom = -1;
    m_unapplied = 0;
    m_unappliedStart = QTextCursor();
    setDocument(doc);
    // At once rather than from the highlighter's own timer, which would
    // announce the marks as an edit.  Every paragraph only learns that it
    // waits: marks put on here would have the whole document laid out again
    // before it is shown.  The shown ones are checked right after.
    m_attaching = true;
    rehighlightQuietly();
    m_attaching = false;
    checkBatch();
}

void SpellingHighlighter::rehighlightQuietly()
{
    if (QTextDocument *doc = document()) {
        const QSignalBlocker quiet(doc);
        rehighlight();
    }
}

void SpellingHighlighter::remarkAll()
{
    QTextDocument *doc = document();
    if (!doc)
        return;
    const QSignalBlocker quiet(doc);
    int from = INT_MAX, to = -1;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        auto *mark = static_cast<ParagraphMark *>(b.userData());
        if (!mark) {
            mark = new ParagraphMark;
            b.setUserData(mark);
        }
        mark->pending = m_enabled;
        mark->unapplied = false;
        mark->marks.clear();
        if (!m_enabled && !b.layout()->formats().isEmpty()) {
            b.layout()->clearFormats();
            from = std::min(from, b.position());
            to = std::max(to, b.position() + b.length());
        }
    }
    if (from < to)
        doc->markContentsDirty(from, to - from);
    m_pendingFrom = m_enabled ? 0 : -1;
    m_unapplied = 0;
    m_unappliedStart = QTextCursor();
    if (m_enabled)
        checkBatch();
}

void SpellingHighlighter::setSpellChecker(SpellChecker *checker, std::function<QString()> locale)
{
    m_checker = checker;
    m_localeOf = std::move(locale);
    resetVerdicts();
    remarkAll();
}

void SpellingHighlighter::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    remarkAll();
}

bool SpellingHighlighter::hasDictionary() const
{
    return m_checker && m_checker->hasDictionary(currentLocale());
}

void SpellingHighlighter::resetVerdicts()
{
    m_verdicts.clear();
    m_locale.reset();
}

bool SpellingHighlighter::ready()
{
    if (!m_checker)
        return false;
    const QString locale = currentLocale();
    if (locale != m_locale) {
        m_verdicts.clear();
        m_locale = locale;
        m_hasDictionary = m_checker->hasDictionary(locale);
    }
    return m_hasDictionary;
}

QString SpellingHighlighter::currentLocale() const { return m_localeOf ? m_localeOf() : QString(); }

bool SpellingHighlighter::isAccepted(const QString &word)
{
    if (!m_checker || ignoredWords().contains(word))
        return true;
    const auto it = m_verdicts.constFind(word);
    if (it != m_verdicts.constEnd())
        return it.value();
    const bool ok = m_checker->isCorrect(currentLocale(), word);
    m_verdicts.insert(word, ok);
    return ok;
}

QStringList SpellingHighlighter::suggestions(const QString &word) const
{
    return m_checker ? m_checker->suggestions(currentLocale(), word) : QStringList();
}

QSet<QString> &SpellingHighlighter::ignoredWords()
{
    static QSet<QString> words;
    return words;
}

void SpellingHighlighter::ignoreWord(const QString &word)
{
    ignoredWords().insert(word);
    remarkAll();
}

Result<void> SpellingHighlighter::addWord(const QString &word)
{
    if (!m_checker)
        return {};
    Result<void> added = m_checker->addToPersonalList(word);
    resetVerdicts();
    remarkAll();
    return added;
}

bool SpellingHighlighter::markedWordAt(int position, int *start, int *length)
{
    if (!m_enabled || !document() || !ready())
        return false;
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid())
        return false;
    const QString text = block.text();
    const int offset = position - block.position();
    for (const spellmarks::WordSpan &w : spellmarks::checkableWords(text)) {
        if (offset >= w.start && offset <= w.start + w.length) {
            if (isAccepted(text.mid(w.start, w.length)))
                return false;
            *start = block.position() + w.start;
            *length = w.length;
            return true;
        }
    }
    return false;
}

void SpellingHighlighter::highlightBlock(const QString &text)
{
    auto *mark = static_cast<ParagraphMark *>(currentBlockUserData());
    if (!mark) {
        mark = new ParagraphMark;
        setCurrentBlockUserData(mark);
    }
    mark->pending = false;
    mark->unapplied = false; // checked afresh here
    mark->marks.clear();
    if (!m_enabled || text.isEmpty() || !ready())
        return;
    if (m_burst++ == 0)
        m_burstReset->start();
    if (m_attaching || m_burst > kBurstParagraphs) {
        mark->pending = true;
        const int n = currentBlock().blockNumber();
        if (m_pendingFrom < 0 || n < m_pendingFrom)
            m_pendingFrom = n;
        m_batchTimer->start();
        return;
    }
    for (const spellmarks::WordSpan &w : spellmarks::checkableWords(text))
        if (!isAccepted(text.mid(w.start, w.length)))
            setFormat(w.start, w.length, m_markFormat);
}

void SpellingHighlighter::checkWaiting(const QTextBlock &block)
{
    auto *mark = static_cast<ParagraphMark *>(block.userData());
    if (!mark || !mark->pending)
        return;
    mark->pending = false;
    mark->marks.clear();
    const QString text = block.text();
    if (m_enabled && ready()) {
        for (const spellmarks::WordSpan &w : spellmarks::checkableWords(text))
            if (!isAccepted(text.mid(w.start, w.length)))
                mark->marks.append({w.start, w.length, m_markFormat});
    }
    if (mark->marks.isEmpty() && block.layout()->formats().isEmpty())
        return;
    mark->unapplied = true;
    if (m_unapplied++ == 0 || block.position() < m_unappliedStart.position())
        m_unappliedStart = QTextCursor(block);
}

void SpellingHighlighter::applyChecked(const QTextBlock &end)
{
    QTextDocument *doc = document();
    if (m_unapplied == 0 || !doc)
        return;
    int from = INT_MAX, to = -1;
    // The start is a cursor, so that paragraphs typed or deleted before it
    // since leave it on the same paragraph.
    for (QTextBlock b = doc->findBlock(m_unappliedStart.position()); b.isValid() && b != end; b = b.next()) {
        auto *mark = static_cast<ParagraphMark *>(b.userData());
        if (!mark || !mark->unapplied)
            continue;
        mark->unapplied = false;
        b.layout()->setFormats(mark->marks);
        mark->marks.clear();
        from = std::min(from, b.position());
        to = std::max(to, b.position() + b.length());
    }
    m_unapplied = 0;
    m_unappliedStart = QTextCursor();
    if (from < to)
        doc->markContentsDirty(from, to - from);
}

void SpellingHighlighter::checkShown()
{
    QTextDocument *doc = document();
    if (m_view->document() != doc)
        return;
    const qreal top = m_view->verticalScrollBar()->value();
    const qreal bottom = top + m_view->viewport()->height();
    int from = INT_MAX, to = -1;
    int count = 0;
    for (QTextBlock b = firstShownBlock(doc, top); b.isValid() && count < kMaxShown; b = b.next(), ++count) {
        const QTextLayout *layout = b.layout();
        if (layout->lineCount() > 0 && layout->position().y() > bottom)
            break;
        auto *mark = static_cast<ParagraphMark *>(b.userData());
        if (mark && (mark->pending || mark->unapplied)) {
            if (mark->pending)
                checkWaiting(b);
            if (mark->unapplied) { // put on right here
                --m_unapplied;
                mark->unapplied = false;
                b.layout()->setFormats(mark->marks);
                mark->marks.clear();
                from = std::min(from, b.position());
                to = std::max(to, b.position() + b.length());
            }
        }
    }
    if (m_unapplied <= 0) {
        m_unapplied = 0;
        m_unappliedStart = QTextCursor();
    }
    if (from < to)
        doc->markContentsDirty(from, to - from);
}

void SpellingHighlighter::checkBatch()
{
    QTextDocument *doc = document();
    if (!hasPending() || !doc)
        return;
    QElapsedTimer clock;
    clock.start();
    const QSignalBlocker quiet(doc);
    // The shown paragraphs first, their marks at once.
    checkShown();
    QTextBlock b = doc->findBlockByNumber(m_pendingFrom);
    while (b.isValid() && clock.elapsed() < kBatchMilliseconds) {
        checkWaiting(b);
        b = b.next();
    }
    m_pendingFrom = b.isValid() ? b.blockNumber() : -1;
    const int stretch = std::max(kMinStretch, doc->blockCount() / kStretchesPerDocument);
    if (m_pendingFrom < 0 || m_unapplied >= stretch)
        applyChecked(b);
    if (m_pendingFrom >= 0 || m_unapplied > 0)
        m_batchTimer->start();
}

void SpellingHighlighter::checkPendingNow()
{
    QTextDocument *doc = document();
    if (!doc)
        return;
    const QSignalBlocker quiet(doc);
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        checkWaiting(b);
    m_pendingFrom = -1;
    applyChecked(QTextBlock());
}
