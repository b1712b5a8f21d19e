#pragma once
#include "editor/rtf/reading/rtf_codepage.h"
#include "editor/rtf/reading/rtf_color_table.h"
#include "editor/rtf/reading/rtf_control_words.h"
#include "editor/rtf/reading/rtf_font_table.h"
#include "editor/rtf/reading/rtf_list_table.h"
#include "editor/rtf/reading/rtf_picture_destination.h"
#include "editor/rtf/reading/rtf_tokenizer.h"

#include <string>
#include <string_view>
#include <vector>

// The RTF reader: one pass over the tokens with a stack of group states.
// It knows RTF (destinations, tables, properties, Unicode skips) and hands
// what it reads, paragraph by paragraph, to a sink that builds the output:
// a QTextDocument for the editor, plain text or HTML for the converter.
namespace rtf {

struct CharProps
{
    int font = -1;
    int halfPoints = 0;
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

struct ParaProps
{
    int align = 0; // 0 left, 1 centre, 2 right, 3 justified
    int fi = 0, li = 0, ri = 0, sb = 0, sa = 0, sl = 0;
    bool slmult = false;
    bool pagebb = false;
    int ls = 0;
    int ilvl = 0;
    PnProps pn;
};

// What the document's header and its destinations defined, for the sink to
// look formats up in: fonts, colours, lists and link targets (CharProps::href).
struct ReadTables
{
    CodePageDecoder decoder;
    FontTable fonts{decoder};
    ColorTable colors;
    ListTable lists;
    std::vector<std::u16string> hrefs;

    // Each header table keeps at most this many entries (kMaxTableEntries
    // unless set lower, as the tests do).
    void setMaxTableEntries(size_t count)
    {
        fonts.limit.setMaxEntries(count);
        colors.limit.setMaxEntries(count);
        lists.limit.setMaxEntries(count);
    }
    // The entries left out of the tables for that bound, for the log.
    size_t ignoredTableEntries() const
    {
        return fonts.limit.ignored() + colors.limit.ignored() + lists.limit.ignored();
    }
};

// Where the text goes.  A document starts with one empty paragraph; the
// reader fills it, finishes it, and starts each next one before its first
// content.  Text comes in runs of equal properties, made safe for a
// QTextDocument (sanitizeText) and never empty.
class ReadSink
{
public:
    virtual ~ReadSink() = default;
    virtual void startParagraph(const CharProps &props) = 0;
    virtual void insertText(std::u16string_view text, const CharProps &props) = 0;
    virtual void insertPicture(const PictInfo &picture, const CharProps &props) = 0;
    // The paragraph is finished with these properties; `pageBreakBefore`
    // also when a \page ended the paragraph before.
    virtual void finishParagraph(const ParaProps &props, bool pageBreakBefore) = 0;
    // True once the sink takes nothing more (a document at its bound): the
    // reader then stops rather than read the rest for nothing.
    virtual bool full() const { return false; }
};

// Reads the RTF data into the sink.  Never throws, never hangs: malformed
// input gives as much text as can be recovered.  Returns the parts of the
// data that were skipped, in the words a user knows (see rtf::read).
// `pictureBytes` false leaves the pictures' bytes out of PictInfo::data.
std::vector<std::string> readRtf(std::string_view data, ReadTables &tables, ReadSink &sink, bool pictureBytes = true);

} // namespace rtf
