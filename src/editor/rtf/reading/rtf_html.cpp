// The reader's HTML sink: each paragraph is written as soon as it is read,
// with the formats the document sink gives the editor's QTextDocument, in
// the CSS a browser and QTextDocument's own HTML reader both understand.

#include "editor/rtf/reading/rtf_html.h"
#include "editor/rtf/reading/paragraph_text.h"
#include "editor/rtf/reading/rtf_reader.h"
#include "editor/rtf/reading/rtf_text.h"
#include "editor/rtf/reading/rtf_unicode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace rtf {

namespace {

// As the editor's document: 15 twips a pixel (text without a size is
// 12 pt, the page's body says so).
constexpr double kTwipsPerPixel = 15.0;

// The grey placeholder (64 x 48, crossed) the editor shows for a picture it
// cannot show, as a PNG file.
constexpr char kPlaceholderPng[] =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x40\x00\x00\x00\x30"
    "\x08\x02\x00\x00\x00\x2e\x29\xeb\x48\x00\x00\x01\x04\x49\x44\x41\x54\x78\xda\xed\x9a\x59\x0a\xc3"
    "\x30\x0c\x05\xdf\xd1\x7b\x54\x1f\xa5\x85\x40\xe8\xe2\x7a\x91\x25\x47\x53\x6a\x48\x20\x7f\x6f\x06"
    "\x25\xb6\xe5\xe8\x06\x1f\x7a\x5c\xa5\x94\xe3\xce\x1a\x2f\x00\xe7\x33\x28\xfd\x71\xd7\x5b\xe8\xfc"
    "\x0c\xcf\xa2\x2b\x00\xc9\x19\x3e\x75\xab\x1a\x37\x67\x39\x55\x5d\xab\x11\x34\x0f\xc3\x37\xa1\x1d"
    "\x80\x24\x0c\x6d\xc5\xea\x46\xbc\xb6\x9c\xba\x7e\x35\x18\x6e\x3f\xc3\x88\xb8\x09\x80\xcd\x0c\xe3"
    "\x5a\x35\x15\x6b\x4f\x39\x4d\x39\x95\x21\x50\x1c\xc3\xac\x20\x23\x40\x10\x83\x4d\xa5\xcc\x51\x7c"
    "\xcb\xc9\xec\x51\x8b\x21\xd6\x19\x56\x44\x38\x00\x2c\x32\xac\xeb\x93\x4b\x19\xd8\x2c\xba\xb8\xd3"
    "\x25\x75\xec\xf5\xfe\x38\x03\x0c\x32\xf8\x2a\x93\xfb\x07\xb1\x6d\xd7\xdd\x97\x82\x66\xa5\xea\xda"
    "\x3d\x42\x96\x42\xa7\xd5\xe8\xc9\x3b\x16\xe0\xb4\x1e\xea\xe8\x0f\xf0\xab\x25\x04\x7e\x89\xd9\x9f"
    "\x51\xf6\x44\x06\x5e\x4a\xb0\x17\x73\xec\xe5\x34\x78\x43\xc3\xde\x52\xb2\x37\xf5\xe0\xb6\x0a\xbb"
    "\xb1\xc5\x6e\x2d\x82\x9b\xbb\xec\xf6\x3a\xfb\x80\x03\x7c\xc4\xc4\x3e\xe4\x63\x1f\xb3\x82\x0f\xba"
    "\xd9\xbf\x1a\xb0\x7f\xf6\x40\x8f\x3b\x2f\x5d\x01\x03\x5d\x5e\x71\x0a\x00\x00\x00\x00\x49\x45\x4e"
    "\x44\xae\x42\x60\x82";
// The placeholder's own size, used when neither the RTF nor the picture gives one.
constexpr int kPlaceholderWidth = 64;
constexpr int kPlaceholderHeight = 48;

// Every page starts with this. The qrichtext meta is for QTextDocument's reader, and the body's
// 12pt is the size that runs without halfPoints get.
constexpr char kPageStart[] =
    "<!DOCTYPE html>\n"
    "<html><head><meta name=\"qrichtext\" content=\"1\" /><meta charset=\"utf-8\" />"
    "<style type=\"text/css\">\n"
    "p, li { white-space: pre-wrap; margin-top:0px; margin-bottom:0px; }\n"
    "</style></head><body style=\"font-size:12pt;\">\n";
constexpr char kPageEnd[] = "</body></html>\n";

// Text as HTML: the characters HTML reserves escaped, a line break as <br />.
void appendEscaped(std::string &out, std::u16string_view text)
{
    // Characters that need no escape are copied to UTF-8 as one run through flush; from marks the
    // first character not yet written.
    size_t from = 0;
    const auto flush = [&](size_t to) {
        if (to > from)
            unicode::appendUtf8(out, text.substr(from, to - from));
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const char *replacement = nullptr;
        switch (c) {
        case u'&': replacement = "&amp;"; break;
        case u'<': replacement = "&lt;"; break;
        case u'>': replacement = "&gt;"; break;
        case u'"': replacement = "&quot;"; break;
        // U+2028, the line separator, becomes a line break.
        case 0x2028: replacement = "<br />"; break;
        case 0xFFFC: replacement = ""; break; // the document's own mark for pictures
        // Ordinary characters stay in the pending run.
        default: continue;
        }
        flush(i);
        out += replacement;
        from = i + 1;
    }
    // Writes what follows the last escaped character, or the whole text when nothing needed
    // escaping.
    flush(text.size());
}

// A CSS string in single quotes, for a style attribute: quotes and
// backslashes escaped for CSS, then the text escaped for HTML.
void appendCssString(std::string &out, std::u16string_view text)
{
    std::u16string quoted;
    quoted.reserve(text.size() + 2);
    quoted.push_back(u'\'');
    for (const char16_t c : text) {
        if (c == u'\'' || c == u'\\')
            quoted.push_back(u'\\');
        // Control characters, line ends included, are left out of the string. Quotes and
        // backslashes are never below 0x20, so the backslash pushed before them is always followed
        // by them.
        if (c == u'\n' || c == u'\r' || c < 0x20)
            continue;
        quoted.push_back(c);
    }
    quoted.push_back(u'\'');
    // HTML escaping comes after CSS escaping, so the single quotes stay as they are inside the
    // double-quoted style attribute, while & < > " become entities.
    appendEscaped(out, quoted);
}

// A CSS string in double quotes inside a <style> element, where nothing is
// an HTML entity: quotes and backslashes escaped, "<" as a CSS escape so
// that no "</style" can end the element, control characters left out.
void appendCssText(std::string &out, std::u16string_view text)
{
    std::u16string quoted;
    quoted.reserve(text.size() + 2);
    quoted.push_back(u'"');
    for (const char16_t c : text) {
        // "<" becomes the CSS escape \3C followed by a space, which ends the hex escape. The text
        // can therefore never close the style element.
        if (c == u'<') {
            quoted += u"\\3C ";
            continue;
        }
        if (c == u'"' || c == u'\\')
            quoted.push_back(u'\\');
        // Control characters other than tab are dropped. A tab becomes the CSS escape \9 plus a
        // terminating space, so the marker content keeps a real tab.
        if (c < 0x20 && c != u'\t')
            continue;
        if (c == u'\t') {
            quoted += u"\\9 ";
            continue;
        }
        quoted.push_back(c);
    }
    quoted.push_back(u'"');
    // No HTML escaping is done here, because entities are not decoded inside a style element.
    unicode::appendUtf8(out, quoted);
}

// A length in pixels or points as CSS takes it: at most two decimals.
std::string number(double value)
{
    // Example: 13.5 prints as "13.50" and trims to "13.5"; 40 prints as "40.00" and trims to "40";
    // -0.001 prints as "-0.00", trims to "-0" and is returned as "0". The decimal point always
    // stops the zero trimming.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    std::string text(buffer);
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text == "-0" ? "0" : text;
}

std::string colorText(const TableColor &c)
{
    char buffer[8];
    // Each channel is masked to its low byte, so the text is always seven characters and fits the
    // buffer with its terminator.
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", c.red & 0xff, c.green & 0xff, c.blue & 0xff);
    return buffer;
}

const char *listStyleName(int style)
{
    // Any value outside ListStyle's cases falls through to disc.
    switch (ListStyle(style)) {
    case ListStyle::Disc: return "disc";
    case ListStyle::Circle: return "circle";
    case ListStyle::Square: return "square";
    case ListStyle::Decimal: return "decimal";
    case ListStyle::LowerAlpha: return "lower-alpha";
    case ListStyle::UpperAlpha: return "upper-alpha";
    case ListStyle::LowerRoman: return "lower-roman";
    case ListStyle::UpperRoman: return "upper-roman";
    }
    return "disc";
}

// A picture's width and height in pixels as its own file gives them; zero
// when the bytes do not say.
struct NaturalSize
{
    int width = 0;
    int height = 0;
};

// Reads count bytes from at, most significant first. It does no bounds check of its own; each
// caller here checks the length before calling.
uint32_t bigEndian(std::string_view bytes, size_t at, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + size_t(i)]);
    return value;
}

