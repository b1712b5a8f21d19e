/*
 * Keeps a text together with its cached word count and a forward search position, and offers
 * static helpers that count words and grapheme clusters. The constructor and setText refresh the
 * count, and setText also rewinds the search. replaceAll changes the text without recounting, so
 * wordCount() keeps the old value until countWords() is called. findFirst stores the search string
 * and hands over to findNext, which resumes one past the last hit. countCharacters and
 * leftCharacters both rest on characterBoundaries.
 */
#include "boxes/box_text.h"

#include <QTextBoundaryFinder>

BoxText::BoxText(const QString &text) : m_text(text)
{
    countWords();
}

void BoxText::setText(const QString &text)
{
    m_text = text;
    // Rewinds the search, since an old position has no meaning in the new text.
    m_findPosition = 1;
    countWords();
}

bool BoxText::isWordBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == 32 || u == 9 || u == 10 || u == 13;
}

int BoxText::countWords(const QString &text)
{
    int count = 0;
    bool inWord = false;
    for (const QChar c : text) {
        if (isWordBreak(c)) {
            inWord = false;
        } else if (!inWord) {
            // A word is counted at its first character: "a  b\t" counts at 'a' and 'b' only,
            // giving 2.
            inWord = true;
            ++count;
        }
    }
    return count;
}

int BoxText::countWords()
{
    m_wordCount = countWords(m_text);
    return m_wordCount;
}

bool BoxText::matchesAt(int index0, const QString &what) const
{
    // The bounds check comes first, so mid() is never asked for a slice past the end.
    if (what.isEmpty() || index0 < 0 || index0 + what.size() > m_text.size())
        return false;
    return QStringView(m_text).mid(index0, what.size()) == what;
}

int BoxText::findFirst(const QString &search)
{
    m_findString = search;
    m_findPosition = 1;
    return findNext();
}

int BoxText::findNext()
{
    if (m_findString.isEmpty())
        return -2;
    const int length = int(m_text.size());
    // qMax keeps a position of 0 or less from reading before the text; searching "aaa" for "aa"
    // hits at 1, then at 2, then returns -1.
    for (int p = qMax(m_findPosition, 1); p <= length; ++p) {
        if (matchesAt(p - 1, m_findString)) {
            m_findPosition = p + 1;
            return p;
        }
    }
    // Parks past the end, so later calls keep returning -1 until findFirst or setText rewinds.
    m_findPosition = length + 1;
    return -1;
}

int BoxText::replaceAll(const QString &fromStr, const QString &toStr)
{
    if (fromStr.isEmpty())
        return 0;
    QString out;
    out.reserve(m_text.size());
    int replaced = 0;
    int i = 0;
    const int length = int(m_text.size());
    while (i < length) {
        if (matchesAt(i, fromStr)) {
            out += toStr;
            ++replaced;
            // Skips the whole match: "aaa" with "aa" replaced by "b" gives "ba" and a count of 1.
            i += int(fromStr.size());
        } else {
            out += m_text.at(i);
            ++i;
        }
    }
    if (replaced > 0)
        m_text = out;
    return replaced;
}

QList<qsizetype> BoxText::characterBoundaries(const QString &text)
{
    QList<qsizetype> boundaries{0};
    if (text.isEmpty())
        return boundaries;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // toNextBoundary returns -1 once past the last boundary; offset 0 is already in the list.
    while (finder.toNextBoundary() > 0)
        boundaries << finder.position();
    if (boundaries.last() != text.size())
        boundaries << text.size();
    return boundaries;
}

int BoxText::countCharacters(const QString &text)
{
    // There is one more boundary than characters: "ab" gives {0, 1, 2}, so 2.
    return int(characterBoundaries(text).size()) - 1;
}

QString BoxText::leftCharacters(const QString &text, int count)
{
    if (count <= 0)
        return QString();
    const QList<qsizetype> boundaries = characterBoundaries(text);
    if (count >= boundaries.size() - 1)
        return text;
    // Cuts at the boundary after `count` characters: "ab" with count 1 cuts at offset 1.
    return text.left(boundaries.at(count));
}
