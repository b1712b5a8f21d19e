/*
 * Keeps a text with its word count and a forward search position, with positions 1-based. SetText
 * recounts and rewinds the search. Replace changes stText but leaves stWordCount as it was until
 * GetWordCount is called again. FindFirst stores the search string and calls FindNext, which
 * resumes from stFindPosition.
 */
#include "boxes/stringy.h"

TStringy::TStringy(const QString &text) : stText(text)
{
    GetWordCount();
}

void TStringy::SetText(const QString &text)
{
    stText = text;
    stFindPosition = 1;
    GetWordCount();
}

bool TStringy::isWordBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == 32 || u == 9 || u == 10 || u == 13;
}

// Counts a word at its first non-break character: "a  b\t" gives 2.
int TStringy::countWords(const QString &text)
{
    int count = 0;
    bool inWord = false;
    for (const QChar c : text) {
        if (isWordBreak(c)) {
            inWord = false;
        } else if (!inWord) {
            inWord = true;
            ++count;
        }
    }
    return count;
}

int TStringy::GetWordCount()
{
    stWordCount = countWords(stText);
    return stWordCount;
}

bool TStringy::matchesAt(int index0, const QString &what) const
{
    if (what.isEmpty() || index0 < 0 || index0 + what.size() > stText.size())
        return false;
    return QStringView(stText).mid(index0, what.size()) == what;
}

int TStringy::FindFirst(const QString &search)
{
    stFindString = search;
    stFindPosition = 1;
    return FindNext();
}

int TStringy::FindNext()
{
    // An empty search string gives -2, apart from the -1 of a miss.
    if (stFindString.isEmpty())
        return -2;
    const int length = int(stText.size());
    // Starting one past the previous hit finds overlapping matches one by one: "aaa" searched for
    // "aa" gives 1, then 2, then -1.
    for (int p = qMax(stFindPosition, 1); p <= length; ++p) {
        if (matchesAt(p - 1, stFindString)) {
            stFindPosition = p + 1;
            return p;
        }
    }
    // Parks past the end, so further calls return -1 until FindFirst or SetText.
    stFindPosition = length + 1;
    return -1;
}

int TStringy::Replace(const QString &fromStr, const QString &toStr)
{
    if (fromStr.isEmpty())
        return 0;
    QString out;
    out.reserve(stText.size());
    int replaced = 0;
    int i = 0;
    const int length = int(stText.size());
    while (i < length) {
        if (matchesAt(i, fromStr)) {
            out += toStr;
            ++replaced;
            // Skips the whole match, so matches never overlap: "aaa" with "aa" replaced by "b"
            // becomes "ba".
            i += int(fromStr.size());
        } else {
            out += stText.at(i);
            ++i;
        }
    }
    if (replaced > 0)
        stText = out;
    return replaced;
}