uint32_t littleEndian(std::string_view bytes, size_t at, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + size_t(i)]);
    return value;
}

NaturalSize naturalSize(const PictInfo &picture)
{
    const std::string_view bytes = picture.data;
    NaturalSize size;
    switch (picture.kind) {
    case PictInfo::Png:
        // IHDR follows the 8-byte signature and the chunk's length, so width and height are the
        // big-endian words at 16 and 20. Each is capped at 2^30 so that the int cast stays
        // positive.
        if (bytes.size() >= 24 && bytes.substr(12, 4) == "IHDR") {
            size.width = int(std::min<uint32_t>(bigEndian(bytes, 16, 4), 1u << 30));
            size.height = int(std::min<uint32_t>(bigEndian(bytes, 20, 4), 1u << 30));
        }
        break;
    case PictInfo::Jpeg:
        // The first start-of-frame marker holds the size.
        for (size_t i = 2; i + 9 < bytes.size();) {
            if (static_cast<unsigned char>(bytes[i]) != 0xFF) {
                ++i;
                continue;
            }
            const unsigned marker = static_cast<unsigned char>(bytes[i + 1]);
            // Start-of-frame markers are 0xC0 to 0xCF except 0xC4, 0xC8 and 0xCC. The frame header
            // holds the height at i+5 before the width at i+7.
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
                size.height = int(bigEndian(bytes, i + 5, 2));
                size.width = int(bigEndian(bytes, i + 7, 2));
                break;
            }
            // Fill bytes and markers without a length (TEM, RST0 to RST7, SOI, EOI) are stepped
            // over. Every other segment is skipped by its big-endian length, which counts its own
            // two bytes but not the marker.
            if (marker == 0xFF || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9)) {
                i += marker == 0xFF ? 1 : 2;
                continue;
            }
            i += 2 + bigEndian(bytes, i + 2, 2);
        }
        break;
    case PictInfo::Dib:
        if (bytes.size() >= 16) {
            const uint32_t header = littleEndian(bytes, 0, 4);
            // A 12-byte core header has 16-bit width and height. A header of 40 bytes or more has
            // signed 32-bit ones, where a negative height means a top-down bitmap, hence abs.
            if (header == 12) {
                size.width = int(littleEndian(bytes, 4, 2));
                size.height = int(littleEndian(bytes, 6, 2));
            } else if (header >= 40 && bytes.size() >= 12) {
                size.width = std::abs(int32_t(littleEndian(bytes, 4, 4)));
                size.height = std::abs(int32_t(littleEndian(bytes, 8, 4)));
            }
        }
        break;
    default:
        break;
    }
    // A size with a side of zero or less counts as unknown, so callers need test only the width.
    if (size.width <= 0 || size.height <= 0)
        return NaturalSize();
    return size;
}

