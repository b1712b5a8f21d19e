// The RTF reader: a single pass over the tokens that keeps a stack of group
// states and hands the text to its sink.
//
// Text is gathered in runs of equal character formatting and handed over
// when the formatting changes or the paragraph ends.  Paragraph properties
// are those in effect at the \par that ends the paragraph.  The last \par of
// a document ends its last paragraph (it does not open an empty one).
//
// The tables and the pictures are read by units of their own
// (rtf_font_table, rtf_color_table, rtf_list_table,
// rtf_picture_destination); the reader gives them the words and the text of
// their destinations.

#include "editor/rtf/reading/rtf_reader.h"
#include "editor/rtf/reading/rtf_unicode.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace rtf {

namespace {

// pushGroup compares the stack size with this value; the next group start sets m_overflow, and run
// then counts only braces until that group closes.
constexpr int kMaxDepth = 800; // deeper groups are skipped whole

// The state of one group: a group starts with its parent's.
struct Group
{
    // A destination word changes only this group's copy, so the parent's way of reading comes back
    // at the closing brace.
    Destination dest = Destination::Text;
    int uc = 1;
    CharProps chr;
    ParaProps para;
};

// The reader starts at the first group; what comes before it is no RTF.
std::string_view fromFirstGroup(std::string_view data)
{
    // With no brace the view is empty, so run meets End at once and the sink gets only the final
    // finishParagraph with default properties.
    const size_t first = data.find('{');
    return first == std::string_view::npos ? std::string_view() : data.substr(first);
}

// The second of the words that blanks separate: a field's argument.
std::u16string secondWord(std::u16string_view text)
{
    // Only spaces separate words. For u"HYPERLINK  page.html" the blanks are skipped, HYPERLINK
    // counts as word 1 and page.html is returned; a single word gives an empty string.
    int word = 0;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == u' ')
            ++i;
        if (i == text.size())
            break;
        // For the last word find gives npos, and min turns that into the text's size.
        const size_t end = std::min(text.find(u' ', i), text.size());
        if (++word == 2)
            return std::u16string(text.substr(i, end - i));
        i = end;
    }
    return std::u16string();
}

// Indexed by the bit numbers noteDropped sets, so this order must match its part numbers 0 to 4.
const char *const kDroppedNames[] = {"headers", "footers", "footnotes", "comments", "floating pictures"};

class Reader
{
public:
    // The tables are held by reference, so what the font, color and list tables read stays with
    // the caller after readRtf returns.
    Reader(std::string_view data, ReadTables &tables, ReadSink &sink, bool pictureBytes)
        : m_tokens(fromFirstGroup(data))
        , m_sink(sink)
        , m_decoder(tables.decoder)
        , m_fonts(tables.fonts)
        , m_colors(tables.colors)
        , m_listTable(tables.lists)
        , m_hrefs(tables.hrefs)
        , m_pictures(pictureBytes)
    {
    }

    void run();
    std::vector<std::string> droppedParts() const;

private:
    Group &top() { return m_stack.back(); }

    void pushGroup();
    void popGroup();
    void readToken(const Token &token);
    void handleWord(std::string_view word, bool hasParam, int param);
    void handleSymbol(char c);
    void textBytes(std::string_view bytes);
    void textChar(char16_t c);

    void appendBytes(std::string_view bytes);
    void appendUnicode(char16_t c);
    void flushBytes();
    void flushRun();
    void ensureBlock();
    void beforeContent();
    void endParagraph();
    void applyBlockFormat();

    void insertPicture(const PictInfo &pict);
    void finishFieldInstruction();
    // Remembers a part of the document that is not read (header, footnote ...).
    void noteDropped(std::string_view word);

    Tokenizer m_tokens;
    ReadSink &m_sink;
    CodePageDecoder &m_decoder;

    std::vector<Group> m_stack;
    // The outermost group's last state, saved by popGroup so that run can finish the last
    // paragraph after the stack has emptied.
    Group m_outer;
    // Depth of the groups being passed over; while it is above zero, run looks only at braces.
    int m_overflow = 0;
    // Set by \* and used by the next control word; any brace or other symbol clears it.
    bool m_starPending = false;
    int m_ucSkip = 0;

