#include "editor/rtf/reading/rtf_unicode.h"

#include "rtf_unicode_tables.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rtf::unicode {

namespace {

constexpr char16_t replacementCharacter = 0xFFFD;
constexpr char16_t byteOrderMark = 0xFEFF;

bool isContinuationByte(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// Copies the run of ASCII bytes at src and moves both pointers past it,
// sixteen bytes at a time while it can: most text is ASCII, and a
// byte-at-a-time loop would make the decoder several times slower than the
// one it stands in for.  dst has room for a unit per byte left at src.
void copyAscii(const unsigned char *&src, const unsigned char *end, char16_t *&dst)
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    while (end - src >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + 8), _mm_unpackhi_epi8(bytes, zero));
        // The units past the first non-ASCII byte are written over later.
        if (const unsigned nonAscii = unsigned(_mm_movemask_epi8(bytes))) {
            const int ascii = std::countr_zero(nonAscii);
            src += ascii;
            dst += ascii;
            return;
        }
        src += 16;
        dst += 16;
    }
#else
    while (end - src >= 8) {
        std::uint64_t bytes;
        std::memcpy(&bytes, src, 8);
        if (bytes & 0x8080808080808080u)
            break;
        for (int i = 0; i < 8; ++i)
            dst[i] = src[i];
        src += 8;
        dst += 8;
    }
#endif
    while (src < end && *src < 0x80)
        *dst++ = *src++;
}

// The case folding of one UTF-16 unit when it folds to the folding of a
// Latin-1 character, otherwise a unit no Latin-1 character folds to: all a
// comparison with a Latin-1 prefix needs, from a table of a few entries.
char16_t foldTowardsLatin1(char16_t unit)
{
    if (unit < 0x100)
        return tables::latin1Folds[unit];
    constexpr std::size_t pairs = std::size(tables::foldsIntoLatin1) / 2;
    std::size_t low = 0;
    std::size_t high = pairs;
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        const char16_t key = tables::foldsIntoLatin1[2 * middle];
        if (key == unit)
            return tables::foldsIntoLatin1[2 * middle + 1];
        if (key < unit)
            low = middle + 1;
        else
            high = middle;
    }
    // The unit folds to something no Latin-1 character folds to, and so
    // does the unit itself (U+03BC, the one that could, is in the table).
    return unit;
}

} // namespace

Direction strongDirection(char32_t c)
{
    if (c < 0x100)
        return Direction(tables::latin1Directions[c]);
    // QChar gives code points beyond Unicode the direction left-to-right.
    if (c > 0x10FFFF)
        return Direction::LeftToRight;
    // The run holding c is the last one starting at or before it.
    const unsigned key = unsigned(c) << 2 | 3u;
    const auto run = std::upper_bound(std::begin(tables::directionRuns), std::end(tables::directionRuns), key);
    return Direction(run[-1] & 3u);
}

bool isSpace(char16_t c)
{
    if (c < 0x100)
        return c == u' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0;
    for (std::size_t i = 0; i < std::size(tables::spaceRanges); i += 2) {
        if (c < tables::spaceRanges[i])
            return false;
        if (c <= tables::spaceRanges[i + 1])
            return true;
    }
    return false;
}

