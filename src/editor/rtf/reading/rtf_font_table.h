#pragma once
#include "editor/rtf/reading/rtf_control_words.h"
#include "editor/rtf/reading/table_limit.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace rtf {

class CodePageDecoder;

// The font table (\fonttbl): each font's name and code page, with the
// document's default font and code page that text in a font without a code
// page of its own falls back to.
class FontTable
{
public:
    explicit FontTable(CodePageDecoder &decoder) : m_decoder(decoder) {}

    void setDocumentCodePage(int codePage) { m_documentCodePage = codePage; } // \ansi, \ansicpg ...
    int documentCodePage() const { return m_documentCodePage; }
    void setDefaultFont(int font) { m_defaultFont = font; } // \deff

    // The code page of text in the font (-1: the default font).
    int codePageFor(int font) const;
    // The font's name (-1: the default font's); empty when the table has none.
    std::u16string family(int font) const;

    // The destination: \fonttbl starts it, its words and text fill it, and
    // the end of its group ends the last font's name.
    void begin();
    Destination readWord(ControlWord word, int parameter);
    void readText(std::string_view bytes);
    void readCharacter(char16_t c);
    void finishName();

    // At most kMaxTableEntries fonts are kept (see TableLimit).
    TableLimit limit;

private:
    struct Font
    {
        std::u16string name;
        int charset = -1;
        int codePage = 0;
    };

    CodePageDecoder &m_decoder;
    std::unordered_map<int, Font> m_fonts;
    int m_documentCodePage = 1252;
    int m_defaultFont = -1;
    int m_current = -1;
    std::string m_nameBytes; // not yet decoded: the code page may come later
    std::u16string m_name;
};

} // namespace rtf