// A device-independent bitmap (\dibitmap) is a BMP file without its
// 14-byte file header; with the header in front a browser shows it.
std::string bmpFileFromDib(std::string_view dib)
{
    // These readers give 0 past the end of the data instead of reading out of range.
    const auto u32 = [&dib](size_t at) -> uint32_t { return at + 4 > dib.size() ? 0 : littleEndian(dib, at, 4); };
    const auto u16 = [&dib](size_t at) -> uint32_t { return at + 2 > dib.size() ? 0 : littleEndian(dib, at, 2); };
    const uint32_t headerSize = u32(0);
    // The header must be at least the 12-byte core header and fit in the data. Otherwise the
    // result is empty, and insertPicture then shows the placeholder.
    if (dib.size() < 16 || headerSize < 12 || headerSize > dib.size())
        return std::string();
    uint32_t paletteBytes = 0;
    // In an info header the bit count is at 14, compression at 16 and the count of used colours at
    // 32. A count of zero means a full palette for 8 bits or fewer: 4 bits gives 16 colours, 64
    // bytes.
    if (headerSize >= 40) {
        const uint32_t bits = u16(14);
        const uint32_t compression = u32(16);
        uint32_t colours = u32(32);
        if (colours == 0 && bits <= 8)
            colours = 1u << bits;
        paletteBytes = std::min<uint32_t>(colours, 256) * 4;
        // Only a bare 40-byte header with compression 3 or 6 is followed by three or four 4-byte
        // colour masks.
        if (headerSize == 40 && (compression == 3 || compression == 6))
            paletteBytes += compression == 3 ? 12 : 16; // the colour masks
    } else {
        // A core header keeps its bit count at 10 and uses three-byte palette entries.
        const uint32_t bits = u16(10);
        paletteBytes = bits <= 8 ? (1u << bits) * 3 : 0;
    }
    // The pixel offset counts the 14-byte file header too. Example: a 40-byte header at 8 bits
    // with no colour count gives 14 + 40 + 1024 = 1078.
    const uint32_t offset = 14 + headerSize + paletteBytes;
    const uint32_t total = uint32_t(std::min<size_t>(14 + dib.size(), UINT32_MAX));
    std::string file;
    file.reserve(14 + dib.size());
    file += "BM";
    // The file size, two reserved 16-bit words as zero, and the pixel offset, each written
    // little-endian.
    for (const uint32_t v : {total, uint32_t(0), offset})
        for (int i = 0; i < 4; ++i)
            file.push_back(char((v >> (8 * i)) & 0xFF));
    file.append(dib);
    return file;
}

