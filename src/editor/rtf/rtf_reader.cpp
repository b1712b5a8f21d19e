// The RTF reader: a single pass over the bytes that keeps a stack of group
// states and writes straight into the QTextDocument through one cursor.
//
// Text is gathered in runs of equal character formatting and inserted when
// the formatting changes or the paragraph ends.  Paragraph properties are
// those in effect at the \par that ends the paragraph.  The last \par of a
// document ends its last paragraph (it does not open an empty one).

#include "editor/rtf/rtf_document.h"
#include "editor/rtf/rtf_codepage.h"
#include "editor/rtf/rtf_control_words.h"
#include "editor/rtf/rtf_tokenizer.h"

#include <QAtomicInt>
#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rtf {

namespace {

// Groups at this depth are not pushed; run() then only counts braces until the group closes.
constexpr int kMaxDepth = 800;               // deeper groups are skipped whole
constexpr qint64 kImageBudget = 256LL << 20; // decoded picture bytes per document

// What the current group's text and control words feed; each Group carries one, copied from its
// parent when pushed.
enum class Dest : unsigned char {
    Text,
    Skip,
    FontTable,
    ColorTable,
    Pict,
    FldInst,
    Pn,
    PnTxtA,
    PnTxtB,
    ListTable,
    LevelText,
    ListOverrideTable,
    Upr,
};

// Character formatting of a group; runs of text are batched while it compares equal. font -1 means
// the default font, href indexes m_hrefs with -1 for no link.
struct CharProps
{
    int font = -1;
    // Font size in half points as \fs gives it; 0 leaves the size unset.
    int halfPoints = 0;
    // Indexes into m_colors; a highlight of 0 means none, since only indexes above 0 set a
    // background.
    int color = 0;
    int highlight = 0;
    int href = -1;
    signed char vpos = 0; // 1 superscript, -1 subscript
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool operator==(const CharProps &o) const
    {
        return font == o.font && halfPoints == o.halfPoints && color == o.color && highlight == o.highlight
            && href == o.href && vpos == o.vpos && bold == o.bold && italic == o.italic
            && underline == o.underline && strike == o.strike;
    }
    bool operator!=(const CharProps &o) const { return !(*this == o); }
};

// \pn numbering of a paragraph; PnNone and PnCont put the paragraph in no list.
enum PnKind : unsigned char { PnNone, PnBullet, PnNumber, PnCont };

struct PnProps
{
    PnKind kind = PnNone;
    // Holds a QTextListFormat::Style value.
    int style = QTextListFormat::ListDecimal;
    int level = 1;
    int start = 1;
    QString before;
    QString after;
    bool operator==(const PnProps &o) const
    {
        return kind == o.kind && style == o.style && level == o.level && start == o.start && before == o.before
            && after == o.after;
    }
};

// Paragraph properties; indents, spacing and line spacing are in twips as read.
struct ParaProps
{
    int align = 0; // 0 left, 1 centre, 2 right, 3 justified
    int fi = 0, li = 0, ri = 0, sb = 0, sa = 0, sl = 0;
    bool slmult = false;
    bool pagebb = false;
    // \ls override number (0 for none) and \ilvl level within it.
    int ls = 0;
    int ilvl = 0;
    PnProps pn;
};

// One entry of the group stack; pushGroup copies the parent, so a group inherits its state and
// closing it restores the parent's.
struct Group
{
    Dest dest = Dest::Text;
    int uc = 1;
    CharProps chr;
    ParaProps para;
};

// A font table entry; charset -1 and cpg 0 mean unset, and codePageFor then falls back.
struct FontDef
{
    QString name;
    int charset = -1;
    int cpg = 0;
};

// A \listlevel: number format code, start number and the raw \leveltext characters.
struct LevelDef
{
    int nfc = 0;
    int start = 1;
    QString text;
};

struct ListDef
{
    std::vector<LevelDef> levels;
};

// A \pict as read: kind, extents, goal sizes in twips, scale percentages, the bytes from hex
// digits or \bin, and the words describing them.
struct PictInfo
{
    enum Kind { None, Png, Jpeg, Dib, Other } kind = None;
    int picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
    QByteArray data;
    QByteArray words; // the kind and format words, as read, for writing back
    // A high hex digit waiting for its pair; -1 when none is waiting.
    int nibble = -1;
};

// Process-wide counter behind the image resource names.
QAtomicInt imageSerial;

// Keeps counting until the name is free in this document, so no resource is overwritten.
QString newImageName(QTextDocument *doc)
{
    for (;;) {
        const QString name = QStringLiteral("ideaburst-image-%1").arg(imageSerial.fetchAndAddRelaxed(1) + 1);
        if (!doc->resource(QTextDocument::ImageResource, QUrl(name)).isValid())
            return name;
    }
}

// A device-independent bitmap (\dibitmap) is a BMP file without its
// 14-byte file header; with the header in front Qt reads it.
QByteArray bmpFileFromDib(const QByteArray &dib)
{
    // Field readers that return 0 for any field running past the data.
    auto u32 = [&dib](int at) -> quint32 {
        if (at + 4 > dib.size())
            return 0;
        const auto *p = reinterpret_cast<const uchar *>(dib.constData() + at);
        return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
    };
    auto u16 = [&dib](int at) -> quint32 {
        if (at + 2 > dib.size())
            return 0;
        const auto *p = reinterpret_cast<const uchar *>(dib.constData() + at);
        return quint32(p[0]) | quint32(p[1]) << 8;
    };
    // The first four bytes give the header's own size, which decides its layout.
    const quint32 headerSize = u32(0);
    // Too little data or an impossible header size yields an empty array, which leaves the picture
    // undecoded.
    if (dib.size() < 16 || headerSize < 12 || headerSize > quint32(dib.size()))
        return QByteArray();
    quint32 paletteBytes = 0;
    if (headerSize >= 40) {
        // Info headers (40 bytes or more): bits per pixel at 14, compression at 16, colours used
        // at 32.
        const quint32 bits = u16(14);
        const quint32 compression = u32(16);
        quint32 colours = u32(32);
        if (colours == 0 && bits <= 8)
            colours = 1u << bits;
        // At most 256 four-byte entries are counted, whatever the header claims.
        paletteBytes = std::min<quint32>(colours, 256) * 4;
        if (headerSize == 40 && (compression == 3 || compression == 6))
            paletteBytes += compression == 3 ? 12 : 16; // the colour masks
    } else {
        // Core header: bits at 10 and three bytes per palette entry, a full palette whenever bits
        // are 8 or fewer.
        const quint32 bits = u16(10);
        paletteBytes = bits <= 8 ? (1u << bits) * 3 : 0;
    }
    // Example: a 12-byte core header at 1 bit per pixel gives 14 + 12 + 6 = 32.
    const quint32 offset = 14 + headerSize + paletteBytes;
    const quint32 total = 14 + quint32(dib.size());
    QByteArray file;
    file.reserve(qsizetype(total));
    file.append("BM");
    // Size, zero reserved word and pixel offset as little-endian 32-bit values.
    for (quint32 v : {total, quint32(0), offset})
        for (int i = 0; i < 4; ++i)
            file.append(char((v >> (8 * i)) & 0xFF));
    file.append(dib);
    return file;
}

// Maps a \levelnfc code to a list style; codes not listed number in decimal.
QTextListFormat::Style styleForNfc(int nfc)
{
    switch (nfc) {
    case 1: return QTextListFormat::ListUpperRoman;
    case 2: return QTextListFormat::ListLowerRoman;
    case 3: return QTextListFormat::ListUpperAlpha;
    case 4: return QTextListFormat::ListLowerAlpha;
    case 23: return QTextListFormat::ListDisc;
    default: return QTextListFormat::ListDecimal;
    }
}

// Styles without a counter; no start number is set for them.
bool isBulletStyle(int style)
{
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
        || style == QTextListFormat::ListSquare;
}

// The bullet kind from the bullet character a list definition shows.
QTextListFormat::Style bulletStyleFor(QChar c)
{
    const char16_t u = c.unicode();
    if (u == u'o' || u == 0x25CB || u == 0x25E6)
        return QTextListFormat::ListCircle;
    if (u == 0xA7 || u == 0xF0A7 || u == 0x25AA || u == 0x25A0 || u == 0xF06E)
        return QTextListFormat::ListSquare;
    return QTextListFormat::ListDisc;
}

// The reader starts at the first group; what comes before it is no RTF.
std::string_view fromFirstGroup(const QByteArray &data)
{
    // Bytes before the first '{' are dropped; with no '{' the tokenizer gets an empty view and
    // nothing is read.
    const std::string_view all(data.constData(), size_t(data.size()));
    const size_t first = all.find('{');
    return first == std::string_view::npos ? std::string_view() : all.substr(first);
}

// Reads one RTF byte array into a QTextDocument. Tokens go to handleWord, handleSymbol and
// textBytes, which act on the top group's destination; text passes through m_bytes (undecoded, one
// code page) and m_run (decoded, one format) before insertion at m_cursor. The table destinations
// fill m_fonts, m_colors, m_listDefs and m_overrides, which later text and lists read.
class Reader
{
public:
    Reader(const QByteArray &data, QTextDocument *doc)
        : m_tokens(fromFirstGroup(data))
        , m_doc(doc)
        , m_cursor(doc)
    {
    }

