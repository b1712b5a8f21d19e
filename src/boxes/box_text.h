#pragma once
#include <QList>
#include <QString>

// A text with its word count and a simple forward search.  Positions are
// 1-based; a word is a longest run of characters that are neither a blank,
// a tab, a line feed nor a carriage return (a no-break space joins, as its
// name says).
//
// A writing box counts characters as the user sees them: one grapheme
// cluster is one character, so that "e" with a combining accent, an emoji
// or a flag made of two code points each count once and are never cut in
// half.  Counting code points alone would still split a flag or a letter
// with its accent, and the count would differ from what the user sees.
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

    // Characters as the user sees them (grapheme clusters).
    static int countCharacters(const QString &text);
    // The first `count` characters of `text` (grapheme clusters, never part
    // of one); empty for a count of 0 or less.
    static QString leftCharacters(const QString &text, int count);
    // Offsets (in UTF-16 units) of every boundary between characters of
    // `text`, 0 and text.size() included.
    static QList<qsizetype> characterBoundaries(const QString &text);

private:
    bool matchesAt(int index0, const QString &what) const;

    QString m_text;
    int m_wordCount = 0;
    QString m_findString;
    int m_findPosition = 1;
};