// The page, paragraph by paragraph.
class HtmlSink : public ReadSink
{
public:
    HtmlSink(const ReadTables &tables, PictureFiles &pictures, size_t expectedSize, int maxParagraphs)
        : m_maxParagraphs(maxParagraphs)
        , m_tables(tables)
        , m_numbering(tables.lists)
        , m_pictures(pictures)
    {
        // A hint, as for the text: untouched room costs no memory.
        m_out.reserve(expectedSize);
        m_out += kPageStart;
    }

    // A paragraph goes to the page only when the next one starts or finish runs. m_paragraphs
    // counts from 1 for the document's first paragraph.
    void startParagraph(const CharProps &) override
    {
        writeParagraph();
        // Past the bound the rest is only read through, not kept.
        if (++m_paragraphs > m_maxParagraphs)
            m_tooMany = true;
    }
    // One call may span several paragraphs: the text is split at each character that ends a
    // paragraph, and that character itself is never written.
    void insertText(std::u16string_view text, const CharProps &props) override
    {
        size_t from = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (endsParagraph(text[i])) {
                // The paragraph the cursor leaves behind has no format of its own.
                appendRun(text.substr(from, i - from), props);
                startParagraph(props);
                from = i + 1;
            }
        }
        appendRun(text.substr(from), props);
    }
    void insertPicture(const PictInfo &picture, const CharProps &props) override;
    // Only stores the format; writeParagraph uses it when the paragraph is written. A paragraph
    // with a positive list indent takes a list from m_numbering, and a newly created list gets a
    // new item counter at the end of m_itemCounts, which writeParagraph indexes by list number.
    void finishParagraph(const ParaProps &props, bool pageBreakBefore) override
    {
        m_props = props;
        m_pageBreakBefore = pageBreakBefore;
        m_list = -1;
        if (ListNumbering::indent(props.ls, props.ilvl, props.pn) > 0) {
            const ListChoice choice = m_numbering.listFor(props.ls, props.ilvl, props.pn);
            m_list = choice.list;
            if (choice.created)
                m_itemCounts.push_back(0);
        } else {
            m_numbering.paragraphOutsideLists();
        }
    }
    // Tells the reader there is no point going on once a picture failed or the paragraph bound was
    // passed.
    bool full() const override { return !m_error.empty() || m_tooMany; }

    // The page, or an empty string with what kept it from being made.
    std::string finish(HtmlProblem *problem)
    {
        // A picture error takes precedence: tooManyParagraphs is set only when no picture error
        // occurred.
        if (!m_error.empty() || m_tooMany) {
            problem->pictureError = m_error;
            problem->tooManyParagraphs = m_tooMany && m_error.empty();
            return std::string();
        }
        // The last paragraph is written here, and any list still open is closed before the page
        // end.
        writeParagraph();
        closeList();
        m_out += kPageEnd;
        return std::move(m_out);
    }

