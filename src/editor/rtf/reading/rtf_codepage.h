#pragma once
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

// Legacy Windows code pages as RTF files use them (\ansicpg, \fcharset, \cpg).
// Single-byte code pages decode through a 256-entry table built once per
// process; double-byte ones (932, 936, 949, 950, 1361) through glibc iconv.
// Unknown code pages fall back to Windows-1252.
namespace rtf {

// The Windows code page that an RTF \fcharset stands for; 0 when the charset
// means "the document's code page" (DEFAULT_CHARSET) or is unknown.
int codePageForCharset(int charset);

// True for the code pages whose text uses lead and trail bytes.
bool isDoubleByteCodePage(int codePage);

class CodePageDecoder
{
public:
    CodePageDecoder();
    ~CodePageDecoder();
    CodePageDecoder(const CodePageDecoder &) = delete;
    CodePageDecoder &operator=(const CodePageDecoder &) = delete;

    // Appends the decoded bytes to out.  Bytes that do not form a character
    // of the code page become U+FFFD.
    void decode(int codePage, const char *data, size_t size, std::u16string &out);

private:
    struct Iconv;
    std::unordered_map<int, std::unique_ptr<Iconv>> m_iconv;
    // The single-byte table used last: text mostly stays in one code page.
    int m_lastCodePage = -1;
    const std::array<char16_t, 256> *m_lastTable = nullptr;
};

// Makes text safe to put in a QTextDocument: control characters other than
// tab (and line feed when keepLineFeeds) are removed; unpaired surrogates,
// U+FFFC (which the document reserves for pictures) and U+FFFF become U+FFFD.
void sanitizeText(std::u16string &text, bool keepLineFeeds);

// The table of a single-byte code page (byte -> UTF-16); 1252 when unknown.
const std::array<char16_t, 256> &singleByteTable(int codePage);

} // namespace rtf