    void run();

private:
    // Valid only while the stack is not empty.
    Group &top() { return m_stack.back(); }

    void pushGroup();
    void popGroup();
    void readToken(const Token &token);
    void handleWord(std::string_view word, bool hasParam, int param);
    void handleSymbol(char c);
    void textBytes(const char *s, qsizetype n);
    void textChar(char16_t c);

    void setDest(Dest d) { top().dest = d; }
    int codePageFor(int font) const;

    void appendBytes(const char *s, qsizetype n);
    void appendUnicode(char16_t c);
    void flushBytes();
    void flushRun();
    void ensureBlock();
    void beforeContent();
    void endParagraph();
    void applyBlockFormat();
    QTextCharFormat charFormat(const CharProps &p);
    QTextList *listFor(const ParaProps &para, bool *created);
    static int listIndent(const ParaProps &para);

    void finishFontName();
    void commitList();
    void finishPicture(const PictInfo &pict);
    void finishFieldInstruction();
    QString placeholderImage();
    // Remembers a part of the document that is not read (header, footnote ...).
    void noteDropped(std::string_view word);
public:
    QStringList droppedParts() const;
private:

    Tokenizer m_tokens;
    QTextDocument *m_doc;
    QTextCursor m_cursor;
    CodePageDecoder m_decoder;

    // The group stack; empty before the first '{' and after the outermost '}'.
    std::vector<Group> m_stack;
    // The outermost group's state as it closed, used by run() for the final flush.
    Group m_outer;
    // Open braces inside a group past kMaxDepth; while nonzero every token is skipped.
    int m_overflow = 0;
    // Set by \* and cleared by the next symbol or group boundary, or used by the next control
    // word.
    bool m_starPending = false;
    int m_ucSkip = 0;

    int m_ansiCp = 1252;
    // \deff: the font used when a run's font is -1.
    int m_deff = -1;
    std::unordered_map<int, FontDef> m_fonts;
    int m_curFont = -1;
    // Font name bytes not yet decoded; they are decoded with the font's code page when a Unicode
    // character or ';' arrives, m_fontName holding what is decoded so far.
    QByteArray m_fontNameBytes;
    QString m_fontName;
    std::vector<QColor> m_colors;
    // Pending channels of the colour table entry; with m_colorSet false the entry becomes an
    // invalid QColor and sets no colour.
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;

    std::map<int, ListDef> m_listDefs;
    ListDef m_curList;
    bool m_inListDef = false;
    int m_curListId = 0;
    bool m_haveListId = false;
    std::map<int, int> m_overrides; // \ls -> \listid
    // The override being read: its \listid is remembered until \ls names it.
    int m_curOverrideLs = 0, m_curOverrideId = 0;
    bool m_inOverride = false;
    // One QTextList per (\ls, level) pair.
    std::map<std::pair<int, int>, QTextList *> m_lists;
    // The last list made from \pn properties, those properties, and whether the last paragraph
    // went into it; listFor uses them to continue a list.
    QTextList *m_oldList = nullptr;
    PnProps m_oldListProps;
    bool m_lastBlockInOldList = false;

    QString m_fieldInst;
    // Link targets from HYPERLINK fields; CharProps::href indexes this.
    std::vector<QString> m_hrefs;

    unsigned m_dropped = 0; // bits of kDroppedNames

    // The picture being read; reset by \pict and moved out when its group closes.
    PictInfo m_pict;
    // Decoded image bytes so far, checked against kImageBudget.
    qint64 m_imageBytes = 0;
    QString m_placeholder;

    // Decoded text not yet inserted, all in the format of m_runProps.
    QString m_run;
    CharProps m_runProps;
    // Undecoded bytes, all with code page m_bytesCp and props m_bytesProps; flushBytes decodes
    // them into m_run.
    QByteArray m_bytes;
    CharProps m_bytesProps;
    int m_bytesCp = 1252;
    // One-entry cache for charFormat: the props and format last built.
    CharProps m_formatProps;
    QTextCharFormat m_format;
    bool m_formatValid = false;

