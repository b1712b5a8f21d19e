#pragma once
#include <QString>

// A text with its word count and a simple forward search.  Positions are
// 1-based; a word is a longest run of characters that are neither a blank,
// a tab, a line feed nor a carriage return.
class BoxText
{
public:
    explicit BoxText(const QString &text = QString());

    QString text() const { return m_text; }
    void setText(const QString &text);

    int wordCount() const { return m_wordCount; }
    // Counts the words of the text again and returns the count.
    int countWords();

    // Stores `search`, starts at position 1 and returns findNext().
    int findFirst(const QString &search);
    // 1-based position of the next occurrence of the search text; -1 when
    // there is none, -2 when the search text is empty.  Overlapping
    // occurrences are found one by one.
    int findNext();

    // Replaces every non-overlapping occurrence of fromStr, left to right,
    // and returns how many were replaced.  An empty fromStr replaces nothing.
    int replaceAll(const QString &fromStr, const QString &toStr);

    int findPosition() const { return m_findPosition; }
    QString findString() const { return m_findString; }

    static int countWords(const QString &text);
    static bool isWordBreak(QChar c);

private:
    bool matchesAt(int index0, const QString &what) const;

    QString m_text;
    int m_wordCount = 0;
    QString m_findString;
    int m_findPosition = 1;
};
