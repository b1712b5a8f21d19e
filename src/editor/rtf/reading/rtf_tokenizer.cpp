/*
 * Splits RTF bytes into tokens, one per call to next(), with no knowledge of groups or
 * destinations. next() skips CR and LF, returns braces and bytes below 0x20 as single tokens, and
 * hands anything after a backslash to control(). A run of text stops at the first byte marked in
 * kEndsText. control() reads a control symbol, a \'hh byte or a word with its optional signed
 * parameter, and for \bin takes the raw bytes that follow.
 */
#include "editor/rtf/reading/rtf_tokenizer.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace rtf {

namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isControlByte(char c) { return static_cast<unsigned char>(c) < 0x20; }

// The bytes that end a run of text: a control word's backslash, the braces
// and the control characters.
constexpr std::array<bool, 256> kEndsText = [] {
    // CR and LF are below 0x20, so a run of text stops at a line end, and next() then skips it.
    std::array<bool, 256> t{};
    for (int c = 0; c < 0x20; ++c)
        t[size_t(c)] = true;
    t['\\'] = t['{'] = t['}'] = true;
    return t;
}();

} // namespace

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

Token Tokenizer::next()
{
    // Line ends are not text in RTF; writers break long lines anywhere.
    while (m_p < m_end && (*m_p == '\r' || *m_p == '\n'))
        ++m_p;
    Token token;
    if (m_p >= m_end)
        return token;
    const char c = *m_p;
    switch (c) {
    case '{':
        ++m_p;
        token.kind = Token::GroupStart;
        return token;
    case '}':
        ++m_p;
        token.kind = Token::GroupEnd;
        return token;
    case '\\':
        ++m_p;
        return control();
    default:
        break;
    }
    if (isControlByte(c)) {
        ++m_p;
        token.kind = Token::ControlByte;
        token.symbol = c;
        return token;
    }
    const char *start = m_p;
    while (m_p < m_end && !kEndsText[static_cast<unsigned char>(*m_p)])
        ++m_p;
    token.kind = Token::Text;
    token.text = std::string_view(start, size_t(m_p - start));
    return token;
}

Token Tokenizer::control()
{
    Token token;
    if (m_p >= m_end)
        return token; // a backslash at the very end stands for nothing
    const char c = *m_p;
    if (!isLetter(c)) {
        ++m_p;
        if (c == '\'') {
            token.kind = Token::HexByte;
            token.parameter = -1;
            // With fewer than two hex digits, the position stays just after the quote. For "\'4g"
            // the token is HexByte -1 and "4g" is then read as text.
            if (m_end - m_p >= 2) {
                const int hi = hexValue(m_p[0]);
                const int lo = hexValue(m_p[1]);
                if (hi >= 0 && lo >= 0) {
                    token.parameter = hi * 16 + lo;
                    m_p += 2;
                }
            }
            return token;
        }
        token.kind = Token::ControlSymbol;
        token.symbol = c;
        return token;
    }

    // Local copies keep the position in a register through the loops.
    const char *p = m_p;
    const char *const end = m_end;
    const char *start = p;
    while (p < end && isLetter(*p))
        ++p;
    // The position still moves past every letter, but a word of more than 33 letters keeps only
    // its first 33.
    const std::string_view word(start, size_t(std::min<std::ptrdiff_t>(p - start, kMaxKeywordLength + 1)));
    bool negative = false;
    int64_t value = 0;
    // A minus counts only before a digit. "\li-x" has no parameter, and "-x" is read as text.
    if (p < end && *p == '-' && p + 1 < end && p[1] >= '0' && p[1] <= '9') {
        negative = true;
        ++p;
    }
    const char *digits = p;
    while (p < end && *p >= '0' && *p <= '9') {
        // Digits stop adding once the value reaches 1e11, so int64_t cannot overflow; the clamp
        // below then makes "\fs99999999999999" 2147483647.
        if (value < 100000000000LL)
            value = value * 10 + (*p - '0');
        ++p;
    }
    token.hasParameter = p > digits;
    // Only one space is the word's delimiter; a second space is text.
    if (p < end && *p == ' ')
        ++p;
    m_p = p;
    if (negative)
        value = -value;
    token.parameter = int(std::clamp<int64_t>(value, -2147483647LL, 2147483647LL));

    if (word == "bin") {
        // Raw bytes follow; they are never read as RTF.
        const int64_t n = std::clamp<int64_t>(token.hasParameter ? token.parameter : 0, 0, m_end - m_p);
        token.kind = Token::BinaryData;
        token.text = std::string_view(m_p, size_t(n));
        m_p += n;
        return token;
    }
    token.kind = Token::ControlWord;
    token.text = word;
    return token;
}

} // namespace rtf