    // Set when a paragraph has ended; the next content first inserts a new block, so a final \par
    // leaves no empty block.
    bool m_needBlock = false;
    // Set by \page; applyBlockFormat spends it on the next paragraph.
    bool m_breakBeforeNext = false;
    // \cell count not yet turned into tabs; beforeContent inserts them before the next content.
    int m_cellTabs = 0;
};

void Reader::run()
{
    // The loop stops when the outermost group closes, so bytes after its '}' are ignored.
    for (Token token = m_tokens.next(); token.kind != Token::End; token = m_tokens.next()) {
        if (m_overflow > 0) {
            // Inside a group too deep to read only the braces count.
            if (token.kind == Token::GroupStart)
                ++m_overflow;
            else if (token.kind == Token::GroupEnd)
                --m_overflow;
            continue;
        }
        if (token.kind == Token::GroupEnd) {
            popGroup();
            if (m_stack.empty())
                break;
            continue;
        }
        readToken(token);
    }

    // If the outer group closed, m_outer brings back its last state, so the final paragraph gets
    // the properties in effect at the end.
    if (m_stack.empty())
        m_stack.push_back(m_outer);
    // Forces Text so the flushes and applyBlockFormat below act even if the input ended inside a
    // table or picture group.
    m_stack.back().dest = Dest::Text;
    // Cells still open at the end add no trailing tabs.
    m_cellTabs = 0;
    flushBytes();
    flushRun();
    // A last paragraph without \par still gets its format and list; after a \par its format was
    // applied already.
    if (!m_needBlock)
        applyBlockFormat();
}

void Reader::pushGroup()
{
    m_ucSkip = 0;
    m_starPending = false;
    // At kMaxDepth nothing is pushed; m_overflow = 1 counts this brace and run() skips until it is
    // balanced.
    if (m_stack.size() >= size_t(kMaxDepth)) {
        m_overflow = 1;
        return;
    }
    // The first group starts from defaults, not from m_outer.
    if (m_stack.empty()) {
        m_stack.emplace_back();
        return;
    }
    // A copy first: push_back could reallocate and leave top()'s reference dangling.
    Group g = top();
    m_stack.push_back(std::move(g));
}

void Reader::popGroup()
{
    m_ucSkip = 0;
    m_starPending = false;
    if (m_stack.empty())
        return;
    const Dest dest = top().dest;
    // Nested groups with the same destination, such as one group per font in the table, do not
    // finish it; only leaving the destination does.
    const bool parentSame = m_stack.size() > 1 && m_stack[m_stack.size() - 2].dest == dest;
    // A font name with no closing ';' is still stored.
    if (dest == Dest::FontTable && !parentSame)
        finishFontName();
    if (dest == Dest::Pict && !parentSame) {
        // A picture is inserted only when its group sits directly in text; in any other
        // destination its data is dropped.
        const bool inText = m_stack.size() > 1 && m_stack[m_stack.size() - 2].dest == Dest::Text;
        // m_pict is reset so the next \pict starts clean.
        PictInfo pict = std::move(m_pict);
        m_pict = PictInfo();
        if (inText)
            finishPicture(pict);
    }
    if (dest == Dest::ListTable && !parentSame)
        commitList();
    // \pn properties are set inside the \pn group, so they are copied up to reach the paragraph; a
    // \pntxta or \pntxtb group copies into its \pn group first.
    if ((dest == Dest::Pn || dest == Dest::PnTxtA || dest == Dest::PnTxtB) && m_stack.size() > 1)
        m_stack[m_stack.size() - 2].para.pn = top().para.pn;

    if (m_stack.size() == 1)
        m_outer = m_stack.back(); // the document's last state ends the last paragraph
    m_stack.pop_back();
}

// Stores the definition under its \listid; called at \list, at \listid and at the table's end, so
// the last copy wins and levels read after \listid are kept.
void Reader::commitList()
{
    if (m_inListDef && m_haveListId)
        m_listDefs[m_curListId] = m_curList;
}

void Reader::readToken(const Token &token)
{
    switch (token.kind) {
    case Token::GroupStart:
        pushGroup();
        return;
    case Token::BinaryData:
        // The bytes count as one character that \uN skips.
        if (m_ucSkip > 0)
            --m_ucSkip;
        else if (top().dest == Dest::Pict)
            m_pict.data.append(token.text.data(), qsizetype(token.text.size()));
        return;
    case Token::Text: {
        // Each byte counts as one skipped character; with one character to skip, text "?abc" drops
        // '?' and passes "abc".
        const size_t skipped = std::min(size_t(m_ucSkip), token.text.size());
        m_ucSkip -= int(skipped);
        if (skipped < token.text.size())
            textBytes(token.text.data() + skipped, qsizetype(token.text.size() - skipped));
        return;
    }
    default:
        break;
    }
    // Any other token (control word, symbol, hex byte) counts as one skipped character.
    if (m_ucSkip > 0) {
        --m_ucSkip;
        return;
    }
    switch (token.kind) {
    case Token::ControlWord:
        handleWord(token.text, token.hasParameter, token.parameter);
        return;
    case Token::ControlSymbol:
        handleSymbol(token.symbol);
        return;
    case Token::HexByte:
        // A negative parameter is ignored.
        if (token.parameter >= 0) {
            // The byte goes through textBytes, so it is decoded with the code page like literal
            // bytes.
            const char byte = char(token.parameter);
            textBytes(&byte, 1);
        }
        return;
    case Token::ControlByte:
        if (token.symbol == '\t')
            textChar(u'\t');
        return; // other control characters are dropped
    default:
        return;
    }
}

void Reader::handleSymbol(char c)
{
    if (m_stack.empty())
        return;
    // Only \* lasts until the next token; any other symbol cancels a pending star.
    if (c != '*')
        m_starPending = false;
    switch (c) {
    case '*':
        m_starPending = true;
        return;
    // Escaped braces and backslash are literal bytes for the current destination.
    case '\\':
    case '{':
    case '}':
        textBytes(&c, 1);
        return;
    case '~':
        textChar(0x00A0);
        return;
    case '-':
        textChar(0x00AD);
        return;
    case '_':
        textChar(0x2011);
        return;
    // A backslash before a line break acts as \par.
    case '\n':
    case '\r':
        handleWord("par", false, 0);
        return;
    case '\t':
        textChar(u'\t');
        return;
    default:
        return; // \| \: and unknown symbols
    }
}

// An explicit \cpg wins over \fcharset, which wins over the document's ANSI code page; a font of
// -1 uses \deff, and an unknown font falls back to the ANSI code page.
int Reader::codePageFor(int font) const
{
    if (font < 0)
        font = m_deff;
    const auto it = m_fonts.find(font);
    if (it != m_fonts.end()) {
        if (it->second.cpg > 0)
            return it->second.cpg;
        const int cp = codePageForCharset(it->second.charset);
        if (cp > 0)
            return cp;
    }
    return m_ansiCp;
}

void Reader::textBytes(const char *s, qsizetype n)
{
    Group &g = top();
    switch (g.dest) {
    case Dest::Text:
        appendBytes(s, n);
        return;
    case Dest::FontTable:
        for (qsizetype i = 0; i < n; ++i) {
            // ';' ends a font name; bytes beyond 1024 are dropped.
            if (s[i] == ';')
                finishFontName();
            else if (m_fontNameBytes.size() < 1024)
                m_fontNameBytes.append(s[i]);
        }
        return;
    case Dest::ColorTable:
        for (qsizetype i = 0; i < n; ++i) {
            // Only ';' matters; each one appends an entry, and an entry with no channel words
            // becomes an invalid colour that sets nothing.
            if (s[i] != ';')
                continue;
            m_colors.push_back(m_colorSet ? QColor(m_red, m_green, m_blue) : QColor());
            m_red = m_green = m_blue = 0;
            m_colorSet = false;
        }
        return;
    case Dest::Pict:
        for (qsizetype i = 0; i < n; ++i) {
            // Non-hex bytes such as spaces and line breaks are skipped; two digits make one byte,
            // high digit first, so "4f" gives 0x4f.
            const int v = hexValue(s[i]);
            if (v < 0)
                continue;
            if (m_pict.nibble < 0) {
                m_pict.nibble = v;
            } else {
                m_pict.data.append(char(m_pict.nibble * 16 + v));
                m_pict.nibble = -1;
            }
        }
        return;
    case Dest::FldInst: {
        // Field instructions are decoded with the ANSI code page only, whatever the font, and
        // capped at 4096 characters.
        const auto &table = singleByteTable(m_ansiCp);
        for (qsizetype i = 0; i < n && m_fieldInst.size() < 4096; ++i)
            m_fieldInst.append(QChar(table[static_cast<unsigned char>(s[i])]));
        return;
    }
    case Dest::PnTxtA:
    case Dest::PnTxtB: {
        // \pntxta fills the text after the number, \pntxtb the text before; control characters are
        // dropped and each text is capped at 32.
        QString &t = g.dest == Dest::PnTxtA ? g.para.pn.after : g.para.pn.before;
        const auto &table = singleByteTable(m_ansiCp);
        for (qsizetype i = 0; i < n && t.size() < 32; ++i)
            if (static_cast<unsigned char>(s[i]) >= 0x20)
                t.append(QChar(table[static_cast<unsigned char>(s[i])]));
        return;
    }
    case Dest::LevelText:
        if (m_inListDef && !m_curList.levels.empty()) {
            QString &t = m_curList.levels.back().text;
            // Level text keeps raw byte values, one QChar per byte, because listFor reads its
            // length byte and number placeholders by value.
            for (qsizetype i = 0; i < n && t.size() < 128; ++i)
                t.append(QChar(static_cast<unsigned char>(s[i])));
        }
        return;
    default:
        return;
    }
}

void Reader::textChar(char16_t c)
{
    Group &g = top();
    switch (g.dest) {
    case Dest::Text:
        appendUnicode(c);
        return;
    case Dest::FontTable:
        if (m_curFont >= 0 && m_fontName.size() < 1024) {
            // What came before is decoded with the font's code page first.
            m_decoder.decode(codePageFor(m_curFont), m_fontNameBytes.constData(), m_fontNameBytes.size(), m_fontName);
            m_fontNameBytes.clear();
            m_fontName.append(QChar(c));
        }
        return;
    case Dest::FldInst:
        if (m_fieldInst.size() < 4096)
            m_fieldInst.append(QChar(c));
        return;
    case Dest::PnTxtA:
        if (g.para.pn.after.size() < 32 && c >= 0x20)
            g.para.pn.after.append(QChar(c));
        return;
    case Dest::PnTxtB:
        if (g.para.pn.before.size() < 32 && c >= 0x20)
            g.para.pn.before.append(QChar(c));
        return;
    case Dest::LevelText:
        if (m_inListDef && !m_curList.levels.empty() && m_curList.levels.back().text.size() < 128)
            m_curList.levels.back().text.append(QChar(c));
        return;
    default:
        return;
    }
}

void Reader::finishFontName()
{
    // Without a \f number there is no entry to name; the collected text is dropped.
    if (m_curFont < 0) {
        m_fontNameBytes.clear();
        m_fontName.clear();
        return;
    }
    QString name = m_fontName;
    // Bytes still pending are decoded after the characters textChar already added.
    m_decoder.decode(codePageFor(m_curFont), m_fontNameBytes.constData(), m_fontNameBytes.size(), name);
    name = name.trimmed();
    FontDef &f = m_fonts[m_curFont];
    // The first non-empty name for a font number wins; a later entry with the same number does not
    // rename it.
    if (!name.isEmpty() && f.name.isEmpty())
        f.name = name;
    m_fontNameBytes.clear();
    m_fontName.clear();
    m_curFont = -1;
}

void Reader::appendBytes(const char *s, qsizetype n)
{
    const CharProps &props = top().chr;
    const int cp = codePageFor(props.font);
    // At a paragraph start or after \cell, earlier bytes go out first so the new block or tabs
    // follow them.
    if (m_needBlock || m_cellTabs > 0) {
        flushBytes();
        beforeContent();
    }
    // A batch is decoded with one code page and inserted with one format, so a change of either
    // ends it.
    if (!m_bytes.isEmpty() && (cp != m_bytesCp || props != m_bytesProps))
        flushBytes();
    if (m_bytes.isEmpty()) {
        m_bytesCp = cp;
        m_bytesProps = props;
    }
    m_bytes.append(s, n);
}

void Reader::flushBytes()
{
    if (m_bytes.isEmpty())
        return;
    // Decoding appends to m_run, so a run in other props is inserted before.
    if (m_bytesProps != m_runProps && !m_run.isEmpty())
        flushRun();
    m_runProps = m_bytesProps;
    m_decoder.decode(m_bytesCp, m_bytes.constData(), m_bytes.size(), m_run);
    m_bytes.clear();
}

void Reader::appendUnicode(char16_t c)
{
    // Pending bytes go first so the text stays in order.
    flushBytes();
    beforeContent();
    const CharProps &props = top().chr;
    if (props != m_runProps && !m_run.isEmpty())
        flushRun();
    m_runProps = props;
    m_run.append(QChar(c));
}

void Reader::beforeContent()
{
    ensureBlock();
    if (m_cellTabs > 0) {
        // At most 64 tabs come from consecutive cells.
        const int tabs = std::min(m_cellTabs, 64);
        m_cellTabs = 0;
        const CharProps &props = top().chr;
        if (props != m_runProps && !m_run.isEmpty())
            flushRun();
        m_runProps = props;
        m_run.append(QString(tabs, QChar(u'\t')));
    }
}

void Reader::ensureBlock()
{
    if (!m_needBlock)
        return;
    m_needBlock = false;
    // The new block takes the current character format as its block character format.
    m_cursor.insertBlock(QTextBlockFormat(), charFormat(top().chr));
}

QTextCharFormat Reader::charFormat(const CharProps &p)
{
    // Consecutive runs often share props, so the last format built is reused.
    if (m_formatValid && p == m_formatProps)
        return m_format;
    QTextCharFormat f;
    // Font -1 falls back to \deff.
    const int font = p.font >= 0 ? p.font : m_deff;
    const auto it = m_fonts.find(font);
    if (it != m_fonts.end() && !it->second.name.isEmpty()) {
        // Both properties, for code that still asks for the single family.
        f.setFontFamilies(QStringList{it->second.name});
        f.setProperty(QTextFormat::FontFamily, it->second.name);
    }
    // Example: \fs24 gives 12 points.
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
    // Colour index 0 applies too, while a highlight needs an index above 0; invalid entries set
    // nothing.
    if (p.color >= 0 && size_t(p.color) < m_colors.size() && m_colors[size_t(p.color)].isValid())
        f.setForeground(m_colors[size_t(p.color)]);
    if (p.highlight > 0 && size_t(p.highlight) < m_colors.size() && m_colors[size_t(p.highlight)].isValid())
        f.setBackground(m_colors[size_t(p.highlight)]);
    if (p.vpos > 0)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (p.vpos < 0)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    // An index out of range gives no link.
    if (p.href >= 0 && size_t(p.href) < m_hrefs.size()) {
        f.setAnchor(true);
        f.setAnchorHref(m_hrefs[size_t(p.href)]);
    }
    m_formatProps = p;
    m_format = f;
    m_formatValid = true;
    return f;
}

void Reader::flushRun()
{
    if (m_run.isEmpty())
        return;
    // After sanitizeText the run can be empty, and then nothing is inserted.
    sanitizeText(m_run, false);
    if (m_run.isEmpty())
        return;
    m_cursor.insertText(m_run, charFormat(m_runProps));
    m_run.clear();
}

void Reader::endParagraph()
{
    // \par inside tables and other destinations is ignored.
    if (top().dest != Dest::Text)
        return;
    m_cellTabs = 0;
    // The block exists first so an empty paragraph still gets one, the text goes into it, and the
    // block format is set while the cursor is in it; m_needBlock defers the next block until
    // content arrives.
    ensureBlock();
    flushBytes();
    flushRun();
    applyBlockFormat();
    m_needBlock = true;
}

QTextList *Reader::listFor(const ParaProps &para, bool *created)
{
    // \ls paragraphs: one QTextList per (override, level), described through \ls, then \listid,
    // then the list definition; without a definition or that level the list stays a disc bullet
    // list.
    if (para.ls > 0) {
        const int ilvl = std::clamp(para.ilvl, 0, 8);
        // An \ls paragraph interrupts a \pn bullet list.
        m_lastBlockInOldList = false;
        auto key = std::make_pair(para.ls, ilvl);
        auto it = m_lists.find(key);
        if (it != m_lists.end())
            return it->second;
        QTextListFormat lf;
        lf.setIndent(ilvl + 1);
        lf.setStyle(QTextListFormat::ListDisc);
        const auto ov = m_overrides.find(para.ls);
        const auto def = m_listDefs.find(ov != m_overrides.end() ? ov->second : -1);
        if (def != m_listDefs.end() && size_t(ilvl) < def->second.levels.size()) {
            const LevelDef &level = def->second.levels[size_t(ilvl)];
            QString text = level.text;
            if (!text.isEmpty())
                text.remove(0, 1); // the length byte
            if (text.endsWith(u';'))
                text.chop(1);
            // Formats 23 and 255 are taken as bullets: the style follows the first level text
            // character, 0x2022 if there is none.
            if (level.nfc == 23 || level.nfc == 255) {
                lf.setStyle(bulletStyleFor(text.isEmpty() ? QChar(0x2022) : text.at(0)));
            } else {
                lf.setStyle(styleForNfc(level.nfc));
                setListStart(lf, std::clamp(level.start, 0, 32767));
                // Characters below 9 are taken as number placeholders; text before the first is
                // the prefix and after the last the suffix, so "(\x00)" gives "(" and ")".
                qsizetype first = -1, last = -1;
                for (qsizetype i = 0; i < text.size(); ++i) {
                    if (text.at(i).unicode() < 9) {
                        if (first < 0)
                            first = i;
                        last = i;
                    }
                }
                if (first >= 0) {
                    lf.setNumberPrefix(text.left(first));
                    lf.setNumberSuffix(text.mid(last + 1));
                }
            }
        }
        // createList puts the cursor's block in the new list, so *created tells applyBlockFormat
        // not to add it again.
        QTextList *list = m_cursor.createList(lf);
        *created = true;
        m_lists[key] = list;
        return list;
    }
    const PnProps &pn = para.pn;
    // PnCont and PnNone paragraphs are in no list and end any bullet run.
    if (pn.kind != PnBullet && pn.kind != PnNumber) {
        m_lastBlockInOldList = false;
        return nullptr;
    }
    // Numbers go on across plain paragraphs, as in Word: a numbered
    // paragraph like the last numbered one continues its list.
    if (m_oldList && m_oldListProps == pn && (m_lastBlockInOldList || pn.kind == PnNumber)) {
        m_lastBlockInOldList = true;
        return m_oldList;
    }
    // A new list is made when the props differ, no \pn list exists yet, or a bullet follows a
    // paragraph outside the list.
    QTextListFormat lf;
    lf.setIndent(listIndent(para));
    if (pn.kind == PnBullet) {
        // The bullet kind follows the first \pntxtb character, 0x2022 when there is none.
        lf.setStyle(bulletStyleFor(pn.before.isEmpty() ? QChar(0x2022) : pn.before.at(0)));
    } else {
        lf.setStyle(QTextListFormat::Style(pn.style));
        lf.setNumberPrefix(pn.before);
        lf.setNumberSuffix(pn.after);
        setListStart(lf, pn.start);
    }
    m_oldList = m_cursor.createList(lf);
    *created = true;
    m_oldListProps = pn;
    m_lastBlockInOldList = true;
    return m_oldList;
}

void Reader::applyBlockFormat()
{
    // The group current at \par, so the properties in effect when the paragraph ends.
    const ParaProps &p = top().para;
    QTextBlockFormat bf;
    switch (p.align) {
    case 1: bf.setAlignment(Qt::AlignHCenter); break;
    case 2: bf.setAlignment(Qt::AlignRight); break;
    case 3: bf.setAlignment(Qt::AlignJustify); break;
    default: break;
    }
    const int indent = listIndent(p);
    double left = p.li / kTwipsPerPixel;
    double first = p.fi / kTwipsPerPixel;
    if (indent > 0) {
        // A list item's label hangs in the list's own indent (720 twips a level).
        left = std::max(0.0, (p.li - 720.0 * indent) / kTwipsPerPixel);
        // Example: level 2 with \li1800 \fi-360 gives a left margin of 360 twips and a first-line
        // indent of 0, each divided by kTwipsPerPixel.
        first = std::max(0.0, (p.fi + 360.0) / kTwipsPerPixel);
    }
    // Zero values are not set, so the format carries no such property.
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
        // \slmult reads \sl as a multiple of 240, so 360 gives 150% and exactly 100% sets nothing.
        if (p.slmult) {
            const double percent = std::abs(p.sl) * 100.0 / 240.0;
            if (std::abs(percent - 100.0) > 0.01)
                bf.setLineHeight(std::clamp(percent, 10.0, 1000.0), QTextBlockFormat::ProportionalHeight);
        } else if (p.sl > 0) {
            // A positive \sl is a minimum height, a negative one a fixed height of its absolute
            // value.
            bf.setLineHeight(p.sl / kTwipsPerPixel, QTextBlockFormat::MinimumHeight);
        } else {
            bf.setLineHeight(-double(p.sl) / kTwipsPerPixel, QTextBlockFormat::FixedHeight);
        }
    }
    // \pagebb or a preceding \page; the \page flag is spent on this paragraph either way.
    if (p.pagebb || m_breakBeforeNext)
        bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    m_breakBeforeNext = false;
    m_cursor.setBlockFormat(bf);
    if (indent > 0) {
        // A new list takes the block in when it is made; an existing one is added to.
        bool created = false;
        QTextList *list = listFor(p, &created);
        if (list && !created)
            list->add(m_cursor.block());
    } else {
        // A paragraph outside lists stops a \pn bullet list from continuing.
        m_lastBlockInOldList = false;
    }
}