private:
    void appendRun(std::u16string_view text, const CharProps &props);
    const std::string &spanStyle(const CharProps &props);
    std::string blockStyle() const;
    void writeParagraph();
    void closeList();

    const int m_maxParagraphs;
    int m_paragraphs = 1; // a document starts with one
    bool m_tooMany = false;
    const ReadTables &m_tables;
    ListNumbering m_numbering;
    PictureFiles &m_pictures;
    std::string m_out;
    std::string m_error;

    std::string m_paragraph;     // the paragraph's content as HTML
    std::u16string m_text;       // and as text, for the direction of its label
    ParaProps m_props;           // as the reader finished the paragraph
    bool m_pageBreakBefore = false;
    int m_list = -1;             // the list of the paragraph being read
    std::vector<int> m_itemCounts; // items so far, by list
    int m_openList = -1;         // the list whose <ul> or <ol> is open
    std::string m_placeholderLink;

    // spanStyle's cache: the props of the last run and the style they gave, reused while
    // consecutive runs share props.
    CharProps m_styleProps;
    std::string m_style;
    bool m_styleValid = false;
};

const std::string &HtmlSink::spanStyle(const CharProps &p)
{
    // The reference returned is to m_style, so it changes with the next call that has different
    // props.
    if (m_styleValid && p == m_styleProps)
        return m_style;
    std::string &s = m_style;
    s.clear();
    if (const std::u16string family = m_tables.fonts.family(p.font); !family.empty()) {
        s += "font-family:";
        appendCssString(s, family);
        s += ';';
    }
    // halfPoints counts half points: 25 gives font-size:12.5pt.
    if (p.halfPoints > 0)
        s += "font-size:" + number(p.halfPoints / 2.0) + "pt;";
    if (p.bold)
        s += "font-weight:700;";
    if (p.italic)
        s += "font-style:italic;";
    if (p.underline || p.strike) {
        s += "text-decoration:";
        s += p.underline && p.strike ? "underline line-through;" : p.underline ? "underline;" : "line-through;";
    }
    // A colour index that the colour table does not hold as valid adds nothing. A highlight is
    // looked up only when it is positive.
    if (const TableColor c = m_tables.colors.color(p.color); c.valid)
        s += "color:" + colorText(c) + ';';
    if (p.highlight > 0)
        if (const TableColor c = m_tables.colors.color(p.highlight); c.valid)
            s += "background-color:" + colorText(c) + ';';
    if (p.vpos > 0)
        s += "vertical-align:super;";
    else if (p.vpos < 0)
        s += "vertical-align:sub;";
    m_styleProps = p;
    m_styleValid = true;
    return s;
}

void HtmlSink::appendRun(std::u16string_view text, const CharProps &props)
{
    if (text.empty())
        return;
    m_text.append(text);
    // An href index makes a link only when it lies inside the table's hrefs; the <a> then encloses
    // the <span>.
    const bool link = props.href >= 0 && size_t(props.href) < m_tables.hrefs.size();
    if (link) {
        m_paragraph += "<a href=\"";
        appendEscaped(m_paragraph, m_tables.hrefs[size_t(props.href)]);
        m_paragraph += "\">";
    }
    const std::string &style = spanStyle(props);
    if (!style.empty()) {
        m_paragraph += "<span style=\"";
        m_paragraph += style;
        m_paragraph += "\">";
    }
    appendEscaped(m_paragraph, text);
    if (!style.empty())
        m_paragraph += "</span>";
    if (link)
        m_paragraph += "</a>";
}

