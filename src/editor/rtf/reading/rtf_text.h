#pragma once
#include <string>
#include <string_view>

// Documents as plain text without a QTextDocument: the converter's text
// output, read with the same reader the editor uses and giving what
// rtf::plainText(document, true) gives for the document the editor reads.
namespace rtf {

// True when the data starts with "{\rtf" (leading whitespace aside).
bool looksLikeRtf(std::string_view data);

// Text that is not RTF decoded as the editor opens it: UTF-8 (a
// byte-order mark is dropped), UTF-16 with a byte-order mark, otherwise
// Windows-1252.
std::u16string decodePlainText(std::string_view data);

// The text of RTF data, one line per paragraph, each ending with "\n"; a
// line break inside a paragraph also becomes "\n" and pictures leave no
// character.  A list item starts with its label ("•" for bullets, "1." and
// the like for numbers) and a blank, unless the label ends in a tab.  Data
// that is not RTF is taken as plain text (textOfPlainText).
std::u16string textOfRtf(std::string_view data);

// Plain-text data as the editor puts it into its document: decoded as
// decodePlainText does, every CR LF and lone CR made a LF, and made safe
// (sanitizeText, line feeds kept).
std::u16string plainTextToInsert(std::string_view data);

// Plain-text data as the same lines: CR LF, CR and LF end a paragraph.
std::u16string textOfPlainText(std::string_view data);

// The same two as UTF-8, exactly what unicode::toUtf8 makes of them: the
// converter's output.  RTF is turned into UTF-8 line by line, never held
// whole as UTF-16.
std::string utf8TextOfRtf(std::string_view data);
std::string utf8TextOfPlainText(std::string_view data);

} // namespace rtf