int Reader::listIndent(const ParaProps &para)
{
    // \ls wins over \pn; the result is 1..9, or 0 for no list.
    if (para.ls > 0)
        return std::clamp(para.ilvl, 0, 8) + 1;
    if (para.pn.kind == PnBullet || para.pn.kind == PnNumber)
        return std::clamp(para.pn.level, 1, 9);
    return 0;
}

QString Reader::placeholderImage()
{
    // Made once per Reader; every undecoded picture shares this resource.
    if (!m_placeholder.isEmpty())
        return m_placeholder;
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(QColor(0xe0, 0xe0, 0xe0));
    for (int x = 0; x < 64; ++x) {
        img.setPixel(x, 0, 0xff808080);
        img.setPixel(x, 47, 0xff808080);
        img.setPixel(x, x * 47 / 63, 0xff808080);
        img.setPixel(x, 47 - x * 47 / 63, 0xff808080);
    }
    for (int y = 0; y < 48; ++y) {
        img.setPixel(0, y, 0xff808080);
        img.setPixel(63, y, 0xff808080);
    }
    m_placeholder = newImageName(m_doc);
    m_doc->addResource(QTextDocument::ImageResource, QUrl(m_placeholder), img);
    return m_placeholder;
}

void Reader::finishPicture(const PictInfo &pict)
{
    QImage image;
    const bool dib = pict.kind == PictInfo::Dib;
    // Only these three kinds are decoded; other kinds keep their bytes and show the placeholder.
    if ((pict.kind == PictInfo::Png || pict.kind == PictInfo::Jpeg || dib) && !pict.data.isEmpty()) {
        QBuffer buffer;
        buffer.setData(dib ? bmpFileFromDib(pict.data) : pict.data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, pict.kind == PictInfo::Png ? "png" : pict.kind == PictInfo::Jpeg ? "jpeg" : "bmp");
        const QSize size = reader.size();
        // Estimated at four bytes a pixel before read(); 1000 × 1000 counts as 4,000,000 bytes.
        const qint64 bytes = qint64(std::max(0, size.width())) * std::max(0, size.height()) * 4;
        if (size.isValid() && bytes > 0 && m_imageBytes + bytes <= kImageBudget) {
            image = reader.read();
            if (!image.isNull())
                m_imageBytes += qint64(image.sizeInBytes());
        }
    }

    // Percentages clamped to 1..10000; a missing or zero scale can never make the size zero.
    const double sx = std::clamp(pict.scalex, 1, 10000) / 100.0;
    const double sy = std::clamp(pict.scaley, 1, 10000) / 100.0;
    double w = 0, h = 0;
    // Goal sizes are in twips; next come the decoded pixels, then \picw/\pich.
    if (pict.goalw > 0 && pict.goalh > 0) {
        w = pict.goalw / kTwipsPerPixel;
        h = pict.goalh / kTwipsPerPixel;
    } else if (!image.isNull()) {
        w = image.width();
        h = image.height();
    } else if (pict.picw > 0 && pict.pich > 0 && (dib || pict.words.contains("\\wbitmap"))) {
        // Bitmap extents are in pixels.
        w = pict.picw;
        h = pict.pich;
    } else if (pict.picw > 0 && pict.pich > 0) {
        // Metafile extents are in hundredths of a millimetre.
        w = pict.picw * 96.0 / 2540.0;
        h = pict.pich * 96.0 / 2540.0;
    }
    // Example: a 200-pixel-wide image with \picscalex50 becomes 100 wide.
    w *= sx;
    h *= sy;
    // No usable size: the decoded size, or 64 × 48 for the placeholder.
    if (w <= 0 || h <= 0) {
        w = image.isNull() ? 64 : image.width();
        h = image.isNull() ? 48 : image.height();
    }
    // Each side ends between 1 and 20000 pixels.
    w = std::clamp(w, 1.0, 20000.0);
    h = std::clamp(h, 1.0, 20000.0);

    QString name;
    if (image.isNull()) {
        name = placeholderImage();
    } else {
        name = newImageName(m_doc);
        m_doc->addResource(QTextDocument::ImageResource, QUrl(name), image);
    }
    // Text before the picture is inserted first, and a pending paragraph or cell tabs are opened,
    // so the image lands in order.
    flushBytes();
    beforeContent();
    flushRun();
    QTextImageFormat f;
    // The image takes the character formatting in effect, including a link from an enclosing field
    // result.
    f.merge(charFormat(top().chr));
    f.setName(name);
    // Original bytes and words ride along so the picture can be written back.
    if (!pict.data.isEmpty() && pict.kind != PictInfo::None) {
        f.setProperty(PictureData, pict.data);
        f.setProperty(PictureKind, pict.words);
    }
    // A picture shown at its natural size keeps no explicit size.
    if (image.isNull() || std::abs(w - image.width()) >= 0.5 || std::abs(h - image.height()) >= 0.5) {
        f.setWidth(w);
        f.setHeight(h);
    }
    // Inserted directly at the cursor, outside the run batching.
    m_cursor.insertImage(f);
}