void HtmlSink::insertPicture(const PictInfo &picture, const CharProps &)
{
    // After a failed save, later pictures are ignored, and finish returns no page.
    if (!m_error.empty())
        return;
    const bool shown = !picture.data.empty()
                       && (picture.kind == PictInfo::Png || picture.kind == PictInfo::Jpeg
                           || picture.kind == PictInfo::Dib);
    std::string file;
    const char *extension = "png";
    if (shown && picture.kind == PictInfo::Dib) {
        file = bmpFileFromDib(picture.data);
        extension = "bmp";
    } else if (shown) {
        extension = picture.kind == PictInfo::Png ? "png" : "jpg";
    }
    const NaturalSize natural = shown ? naturalSize(picture) : NaturalSize();
    // A picture of a kind that is shown still falls back to the placeholder when its bytes give no
    // size, or when a DIB cannot become a BMP file.
    const bool placeholder = !shown || natural.width == 0 || (picture.kind == PictInfo::Dib && file.empty());

    // The size the editor gives it (rtf::Pictures::imageFormat).
    const double sx = std::clamp(picture.scalex, 1, 10000) / 100.0;
    const double sy = std::clamp(picture.scaley, 1, 10000) / 100.0;
    const bool dib = picture.kind == PictInfo::Dib;
    double w = 0, h = 0;
    // The goal size in twips comes first (a goalw of 1500 gives 100 px), then the picture's own
    // size. For a placeholder come the pic extents, in pixels for bitmaps and otherwise in
    // hundredths of a millimetre (2540 gives 96 px).
    if (picture.goalw > 0 && picture.goalh > 0) {
        w = picture.goalw / kTwipsPerPixel;
        h = picture.goalh / kTwipsPerPixel;
    } else if (!placeholder) {
        w = natural.width;
        h = natural.height;
    } else if (picture.picw > 0 && picture.pich > 0
               && (dib || picture.words.find("\\wbitmap") != std::string::npos)) {
        w = picture.picw; // bitmap extents are in pixels
        h = picture.pich;
    } else if (picture.picw > 0 && picture.pich > 0) {
        w = picture.picw * 96.0 / 2540.0; // metafile extents in hundredths of a millimetre
        h = picture.pich * 96.0 / 2540.0;
    }
    w *= sx;
    h *= sy;
    // When nothing gave a positive size, the placeholder's 64 x 48 or the natural size is used
    // without scaling.
    if (w <= 0 || h <= 0) {
        w = placeholder ? kPlaceholderWidth : natural.width;
        h = placeholder ? kPlaceholderHeight : natural.height;
    }
    w = std::clamp(w, 1.0, 20000.0);
    h = std::clamp(h, 1.0, 20000.0);

    std::string link;
    // The placeholder is saved once per page, and later placeholders reuse its link.
    if (placeholder && !m_placeholderLink.empty()) {
        link = m_placeholderLink;
    } else {
        // sizeof counts the array's terminating zero, which is not part of the file.
        const std::string_view bytes = placeholder ? std::string_view(kPlaceholderPng, sizeof kPlaceholderPng - 1)
                                       : dib       ? std::string_view(file)
                                                   : std::string_view(picture.data);
        link = m_pictures.save(bytes, placeholder ? "png" : extension, &m_error);
        // An empty link means the save failed. m_error gets a general reason when save gave none,
        // and the picture is left out of the paragraph.
        if (link.empty()) {
            if (m_error.empty())
                m_error = "cannot save a picture";
            return;
        }
        if (placeholder)
            m_placeholderLink = link;
    }
    m_paragraph += "<img src=\"";
    // Each byte of the link becomes one UTF-16 unit for appendEscaped, so a link of ASCII text is
    // written unchanged.
    appendEscaped(m_paragraph, std::u16string(link.begin(), link.end()));
    m_paragraph += "\" width=\"" + number(w) + "\" height=\"" + number(h) + "\" />";
}

