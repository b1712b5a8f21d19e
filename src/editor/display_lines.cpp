#include "editor/display_lines.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintDevice>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>

DisplayLines::~DisplayLines() { QObject::disconnect(m_edits); }

DisplayLines::Wrapping DisplayLines::wrappingOf(QTextDocument *doc)
{
    Wrapping w;
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    w.layout = layout;
    w.device = layout->paintDevice();
    w.deviceDpi = w.device ? w.device->logicalDpiY() : 0;
    w.width = doc->textWidth();
    w.margin = doc->documentMargin();
    w.indent = doc->indentWidth();
    w.wrapMode = int(doc->defaultTextOption().wrapMode());
    w.font = doc->defaultFont();
    return w;
}

void DisplayLines::follow(QTextDocument *doc)
{
    if (doc != m_doc) {
        QObject::disconnect(m_edits);
        m_doc = doc;
        m_counted = 0;
        // Paragraphs before the first one an edit touches keep their lines.
        m_edits = QObject::connect(doc, &QTextDocument::contentsChange, doc, [this, doc](int from, int, int) {
            m_counted = std::min(m_counted, doc->findBlock(from).blockNumber());
            if (m_counted < 0) // past the end: from the last paragraph
                m_counted = std::max(0, doc->blockCount() - 1);
        });
    }
    const Wrapping now = wrappingOf(doc);
    if (!(now == m_wrapping)) {
        m_wrapping = now;
        m_counted = 0;
    }
}

void DisplayLines::countThrough(const QTextBlock &block)
{
    const int last = block.blockNumber();
    if (last < m_counted)
        return;
    // Laying out up to here is what showing the caret does anyway; the rest
    // of a long document goes on being laid out in the background.
    m_doc->documentLayout()->blockBoundingRect(block);
    QTextBlock b = m_doc->findBlockByNumber(m_counted);
    bool allLaidOut = true;
    for (int n = m_counted; n <= last && b.isValid(); ++n, b = b.next()) {
        const int lines = b.layout() ? b.layout()->lineCount() : 0;
        // A paragraph with no lines (hidden, or not laid out) counts as one
        // line; one not laid out is counted again next time.
        if (lines == 0 && b.isVisible() && allLaidOut) {
            allLaidOut = false;
            m_counted = n;
        }
        if (b.lineCount() != std::max(1, lines))
            b.setLineCount(std::max(1, lines));
        if (allLaidOut)
            m_counted = n + 1;
    }
}

int DisplayLines::lineOfPosition(QTextDocument *doc, int pos)
{
    follow(doc);
    pos = std::clamp(pos, 0, std::max(0, doc->characterCount() - 1));
    QTextBlock b = doc->findBlock(pos);
    if (!b.isValid())
        b = doc->lastBlock();
    countThrough(b);
    const QTextLayout *layout = b.layout();
    const int lines = layout ? layout->lineCount() : 0;
    if (lines <= 0)
        return b.firstLineNumber();
    const QTextLine line = layout->lineForTextPosition(pos - b.position());
    return b.firstLineNumber() + (line.isValid() ? line.lineNumber() : lines - 1);
}

int DisplayLines::startOfLine(QTextDocument *doc, int line)
{
    if (line < 0)
        return -1;
    follow(doc);
    // The counted paragraphs answer for the lines they hold (the caret's
    // line always is among them); a line beyond them needs the rest counted.
    const QTextBlock counted = m_counted > 0 ? doc->findBlockByNumber(m_counted - 1) : QTextBlock();
    if (!counted.isValid() || line >= counted.firstLineNumber() + counted.lineCount())
        countThrough(doc->lastBlock());
    const QTextBlock b = doc->findBlockByLineNumber(line);
    if (!b.isValid())
        return -1;
    const QTextLayout *layout = b.layout();
    if (!layout || layout->lineCount() == 0)
        return b.position();
    return b.position() + layout->lineAt(line - b.firstLineNumber()).textStart();
}