namespace {
// Names for the bits of m_dropped, in bit order.
const char *const kDroppedNames[] = {"headers", "footers", "footnotes", "comments", "floating pictures"};
}

void Reader::noteDropped(std::string_view word)
{
    int part = -1;
    // A prefix match, so any word starting with "header" or "footer" counts; "headerl" sets bit 0.
    if (word.substr(0, 6) == "header")
        part = 0;
    else if (word.substr(0, 6) == "footer")
        part = 1;
    else if (word == "footnote")
        part = 2;
    else if (word == "annotation" || word == "atnid" || word == "atnauthor")
        part = 3;
    else if (word == "shpinst")
        part = 4;
    if (part >= 0)
        m_dropped |= 1u << part;
}

QStringList Reader::droppedParts() const
{
    // One name per set bit, in kDroppedNames order.
    QStringList parts;
    for (int i = 0; i < 5; ++i)
        if (m_dropped & (1u << i))
            parts << QLatin1String(kDroppedNames[i]);
    return parts;
}

void Reader::finishFieldInstruction()
{
    // HYPERLINK "address" (or \l "bookmark"); the field result keeps its text.
    const QString inst = m_fieldInst.trimmed();
    // Called at \fldrslt, so the collected instruction is used once and cleared for the next
    // field.
    m_fieldInst.clear();
    if (!inst.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive))
        return;
    // The quoted form: the target is the text between the first two quotes.
    const qsizetype q1 = inst.indexOf(u'"');
    const qsizetype q2 = q1 >= 0 ? inst.indexOf(u'"', q1 + 1) : -1;
    QString target;
    if (q1 >= 0 && q2 > q1) {
        target = inst.mid(q1 + 1, q2 - q1 - 1);
        // \l before the quote makes an in-document target: HYPERLINK \l "intro" gives "#intro".
        if (inst.left(q1).contains(QLatin1String("\\l")))
            target.prepend(u'#');
    } else {
        // Without quotes the second space-separated word is the target.
        const QStringList parts = inst.split(u' ', Qt::SkipEmptyParts);
        if (parts.size() >= 2)
            target = parts.at(1);
    }
    if (target.isEmpty())
        return;
    m_hrefs.push_back(target);
    // Set on the \fldrslt group, so the link covers the result text and ends when that group
    // closes.
    top().chr.href = int(m_hrefs.size() - 1);
}

