/*
 * Counts words, characters and non-space characters in a string, and keeps those counts for a
 * whole QTextDocument as one TextCounts per paragraph plus their sum. attach connects to
 * contentsChange. Each change subtracts the stale paragraph entries from the total, recounts the
 * touched paragraphs with textcount::count and splices the results into m_blocks. recountAll
 * rebuilds everything when there is no document, when it is destroyed, or when a change cannot be
 * mapped onto the stored list.
 */
#include "editor/text_counts.h"

#include <QTextBlock>
#include <QTextDocument>

TextCounts &TextCounts::operator+=(const TextCounts &other)
{
    words += other.words;
    characters += other.characters;
    charactersWithoutSpaces += other.charactersWithoutSpaces;
    return *this;
}

// Field-wise; onContentsChange uses it to take stale paragraph counts out of the running total
// before adding the recounted ones.
TextCounts &TextCounts::operator-=(const TextCounts &other)
{
    words -= other.words;
    characters -= other.characters;
    charactersWithoutSpaces -= other.charactersWithoutSpaces;
    return *this;
}

namespace textcount {
namespace {

enum class Kind { Word, Digit, Joiner, DigitJoiner, Space, Other, Uncounted };

// Order matters: digits also pass isLetterOrNumber, so the digit test comes first, or DigitJoiner
// could never see a Digit neighbour.
Kind kindOf(char32_t c)
{
    if (c == 0xFFFC || c == 0x2029)
        return Kind::Uncounted; // a picture; a paragraph end
    if (QChar::isDigit(c))
        return Kind::Digit;
    if (QChar::isLetterOrNumber(c) || QChar::isMark(c))
        return Kind::Word;
    if (c == u'\'' || c == 0x2019 || c == u'-' || c == 0x2010 || c == 0x2011)
        return Kind::Joiner;
    if (c == u'.' || c == u',')
        return Kind::DigitJoiner;
    if (QChar::isSpace(c))
        return Kind::Space;
    return Kind::Other;
}

bool isWordKind(Kind k) { return k == Kind::Word || k == Kind::Digit; }

} // namespace

TextCounts count(QStringView text)
{
    TextCounts counts;
    // The code points and their kinds, decoded once.
    std::vector<Kind> kinds;
    kinds.reserve(size_t(text.size()));
    // A valid surrogate pair becomes one code point and one entry in kinds, so it counts as one
    // character; an unpaired surrogate is classified on its own.
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        kinds.push_back(kindOf(c));
    }
    bool inWord = false;
    for (size_t i = 0; i < kinds.size(); ++i) {
        const Kind k = kinds[i];
        if (k == Kind::Uncounted) {
            inWord = false;
            continue;
        }
        ++counts.characters;
        if (k != Kind::Space)
            ++counts.charactersWithoutSpaces;
        if (isWordKind(k)) {
            if (!inWord)
                ++counts.words;
            inWord = true;
            continue;
        }
        // A joiner keeps the word going only between two word characters
        // (a point or comma between two digits).
        const bool next = i + 1 < kinds.size();
        // In "a--b" the first hyphen is followed by another hyphen, so the word ends and "b"
        // starts a second one. In "3.5" the point sits between two Digits, so the run goes on: one
        // word, three characters.
        if (inWord && next && k == Kind::Joiner && isWordKind(kinds[i + 1]))
            continue;
        if (inWord && next && k == Kind::DigitJoiner && kinds[i - 1] == Kind::Digit && kinds[i + 1] == Kind::Digit)
            continue;
        inWord = false;
    }
    return counts;
}

} // namespace textcount

DocumentCounter::DocumentCounter(QObject *parent) : QObject(parent) {}

void DocumentCounter::attach(QTextDocument *document)
{
    // Drops every connection from the previous document, including the destroyed handler, so a
    // replaced document no longer updates these counts.
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_document = document;
    if (m_document) {
        // A document tells of its changes once it has a layout.
        m_document->documentLayout();
        connect(m_document, &QTextDocument::contentsChange, this, &DocumentCounter::onContentsChange);
        // When the document dies first, the totals fall back to zero and countsChanged fires once
        // more.
        connect(m_document, &QObject::destroyed, this, [this] {
            m_document = nullptr;
            recountAll();
        });
    }
    recountAll();
}

void DocumentCounter::recountAll()
{
    m_blocks.clear();
    m_total = {};
    if (m_document) {
        m_blocks.reserve(size_t(m_document->blockCount()));
        for (QTextBlock b = m_document->begin(); b.isValid(); b = b.next()) {
            m_blocks.push_back(textcount::count(b.text()));
            m_total += m_blocks.back();
        }
    }
    emit countsChanged();
}

// The paragraphs from the one holding `position` to the one holding the end
// of the added text replace as many old ones, plus those the change removed
// (or minus those it made).
void DocumentCounter::onContentsChange(int position, int removed, int added)
{
    Q_UNUSED(removed);
    const int newCount = m_document->blockCount();
    const QTextBlock first = m_document->findBlock(position);
    QTextBlock last = m_document->findBlock(position + added);
    if (!last.isValid())
        last = m_document->lastBlock();
    if (!first.isValid()) {
        recountAll();
        return;
    }
    const int from = first.blockNumber();
    const int changed = last.blockNumber() - from + 1;
    // Old entries to replace are the new paragraphs minus the net paragraph gain. Pressing Enter
    // in paragraph 2 of 5 gives first = 2, last = 3, changed = 2 and oldChanged = 2 + (5 - 6) = 1.
    // Joining paragraphs 2 and 3 of 5 gives changed = 1 and oldChanged = 1 + (5 - 4) = 2.
    const qsizetype oldChanged = changed + (qsizetype(m_blocks.size()) - newCount);
    if (changed < 1 || oldChanged < 1 || from + oldChanged > qsizetype(m_blocks.size())) {
        recountAll(); // a change the bookkeeping cannot place
        return;
    }
    for (qsizetype i = from; i < from + oldChanged; ++i)
        m_total -= m_blocks[size_t(i)];
    std::vector<TextCounts> fresh;
    fresh.reserve(size_t(changed));
    for (QTextBlock b = first;; b = b.next()) {
        fresh.push_back(textcount::count(b.text()));
        m_total += fresh.back();
        if (b == last)
            break;
    }
    // The stale entries were already subtracted and the fresh ones added, so after this splice
    // m_total is again the sum of m_blocks.
    const auto at = m_blocks.begin() + from;
    m_blocks.erase(at, at + oldChanged);
    m_blocks.insert(m_blocks.begin() + from, fresh.begin(), fresh.end());
    emit countsChanged();
}