std::string HtmlSink::blockStyle() const
{
    const ParaProps &p = m_props;
    std::string s;
    // Twips become pixels at 15 a pixel: an li of 720 gives 48px.
    const int indent = m_list >= 0 ? ListNumbering::indent(p.ls, p.ilvl, p.pn) : 0;
    double left = p.li / kTwipsPerPixel;
    double first = p.fi / kTwipsPerPixel;
    // Example: a level-1 item with li 1080 and fi -360 gets margin-left (1080 - 720) / 15 = 24px
    // and text-indent 0. Both values are floored at zero.
    if (indent > 0) {
        // A list item's label hangs in the list's own indent (720 twips a level).
        left = std::max(0.0, (p.li - 720.0 * indent) / kTwipsPerPixel);
        first = std::max(0.0, (p.fi + 360.0) / kTwipsPerPixel);
    }
    if (left != 0)
        s += "margin-left:" + number(left) + "px;";
    if (first != 0)
        s += "text-indent:" + number(first) + "px;";
    if (p.ri != 0)
        s += "margin-right:" + number(p.ri / kTwipsPerPixel) + "px;";
    if (p.sb != 0)
        s += "margin-top:" + number(p.sb / kTwipsPerPixel) + "px;";
    if (p.sa != 0)
        s += "margin-bottom:" + number(p.sa / kTwipsPerPixel) + "px;";
    if (p.sl != 0) {
        // With slmult, sl counts 240ths of single spacing: 360 gives 150%, and a value of 100% is
        // left out. Without slmult, a positive sl is a minimum height and a negative one an exact
        // height, both in twips.
        if (p.slmult) {
            const double percent = std::abs(p.sl) * 100.0 / 240.0;
            if (std::abs(percent - 100.0) > 0.01)
                s += "line-height:" + number(std::clamp(percent, 10.0, 1000.0)) + "%;";
        } else if (p.sl > 0) {
            s += "line-height:" + number(p.sl / kTwipsPerPixel) + "px;-qt-line-height-type:minimum-height;";
        } else {
            s += "line-height:" + number(-double(p.sl) / kTwipsPerPixel) + "px;-qt-line-height-type:fixed-height;";
        }
    }
    if (p.pagebb || m_pageBreakBefore)
        s += "page-break-before:always;";
    return s;
}

void HtmlSink::closeList()
{
    if (m_openList < 0)
        return;
    // The closing tag matches the opening one because it uses the same bullet test on the list's
    // style.
    m_out += isBulletStyle(m_numbering.spec(m_openList).style) ? "</ul>\n" : "</ol>\n";
    m_openList = -1;
}

