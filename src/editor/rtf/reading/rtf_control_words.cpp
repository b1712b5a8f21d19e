/*
 * Maps a control word's letters to what the reader makes of it. kRows lists every known word with
 * its meaning and kind. A KeywordTable built from those rows on the first lookup places each row
 * in a hashed slot, and lookUpControlWord answers from it. A word missing from the rows comes back
 * as Unknown with kind Flag. opensTextDestination answers from the order of the ControlWord values
 * alone, not from the rows.
 */
#include "editor/rtf/reading/rtf_control_words.h"

#include <cstdint>
#include <iterator>

namespace rtf {

namespace {

using enum ControlWord;
using enum ControlWordKind;

// One row of kRows: a word's letters and the meaning and kind the reader gives it.
struct KeywordRow
{
    // Compared byte by byte with the word read, so case matters: "mmathPr" matches only with that
    // capital P.
    std::string_view keyword;
    ControlWordInfo info;
};

// Destinations we do not read are skipped whole; the editor says which of
// them held something a user would miss (see the reader's droppedParts).
constexpr KeywordRow kRows[] = {
    // header
    {"rtf", {Rtf, Destination}},
    {"ansi", {Ansi, Flag}},
    {"mac", {Mac, Flag}},
    {"pc", {Pc, Flag}},
    {"pca", {Pca, Flag}},
    {"ansicpg", {AnsiCodePage, Value}},
    {"deff", {DefaultFont, Value}},
    {"fonttbl", {FontTable, Destination}},
    {"colortbl", {ColorTable, Destination}},
    {"f", {Font, Value}},
    {"fcharset", {FontCharset, Value}},
    {"cpg", {FontCodePage, Value}},
    {"red", {Red, Value}},
    {"green", {Green, Value}},
    {"blue", {Blue, Value}},
    // character
    {"plain", {Plain, Flag}},
    {"b", {Bold, Toggle}},
    {"i", {Italic, Toggle}},
    {"ul", {Underline, Toggle}},
    {"uld", {Underline, Toggle}},
    {"uldb", {Underline, Toggle}},
    {"ulw", {Underline, Toggle}},
    {"uldash", {Underline, Toggle}},
    {"uldashd", {Underline, Toggle}},
    {"uldashdd", {Underline, Toggle}},
    {"ulth", {Underline, Toggle}},
    {"ulwave", {Underline, Toggle}},
    {"ulhwave", {Underline, Toggle}},
    {"ululdbwave", {Underline, Toggle}},
    {"ulthd", {Underline, Toggle}},
    {"ulthdash", {Underline, Toggle}},
    {"ulldash", {Underline, Toggle}},
    {"ulnone", {UnderlineNone, Flag}},
    {"strike", {Strike, Toggle}},
    {"striked", {Strike, Toggle}},
    {"fs", {FontSize, Value}},
    {"cf", {ForegroundColor, Value}},
    {"highlight", {Highlight, Value}},
    {"cb", {Background, Value}},
    {"chcbpat", {CharacterShading, Value}},
    {"super", {Superscript, Flag}},
    {"sub", {Subscript, Flag}},
    {"nosupersub", {NoSuperSub, Flag}},
    {"up", {Up, Value}},
    {"dn", {Down, Value}},
    // paragraph
    {"pard", {ParagraphDefaults, Flag}},
    {"par", {Paragraph, Symbol}},
    {"line", {Line, Symbol}},
    {"tab", {Tab, Symbol}},
    {"page", {Page, Symbol}},
    {"sect", {Section, Symbol}},
    {"ql", {AlignLeft, Flag}},
    {"qc", {AlignCenter, Flag}},
    {"qr", {AlignRight, Flag}},
    {"qj", {AlignJustify, Flag}},
    {"qd", {AlignJustify, Flag}},
    {"fi", {FirstIndent, Value}},
    {"li", {LeftIndent, Value}},
    {"ri", {RightIndent, Value}},
    {"sb", {SpaceBefore, Value}},
    {"sa", {SpaceAfter, Value}},
    {"sl", {LineSpacing, Value}},
    {"slmult", {LineSpacingMultiple, Toggle}},
    {"pagebb", {PageBreakBefore, Toggle}},
    {"ls", {ListOverrideIndex, Value}},
    {"ilvl", {ListLevelIndex, Value}},
    {"cell", {Cell, Symbol}},
    {"nestcell", {Cell, Symbol}},
    {"row", {Row, Symbol}},
    {"nestrow", {Row, Symbol}},
    {"intbl", {InTable, Flag}},
    // unicode
    {"u", {Unicode, Value}},
    {"uc", {UnicodeSkip, Value}},
    {"upr", {UnicodePair, Destination}},
    {"ud", {UnicodeTwin, Destination}},
    // special characters
    {"emdash", {EmDash, Symbol}},
    {"endash", {EnDash, Symbol}},
    {"bullet", {Bullet, Symbol}},
    {"lquote", {LeftQuote, Symbol}},
    {"rquote", {RightQuote, Symbol}},
    {"ldblquote", {LeftDoubleQuote, Symbol}},
    {"rdblquote", {RightDoubleQuote, Symbol}},
    {"emspace", {EmSpace, Symbol}},
    {"enspace", {EnSpace, Symbol}},
    {"qmspace", {QuarterEmSpace, Symbol}},
    {"zwj", {ZeroWidthJoiner, Symbol}},
    {"zwnj", {ZeroWidthNonJoiner, Symbol}},
    {"ltrmark", {LeftToRightMark, Symbol}},
    {"rtlmark", {RightToLeftMark, Symbol}},
    // destinations we read
    {"pict", {Picture, Destination}},
    {"shppict", {ShapePicture, Destination}},
    {"nonshppict", {NonShapePicture, Destination}},
    {"field", {Field, Destination}},
    {"fldinst", {FieldInstruction, Destination}},
    {"fldrslt", {FieldResult, Destination}},
    {"pn", {Numbering, Destination}},
    {"pntxta", {NumberingTextAfter, Destination}},
    {"pntxtb", {NumberingTextBefore, Destination}},
    {"listtable", {ListTable, Destination}},
    {"list", {List, Destination}},
    {"listid", {ListId, Value}},
    {"listlevel", {ListLevel, Destination}},
    {"levelnfc", {LevelNumberFormat, Value}},
    {"levelnfcn", {LevelNumberFormat, Value}},
    {"levelstartat", {LevelStartAt, Value}},
    {"leveltext", {LevelText, Destination}},
    {"listoverridetable", {ListOverrideTable, Destination}},
    {"listoverride", {ListOverride, Destination}},
    {"object", {Object, Destination}},
    {"result", {ObjectResult, Destination}},
    {"shprslt", {ShapeResult, Destination}},
    // destinations we skip
    {"stylesheet", {SkipDestination, Destination}},
    {"info", {SkipDestination, Destination}},
    {"header", {SkipDestination, Destination}},
    {"headerl", {SkipDestination, Destination}},
    {"headerr", {SkipDestination, Destination}},
    {"headerf", {SkipDestination, Destination}},
    {"footer", {SkipDestination, Destination}},
    {"footerl", {SkipDestination, Destination}},
    {"footerr", {SkipDestination, Destination}},
    {"footerf", {SkipDestination, Destination}},
    {"footnote", {SkipDestination, Destination}},
    {"annotation", {SkipDestination, Destination}},
    {"atnid", {SkipDestination, Destination}},
    {"atnauthor", {SkipDestination, Destination}},
    {"pntext", {SkipDestination, Destination}},
    {"listtext", {SkipDestination, Destination}},
    {"xe", {SkipDestination, Destination}},
    {"tc", {SkipDestination, Destination}},
    {"txe", {SkipDestination, Destination}},
    {"rxe", {SkipDestination, Destination}},
    {"filetbl", {SkipDestination, Destination}},
    {"revtbl", {SkipDestination, Destination}},
    {"objdata", {SkipDestination, Destination}},
    {"objclass", {SkipDestination, Destination}},
    {"objname", {SkipDestination, Destination}},
    {"shpinst", {SkipDestination, Destination}},
    {"bkmkstart", {SkipDestination, Destination}},
    {"bkmkend", {SkipDestination, Destination}},
    {"datafield", {SkipDestination, Destination}},
    {"template", {SkipDestination, Destination}},
    {"docvar", {SkipDestination, Destination}},
    {"levelnumbers", {SkipDestination, Destination}},
    {"listname", {SkipDestination, Destination}},
    {"comment", {SkipDestination, Destination}},
    {"author", {SkipDestination, Destination}},
    {"title", {SkipDestination, Destination}},
    {"subject", {SkipDestination, Destination}},
    {"keywords", {SkipDestination, Destination}},
    {"operator", {SkipDestination, Destination}},
    {"doccomm", {SkipDestination, Destination}},
    {"buptim", {SkipDestination, Destination}},
    {"creatim", {SkipDestination, Destination}},
    {"revtim", {SkipDestination, Destination}},
    {"printim", {SkipDestination, Destination}},
    {"themedata", {SkipDestination, Destination}},
    {"colorschememapping", {SkipDestination, Destination}},
    {"latentstyles", {SkipDestination, Destination}},
    {"datastore", {SkipDestination, Destination}},
    {"xmlnstbl", {SkipDestination, Destination}},
    {"rsidtbl", {SkipDestination, Destination}},
    {"generator", {SkipDestination, Destination}},
    {"pgdsctbl", {SkipDestination, Destination}},
    {"falt", {SkipDestination, Destination}},
    {"panose", {SkipDestination, Destination}},
    {"fontemb", {SkipDestination, Destination}},
    {"fontfile", {SkipDestination, Destination}},
    {"do", {SkipDestination, Destination}},
    {"mmathPr", {SkipDestination, Destination}},
    // picture
    {"pngblip", {PngBlip, Flag}},
    {"jpegblip", {JpegBlip, Flag}},
    {"emfblip", {OtherBlip, Flag}},
    {"wmetafile", {OtherBlip, Value}},
    {"dibitmap", {DeviceIndependentBitmap, Value}},
    {"wbitmap", {OtherBlip, Value}},
    {"macpict", {OtherBlip, Flag}},
    {"pmmetafile", {OtherBlip, Value}},
    {"picw", {PictureWidth, Value}},
    {"pich", {PictureHeight, Value}},
    {"picwgoal", {PictureGoalWidth, Value}},
    {"pichgoal", {PictureGoalHeight, Value}},
    {"picscalex", {PictureScaleX, Value}},
    {"picscaley", {PictureScaleY, Value}},
    {"bin", {Binary, Value}},
    // old-style numbering
    {"pnlvlblt", {NumberingBullet, Flag}},
    {"pnlvlbody", {NumberingBody, Flag}},
    {"pnlvlcont", {NumberingContinue, Flag}},
    {"pnlvl", {NumberingLevel, Value}},
    {"pndec", {NumberingDecimal, Flag}},
    {"pnucrm", {NumberingUpperRoman, Flag}},
    {"pnlcrm", {NumberingLowerRoman, Flag}},
    {"pnucltr", {NumberingUpperLetter, Flag}},
    {"pnlcltr", {NumberingLowerLetter, Flag}},
    {"pnstart", {NumberingStart, Value}},
};

// The rows by a hash of their word, open addressing: a lookup for every
// control word of a document is most of what the reader does with them.
class KeywordTable
{
public:
    // Inserts each row with linear probing: from its hash slot it steps to the next one, wrapping
    // past the end, until a slot is free. The slots point into kRows, which has static storage, so
    // they never dangle.
    KeywordTable()
    {
        for (const KeywordRow &row : kRows) {
            size_t slot = hash(row.keyword) & kMask;
            while (m_slots[slot])
                slot = (slot + 1) & kMask;
            m_slots[slot] = &row;
        }
    }

