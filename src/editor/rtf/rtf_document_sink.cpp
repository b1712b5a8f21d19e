// The reader's document sink: what the RTF reader reads goes straight into
// the QTextDocument through one cursor, with the character and block
// formats, lists and pictures the editor shows.

#include "editor/rtf/rtf_document.h"
#include "editor/rtf/rtf_lists.h"
#include "editor/rtf/rtf_pictures.h"
#include "editor/rtf/rtf_log.h"
#include "base/std_strings.h"
#include "editor/rtf/reading/rtf_reader.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <cmath>

namespace rtf {

namespace {

class DocumentSink : public ReadSink
{
public:
    DocumentSink(QTextDocument *document, const ReadTables &tables, int maxParagraphs)
        : m_maxParagraphs(maxParagraphs)
        , m_tables(tables)
        , m_cursor(document)
        , m_lists(m_cursor, tables.lists)
        , m_pictures(document)
    {
    }

    void startParagraph(const CharProps &props) override
    {
        // Past the bound the rest is only read through, not kept: each
        // block costs the document about a hundred bytes and its time.
        if (++m_paragraphs > m_maxParagraphs) {
            m_full = true;
            return;
        }
        m_cursor.insertBlock(QTextBlockFormat(), charFormat(props));
    }
    void insertText(std::u16string_view text, const CharProps &props) override
    {
        if (m_full)
            return;
        // A string of its own, not one over the reader's buffer: the reader
        // reuses that buffer, and the document may keep what it is given.
        m_cursor.insertText(stdstrings::toQString(text), charFormat(props));
    }
    void insertPicture(const PictInfo &picture, const CharProps &props) override
    {
        if (!m_full)
            m_cursor.insertImage(m_pictures.imageFormat(picture, charFormat(props)));
    }
    void finishParagraph(const ParaProps &props, bool pageBreakBefore) override;

    // Whether the data held more paragraphs than the bound.
    bool full() const override { return m_full; }

private:
    QTextCharFormat charFormat(const CharProps &p);

    const int m_maxParagraphs;
    int m_paragraphs = 1; // a document starts with one
    bool m_full = false;
    const ReadTables &m_tables;
    QTextCursor m_cursor;
    DocumentLists m_lists;
    Pictures m_pictures;

    CharProps m_formatProps;
    QTextCharFormat m_format;
    bool m_formatValid = false;
};

QColor tableColor(const ColorTable &table, int index)
{
    const TableColor c = table.color(index);
    return c.valid ? QColor(c.red, c.green, c.blue) : QColor();
}

QTextCharFormat DocumentSink::charFormat(const CharProps &p)
{
    if (m_formatValid && p == m_formatProps)
        return m_format;
    QTextCharFormat f;
    const QString family = stdstrings::toQString(m_tables.fonts.family(p.font));
    if (!family.isEmpty()) {
        // Both properties, for code that still asks for the single family.
        f.setFontFamilies(QStringList{family});
        f.setProperty(QTextFormat::FontFamily, family);
    }
    if (p.halfPoints > 0)
        f.setFontPointSize(p.halfPoints / 2.0);
    if (p.bold)
        f.setFontWeight(QFont::Bold);
    if (p.italic)
        f.setFontItalic(true);
    if (p.underline)
        f.setFontUnderline(true);
    if (p.strike)
        f.setFontStrikeOut(true);
    if (const QColor color = tableColor(m_tables.colors, p.color); color.isValid())
        f.setForeground(color);
    if (p.highlight > 0) {
        if (const QColor color = tableColor(m_tables.colors, p.highlight); color.isValid())
            f.setBackground(color);
    }
    if (p.vpos > 0)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (p.vpos < 0)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (p.href >= 0 && size_t(p.href) < m_tables.hrefs.size()) {
        f.setAnchor(true);
        f.setAnchorHref(stdstrings::toQString(m_tables.hrefs[size_t(p.href)]));
    }
    m_formatProps = p;
    m_format = f;
    m_formatValid = true;
    return f;
}

void DocumentSink::finishParagraph(const ParaProps &p, bool pageBreakBefore)
{
    if (m_full)
        return;
    QTextBlockFormat bf;
    switch (p.align) {
    case 1: bf.setAlignment(Qt::AlignHCenter); break;
    case 2: bf.setAlignment(Qt::AlignRight); break;
    case 3: bf.setAlignment(Qt::AlignJustify); break;
    default: break;
    }
    const int indent = DocumentLists::indent(p.ls, p.ilvl, p.pn);
    double left = p.li / kTwipsPerPixel;
    double first = p.fi / kTwipsPerPixel;
    if (indent > 0) {
        // A list item's label hangs in the list's own indent (720 twips a level).
        left = std::max(0.0, (p.li - 720.0 * indent) / kTwipsPerPixel);
        first = std::max(0.0, (p.fi + 360.0) / kTwipsPerPixel);
    }
    if (left != 0)
        bf.setLeftMargin(left);
    if (first != 0)
        bf.setTextIndent(first);
    if (p.ri != 0)
        bf.setRightMargin(p.ri / kTwipsPerPixel);
    if (p.sb != 0)
        bf.setTopMargin(p.sb / kTwipsPerPixel);
    if (p.sa != 0)
        bf.setBottomMargin(p.sa / kTwipsPerPixel);
    if (p.sl != 0) {
        if (p.slmult) {
            const double percent = std::abs(p.sl) * 100.0 / 240.0;
            if (std::abs(percent - 100.0) > 0.01)
                bf.setLineHeight(std::clamp(percent, 10.0, 1000.0), QTextBlockFormat::ProportionalHeight);
        } else if (p.sl > 0) {
            bf.setLineHeight(p.sl / kTwipsPerPixel, QTextBlockFormat::MinimumHeight);
        } else {
            bf.setLineHeight(-double(p.sl) / kTwipsPerPixel, QTextBlockFormat::FixedHeight);
        }
    }
    if (p.pagebb || pageBreakBefore)
        bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    m_cursor.setBlockFormat(bf);
    if (indent > 0) {
        // A new list takes the block in when it is made; an existing one is added to.
        bool created = false;
        QTextList *list = m_lists.listFor(p.ls, p.ilvl, p.pn, &created);
        if (list && !created)
            list->add(m_cursor.block());
    } else {
        m_lists.paragraphOutsideLists();
    }
}

} // namespace

// The parts of the data the document could not keep (rtf::read); `cut`
// tells whether the data held more than `limits.maxParagraphs` paragraphs
// (the document then holds the first ones).
QStringList readRtf(const QByteArray &data, QTextDocument *document, const ReadLimits &limits, bool *cut)
{
    // One edit block: the cursor then does not lay out each block it writes to.
    QTextCursor block(document);
    block.beginEditBlock();
    ReadTables tables;
    tables.setMaxTableEntries(size_t(std::max(0, limits.maxTableEntries)));
    DocumentSink sink(document, tables, limits.maxParagraphs);
    const QStringList dropped = stdstrings::toQStringList(readRtf(stdstrings::bytesOf(data), tables, sink));
    block.endEditBlock();
    if (const size_t ignored = tables.ignoredTableEntries(); ignored > 0)
        qCWarning(rtfLog) << "RTF data names more than" << limits.maxTableEntries
                          << "fonts, colours or lists in a table; ignored" << ignored << "entries beyond";
    *cut = sink.full();
    return dropped;
}

} // namespace rtf