void Reader::handleWord(std::string_view word, bool hasParam, int param)
{
    using enum ControlWord;
    const ControlWord kw = lookUpControlWord(word).word;
    Group &g = top();

    // Parts named by skip-destination words and \shpinst are recorded unless already inside a
    // skipped group.
    if ((kw == SkipDestination || word == "shpinst") && g.dest != Dest::Skip)
        noteDropped(word);

    // After \* only these words are read; any other word skips the whole group.
    if (m_starPending) {
        m_starPending = false;
        switch (kw) {
        case Numbering:
        case ListTable:
        case ListOverrideTable:
        case ShapePicture:
        case FieldInstruction:
        case UnicodeTwin:
        case NumberingTextAfter:
        case NumberingTextBefore:
        case LevelText:
            break;
        default:
            g.dest = Dest::Skip;
            return;
        }
    }

    const Dest dest = g.dest;
    // Inside a skipped group every word is ignored until the group closes.
    if (dest == Dest::Skip) {
        return;
    }
    if (dest == Dest::Upr) {
        if (kw == UnicodeTwin) {
            // The Unicode twin: read it as the group around \upr reads text.
            Dest outer = Dest::Skip;
            for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
                if (it->dest != Dest::Upr) {
                    outer = it->dest;
                    break;
                }
            }
            g.dest = outer;
        }
        return;
    }

    // Flag words without a number mean on: \b is 1, \b0 is 0.
    const int p = hasParam ? param : 1;

    // Keywords that mean the same in every destination.
    switch (kw) {
    case UnicodeSkip:
        g.uc = std::clamp(hasParam ? param : 1, 0, 16);
        return;
    case Unicode: {
        // The parameter is a signed 16-bit value, so -4 becomes 65532.
        const int v = param < 0 ? param + 65536 : param;
        textChar(char16_t(std::clamp(v, 0, 0xFFFF)));
        m_ucSkip = g.uc;
        return;
    }
    case SkipDestination:
        g.dest = Dest::Skip;
        return;
    case UnicodePair:
        g.dest = Dest::Upr;
        return;
    default:
        break;
    }

    switch (dest) {
    case Dest::FontTable:
        switch (kw) {
        case Font:
            // A new \f ends the previous font's name; a negative number is taken as 0.
            finishFontName();
            m_curFont = std::max(0, param);
            m_fonts.try_emplace(m_curFont);
            return;
        case FontCharset:
            if (m_curFont >= 0)
                m_fonts[m_curFont].charset = param;
            return;
        case FontCodePage:
            if (m_curFont >= 0)
                m_fonts[m_curFont].cpg = std::max(0, param);
            return;
        default:
            // Words for which opensTextDestination holds skip their group, so their text stays out
            // of the font names.
            if (opensTextDestination(kw))
                g.dest = Dest::Skip;
            return;
        }
    case Dest::ColorTable:
        switch (kw) {
        // Each channel is clamped to 0..255 and marks the entry as set.
        case Red: m_red = std::clamp(param, 0, 255); m_colorSet = true; return;
        case Green: m_green = std::clamp(param, 0, 255); m_colorSet = true; return;
        case Blue: m_blue = std::clamp(param, 0, 255); m_colorSet = true; return;
        default: return;
        }
    case Dest::Pict:
        switch (kw) {
        case PngBlip:
        case JpegBlip:
        case DeviceIndependentBitmap:
        case OtherBlip:
        case PictureWidth:
        case PictureHeight:
        case Unknown:
            // What the bytes are (kind, extent, bits per pixel, cropping):
            // kept to write the picture back as it came.
            if (m_pict.words.size() < 1024) {
                // Each word is kept with its backslash and number, up to 1024 bytes; goal sizes
                // and scales are not among them.
                m_pict.words.append('\\').append(word.data(), qsizetype(word.size()));
                if (hasParam)
                    m_pict.words.append(QByteArray::number(param));
            }
            break;
        default:
            break;
        }
        switch (kw) {
        case PngBlip: m_pict.kind = PictInfo::Png; return;
        case JpegBlip: m_pict.kind = PictInfo::Jpeg; return;
        case DeviceIndependentBitmap: m_pict.kind = PictInfo::Dib; return;
        case OtherBlip: m_pict.kind = PictInfo::Other; return;
        // In pixels for bitmaps and hundredths of a millimetre otherwise, as finishPicture reads
        // them.
        case PictureWidth: m_pict.picw = param; return;
        case PictureHeight: m_pict.pich = param; return;
        case PictureGoalWidth: m_pict.goalw = param; return;
        case PictureGoalHeight: m_pict.goalh = param; return;
        case PictureScaleX: m_pict.scalex = param; return;
        case PictureScaleY: m_pict.scaley = param; return;
        default:
            if (opensTextDestination(kw))
                g.dest = Dest::Skip;
            return;
        }
    case Dest::Pn:
    case Dest::PnTxtA:
    case Dest::PnTxtB: {
        PnProps &pn = g.para.pn;
        switch (kw) {
        // Bullets and plain numbers are level 1; NumberingLevel sets a numbered level of 1..9.
        case NumberingBullet: pn.kind = PnBullet; pn.level = 1; return;
        case NumberingBody: pn.kind = PnNumber; pn.level = 1; return;
        case NumberingContinue: pn.kind = PnCont; return;
        case NumberingLevel: pn.kind = PnNumber; pn.level = std::clamp(param, 1, 9); return;
        case NumberingDecimal: pn.style = QTextListFormat::ListDecimal; return;
        case NumberingUpperRoman: pn.style = QTextListFormat::ListUpperRoman; return;
        case NumberingLowerRoman: pn.style = QTextListFormat::ListLowerRoman; return;
        case NumberingUpperLetter: pn.style = QTextListFormat::ListUpperAlpha; return;
        case NumberingLowerLetter: pn.style = QTextListFormat::ListLowerAlpha; return;
        case NumberingStart: pn.start = std::clamp(param, 0, 32767); return;
        // The text groups redirect text into pn.after or pn.before, starting empty.
        case NumberingTextAfter: g.dest = Dest::PnTxtA; pn.after.clear(); return;
        case NumberingTextBefore: g.dest = Dest::PnTxtB; pn.before.clear(); return;
        default:
            if (opensTextDestination(kw))
                g.dest = Dest::Skip;
            return;
        }
    }
    case Dest::ListTable:
        switch (kw) {
        // A new \list stores the previous definition and starts empty; its id is unknown until
        // \listid.
        case List:
            commitList();
            m_curList = ListDef();
            m_curListId = 0;
            m_haveListId = false;
            m_inListDef = true;
            return;
        case ListLevel:
            // At most 9 levels; any further \listlevel group is skipped whole.
            if (m_inListDef && m_curList.levels.size() < 9)
                m_curList.levels.emplace_back();
            else
                g.dest = Dest::Skip;
            return;
        case LevelNumberFormat:
            if (m_inListDef && !m_curList.levels.empty())
                m_curList.levels.back().nfc = param;
            return;
        case LevelStartAt:
            if (m_inListDef && !m_curList.levels.empty())
                m_curList.levels.back().start = param;
            return;
        case LevelText:
            if (m_inListDef && !m_curList.levels.empty()) {
                m_curList.levels.back().text.clear();
                g.dest = Dest::LevelText;
            } else {
                g.dest = Dest::Skip;
            }
            return;
        // Committed at once, so the definition exists even if the table ends early; later changes
        // go in with the next commit.
        case ListId:
            if (m_inListDef) {
                m_curListId = param;
                m_haveListId = true;
                commitList();
            }
            return;
        default:
            if (opensTextDestination(kw))
                g.dest = Dest::Skip;
            return;
        }
    // Level text takes characters only; control words in it are ignored.
    case Dest::LevelText:
        return;
    case Dest::ListOverrideTable:
        switch (kw) {
        case ListOverride:
            m_inOverride = true;
            m_curOverrideLs = 0;
            m_curOverrideId = 0;
            return;
        case ListId:
            if (m_inOverride)
                m_curOverrideId = param;
            return;
        // The mapping is made when \ls arrives, using the \listid read before it in this override;
        // an \ls before any \listid maps to 0.
        case ListOverrideIndex:
            if (m_inOverride) {
                m_curOverrideLs = param;
                m_overrides[param] = m_curOverrideId;
            }
            return;
        case List:
        case ListLevel:
        case LevelNumberFormat:
        case LevelStartAt:
            // AbiWord repeats the level's words in the override itself; they
            // are no destinations, and skipping the group for them lost its \ls.
            return;
        default:
            if (opensTextDestination(kw))
                g.dest = Dest::Skip;
            return;
        }
    case Dest::FldInst:
        // Only words that open a text destination matter, and they skip their group; the
        // instruction text itself comes through textBytes and textChar.
        if (opensTextDestination(kw))
            g.dest = Dest::Skip;
        return;
    case Dest::Text:
        break;
    // Other destinations ignore words.
    default:
        return;
    }

    // The text destination.
    CharProps &c = g.chr;
    ParaProps &para = g.para;
    switch (kw) {
    // These set the code page for text whose font gives none.
    case Ansi: m_ansiCp = 1252; return;
    case Mac: m_ansiCp = 10000; return;
    case Pc: m_ansiCp = 437; return;
    case Pca: m_ansiCp = 850; return;
    case AnsiCodePage:
        if (hasParam && param > 0)
            m_ansiCp = param;
        return;
    case DefaultFont: m_deff = param; return;
    // Only the name state is reset; fonts from an earlier table are kept.
    case FontTable: g.dest = Dest::FontTable; m_curFont = -1; m_fontNameBytes.clear(); return;
    case ColorTable:
        g.dest = Dest::ColorTable;
        // A new colour table replaces the previous colours.
        m_colors.clear();
        m_colorSet = false;
        m_red = m_green = m_blue = 0;
        return;
    case Font: c.font = param; return;
    // \plain returns to defaults, font -1 (the default font) and no link included.
    case Plain: c = CharProps{}; return;
    case Bold: c.bold = p != 0; return;
    case Italic: c.italic = p != 0; return;
    case Underline: c.underline = p != 0; return;
    case UnderlineNone: c.underline = false; return;
    case Strike: c.strike = p != 0; return;
    // \fs without a number is 24 half points; values are clamped to 0..3276.
    case FontSize: c.halfPoints = std::clamp(hasParam ? param : 24, 0, 3276); return;
    case ForegroundColor: c.color = std::max(0, param); return;
    case Highlight:
    case Background:
    // All three set the background colour index.
    case CharacterShading: c.highlight = std::max(0, param); return;
    case Superscript: c.vpos = 1; return;
    case Subscript: c.vpos = -1; return;
    case NoSuperSub: c.vpos = 0; return;
    case Up: c.vpos = p != 0 ? 1 : 0; return;
    case Down: c.vpos = p != 0 ? -1 : 0; return;

    case ParagraphDefaults: {
        // \pard clears \pn and \ls too, so the paragraph leaves any list unless they are set
        // again.
        para = ParaProps{};
        return;
    }
    case Paragraph: endParagraph(); return;
    case Section: endParagraph(); return;
    case Page:
        endParagraph();
        // The break is placed before the paragraph that follows.
        m_breakBeforeNext = true;
        return;
    // A line break within the paragraph, as U+2028.
    case Line: textChar(0x2028); return;
    case Tab: textChar(u'\t'); return;
    // Cells become tab-separated text in one paragraph; \row ends that paragraph.
    case Cell:
        flushBytes();
        ensureBlock();
        ++m_cellTabs;
        return;
    case Row: endParagraph(); return;
    case InTable: return;
    case AlignLeft: para.align = 0; return;
    case AlignCenter: para.align = 1; return;
    case AlignRight: para.align = 2; return;
    case AlignJustify: para.align = 3; return;
    // Indents are clamped to ±31680 twips, spacing to 0..31680.
    case FirstIndent: para.fi = std::clamp(param, -31680, 31680); return;
    case LeftIndent: para.li = std::clamp(param, -31680, 31680); return;
    case RightIndent: para.ri = std::clamp(param, -31680, 31680); return;
    case SpaceBefore: para.sb = std::clamp(param, 0, 31680); return;
    case SpaceAfter: para.sa = std::clamp(param, 0, 31680); return;
    // \sl without a number is 0, which applyBlockFormat treats as unset.
    case LineSpacing: para.sl = std::clamp(hasParam ? param : 0, -31680, 31680); return;
    case LineSpacingMultiple: para.slmult = p != 0; return;
    case PageBreakBefore: para.pagebb = p != 0; return;
    case ListOverrideIndex: para.ls = std::max(0, param); return;
    case ListLevelIndex: para.ilvl = std::clamp(param, 0, 8); return;

    case UnicodeTwin: return;

    case EmDash: textChar(0x2014); return;
    case EnDash: textChar(0x2013); return;
    case Bullet: textChar(0x2022); return;
    case LeftQuote: textChar(0x2018); return;
    case RightQuote: textChar(0x2019); return;
    case LeftDoubleQuote: textChar(0x201C); return;
    case RightDoubleQuote: textChar(0x201D); return;
    case EmSpace: textChar(0x2003); return;
    case EnSpace: textChar(0x2002); return;
    case QuarterEmSpace: textChar(0x2005); return;
    case ZeroWidthJoiner: textChar(0x200D); return;
    case ZeroWidthNonJoiner: textChar(0x200C); return;
    case LeftToRightMark: textChar(0x200E); return;
    case RightToLeftMark: textChar(0x200F); return;

    case Picture:
        g.dest = Dest::Pict;
        m_pict = PictInfo();
        return;
    case ShapePicture: return;          // the picture inside is the one to show
    case NonShapePicture: g.dest = Dest::Skip; return; // its copy for old readers
    case Field: return;
    // The instruction is collected until \fldrslt reads it.
    case FieldInstruction:
        g.dest = Dest::FldInst;
        m_fieldInst.clear();
        return;
    case FieldResult: finishFieldInstruction(); return;
    case Numbering:
        // \pn starts from defaults as a number; words inside refine it and popGroup copies it to
        // the paragraph.
        g.dest = Dest::Pn;
        para.pn = PnProps{};
        para.pn.kind = PnNumber;
        return;
    case NumberingTextAfter:
    // \pntxta and \pntxtb outside \pn skip their group.
    case NumberingTextBefore: g.dest = Dest::Skip; return;
    // No definition is open until the first \list, so level words before it are ignored.
    case ListTable: g.dest = Dest::ListTable; m_inListDef = false; return;
    case ListOverrideTable: g.dest = Dest::ListOverrideTable; m_inOverride = false; return;
    // These groups keep the current destination, so their content is read like the text around
    // them.
    case Object:
    case ObjectResult:
    case ShapeResult: return;
    // List table words outside their tables skip their group.
    case LevelText:
    case List:
    case ListLevel:
    case ListOverride:
        g.dest = Dest::Skip;
        return;
    default:
        return; // unknown or irrelevant control words
    }
}

} // namespace

void setDroppedParts(QTextDocument *document, const QStringList &parts); // rtf_document.cpp

void readRtf(const QByteArray &data, QTextDocument *document)
{
    // One edit block: the cursor then does not lay out each block it writes to.
    QTextCursor block(document);
    block.beginEditBlock();
    // The reader's own cursor writes inside the edit block opened above.
    Reader reader(data, document);
    reader.run();
    block.endEditBlock();
    // Dropped part names reach the document after reading, in kDroppedNames order.
    setDroppedParts(document, reader.droppedParts());
}

} // namespace rtf
