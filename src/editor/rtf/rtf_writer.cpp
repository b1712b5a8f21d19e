// The RTF writer.  It writes the plain Windows-1252 header that every reader
// knows, escapes every non-ASCII character as \uN?, writes character
// formatting as changes from the previous run, and lists twice: in the list
// table (\ls) for current readers and as \pntext/\pn for older ones.

#include "editor/rtf/reading/list_labels.h"
#include "editor/rtf/rtf_document.h"

#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

namespace rtf {

namespace {

// Character properties of a run as table indexes and 0/1 flags. The defaults of -1 (and -2 for
// vpos, where -1 already means subscript) match no real value, so the first run compared with a
// default m_written writes every property.
struct RunProps
{
    int font = -1;
    int halfPoints = -1;
    int color = -1;
    int highlight = -1;
    int vpos = -2;
    int bold = -1, italic = -1, underline = -1, strike = -1;
};

// Scales pixels by kTwipsPerPixel and rounds to the nearest whole twip, with halves going away
// from zero.
int twips(double pixels) { return int(std::lround(pixels * kTwipsPerPixel)); }

// Writes backslash, word and number with no delimiter after them: ("fs", 24) gives \fs24. A caller
// that appends letters next must set needSpace itself.
void appendNumber(QByteArray &out, const char *word, long long n)
{
    out.append('\\').append(word).append(QByteArray::number(n));
}

// Text escaped for RTF; non-ASCII characters as \uN? (N a signed 16-bit value).
void appendText(QByteArray &out, QStringView text, bool &needSpace)
{
    // A control word written just before (needSpace true) needs a space to end it before a literal
    // character. Without it, \tab followed by "x" would read as \tabx.
    auto delimit = [&] {
        if (needSpace) {
            out.append(' ');
            needSpace = false;
        }
    };
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        switch (u) {
        case u'\\': delimit(); out.append("\\\\"); continue;
        case u'{': delimit(); out.append("\\{"); continue;
        case u'}': delimit(); out.append("\\}"); continue;
        // \tab and \line are control words, so the next literal character needs a delimiter. \~,
        // \- and \_ below are control symbols, which end themselves, so they clear it.
        case u'\t': out.append("\\tab"); needSpace = true; continue;
        case 0x2028:
        case 0x2029:
        case u'\n':
            out.append("\\line");
            needSpace = true;
            continue;
        case 0x00A0: out.append("\\~"); needSpace = false; continue;
        case 0x00AD: out.append("\\-"); needSpace = false; continue;
        case 0x2011: out.append("\\_"); needSpace = false; continue;
        case 0xFFFC: continue; // an object without its picture
        default: break;
        }
        // Other C0 controls, such as '\r', are dropped.
        if (u < 0x20)
            continue;
        if (u < 0x80) {
            delimit();
            out.append(char(u));
            continue;
        }
        out.append("\\u").append(QByteArray::number(int(static_cast<short>(u)))).append('?');
        needSpace = false;
    }
}

// Picks the first non-empty entry of the family list, then the FontFamily property, then the
// fallback (the document's default family).
QString familyOf(const QTextCharFormat &f, const QString &fallback)
{
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    const QString family = f.stringProperty(QTextFormat::FontFamily);
    return family.isEmpty() ? fallback : family;
}

// A list label's text around the number, without control characters but
// for a tab (written as \tab); Qt shows the suffix "." when none is set.
QString labelText(QString s)
{
    // Drops C0 controls other than tab, and the line and paragraph separators.
    s.removeIf([](QChar c) {
        return (c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x2028 || c.unicode() == 0x2029;
    });
    return s;
}
QString numberPrefix(const QTextListFormat &f) { return labelText(f.numberPrefix()); }
QString numberSuffix(const QTextListFormat &f)
{
    return f.hasProperty(QTextFormat::ListNumberSuffix) ? labelText(f.numberSuffix()) : QStringLiteral(".");
}

// NoBrush yields an invalid QColor, which colorIndex maps to entry 0 ("auto").
QColor brushColor(const QBrush &b) { return b.style() == Qt::NoBrush ? QColor() : b.color(); }

// An image ready for \pict. data holds the PNG or JPEG bytes, and jpeg selects \jpegblip. Empty
// data marks a name whose image could not be loaded.
struct EncodedImage
{
    QByteArray data;
    bool jpeg = false;
    QSize pixels;
};

// Used once per document. run() calls collect() first, so the font table, colour table and list
// order exist before any paragraph is written. It then writes the body before the header, so a
// font or colour first met while writing still reaches the header's tables. An example is the char
// format of an empty block, which collect() never visits.
class Writer
{
public:
    explicit Writer(const QTextDocument *doc) : m_doc(doc) {}
    QByteArray run();

private:
    void collect();
    int fontIndex(const QString &family);
    int colorIndex(const QColor &c);
    void writeHeader(QByteArray &out);
    void writeListTable(QByteArray &out);
    void writeBlock(QByteArray &out, const QTextBlock &block);
    // Writes a list paragraph's {\*\pn} group and keeps its {\pntext} label
    // for the start of the paragraph's text.
    void writeOldStyleNumbering(QByteArray &out, QTextList *list, const QTextBlock &block, int indent);
    void writeCharProps(QByteArray &out, const QTextCharFormat &f);
    // The same for a fragment's format, its properties read once per format
    // of the document (a long document has thousands of runs and a few
    // formats).
    void writeCharProps(QByteArray &out, int formatIndex, const QTextCharFormat &f);
    RunProps propsOf(const QTextCharFormat &f);
    void writeCharProps(QByteArray &out, const RunProps &p);
    void writeImage(QByteArray &out, const QTextImageFormat &f);
    const EncodedImage *encodedImage(const QString &name);
    // The bytes as hex lines, then the picture group's closing brace.
    void appendHex(QByteArray &out, const QByteArray &data);

    const QTextDocument *m_doc;
    QString m_defaultFamily;
    double m_defaultSize = 12;
    // A font's position here is its \fN number.
    QStringList m_fonts;
    QHash<QString, int> m_fontIndex;
    std::vector<QColor> m_colors; // index 0 is "auto"
    // Keyed on RGB without alpha, so colours that differ only in alpha share one entry.
    QHash<QRgb, int> m_colorIndex;
    // Lists in order of first appearance; a list's index plus one is its \ls number.
    std::vector<QTextList *> m_lists;
    QHash<QTextList *, int> m_listIndex;
    // Stays -1 unless some list uses a bullet style.
    int m_symbolFont = -1;
    // Made by writeOldStyleNumbering and written out by writeBlock after the paragraph properties.
    QByteArray m_pendingLabel;
    ListItemLabels m_labels; // numbered items, counted as the blocks are written in order
    // The properties as last written, the baseline that writeCharProps diffs against.
    RunProps m_written;
    // True while the output ends in a control word that still needs a delimiter before literal
    // text.
    bool m_needSpace = false;
    // Failed loads are cached too, as entries with empty data.
    QHash<QString, EncodedImage> m_images;
    QHash<int, RunProps> m_propsOfFormat; // by the document's format index
};

// The first request for a family appends it. collect() registers the default family first, so it
// is font 0, which matches \deff0.
int Writer::fontIndex(const QString &family)
{
    auto it = m_fontIndex.constFind(family);
    if (it != m_fontIndex.constEnd())
        return it.value();
    const int index = int(m_fonts.size());
    m_fonts.append(family);
    m_fontIndex.insert(family, index);
    return index;
}

// An invalid colour is entry 0. Alpha is masked off, so 0x80FF0000 and 0xFFFF0000 both land on the
// entry for 0xFF0000.
int Writer::colorIndex(const QColor &c)
{
    if (!c.isValid())
        return 0;
    const QRgb rgb = c.rgb() & 0xFFFFFF;
    auto it = m_colorIndex.constFind(rgb);
    if (it != m_colorIndex.constEnd())
        return it.value();
    const int index = int(m_colors.size());
    m_colors.push_back(QColor(rgb));
    m_colorIndex.insert(rgb, index);
    return index;
}

void Writer::collect()
{
    const QFont def = m_doc->defaultFont();
    // pointSizeF() is not positive for a font sized in pixels, hence the 12 pt fallback.
    m_defaultFamily = def.family().isEmpty() ? QStringLiteral("Arial") : def.family();
    m_defaultSize = def.pointSizeF() > 0 ? def.pointSizeF() : 12.0;
    fontIndex(m_defaultFamily);
    // A placeholder for entry 0, the "auto" colour, which the header writes as an empty entry.
    m_colors.push_back(QColor());

    std::unordered_set<int> seenFormats;
    for (QTextBlock block = m_doc->begin(); block.isValid(); block = block.next()) {
        if (QTextList *list = block.textList(); list && !m_listIndex.contains(list)) {
            m_listIndex.insert(list, int(m_lists.size()));
            m_lists.push_back(list);
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // A format met before holds nothing new.
            if (!seenFormats.insert(it.fragment().charFormatIndex()).second)
                continue;
            const QTextCharFormat f = it.fragment().charFormat();
            fontIndex(familyOf(f, m_defaultFamily));
            colorIndex(brushColor(f.foreground()));
            colorIndex(brushColor(f.background()));
        }
    }
    // One bullet list is enough to add the Symbol font, hence the break.
    for (QTextList *list : m_lists) {
        const int style = list->format().style();
        if (style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
            || style == QTextListFormat::ListSquare) {
            m_symbolFont = fontIndex(QStringLiteral("Symbol"));
            break;
        }
    }
}

void Writer::writeHeader(QByteArray &out)
{
    out.append("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl");
    for (int i = 0; i < m_fonts.size(); ++i) {
        out.append("{\\f").append(QByteArray::number(i));
        // The Symbol font is marked with the symbol charset, in which its bullet labels' \'B7 byte
        // is read.
        if (i == m_symbolFont)
            out.append("\\ftech\\fcharset2 ");
        else
            out.append("\\fnil\\fcharset0 ");
        QString name = m_fonts.at(i);
        // ';' ends a font table entry, so it cannot remain in the name.
        name.remove(u';');
        bool space = false;
        appendText(out, name, space);
        out.append(";}");
    }
    out.append("}\r\n{\\colortbl ;");
    // Starts at 1 because the leading ';' in "{\colortbl ;" already stands for the auto entry 0.
    for (size_t i = 1; i < m_colors.size(); ++i) {
        const QColor &c = m_colors[i];
        appendNumber(out, "red", c.red());
        appendNumber(out, "green", c.green());
        appendNumber(out, "blue", c.blue());
        out.append(';');
    }
    out.append("}\r\n");
    writeListTable(out);
    out.append("{\\*\\generator Ideaburst;}\\viewkind4\\uc1\r\n");
}

void Writer::writeListTable(QByteArray &out)
{
    if (m_lists.empty())
        return;
    out.append("{\\*\\listtable\r\n");
    for (size_t i = 0; i < m_lists.size(); ++i) {
        const QTextListFormat lf = m_lists[i]->format();
        const int style = lf.style();
        const bool bullet = style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
            || style == QTextListFormat::ListSquare;
        // \levelnfc codes: 0 decimal, 1 to 4 roman and alphabetic, 23 bullet.
        int nfc = 0;
        switch (style) {
        case QTextListFormat::ListUpperRoman: nfc = 1; break;
        case QTextListFormat::ListLowerRoman: nfc = 2; break;
        case QTextListFormat::ListUpperAlpha: nfc = 3; break;
        case QTextListFormat::ListLowerAlpha: nfc = 4; break;
        default: nfc = bullet ? 23 : 0; break;
        }
        // The id ties each \list to its \listoverride below. Override i gets \ls i+1, the number
        // writeBlock writes for the list.
        const int id = 1001 + int(i);
        out.append("{\\list\\listtemplateid").append(QByteArray::number(id));
        // All nine levels share the list's style. The indent grows by 720 twips per level, so
        // level 0 has \li720\fi-360.
        for (int level = 0; level < 9; ++level) {
            out.append("{\\listlevel");
            appendNumber(out, "levelnfc", nfc);
            appendNumber(out, "levelnfcn", nfc);
            out.append("\\leveljc0\\leveljcn0\\levelfollow0");
            appendNumber(out, "levelstartat", listStart(lf));
            out.append("\\levelspace0\\levelindent0{\\leveltext");
            bool space = false;
            if (bullet) {
                out.append("\\'01");
                if (style == QTextListFormat::ListCircle)
                    out.append('o');
                else if (style == QTextListFormat::ListSquare)
                    out.append("\\u9642?");
                else
                    out.append("\\u8226?");
                out.append(";}{\\levelnumbers;}");
            } else {
                const QString prefix = numberPrefix(lf).left(60);
                const QString suffix = numberSuffix(lf).left(60);
                out.append("\\'").append(QByteArray::number(int(prefix.size() + 1 + suffix.size()), 16).rightJustified(2, '0'));
                appendText(out, prefix, space);
                out.append("\\'0").append(QByteArray::number(level));
                space = false;
                appendText(out, suffix, space);
                // \levelnumbers holds the placeholder's 1-based position: prefix "(" gives \'02.
                out.append(";}{\\levelnumbers\\'").append(QByteArray::number(int(prefix.size() + 1), 16).rightJustified(2, '0'));
                out.append(";}");
            }
            appendNumber(out, "fi", -360);
            appendNumber(out, "li", 720 * (level + 1));
            appendNumber(out, "lin", 720 * (level + 1));
            out.append("}");
        }
        out.append("{\\listname ;}\\listid").append(QByteArray::number(id)).append("}\r\n");
    }
    out.append("}\r\n{\\*\\listoverridetable");
    for (size_t i = 0; i < m_lists.size(); ++i) {
        out.append("{\\listoverride\\listid").append(QByteArray::number(1001 + int(i)));
        out.append("\\listoverridecount0\\ls").append(QByteArray::number(int(i) + 1)).append('}');
    }
    out.append("}\r\n");
}

// Each run's properties are computed once per format index. Later runs with the same format only
// diff the cached value.
void Writer::writeCharProps(QByteArray &out, int formatIndex, const QTextCharFormat &f)
{
    auto it = m_propsOfFormat.constFind(formatIndex);
    if (it == m_propsOfFormat.constEnd())
        it = m_propsOfFormat.insert(formatIndex, propsOf(f));
    writeCharProps(out, *it);
}

// The uncached form, used for hyperlink runs and empty blocks.
void Writer::writeCharProps(QByteArray &out, const QTextCharFormat &f) { writeCharProps(out, propsOf(f)); }

RunProps Writer::propsOf(const QTextCharFormat &f)
{
    RunProps p;
    p.font = fontIndex(familyOf(f, m_defaultFamily));
    const double size = f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0 ? f.fontPointSize()
                                                                                       : m_defaultSize;
    // Size in half points, clamped to 1..3276: 10.5 pt gives 21. A missing or non-positive size
    // takes the document default.
    p.halfPoints = std::clamp(int(std::lround(size * 2)), 1, 3276);
    // DemiBold and anything heavier count as bold.
    p.bold = f.fontWeight() >= QFont::DemiBold ? 1 : 0;
    p.italic = f.fontItalic() ? 1 : 0;
    p.underline = f.fontUnderline() ? 1 : 0;
    p.strike = f.fontStrikeOut() ? 1 : 0;
    p.color = colorIndex(brushColor(f.foreground()));
    p.highlight = colorIndex(brushColor(f.background()));
    switch (f.verticalAlignment()) {
    case QTextCharFormat::AlignSuperScript: p.vpos = 1; break;
    case QTextCharFormat::AlignSubScript: p.vpos = -1; break;
    default: p.vpos = 0; break;
    }
    return p;
}

// Writes only the properties that differ from m_written, then makes p the new baseline. That is
// correct only while the output is in the same group as the last write; the hyperlink code
// restores m_written by hand for this reason.
void Writer::writeCharProps(QByteArray &out, const RunProps &p)
{
    const int before = int(out.size());
    if (p.font != m_written.font)
        appendNumber(out, "f", p.font);
    if (p.halfPoints != m_written.halfPoints)
        appendNumber(out, "fs", p.halfPoints);
    if (p.bold != m_written.bold)
        out.append(p.bold ? "\\b" : "\\b0");
    if (p.italic != m_written.italic)
        out.append(p.italic ? "\\i" : "\\i0");
    if (p.underline != m_written.underline)
        out.append(p.underline ? "\\ul" : "\\ulnone");
    if (p.strike != m_written.strike)
        out.append(p.strike ? "\\strike" : "\\strike0");
    if (p.color != m_written.color)
        appendNumber(out, "cf", p.color);
    if (p.highlight != m_written.highlight)
        appendNumber(out, "highlight", p.highlight);
    if (p.vpos != m_written.vpos)
        out.append(p.vpos > 0 ? "\\super" : p.vpos < 0 ? "\\sub" : "\\nosupersub");
    // Only a written control word needs a delimiter before the text that follows.
    if (int(out.size()) != before)
        m_needSpace = true;
    m_written = p;
}

const EncodedImage *Writer::encodedImage(const QString &name)
{
    auto it = m_images.constFind(name);
    if (it != m_images.constEnd())
        return it->data.isEmpty() ? nullptr : &it.value();

    EncodedImage enc;
    const QVariant v = m_doc->resource(QTextDocument::ImageResource, QUrl(name));
    QImage image;
    if (v.userType() == QMetaType::QImage) {
        image = v.value<QImage>();
    } else if (v.userType() == QMetaType::QPixmap) {
        image = v.value<QPixmap>().toImage();
    } else if (v.userType() == QMetaType::QByteArray) {
        const QByteArray bytes = v.toByteArray();
        image = QImage::fromData(bytes);
        // Original JPEG (FF D8 FF) or PNG bytes are kept as they are, but only if QImage can
        // decode them. Any other image is re-encoded as PNG below.
        if (!image.isNull() && bytes.startsWith("\xFF\xD8\xFF")) {
            enc.data = bytes;
            enc.jpeg = true;
        } else if (!image.isNull() && bytes.startsWith("\x89PNG")) {
            enc.data = bytes;
        }
    }
    // A file is tried only when the document holds no resource of any kind under the name. A
    // local-file URL is turned into its path first.
    if (image.isNull() && !v.isValid()) {
        const QUrl url(name);
        image = QImage(url.isLocalFile() ? url.toLocalFile() : name);
    }
    if (!image.isNull()) {
        enc.pixels = image.size();
        if (enc.data.isEmpty()) {
            QBuffer buffer(&enc.data);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
        }
    }
    // Stored even when empty, so a failing name is looked up only once.
    auto stored = m_images.insert(name, enc);
    return stored->data.isEmpty() ? nullptr : &stored.value();
}

void Writer::writeImage(QByteArray &out, const QTextImageFormat &f)
{
    const QByteArray original = f.property(PictureData).toByteArray();
    const QByteArray kind = f.property(PictureKind).toByteArray();
    // A picture carrying its own bytes and a kind that starts with a control word is written back
    // in that kind.
    if (!original.isEmpty() && kind.startsWith('\\')) {
        // A picture read from RTF goes back in its own kind, byte for byte.
        out.append("{\\pict").append(kind);
        const double w = f.width();
        const double h = f.height();
        // Goal sizes are written only when both are known; otherwise the reader keeps the
        // picture's own size.
        if (w > 0 && h > 0) {
            appendNumber(out, "picwgoal", twips(w));
            appendNumber(out, "pichgoal", twips(h));
        }
        appendHex(out, original);
        return;
    }
    const EncodedImage *img = encodedImage(f.name());
    if (!img)
        return;
    double w = f.width();
    double h = f.height();
    // At least 1 pixel, so the ratios below never divide by zero.
    const double pw = std::max(1, img->pixels.width());
    const double ph = std::max(1, img->pixels.height());
    // A missing side keeps the aspect ratio: for 200x100 pixels and width 50, h = 50 * 100 / 200 =
    // 25.
    if (w <= 0 && h <= 0) {
        w = pw;
        h = ph;
    } else if (w <= 0) {
        w = h * pw / ph;
    } else if (h <= 0) {
        h = w * ph / pw;
    }
    out.append(img->jpeg ? "{\\pict\\jpegblip" : "{\\pict\\pngblip");
    appendNumber(out, "picw", img->pixels.width());
    appendNumber(out, "pich", img->pixels.height());
    appendNumber(out, "picwgoal", twips(w));
    appendNumber(out, "pichgoal", twips(h));
    appendHex(out, img->data);
}

// 64 bytes, or 128 hex digits, go on each line. The closing brace ends the group, so no delimiter
// is pending afterwards.
void Writer::appendHex(QByteArray &out, const QByteArray &d)
{
    out.append("\r\n");
    static const char hex[] = "0123456789abcdef";
    out.reserve(out.size() + d.size() * 2 + d.size() / 32 + 8);
    for (qsizetype i = 0; i < d.size(); ++i) {
        const auto b = static_cast<unsigned char>(d[i]);
        out.append(hex[b >> 4]).append(hex[b & 15]);
        if (i % 64 == 63)
            out.append("\r\n");
    }
    out.append("}");
    m_needSpace = false;
}

void Writer::writeOldStyleNumbering(QByteArray &out, QTextList *list, const QTextBlock &block, int indent)
{
    const int style = list->format().style();
    const bool bullet = style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
        || style == QTextListFormat::ListSquare;
    const QByteArray pnIndent = "\\pnindent" + QByteArray::number(720 * indent);
    m_pendingLabel.clear();
    if (bullet) {
        // Bullets use the Symbol font's \'B7 both in the {\*\pn} group and in the label; the code
        // falls back to font 0.
        const QByteArray sym = QByteArray::number(m_symbolFont < 0 ? 0 : m_symbolFont);
        out.append("{\\*\\pn\\pnlvlblt\\pnf" + sym + pnIndent + "\\pnhang{\\pntxtb\\'B7}}");
        m_pendingLabel = "{\\pntext\\f" + sym + "\\'B7\\tab}";
        return;
    }
    QByteArray kind = "\\pndec";
    switch (style) {
    case QTextListFormat::ListUpperRoman: kind = "\\pnucrm"; break;
    case QTextListFormat::ListLowerRoman: kind = "\\pnlcrm"; break;
    case QTextListFormat::ListUpperAlpha: kind = "\\pnucltr"; break;
    case QTextListFormat::ListLowerAlpha: kind = "\\pnlcltr"; break;
    default: break;
    }
    // The \pn… control words before each text group need a delimiter before the label text.
    bool space = true;
    out.append("{\\*\\pn\\pnlvlbody\\pnf0" + pnIndent + "\\pnhang\\pnstart"
               + QByteArray::number(listStart(list->format())) + kind);
    // The old-style numbering and its label end in \tab of their own: a tab
    // the label carries is left out of them.
    const QString prefix = numberPrefix(list->format()).remove(u'\t');
    const QString suffix = numberSuffix(list->format()).remove(u'\t');
    if (!prefix.isEmpty()) {
        space = true;
        out.append("{\\pntxtb");
        appendText(out, prefix, space);
        out.append('}');
    }
    if (!suffix.isEmpty()) {
        space = true;
        out.append("{\\pntxta");
        appendText(out, suffix, space);
        out.append('}');
    }
    out.append('}');
    space = true;
    m_pendingLabel = "{\\pntext\\f0";
    // m_labels.next advances the list's count. It must therefore run exactly once for each list
    // paragraph, in document order, which writeBlock's single pass over the blocks provides.
    appendText(m_pendingLabel, m_labels.next(list, block).remove(u'\t'), space);
    m_pendingLabel.append("\\tab}");
}

void Writer::writeBlock(QByteArray &out, const QTextBlock &block)
{
    const QTextBlockFormat bf = block.blockFormat();
    // \pard resets the paragraph properties, so each paragraph states all of its own.
    out.append("\\pard");
    if (bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        out.append("\\pagebb");
    const Qt::Alignment align = bf.alignment() & Qt::AlignHorizontal_Mask;
    // Centre is checked before justify. Direction-relative trailing counts as right unless
    // AlignAbsolute is set.
    if (align & Qt::AlignHCenter)
        out.append("\\qc");
    else if (align & Qt::AlignJustify)
        out.append("\\qj");
    else if ((align & Qt::AlignRight) || ((align & Qt::AlignTrailing) && !(align & Qt::AlignAbsolute)))
        out.append("\\qr");

    QTextList *list = block.textList();
    int fi = twips(bf.textIndent());
    int li = twips(bf.leftMargin());
    int indent = 0;
    if (list) {
        // The list indent is clamped to the nine table levels, and \ilvl is indent - 1. With
        // indent 2 and no block margins this gives \fi-360\li1440, the values of level 1 in the
        // list table.
        indent = std::clamp(list->format().indent(), 1, 9);
        fi -= 360;
        li += 720 * indent;
        // The older numbering form first: LibreOffice lets a {\*\pn} group
        // that follows \ls replace the list (every list then shows bullets),
        // while one before \ls leaves the list table in charge.  Readers
        // that only know the older form (WordPad) still find it.
        writeOldStyleNumbering(out, list, block, indent);
        appendNumber(out, "ls", m_listIndex.value(list) + 1);
        appendNumber(out, "ilvl", indent - 1);
    }
    if (fi != 0)
        appendNumber(out, "fi", fi);
    if (li != 0)
        appendNumber(out, "li", li);
    if (const int ri = twips(bf.rightMargin()); ri != 0)
        appendNumber(out, "ri", ri);
    if (const int sb = twips(bf.topMargin()); sb != 0)
        appendNumber(out, "sb", sb);
    if (const int sa = twips(bf.bottomMargin()); sa != 0)
        appendNumber(out, "sa", sa);
    // Proportional 150 gives \sl360\slmult1, and 100% is left out. A negative \sl is an exact
    // height, a positive one a minimum.
    if (bf.hasProperty(QTextFormat::LineHeight)) {
        const double h = bf.lineHeight();
        switch (bf.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            if (h > 0 && std::abs(h - 100.0) > 0.01) {
                appendNumber(out, "sl", std::lround(240.0 * h / 100.0));
                out.append("\\slmult1");
            }
            break;
        case QTextBlockFormat::FixedHeight:
            if (h > 0) {
                appendNumber(out, "sl", -twips(h));
                out.append("\\slmult0");
            }
            break;
        case QTextBlockFormat::MinimumHeight:
            if (h > 0) {
                appendNumber(out, "sl", twips(h));
                out.append("\\slmult0");
            }
            break;
        default:
            break;
        }
    }
    // The output now ends in a control word, at least \pard.
    m_needSpace = true;

    if (list) {
        // The label for readers that know neither numbering form; its
        // numbering (the {\*\pn} group) went in before \ls above.
        out.append(m_pendingLabel);
        m_pendingLabel.clear();
        m_needSpace = false;
    }

    bool any = false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        const QTextCharFormat f = frag.charFormat();
        // Each object replacement character in an image fragment is one picture, so the picture is
        // written once per character.
        if (f.isImageFormat()) {
            const QTextImageFormat imf = f.toImageFormat();
            for (qsizetype i = 0; i < frag.length(); ++i)
                writeImage(out, imf);
            any = true;
            continue;
        }
        const QString href = f.isAnchor() ? f.anchorHref() : QString();
        if (!href.isEmpty()) {
            // Properties written inside the field group are undone when the group closes.
            // m_written is therefore set back to the state outside, and the next run diffs against
            // that.
            const RunProps outside = m_written;
            bool space = true;
            out.append("{\\field{\\*\\fldinst HYPERLINK \"");
            space = false;
            QString target = href;
            // A '"' would end the field's target early.
            target.remove(u'"');
            appendText(out, target, space);
            out.append("\"}{\\fldrslt{");
            m_needSpace = false;
            writeCharProps(out, f);
            appendText(out, frag.text(), m_needSpace);
            out.append("}}}");
            m_written = outside;
            m_needSpace = false;
        } else {
            writeCharProps(out, frag.charFormatIndex(), f);
            appendText(out, frag.text(), m_needSpace);
        }
        any = true;
    }
    // A paragraph with no text still gets its character format, so its paragraph mark carries the
    // block's font and size.
    if (!any)
        writeCharProps(out, block.charFormat());
    out.append("\\par\r\n");
    // The next paragraph starts with \pard, and a backslash needs no delimiter before it.
    m_needSpace = false;
}

// The body is built first, then placed after the header; see the class comment for why the order
// matters.
QByteArray Writer::run()
{
    collect();
    QByteArray body;
    body.reserve(m_doc->characterCount() * 2 + 1024);
    for (QTextBlock block = m_doc->begin(); block.isValid(); block = block.next())
        writeBlock(body, block);
    QByteArray out;
    out.reserve(body.size() + 4096);
    writeHeader(out);
    out.append(body);
    out.append("}\r\n");
    return out;
}

} // namespace

// A fresh Writer for each call, since tables, caches and list counts build up during a run.
QByteArray write(const QTextDocument *document)
{
    Writer writer(document);
    return writer.run();
}

} // namespace rtf