void HtmlSink::writeParagraph()
{
    // The style is computed before the paragraph state is reset at the end.
    const std::string style = blockStyle();
    const bool empty = m_paragraph.empty();
    if (m_list >= 0) {
        const ListSpec &spec = m_numbering.spec(m_list);
        // The item's zero-based index in its list, counted over the whole page. It also gives the
        // start number when the list is reopened.
        const int index = m_itemCounts[size_t(m_list)]++;
        // A new <ul> or <ol> opens only for an item of a list other than the open one; items of
        // one list that follow each other share one element.
        if (m_openList != m_list) {
            closeList();
            // One element for the items that follow each other; a list
            // that goes on after other paragraphs starts at its next number.
            const bool bullets = isBulletStyle(spec.style);
            const ListLabelFormat format = listLabelFormat(spec);
            // A browser labels "1." and the like by itself; any other
            // prefix or suffix is drawn by a marker rule of the list's own.
            const bool ownLabels = !bullets && (!format.prefix.empty() || format.suffix != u".");
            // A marker rule for class l<n>. For a prefix "(" and suffix ")" the content is "("
            // counter(list-item, decimal) ") ". A suffix that ends in a tab is written without the
            // added space.
            if (ownLabels) {
                m_out += "<style type=\"text/css\">ol.l" + std::to_string(m_list) + " > li::marker { content: ";
                appendCssText(m_out, format.prefix);
                m_out += " counter(list-item, ";
                m_out += listStyleName(spec.style);
                m_out += ") ";
                appendCssText(m_out, format.suffix.ends_with(u'\t') ? format.suffix : format.suffix + u' ');
                m_out += "; }</style>\n";
            }
            m_out += bullets ? "<ul" : "<ol";
            if (ownLabels)
                m_out += " class=\"l" + std::to_string(m_list) + '"';
            if (!bullets) {
                // The start number adds the items already written: a list starting at 1 that
                // resumes after two items opens with start="3".
                const int first = index + spec.start;
                if (first != 1)
                    m_out += " start=\"" + std::to_string(first) + '"';
            }
            m_out += " style=\"margin-top:0px;margin-bottom:0px;list-style-type:";
            m_out += listStyleName(spec.style);
            // The indent level is at least 1, and each level gives 40px of padding.
            m_out += ";-qt-list-indent:" + std::to_string(std::max(1, spec.indent)) + ';';
            m_out += "padding-left:" + std::to_string(40 * std::max(1, spec.indent)) + "px;";
            if (spec.hasPrefix) {
                m_out += "-qt-list-number-prefix:";
                appendCssString(m_out, spec.prefix);
                m_out += ';';
            }
            if (spec.hasSuffix) {
                m_out += "-qt-list-number-suffix:";
                appendCssString(m_out, spec.suffix);
                m_out += ';';
            }
            m_out += "\">\n";
            m_openList = m_list;
        }
        m_out += "<li";
    } else {
        closeList();
        m_out += "<p";
    }
    // An empty paragraph always gets a style with -qt-paragraph-type:empty and a <br /> as its
    // content instead of nothing.
    if (!style.empty() || empty) {
        m_out += " style=\"";
        if (empty)
            m_out += "-qt-paragraph-type:empty;";
        m_out += style;
        m_out += '"';
    }
    // The attribute rather than text-align: QTextDocument's reader knows
    // "justify" only there, and browsers take either.
    switch (m_props.align) {
    case 1: m_out += " align=\"center\""; break;
    case 2: m_out += " align=\"right\""; break;
    case 3: m_out += " align=\"justify\""; break;
    default: break;
    }
    m_out += '>';
    m_out += empty ? std::string("<br />") : m_paragraph;
    m_out += m_list >= 0 ? "</li>\n" : "</p>\n";
    // The reset means a paragraph that gets no finishParagraph call is written plain and outside
    // any list.
    m_paragraph.clear();
    m_text.clear();
    m_props = ParaProps();
    m_pageBreakBefore = false;
    m_list = -1;
}

} // namespace

std::string percentEncoded(std::string_view bytes)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        // Each byte outside the unreserved set becomes %XX with upper-case hex: a space gives %20,
        // and a UTF-8 byte 0xC3 gives %C3.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '_' || c == '~') {
            out.push_back(char(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

std::string htmlOfRtf(std::string_view data, PictureFiles &pictures, HtmlProblem *problem, int maxParagraphs)
{
    // Data that fails looksLikeRtf is written as plain text, and *problem is left untouched.
    if (!looksLikeRtf(data))
        return htmlOfPlainText(data);
    ReadTables tables;
    // readRtf and the sink share the tables; the sink looks up fonts, colours, links and lists in
    // them as it writes.
    HtmlSink sink(tables, pictures, data.size(), maxParagraphs);
    readRtf(data, tables, sink, true);
    return sink.finish(problem);
}

std::string htmlOfPlainText(std::string_view data)
{
    const std::u16string text = plainTextToInsert(data);
    std::string out;
    // The reservation counts each array's terminating zero, which only adds two bytes of room.
    out.reserve(data.size() + sizeof kPageStart + sizeof kPageEnd);
    out += kPageStart;
    const std::u16string_view all(text);
    size_t from = 0;
    // The loop runs to i == size, so the text after the last paragraph end becomes the last
    // paragraph. A text that ends with a paragraph end therefore gives a trailing empty paragraph.
    for (size_t i = 0; i <= all.size(); ++i) {
        if (i < all.size() && !endsParagraph(all[i]))
            continue;
        const std::u16string_view line = all.substr(from, i - from);
        if (line.empty()) {
            out += "<p style=\"-qt-paragraph-type:empty;\"><br /></p>\n";
        } else {
            out += "<p>";
            appendEscaped(out, line);
            out += "</p>\n";
        }
        from = i + 1;
    }
    out += kPageEnd;
    return out;
}

} // namespace rtf
