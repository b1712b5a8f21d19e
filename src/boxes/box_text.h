#pragma once
#include <QString>

// A text with its word count and a simple forward search.  Positions are
// 1-based; a word is a longest run of characters that are neither a blank,
// a tab, a line feed nor a carriage return.
class BoxText
{
public:
    explicit BoxText(const QString &text = QString());

    QString Text() const { return m_text; }
    void SetText(const QString &text);

    int WordCount() const { return m_wordCount; }
    // Counts the words of the text again and returns the count.
    int GetWordCount();

    // Stores `search`, starts at position 1 and returns FindNext().
    int FindFirst(const QString &search);
    // 1-based position of the next occurrence of the search text; -1 when
    // there is none, -2 when the search text is empty.  Overlapping
    // occurrences are found one by one.
    int FindNext();

    // Replaces every non-overlapping occurrence of fromStr, left to right,
    // and returns how many were replaced.  An empty fromStr replaces nothing.
    int Replace(const QString &fromStr, const QString &toStr);

    int FindPosition() const { return m_findPosition; }
    QString FindString() const { return m_findString; }

    static int countWords(const QString &text);
    static bool isWordBreak(QChar c);

private:
    bool matchesAt(int index0, const QString &what) const;

    QString m_text;
    int m_wordCount = 0;
    QString m_findString;
    int m_findPosition = 1;
};
