#pragma once
#include <QFont>
#include <QMetaObject>
#include <QPointer>
#include <QTextDocument>

class QPaintDevice;
class QTextBlock;

// Display lines (a wrapped paragraph counts each of its lines) of a document
// laid out by its own rich-text layout, found without walking the document.
//
// Each paragraph's line count is kept in the document's block map
// (QTextBlock::setLineCount), which sums it over subtrees, so the first line
// of a paragraph and the paragraph of a line are tree look-ups.  The
// rich-text layout does not keep those counts itself (only the plain-text
// one does), so they are copied from the paragraphs' layouts, from the first
// paragraph not yet counted up to the one asked about; an edit uncounts the
// paragraphs from the first one it touched, a change of width, font, margins
// or zoom all of them.  A question about the caret's paragraph after a key
// press therefore costs a handful of look-ups, whatever the document's size.
class DisplayLines
{
public:
    DisplayLines() = default;
    ~DisplayLines();
    DisplayLines(const DisplayLines &) = delete;
    DisplayLines &operator=(const DisplayLines &) = delete;

    // 0-based display line of the character at `pos` (clamped to the text).
    int lineOfPosition(QTextDocument *doc, int pos);
    // Position of the first character of display line `line`; -1 when the
    // document has fewer lines.
    int startOfLine(QTextDocument *doc, int line);

private:
    // What the wrapping of every paragraph depends on besides its own text.
    struct Wrapping
    {
        const void *layout = nullptr;
        const QPaintDevice *device = nullptr;
        int deviceDpi = 0;
        qreal width = 0;
        qreal margin = 0;
        qreal indent = 0;
        int wrapMode = 0;
        QFont font;
        bool operator==(const Wrapping &) const = default;
    };
    static Wrapping wrappingOf(QTextDocument *doc);
    void follow(QTextDocument *doc);
    // Lays the document out up to `block` and counts the paragraphs before
    // and including it.
    void countThrough(const QTextBlock &block);

    QPointer<QTextDocument> m_doc;
    QMetaObject::Connection m_edits;
    Wrapping m_wrapping;
    int m_counted = 0; // paragraphs [0, m_counted) hold their line counts
};
