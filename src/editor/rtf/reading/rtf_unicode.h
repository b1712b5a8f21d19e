#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The Unicode the reader needs, without QtCore: the reader's text output
// runs in a process that loads no Qt library at all.  Each function gives
// exactly what the Qt function named beside it gives (the tables come from
// Qt's own when the program is built), so that the editor, which reads the
// same data into a QTextDocument, and the converter never differ.
namespace rtf::unicode {

constexpr bool isHighSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

constexpr bool isLowSurrogate(char32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// True when the units at `i` and `i + 1` are a surrogate pair.
constexpr bool startsSurrogatePair(std::u16string_view text, std::size_t i)
{
    return isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1]);
}

// The code point of a surrogate pair.
constexpr char32_t codePointOfPair(char16_t high, char16_t low)
{
    return 0x10000 + ((char32_t(high) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
}

enum class Direction { LeftToRight, RightToLeft, Neutral };

// QChar::direction(c): DirL is LeftToRight; DirR and DirAL are RightToLeft;
// every other direction is Neutral.  Code points above U+10FFFF are
// LeftToRight, as QChar has them.
Direction strongDirection(char32_t c);

// QChar::isSpace(c), for one UTF-16 unit as QString::trimmed tests it.
bool isSpace(char16_t c);

// QString::trimmed(): the text without white space at either end.
std::u16string_view trimmed(std::u16string_view text);

// QStringView(text).startsWith(QLatin1StringView(prefix), Qt::CaseInsensitive)
// for an ASCII (or any Latin-1) prefix.  Qt compares QChar::toCaseFolded of
// each UTF-16 unit, so U+212A KELVIN SIGN passes for a K and U+017F LONG S
// for an S, while U+0130 and U+0131 match no I; and a text with no data at
// all (a default view) starts only with a prefix with no data at all.
bool startsWithIgnoringCase(std::u16string_view text, std::string_view asciiPrefix);

// A QStringDecoder(QStringConverter::Utf8) made with the default flags and
// called once with all of the data: the text, and in `error` its hasError().
// That is: one initial byte-order mark is dropped; each byte that starts no
// well-formed sequence (a stray continuation byte, C0, C1, F5..FF, an
// overlong form, an encoded surrogate, a code point above U+10FFFF, a lead
// byte whose next bytes are not all continuation bytes) gives one U+FFFD and
// an error; noncharacters pass; a sequence cut short by the end of the data
// gives nothing and no error (Qt keeps it for data that never comes).
std::u16string fromUtf8(std::string_view data, bool *error = nullptr);

// The same for QStringConverter::Utf16LE (littleEndian) or Utf16BE: units
// as they come, unpaired surrogates too, never an error; one initial U+FEFF
// is dropped (a swapped one, U+FFFE, stays); an odd last byte gives nothing.
std::u16string fromUtf16(std::string_view data, bool littleEndian);

// QString::toUtf8(): an unpaired surrogate becomes a '?'.
std::string toUtf8(std::u16string_view text);
// The same appended to `out`.
void appendUtf8(std::string &out, std::u16string_view text);

} // namespace rtf::unicode
