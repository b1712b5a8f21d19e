/*
 * Collects the fonts of an RTF font table as the reader passes it words, byte text and decoded
 * characters, and answers which code page and family name a font number has. A font word opens an
 * entry, or leaves no entry open when the limit refuses a new number. Charset and code page words
 * then fill the open entry. Its name builds up as undecoded bytes in m_nameBytes and decoded
 * characters in m_name until a semicolon, the next font word or the group's end calls finishName.
 * codePageFor falls back from a font's own code page to its charset's, then to the document's.
 */
#include "editor/rtf/reading/rtf_font_table.h"
#include "editor/rtf/reading/rtf_codepage.h"
#include "editor/rtf/reading/rtf_unicode.h"

#include <algorithm>

namespace rtf {

// A negative font stands for the default font. An unknown font, or one whose code page and charset
// give nothing positive, yields the document code page, which is 1252 unless set.
int FontTable::codePageFor(int font) const
{
    if (font < 0)
        font = m_defaultFont;
    const auto it = m_fonts.find(font);
    if (it != m_fonts.end()) {
        // A code page set through FontCodePage takes precedence over the one the font's charset
        // maps to.
        if (it->second.codePage > 0)
            return it->second.codePage;
        const int cp = codePageForCharset(it->second.charset);
        if (cp > 0)
            return cp;
    }
    return m_documentCodePage;
}

std::u16string FontTable::family(int font) const
{
    const auto it = m_fonts.find(font >= 0 ? font : m_defaultFont);
    return it == m_fonts.end() ? std::u16string() : it->second.name;
}

void FontTable::begin()
{
    m_current = -1;
    m_nameBytes.clear();
}

Destination FontTable::readWord(ControlWord word, int parameter)
{
    switch (word) {
    case ControlWord::Font:
        finishName();
        // A negative font number is taken as font 0.
        m_current = std::max(0, parameter);
        // A number already in the table is reopened even past the limit; only a new number needs
        // the limit to admit another entry.
        if (m_fonts.count(m_current) == 0 && !limit.admits(m_fonts.size()))
            m_current = -1; // its name and code page go with it
        else
            m_fonts.try_emplace(m_current);
        return Destination::FontTable;
    case ControlWord::FontCharset:
        if (m_current >= 0)
            m_fonts[m_current].charset = parameter;
        return Destination::FontTable;
    case ControlWord::FontCodePage:
        if (m_current >= 0)
            m_fonts[m_current].codePage = std::max(0, parameter);
        return Destination::FontTable;
    default:
        // Any other word that opens a text destination is skipped, so its text stays out of the
        // name; all other words keep the font table as the destination.
        return opensTextDestination(word) ? Destination::Skip : Destination::FontTable;
    }
}

void FontTable::readText(std::string_view bytes)
{
    // A semicolon ends the current font's name. Bytes past the first 1024 are dropped, which
    // bounds the undecoded part of a name.
    for (const char c : bytes) {
        if (c == ';')
            finishName();
        else if (m_nameBytes.size() < 1024)
            m_nameBytes.push_back(c);
    }
}

void FontTable::readCharacter(char16_t c)
{
    // A character that arrives while no font is open, or once the decoded name holds 1024 units,
    // is dropped.
    if (m_current < 0 || m_name.size() >= 1024)
        return;
    // What came before is decoded with the font's code page first.
    m_decoder.decode(codePageFor(m_current), m_nameBytes.data(), m_nameBytes.size(), m_name);
    // The bytes are cleared once they are decoded, so they come before the character in the name
    // and are never decoded twice.
    m_nameBytes.clear();
    m_name.push_back(c);
}

void FontTable::finishName()
{
    if (m_current < 0) {
        m_nameBytes.clear();
        m_name.clear();
        return;
    }
    // Decodes into a copy with the font's code page as it stands now, which may have been set
    // after the name's first bytes arrived.
    std::u16string name = m_name;
    m_decoder.decode(codePageFor(m_current), m_nameBytes.data(), m_nameBytes.size(), name);
    const std::u16string_view trimmed = unicode::trimmed(name);
    Font &font = m_fonts[m_current];
    // A font keeps the first non-empty name it gets; a later entry with the same number does not
    // replace it.
    if (!trimmed.empty() && font.name.empty())
        font.name = trimmed;
    m_nameBytes.clear();
    m_name.clear();
    // With no font open, text read until the next font word is dropped.
    m_current = -1;
}

} // namespace rtf
