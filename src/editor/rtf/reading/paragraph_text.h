#pragma once
#include <string_view>

// What the text and HTML outputs both need to know about a paragraph's
// characters, as a QTextDocument sees them.
namespace rtf {

// The characters a QTextCursor turns into a paragraph end when it inserts
// text; the outputs without a document end their paragraph there too.
constexpr bool endsParagraph(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1;
}

// True when the first letter with a direction of its own is right-to-left:
// a paragraph with no direction set reads that way, and so does its label.
bool readsRightToLeft(std::u16string_view text);

} // namespace rtf
