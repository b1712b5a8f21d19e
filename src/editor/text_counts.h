#pragma once
#include <QObject>
#include <QStringView>
#include <vector>

class QTextDocument;

// What the editor's status bar counts: words, and characters with and
// without spaces.
struct TextCounts
{
    qsizetype words = 0;
    qsizetype characters = 0;            // every character but paragraph ends and pictures
    qsizetype charactersWithoutSpaces = 0;

    TextCounts &operator+=(const TextCounts &other);
    TextCounts &operator-=(const TextCounts &other);
    bool operator==(const TextCounts &other) const = default;
};

namespace textcount {

// Counts as a word processor does: a word is a run of letters and digits
// (with their accents); an apostrophe or hyphen between two of them, and a
// point or comma between two digits, joins the run ("don't", "well-known",
// "3.5" are one word each).  Anything else (spaces, punctuation, symbols)
// separates words and is no part of one.  A character is one code point;
// pictures (U+FFFC) and paragraph ends are not counted.
TextCounts count(QStringView text);

} // namespace textcount

// The counts of a whole text document, kept up to date as it changes.  Each
// change recounts the paragraphs it touched only, so that a key press in a
// long document costs what a short one does.
class DocumentCounter : public QObject
{
    Q_OBJECT
public:
    explicit DocumentCounter(QObject *parent = nullptr);

    // Counts this document from now on (null: none).
    void attach(QTextDocument *document);
    TextCounts counts() const { return m_total; }

signals:
    void countsChanged();

private:
    void recountAll();
    void onContentsChange(int position, int removed, int added);

    QTextDocument *m_document = nullptr;
    std::vector<TextCounts> m_blocks; // per paragraph, in order
    TextCounts m_total;
};
