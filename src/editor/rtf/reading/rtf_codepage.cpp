/*
 * Turns legacy code page bytes into UTF-16 for the RTF reader. Single-byte code pages go through a
 * 256-entry table: 1252 comes from a constant, and any other is filled once through iconv and kept
 * in a process-wide map behind a mutex. Double-byte code pages are fed to an iconv descriptor that
 * each CodePageDecoder opens per code page and keeps. codePageForCharset maps a font's charset to
 * a code page, and sanitizeText cleans text before it goes into the document.
 */
#include "editor/rtf/reading/rtf_codepage.h"
#include "editor/rtf/reading/rtf_unicode.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <map>
#include <mutex>
#include <vector>

namespace rtf {

namespace {

// Windows-1252 bytes 0x80..0x9F; the five unassigned bytes keep their C1 value
// as Windows itself does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The iconv name for a Windows code page; nullptr for a code page not listed, which
// singleByteTable then serves with the 1252 table.
const char *iconvName(int codePage)
{
    switch (codePage) {
    case 437: return "CP437";
    case 850: return "CP850";
    case 866: return "CP866";
    case 874: return "CP874";
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    case 1250: return "CP1250";
    case 1251: return "CP1251";
    case 1253: return "CP1253";
    case 1254: return "CP1254";
    case 1255: return "CP1255";
    case 1256: return "CP1256";
    case 1257: return "CP1257";
    case 1258: return "CP1258";
    case 1361: return "CP1361";
    case 10000: return "MACINTOSH";
    case 20866: return "KOI8-R";
    case 28591: return "ISO-8859-1";
    case 28592: return "ISO-8859-2";
    case 28595: return "ISO-8859-5";
    default: return nullptr;
    }
}

// Bytes outside 0x80 to 0x9F map to the same code point; only those 32 bytes take their values
// from kCp1252High.
std::array<char16_t, 256> make1252()
{
    std::array<char16_t, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[i] = char16_t(i);
    for (int i = 0; i < 32; ++i)
        t[0x80 + i] = kCp1252High[i];
    return t;
}

// One character through iconv; 0xFFFD when the byte is no character alone.
char16_t iconvOne(iconv_t cd, unsigned char byte)
{
    char in[1] = {char(byte)};
    char16_t outBuf[4] = {};
    char *inPtr = in;
    size_t inLeft = 1;
    char *outPtr = reinterpret_cast<char *>(outBuf);
    size_t outLeft = sizeof outBuf;
    // Clears any state left by the previous byte, since one descriptor converts all 128 high bytes
    // in turn.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    if (r == size_t(-1))
        return 0xFFFD;
    // CP1255 and CP1258 hold a letter back until they know no accent follows.
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    // Exactly one UTF-16 unit must have come out; a byte that gives none, or gives a surrogate
    // pair, counts as no character.
    if (outLeft != sizeof outBuf - 2)
        return 0xFFFD;
    return outBuf[0];
}

} // namespace

int codePageForCharset(int charset)
{
    switch (charset) {
    case 0: return 1252; // ANSI_CHARSET is Western whatever the document's code page
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0;
    }
}

bool isDoubleByteCodePage(int codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 || codePage == 1361;
}

const std::array<char16_t, 256> &singleByteTable(int codePage)
{
    static const std::array<char16_t, 256> cp1252 = make1252();
    if (codePage == 1252)
        return cp1252;
    const char *name = iconvName(codePage);
    // A double-byte code page has no one-byte table, so it gets 1252 like an unknown one.
    if (!name || isDoubleByteCodePage(codePage))
        return cp1252;

    static std::mutex mutex;
    // std::map keeps its elements in place as others are added, so a reference handed out stays
    // valid after the lock is released, for the life of the process; CodePageDecoder holds on to
    // such a pointer.
    static std::map<int, std::array<char16_t, 256>> tables;
    const std::lock_guard lock(mutex);
    auto it = tables.find(codePage);
    if (it != tables.end())
        return it->second;
    iconv_t cd = iconv_open("UTF-16LE", name);
    // A failed open is not cached, so a later call tries again.
    if (cd == iconv_t(-1))
        return cp1252;
    std::array<char16_t, 256> t{};
    // The low half is taken as ASCII; only the high half is asked of iconv.
    for (int i = 0; i < 128; ++i)
        t[i] = char16_t(i);
    for (int i = 128; i < 256; ++i)
        t[i] = iconvOne(cd, static_cast<unsigned char>(i));
    iconv_close(cd);
    return tables.emplace(codePage, t).first->second;
}

void sanitizeText(std::u16string &text, bool keepLineFeeds)
{
    const size_t size = text.size();
    bool control = false;
    for (size_t i = 0; i < size; ++i) {
        const char16_t u = text[i];
        // Most characters need nothing; they pass with one test.
        if (u >= 0x20 && (u < 0xD800 || u > 0xDFFF) && u < 0xFFFC)
            continue;
        // Control characters are only noted here and erased in one pass after the loop, so text
        // without them is never moved.
        if (u < 0x20) {
            if (u != u'\t' && !(keepLineFeeds && u == u'\n'))
                control = true;
        } else if (unicode::isHighSurrogate(u)) {
            // A high surrogate followed by a low one is a valid pair: both are kept and the low
            // one is stepped over.
            if (i + 1 < size && unicode::isLowSurrogate(text[i + 1]))
                ++i;
            else
                text[i] = 0xFFFD;
        } else if (unicode::isLowSurrogate(u) || u == 0xFFFC || u == 0xFFFF) {
            text[i] = 0xFFFD;
        }
    }
    if (control)
        std::erase_if(text, [keepLineFeeds](char16_t u) {
            return u < 0x20 && u != u'\t' && !(keepLineFeeds && u == u'\n');
        });
}

// Owns one iconv descriptor and closes it on destruction; cd stays -1 when iconv_open failed.
struct CodePageDecoder::Iconv
{
    iconv_t cd = iconv_t(-1);
    ~Iconv()
    {
        if (cd != iconv_t(-1))
            iconv_close(cd);
    }
};

CodePageDecoder::CodePageDecoder() = default;
CodePageDecoder::~CodePageDecoder() = default;

void CodePageDecoder::decode(int codePage, const char *data, size_t size, std::u16string &out)
{
    if (size == 0)
        return;
    if (!isDoubleByteCodePage(codePage)) {
        // The cached pointer stays valid across calls because the tables singleByteTable returns
        // live for the process.
        if (codePage != m_lastCodePage || !m_lastTable) {
            m_lastTable = &singleByteTable(codePage);
            m_lastCodePage = codePage;
        }
        const auto &table = *m_lastTable;
        const size_t start = out.size();
        // One output unit per input byte, so the output is sized once and filled in place.
        out.resize(start + size);
        char16_t *dst = out.data() + start;
        for (size_t i = 0; i < size; ++i)
            dst[i] = table[static_cast<unsigned char>(data[i])];
        return;
    }

    // One descriptor per double-byte code page, opened on first use; a failed open stays in the
    // map as -1 and is not retried by this decoder.
    auto &slot = m_iconv[codePage];
    if (!slot) {
        slot = std::make_unique<Iconv>();
        slot->cd = iconv_open("UTF-16LE", iconvName(codePage));
    }
    if (slot->cd == iconv_t(-1)) {
        // No converter on this system: keep the ASCII, mark the rest.
        for (size_t i = 0; i < size; ++i) {
            const auto b = static_cast<unsigned char>(data[i]);
            out.push_back(b < 0x80 ? char16_t(b) : char16_t(0xFFFD));
        }
        return;
    }

    iconv_t cd = slot->cd;
    // The state is reset on each call, so a lead byte at the end of data is not joined with the
    // next call's bytes; iconv reports it incomplete and it becomes U+FFFD.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char *inPtr = const_cast<char *>(data);
    size_t inLeft = size;
    // Room for two units per byte plus slack; if iconv still runs out (E2BIG), what it produced is
    // appended and the same buffer is used again.
    std::vector<char16_t> buf(size * 2 + 8);
    while (inLeft > 0) {
        char *outPtr = reinterpret_cast<char *>(buf.data());
        size_t outLeft = buf.size() * sizeof(char16_t);
        const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        const size_t produced = (buf.size() * sizeof(char16_t) - outLeft) / sizeof(char16_t);
        out.append(buf.data(), produced);
        if (r != size_t(-1))
            break;
        if (errno == E2BIG)
            continue;
        // An invalid or incomplete sequence: one replacement char per bad byte.
        out.push_back(0xFFFD);
        ++inPtr;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
}

} // namespace rtf
