#pragma once
#include <string>
#include <string_view>

// The Unicode the reader needs, without QtCore: the reader's text output
// runs in a process that loads no Qt library at all.  Each function gives
// exactly what the Qt function named beside it gives (the tables come from
// Qt's own when the program is built), so that the editor, which reads the
// same data into a QTextDocument, and the converter never differ.
namespace rtf::unicode {

enum class Direction { LeftToRight, RightToLeft, Neutral };

// QChar::direction(c): DirL is LeftToRight; DirR and DirAL are RightToLeft;
// every other direction is Neutral.
Direction strongDirection(char32_t c);

// QChar::isSpace(c), for one UTF-16 unit as QString::trimmed tests it.
bool isSpace(char16_t c);

// QString::trimmed(): the text without white space at either end.
std::u16string_view trimmed(std::u16string_view text);

// QStringView(text).startsWith(QLatin1StringView(prefix), Qt::CaseInsensitive)
// for an ASCII prefix.
bool startsWithIgnoringCase(std::u16string_view text, std::string_view asciiPrefix);

// A QStringDecoder(QStringConverter::Utf8) made with the default flags and
// called once with all of the data: the text, and in `error` its hasError().
std::u16string fromUtf8(std::string_view data, bool *error = nullptr);

// The same for QStringConverter::Utf16LE (littleEndian) or Utf16BE.
std::u16string fromUtf16(std::string_view data, bool littleEndian);

// QString::toUtf8().
std::string toUtf8(std::u16string_view text);

} // namespace rtf::unicode