    FontTable &m_fonts;
    ColorTable &m_colors;
    ListTable &m_listTable;
    std::vector<std::u16string> &m_hrefs;
    PictureDestination m_pictures;

    // The \fldinst text, gathered up to 4096 characters and read when the field result begins.
    std::u16string m_fieldInst;

    unsigned m_dropped = 0; // bits of kDroppedNames

    // Decoded text in m_runProps formatting, waiting for the sink; flushBytes feeds undecoded
    // bytes into it.
    std::u16string m_run;
    CharProps m_runProps;
    std::string m_bytes; // undecoded text of one code page and formatting
    CharProps m_bytesProps;
    int m_bytesCp = 1252;

    // True after a paragraph ends: the next content calls startParagraph first, so a closing \par
    // opens no empty paragraph.
    bool m_needBlock = false;
    // Set by \page after its paragraph has ended, so the flag goes with the next paragraph's
    // finishParagraph.
    bool m_breakBeforeNext = false;
    // Counts \cell words since the last content; beforeContent turns them into tabs, so a row's
    // cells read as one tab-separated paragraph.
    int m_cellTabs = 0;
};

void Reader::run()
{
    // Stops at the end of the data or when the sink is full; once the outermost group closes,
    // anything after it is not read.
    for (Token token = m_tokens.next(); token.kind != Token::End && !m_sink.full(); token = m_tokens.next()) {
        // Example: at depth 800 a '{' sets m_overflow to 1, an inner '{' makes it 2, and two '}'
        // bring it back to 0. Reading then resumes in the group at depth 800, with no pop for the
        // skipped group.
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

    // Restoring the saved outermost state lets the final flush and finishParagraph use the last
    // paragraph's properties.
    if (m_stack.empty())
        m_stack.push_back(m_outer);
    m_stack.back().dest = Destination::Text;
    // Cell tabs still pending here are followed by no content, so they are dropped.
    m_cellTabs = 0;
    flushBytes();
    flushRun();
    // When the document ended with \par, its format was already applied there and m_needBlock is
    // set; otherwise the last paragraph is still open and is finished here.
    if (!m_needBlock)
        applyBlockFormat();
}

// A new group copies its parent's state, so formatting and destination are inherited and undone at
// the matching close.
void Reader::pushGroup()
{
    m_ucSkip = 0;
    m_starPending = false;
    if (m_stack.size() >= size_t(kMaxDepth)) {
        m_overflow = 1;
        return;
    }
    if (m_stack.empty()) {
        m_stack.emplace_back();
        return;
    }
    Group g = top();
    m_stack.push_back(std::move(g));
}

void Reader::popGroup()
{
    m_ucSkip = 0;
    m_starPending = false;
    if (m_stack.empty())
        return;
    const Destination dest = top().dest;
    // A group nested inside the same destination inherited it, so closing that group does not end
    // the destination; only the group where the destination began calls the finishing step.
    const bool parentSame = m_stack.size() > 1 && m_stack[m_stack.size() - 2].dest == dest;
    if (dest == Destination::FontTable && !parentSame)
        m_fonts.finishName();
    if (dest == Destination::Picture && !parentSame) {
        // A picture is placed only when its group sits directly in body text, as inside \shppict,
        // which leaves the text destination. Otherwise the picture is still taken, so the next
        // \pict starts empty.
        const bool inText = m_stack.size() > 1 && m_stack[m_stack.size() - 2].dest == Destination::Text;
        const PictInfo pict = m_pictures.take();
        if (inText)
            insertPicture(pict);
    }
    if (dest == Destination::ListTable && !parentSame)
        m_listTable.finishList();
    // The \pn settings are gathered in the destination's own group copy; copying them to the
    // parent makes them outlive the closing brace and reach the paragraph.
    if ((dest == Destination::Numbering || dest == Destination::NumberingTextAfter
         || dest == Destination::NumberingTextBefore)
        && m_stack.size() > 1)
        m_stack[m_stack.size() - 2].para.pn = top().para.pn;

    if (m_stack.size() == 1)
        m_outer = m_stack.back(); // the document's last state ends the last paragraph
    m_stack.pop_back();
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
        else if (top().dest == Destination::Picture)
            m_pictures.readBinary(token.text);
        return;
    case Token::Text: {
        // Example: with two fallback characters left to skip and the text "abc", "ab" is dropped
        // and "c" is read. A text shorter than the count lowers m_ucSkip, and the rest is skipped
        // from the following tokens.
        const size_t skipped = std::min(size_t(m_ucSkip), token.text.size());
        m_ucSkip -= int(skipped);
        if (skipped < token.text.size())
            textBytes(token.text.substr(skipped));
        return;
    }
    default:
        break;
    }
    // Each control word, symbol or hex byte counts as one fallback character; braces never get
    // here, because pushGroup handles one and run handles the other.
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
        if (token.parameter >= 0) {
            const char byte = char(token.parameter);
            textBytes(std::string_view(&byte, 1));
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
    if (c != '*')
        m_starPending = false;
    switch (c) {
    case '*':
        m_starPending = true;
        return;
    // Escaped braces and backslashes go through textBytes as literal bytes, so they are decoded
    // with the current code page and join the current run.
    case '\\':
    case '{':
    case '}':
        textBytes(std::string_view(&c, 1));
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

void Reader::textBytes(std::string_view bytes)
{
    Group &g = top();
    switch (g.dest) {
    case Destination::Text:
        appendBytes(bytes);
        return;
    case Destination::FontTable:
        m_fonts.readText(bytes);
        return;
    case Destination::ColorTable:
        m_colors.readText(bytes);
        return;
    case Destination::Picture:
        m_pictures.readHex(bytes);
        return;
    // Field instructions are decoded byte by byte with the document code page's single-byte table,
    // not with the font's code page.
    case Destination::FieldInstruction: {
        const auto &table = singleByteTable(m_fonts.documentCodePage());
        for (size_t i = 0; i < bytes.size() && m_fieldInst.size() < 4096; ++i)
            m_fieldInst.push_back(table[static_cast<unsigned char>(bytes[i])]);
        return;
    }
    case Destination::NumberingTextAfter:
        readNumberingText(bytes, m_fonts.documentCodePage(), g.para.pn.after);
        return;
    case Destination::NumberingTextBefore:
        readNumberingText(bytes, m_fonts.documentCodePage(), g.para.pn.before);
        return;
    case Destination::LevelText:
        m_listTable.readLevelText(bytes);
        return;
    // Skipped and other destinations drop their text.
    default:
        return;
    }
}

void Reader::textChar(char16_t c)
{
    Group &g = top();
    switch (g.dest) {
    case Destination::Text:
        appendUnicode(c);
        return;
    case Destination::FontTable:
        m_fonts.readCharacter(c);
        return;
    case Destination::FieldInstruction:
        if (m_fieldInst.size() < 4096)
            m_fieldInst.push_back(c);
        return;
    case Destination::NumberingTextAfter:
        readNumberingCharacter(c, g.para.pn.after);
        return;
    case Destination::NumberingTextBefore:
        readNumberingCharacter(c, g.para.pn.before);
        return;
    case Destination::LevelText:
        m_listTable.readLevelCharacter(c);
        return;
    default:
        return;
    }
}

// Bytes stay undecoded until the code page or formatting changes, so separate hex escapes reach
// the decoder as one sequence.
void Reader::appendBytes(std::string_view bytes)
{
    const CharProps &props = top().chr;
    const int cp = m_fonts.codePageFor(props.font);
    // At the start of a paragraph or after \cell, pending bytes go out before the paragraph starts
    // or the cell tabs are added, which keeps the text in order.
    if (m_needBlock || m_cellTabs > 0) {
        flushBytes();
        beforeContent();
    }
    if (!m_bytes.empty() && (cp != m_bytesCp || props != m_bytesProps))
        flushBytes();
    if (m_bytes.empty()) {
        m_bytesCp = cp;
        m_bytesProps = props;
    }
    m_bytes.append(bytes);
}
void Reader::flushBytes()
{
    if (m_bytes.empty())
        return;
    if (m_bytesProps != m_runProps && !m_run.empty())
        flushRun();
    m_runProps = m_bytesProps;
    m_decoder.decode(m_bytesCp, m_bytes.data(), m_bytes.size(), m_run);
    m_bytes.clear(); // keeps its room for the next run
}

void Reader::appendUnicode(char16_t c)
{
    // Pending bytes are decoded first, so they stay ahead of this character.
    flushBytes();
    beforeContent();
    const CharProps &props = top().chr;
    if (props != m_runProps && !m_run.empty())
        flushRun();
    m_runProps = props;
    m_run.push_back(c);
}

void Reader::beforeContent()
{
    ensureBlock();
    if (m_cellTabs > 0) {
        // Example: three \cell words before the next text give three tabs, and the count is capped
        // at 64.
        const int tabs = std::min(m_cellTabs, 64);
        m_cellTabs = 0;
        const CharProps &props = top().chr;
        if (props != m_runProps && !m_run.empty())
            flushRun();
        m_runProps = props;
        m_run.append(size_t(tabs), u'\t');
    }
}

void Reader::ensureBlock()
{
    if (!m_needBlock)
        return;
    m_needBlock = false;
    m_sink.startParagraph(top().chr);
}

void Reader::flushRun()
{
    if (m_run.empty())
        return;
    // sanitizeText may remove every character, so the run is checked for emptiness again before
    // the sink sees it.
    sanitizeText(m_run, false);
    if (m_run.empty())
        return;
    m_sink.insertText(m_run, m_runProps);
    m_run.clear(); // keeps its room for the next run
}

void Reader::endParagraph()
{
    // A \par inside a table, a picture or a skipped group does not end a paragraph of the body.
    if (top().dest != Destination::Text)
        return;
    m_cellTabs = 0;
    // The paragraph is started first, so an empty paragraph (two \par in a row) is still started
    // and finished.
    ensureBlock();
    flushBytes();
    flushRun();
    applyBlockFormat();
    m_needBlock = true;
}

void Reader::applyBlockFormat()
{
    m_sink.finishParagraph(top().para, m_breakBeforeNext);
    m_breakBeforeNext = false;
}

void Reader::insertPicture(const PictInfo &pict)
{
    // Pending text is handed over first, so the picture follows it; the picture takes the
    // character formatting of the closing \pict group.
    flushBytes();
    beforeContent();
    flushRun();
    m_sink.insertPicture(pict, top().chr);
}

void Reader::noteDropped(std::string_view word)
{
    int part = -1;
    // substr(0, 6) matches every word that begins with header or footer, so each of their variants
    // counts.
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

std::vector<std::string> Reader::droppedParts() const
{
    std::vector<std::string> parts;
    for (int i = 0; i < 5; ++i)
        if (m_dropped & (1u << i))
            parts.emplace_back(kDroppedNames[i]);
    return parts;
}

void Reader::finishFieldInstruction()
{
    // HYPERLINK "address" (or \l "bookmark"); the field result keeps its text.
    const std::u16string field = std::move(m_fieldInst);
    m_fieldInst.clear();
    const std::u16string_view inst = unicode::trimmed(field);
    if (!unicode::startsWithIgnoringCase(inst, "HYPERLINK"))
        return;
    constexpr auto npos = std::u16string_view::npos;
    // Example: HYPERLINK \l "intro" gives #intro, because \l stands before the first quote; an
    // unquoted HYPERLINK page.html falls back to secondWord.
    const size_t q1 = inst.find(u'"');
    const size_t q2 = q1 != npos ? inst.find(u'"', q1 + 1) : npos;
    std::u16string target;
    if (q1 != npos && q2 != npos) {
        target = inst.substr(q1 + 1, q2 - q1 - 1);
        if (inst.substr(0, q1).find(u"\\l") != npos)
            target.insert(target.begin(), u'#');
    } else {
        target = secondWord(inst);
    }
    if (target.empty())
        return;
    m_hrefs.push_back(target);
    // The link index goes on the formatting of the group that the field result starts, so the
    // result's text carries the link, and it ends at that group's closing brace.
    top().chr.href = int(m_hrefs.size() - 1);
}

void Reader::handleWord(std::string_view word, bool hasParam, int param)
{
    using enum ControlWord;
    const ControlWord kw = lookUpControlWord(word).word;
    Group &g = top();

    // Checked before the skip test, so the word that opens a dropped part counts; words met inside
    // a group that is already skipped are not noted.
    if ((kw == SkipDestination || word == "shpinst") && g.dest != Destination::Skip)
        noteDropped(word);

    // After \*, only the listed destinations are read; any other word makes the whole group
    // skipped.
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
            g.dest = Destination::Skip;
            return;
        }
    }

    const Destination dest = g.dest;
    if (dest == Destination::Skip) {
        return;
    }
    // Inside a UnicodePair group, every word is ignored except UnicodeTwin. That word switches the
    // group to the nearest enclosing destination that is not UnicodePair, so the twin's text reads
    // like the text around it.
    if (dest == Destination::UnicodePair) {
        if (kw == UnicodeTwin) {
            // The Unicode twin: read it as the group around \upr reads text.
            Destination outer = Destination::Skip;
            for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
                if (it->dest != Destination::UnicodePair) {
                    outer = it->dest;
                    break;
                }
            }
            g.dest = outer;
        }
        return;
    }

    // A word without a parameter counts as 1, so \b turns bold on and \b0 turns it off.
    const int p = hasParam ? param : 1;

    // Keywords that mean the same in every destination.
    switch (kw) {
    case UnicodeSkip:
        g.uc = std::clamp(hasParam ? param : 1, 0, 16);
        return;
    case Unicode: {
        const int v = param < 0 ? param + 65536 : param;
        textChar(char16_t(std::clamp(v, 0, 0xFFFF)));
        m_ucSkip = g.uc;
        return;
    }
    case SkipDestination:
        g.dest = Destination::Skip;
        return;
    case UnicodePair:
        g.dest = Destination::UnicodePair;
        return;
    default:
        break;
    }

    // The tables, the pictures and the numbering read their own words.
    switch (dest) {
    case Destination::FontTable:
        g.dest = m_fonts.readWord(kw, param);
        return;
    case Destination::ColorTable:
        g.dest = m_colors.readWord(kw, param);
        return;
    case Destination::Picture:
        g.dest = m_pictures.readWord(kw, word, hasParam, param);
        return;
    case Destination::Numbering:
    case Destination::NumberingTextAfter:
    case Destination::NumberingTextBefore:
        g.dest = readNumberingWord(kw, param, g.para.pn, dest);
        return;
    case Destination::ListTable:
        g.dest = m_listTable.readListTableWord(kw, param);
        return;
    case Destination::LevelText:
        // A label may end in a tab ("1" then a tab before the text).
        if (kw == Tab)
            m_listTable.readLevelCharacter(u'\t');
        return;
    case Destination::ListOverrideTable:
        g.dest = m_listTable.readOverrideWord(kw, param);
        return;
    // Within the instruction, only a word that opens a new text destination has an effect: it
    // makes the group skipped.
    case Destination::FieldInstruction:
        if (opensTextDestination(kw))
            g.dest = Destination::Skip;
        return;
    case Destination::Text:
        break;
    default:
        return;
    }

    // The text destination.
    CharProps &c = g.chr;
    ParaProps &para = g.para;
    switch (kw) {
    // The document code page is kept by m_fonts; field instructions and \pn texts decode with it.
    case Ansi: m_fonts.setDocumentCodePage(1252); return;
    case Mac: m_fonts.setDocumentCodePage(10000); return;
    case Pc: m_fonts.setDocumentCodePage(437); return;
    case Pca: m_fonts.setDocumentCodePage(850); return;
    case AnsiCodePage:
        if (hasParam && param > 0)
            m_fonts.setDocumentCodePage(param);
        return;
    case DefaultFont: m_fonts.setDefaultFont(param); return;
    case FontTable: g.dest = Destination::FontTable; m_fonts.begin(); return;
    case ColorTable:
        g.dest = Destination::ColorTable;
        m_colors.begin();
        return;
    case Font: c.font = param; return;
    case Plain: c = CharProps{}; return;
    case Bold: c.bold = p != 0; return;
    case Italic: c.italic = p != 0; return;
    case Underline: c.underline = p != 0; return;
    case UnderlineNone: c.underline = false; return;
    case Strike: c.strike = p != 0; return;
    // Without a parameter the size falls back to 24 half-points, that is 12 points.
    case FontSize: c.halfPoints = std::clamp(hasParam ? param : 24, 0, 3276); return;
    // Negative color indices become 0.
    case ForegroundColor: c.color = std::max(0, param); return;
    case Highlight:
    case Background:
    case CharacterShading: c.highlight = std::max(0, param); return;
    case Superscript: c.vpos = 1; return;
    case Subscript: c.vpos = -1; return;
    case NoSuperSub: c.vpos = 0; return;
    case Up: c.vpos = p != 0 ? 1 : 0; return;
    case Down: c.vpos = p != 0 ? -1 : 0; return;

    case ParagraphDefaults: {
        para = ParaProps{};
        return;
    }
    case Paragraph: endParagraph(); return;
    case Section: endParagraph(); return;
    // The flag is set after the paragraph has ended, so it is passed with the next paragraph's
    // finishParagraph.
    case Page:
        endParagraph();
        m_breakBeforeNext = true;
        return;
    case Line: textChar(0x2028); return;
    case Tab: textChar(u'\t'); return;
    // A cell ends no paragraph. ensureBlock starts the paragraph even for an empty first cell, and
    // the separating tab is added only when more content follows, so the row's last cell leaves no
    // trailing tab.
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
    // Indents and spacing are in twips, clamped to ±31680; spacing before and after cannot be
    // negative.
    case FirstIndent: para.fi = std::clamp(param, -31680, 31680); return;
    case LeftIndent: para.li = std::clamp(param, -31680, 31680); return;
    case RightIndent: para.ri = std::clamp(param, -31680, 31680); return;
    case SpaceBefore: para.sb = std::clamp(param, 0, 31680); return;
    case SpaceAfter: para.sa = std::clamp(param, 0, 31680); return;
    case LineSpacing: para.sl = std::clamp(hasParam ? param : 0, -31680, 31680); return;
    case LineSpacingMultiple: para.slmult = p != 0; return;
    case PageBreakBefore: para.pagebb = p != 0; return;
    // \ls and \ilvl are kept for ListNumbering::listFor, where an \ls of 0 means no list.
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
        g.dest = Destination::Picture;
        m_pictures.begin();
        return;
    case ShapePicture: return;          // the picture inside is the one to show
    case NonShapePicture: g.dest = Destination::Skip; return; // its copy for old readers
    case Field: return;
    case FieldInstruction:
        g.dest = Destination::FieldInstruction;
        m_fieldInst.clear();
        return;
    // The instruction is read only when the result begins, so the link lands on the result group's
    // formatting.
    case FieldResult: finishFieldInstruction(); return;
    // The \pn group starts from default numbering of the numbered kind; words read inside it by
    // readNumberingWord can change the kind.
    case Numbering:
        g.dest = Destination::Numbering;
        para.pn = PnProps{};
        para.pn.kind = PnNumber;
        return;
    // These texts are read only inside \pn, by readNumberingWord; in body text their groups are
    // skipped.
    case NumberingTextAfter:
    case NumberingTextBefore: g.dest = Destination::Skip; return;
    case ListTable: g.dest = Destination::ListTable; m_listTable.beginListTable(); return;
    case ListOverrideTable: g.dest = Destination::ListOverrideTable; m_listTable.beginOverrideTable(); return;
    case Object:
    case ObjectResult:
    case ShapeResult: return;
    // These words belong to the list tables; met in body text, their groups are skipped.
    case LevelText:
    case List:
    case ListLevel:
    case ListOverride:
        g.dest = Destination::Skip;
        return;
    default:
        return; // unknown or irrelevant control words
    }
}

} // namespace

// Reads the data into the sink, filling the caller's tables, and returns the names of the parts
// that were met but not read, in kDroppedNames order.
std::vector<std::string> readRtf(std::string_view data, ReadTables &tables, ReadSink &sink, bool pictureBytes)
{
    Reader reader(data, tables, sink, pictureBytes);
    reader.run();
    return reader.droppedParts();
}

} // namespace rtf
