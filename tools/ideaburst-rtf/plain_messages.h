#pragma once
// What the converter and its helper program say on standard error, without
// Qt: the converter's text path loads no Qt library.  tool_messages.h gives
// the helper the same functions for Qt's types.
#include <cstdio>
#include <string>
#include <string_view>

inline void printError(std::string_view text)
{
    text = text.substr(0, text.find('\0')); // as fputs writes it
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
}

// A name for a message: bytes outside printable ASCII as \xNN, so that
// the user sees which byte is at fault.
inline std::string shownName(std::string_view name)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string shown;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7f) {
            shown += "\\x";
            shown += kDigits[byte >> 4];
            shown += kDigits[byte & 0xf];
        } else {
            shown += c;
        }
    }
    return shown;
}