std::u16string_view trimmed(std::u16string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

bool startsWithIgnoringCase(std::u16string_view text, std::string_view asciiPrefix)
{
    // Qt's rule for a view with no data at all: only a prefix with no data
    // at all starts it, not even an empty one.
    if (text.data() == nullptr)
        return asciiPrefix.data() == nullptr;
    if (text.empty())
        return asciiPrefix.empty();
    if (asciiPrefix.size() > text.size())
        return false;
    for (std::size_t i = 0; i < asciiPrefix.size(); ++i) {
        if (foldTowardsLatin1(text[i]) != tables::latin1Folds[static_cast<unsigned char>(asciiPrefix[i])])
            return false;
    }
    return true;
}

std::u16string fromUtf8(std::string_view data, bool *error)
{
    // One byte never gives more than one UTF-16 unit (four give two).
    std::u16string text(data.size(), u'\0');
    char16_t *dst = text.data();
    const auto *src = reinterpret_cast<const unsigned char *>(data.data());
    const auto *end = src + data.size();
    bool invalid = false;

    // An initial byte-order mark is dropped, one only.
    if (data.size() >= 3 && std::memcmp(src, "\xEF\xBB\xBF", 3) == 0)
        src += 3;

    while (src < end) {
        if (*src < 0x80) {
            copyAscii(src, end, dst);
            if (src == end)
                break;
        }
        const unsigned char lead = *src;
        // The common well-formed two- and three-byte sequences first.
        if (lead >= 0xC2 && lead < 0xE0 && end - src >= 2 && isContinuationByte(src[1])) {
            *dst++ = char16_t((lead & 0x1F) << 6 | (src[1] & 0x3F));
            src += 2;
            continue;
        }
        if (lead >= 0xE0 && lead < 0xF0 && end - src >= 3 && isContinuationByte(src[1]) && isContinuationByte(src[2])) {
            const char16_t unit = char16_t((lead & 0x0F) << 12 | (src[1] & 0x3F) << 6 | (src[2] & 0x3F));
            if (unit >= 0x800 && (unit < 0xD800 || unit > 0xDFFF)) {
                *dst++ = unit;
                src += 3;
                continue;
            }
        }
        std::ptrdiff_t length = 0;
        char32_t minimum = 0;
        char32_t c = 0;
        if (lead < 0xC2 || lead > 0xF4) {
            // A continuation byte out of place, or a lead byte that could
            // only start an overlong form or a code point above U+10FFFF.
            length = 0;
        } else if (lead < 0xE0) {
            length = 2;
            minimum = 0x80;
            c = lead & 0x1F;
        } else if (lead < 0xF0) {
            length = 3;
            minimum = 0x800;
            c = lead & 0x0F;
        } else {
            length = 4;
            minimum = 0x10000;
            c = lead & 0x07;
        }
        if (length > 0 && end - src < length) {
            // A sequence cut short by the end of the data: Qt keeps it for
            // more data that never comes, so it gives nothing and no error,
            // unless a byte there already shows it cannot be completed.
            const std::ptrdiff_t available = end - src - 1;
            if ((available > 0 && !isContinuationByte(src[1])) || (available > 1 && !isContinuationByte(src[2])))
                length = 0;
            else
                break;
        }
        for (std::ptrdiff_t i = 1; i < length; ++i) {
            if (!isContinuationByte(src[i])) {
                length = 0;
                break;
            }
            c = c << 6 | (src[i] & 0x3F);
        }
        if (length > 0 && (c < minimum || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF))
            length = 0;
        if (length == 0) {
            // Each byte that starts no valid sequence gives one replacement
            // character, and decoding resumes at the next byte.
            *dst++ = replacementCharacter;
            invalid = true;
            ++src;
            continue;
        }
        if (c >= 0x10000) {
            *dst++ = char16_t(0xD7C0 + (c >> 10));
            *dst++ = char16_t(0xDC00 | (c & 0x3FF));
        } else {
            *dst++ = char16_t(c);
        }
        src += length;
    }

    text.resize(std::size_t(dst - text.data()));
    if (error)
        *error = invalid;
    return text;
}

std::u16string fromUtf16(std::string_view data, bool littleEndian)
{
    // Units are taken as they come (unpaired surrogates too, without an
    // error); an odd last byte waits for a partner that never comes.
    std::u16string text(data.size() / 2, u'\0');
    const auto *src = reinterpret_cast<const unsigned char *>(data.data());
    const int high = littleEndian ? 1 : 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = char16_t(src[2 * i + high] << 8 | src[2 * i + 1 - high]);
    // An initial byte-order mark in the data's own order is dropped; a
    // swapped one (U+FFFE) stays.
    if (!text.empty() && text.front() == byteOrderMark)
        text.erase(0, 1);
    return text;
}

namespace {

// The UTF-8 of the text: its size, and with `Write` the bytes at `out`,
// which has room for that size plus 8.  ASCII goes eight units at a time up
// to the first other unit of a block, which is where most text spends its
// time; the units after it are taken one by one until the next block.
template <bool Write>
std::size_t encodeUtf8(std::u16string_view text, char *out)
{
    const std::size_t n = text.size();
    std::size_t size = 0;
    std::size_t i = 0;
    while (i < n) {
#if defined(__SSE2__)
        const __m128i nonAscii = _mm_set1_epi16(short(0xFF80));
        const __m128i zero = _mm_setzero_si128();
        while (i + 8 <= n) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text.data() + i));
            const unsigned ascii =
                unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, nonAscii), zero)));
            if constexpr (Write) // the bytes past the first non-ASCII unit are written over
                _mm_storel_epi64(reinterpret_cast<__m128i *>(out + size), _mm_packus_epi16(units, units));
            if (ascii != 0xFFFF) {
                const std::size_t lead = std::size_t(std::countr_one(ascii)) / 2;
                i += lead;
                size += lead;
                break;
            }
            i += 8;
            size += 8;
        }
        if (i == n)
            break;
#endif
        const char32_t unit = text[i];
        if (unit < 0x80) {
            if constexpr (Write)
                out[size] = char(unit);
            size += 1;
        } else if (unit < 0x800) {
            if constexpr (Write) {
                out[size] = char(0xC0 | unit >> 6);
                out[size + 1] = char(0x80 | (unit & 0x3F));
            }
            size += 2;
        } else if (unit < 0xD800 || unit > 0xDFFF) {
            if constexpr (Write) {
                out[size] = char(0xE0 | unit >> 12);
                out[size + 1] = char(0x80 | (unit >> 6 & 0x3F));
                out[size + 2] = char(0x80 | (unit & 0x3F));
            }
            size += 3;
        } else if (startsSurrogatePair(text, i)) {
            const char32_t c = codePointOfPair(text[i], text[i + 1]);
            if constexpr (Write) {
                out[size] = char(0xF0 | c >> 18);
                out[size + 1] = char(0x80 | (c >> 12 & 0x3F));
                out[size + 2] = char(0x80 | (c >> 6 & 0x3F));
                out[size + 3] = char(0x80 | (c & 0x3F));
            }
            size += 4;
            ++i;
        } else {
            // An unpaired surrogate has no UTF-8 form: Qt writes a '?' and
            // carries on with the next unit.
            if constexpr (Write)
                out[size] = '?';
            size += 1;
        }
        ++i;
    }
    return size;
}

} // namespace

void appendUtf8(std::string &out, std::u16string_view text)
{
    // Room for the longest form first, then the bytes straight into place
    // and the rest cut off: appending byte by byte calls into the C++
    // library for each byte (std::string's members for char are not
    // inlined), which cost more than the reading.  Long texts are measured
    // first instead, so as not to ask for three times their size.
    const std::size_t start = out.size();
    const std::size_t room = text.size() <= 4096 ? text.size() * 3 : encodeUtf8<false>(text, nullptr);
    out.resize(start + room + 8);
    out.resize(start + encodeUtf8<true>(text, out.data() + start));
}

std::string toUtf8(std::u16string_view text)
{
    std::string bytes;
    appendUtf8(bytes, text);
    return bytes;
}

} // namespace rtf::unicode
