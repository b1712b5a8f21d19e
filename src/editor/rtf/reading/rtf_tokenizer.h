#pragma once
#include <string_view>

// RTF bytes as tokens: group braces, control words with their parameter,
// control symbols, \'hh bytes, the raw bytes after \bin and runs of text.
// The tokenizer knows no destinations; what a token means is the reader's.
namespace rtf {

// Longer control words are cut to one letter more than this, so that they
// match no keyword however long they are.
constexpr int kMaxKeywordLength = 32;

struct Token
{
    enum Kind : unsigned char {
        End,           // the data is used up
        GroupStart,    // {
        GroupEnd,      // }
        ControlWord,   // \word or \word-123, text is the word
        ControlSymbol, // \ and one character that is no letter, in symbol
        HexByte,       // \'hh, the byte in parameter (-1 without two hex digits)
        BinaryData,    // the bytes after \binN, in text
        Text,          // bytes of text: no braces, backslashes or control characters
        ControlByte,   // one byte below 0x20 (a tab, say), in symbol; CR and LF make no token
    };
    Kind kind = End;
    std::string_view text;
    bool hasParameter = false;
    int parameter = 0;
    char symbol = 0;
};

class Tokenizer
{
public:
    explicit Tokenizer(std::string_view data) : m_p(data.data()), m_end(data.data() + data.size()) {}

    // The next token; End from the end of the data on.
    Token next();

private:
    Token control();

    const char *m_p;
    const char *m_end;
};

// The value of a hexadecimal digit, -1 for another character.
int hexValue(char c);

} // namespace rtf