    // Follows the same probe as the constructor and stops at the first empty slot; the table is
    // less than half full, so there is always one and the loop ends.
    ControlWordInfo find(std::string_view word) const
    {
        for (size_t slot = hash(word) & kMask; m_slots[slot]; slot = (slot + 1) & kMask)
            if (m_slots[slot]->keyword == word)
                return m_slots[slot]->info;
        return ControlWordInfo();
    }

private:
    // Must stay a power of two: kMask keeps the low bits of the hash, so a size of 1024 uses the
    // low ten bits as the slot.
    static constexpr size_t kSize = 1024; // a power of two, well above the rows
    static constexpr size_t kMask = kSize - 1;
    // Keeps the table under half full so probe runs stay short and every lookup meets an empty
    // slot; more than 511 rows needs a larger kSize.
    static_assert(std::size(kRows) < kSize / 2);

    // The 32-bit hash of the word's bytes; callers mask it down to a slot.
    static size_t hash(std::string_view word)
    {
        uint32_t h = 2166136261u; // FNV-1a
        // Each byte is xor-ed in and then multiplied, wrapping at 32 bits as unsigned arithmetic
        // defines.
        for (const char c : word)
            h = (h ^ uint8_t(c)) * 16777619u;
        return h;
    }

    // Empty slots are null pointers, which end a probe.
    const KeywordRow *m_slots[kSize] = {};
};

} // namespace

// The word must be the letters alone: the rows hold no backslash and no parameter digits, so "\b"
// or "b0" would come back Unknown.
ControlWordInfo lookUpControlWord(std::string_view word)
{
    // Built once on first use; C++ makes that initialisation happen only once even when threads
    // reach it together, and lookups afterwards only read.
    static const KeywordTable table;
    return table.find(word);
}

// True for the values from Picture up to but not including SkipDestination in the enum's order.
// That span covers the read destinations and also ListId, LevelNumberFormat and LevelStartAt,
// which are value words. Any word added to the enum inside that span is counted too, so the enum's
// order is part of this test.
bool opensTextDestination(ControlWord word)
{
    return word >= ControlWord::Picture && word < ControlWord::SkipDestination;
}

} // namespace rtf
