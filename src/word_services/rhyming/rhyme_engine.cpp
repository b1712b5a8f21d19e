#include "word_services/rhyming/rhyme_engine.h"

#include "base/atomic_file_core.h"
#include "base/block_checksum.h"
#include "base/file_stamp_core.h"
#include "base/read_fully.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <cerrno>
#include <cstdio>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#include <immintrin.h>
// The dictionary's pass takes 32 bytes a step where the processor can
// (nearly every one this program runs on), 16 elsewhere.
#define IB_RHYMES_AVX2 1
#endif
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rhyming {

namespace {

// The dictionary is about 5 MB; anything far larger is not it.
constexpr std::int64_t kMaxFileBytes = 64 * 1024 * 1024;

void (*g_warningSink)(const std::string &) = nullptr;

void warn(const std::string &message)
{
    if (g_warningSink)
        g_warningSink(message);
}

// The file at `path` now; size -1 when it cannot be looked at.
FileStamp stampOf(const std::string &path)
{
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return FileStamp();
    return fileStampOf(st);
}

// A data file another program may change while it is read (the
// dictionary, the word list, the index): opened without waiting, so that a
// named pipe in its place cannot hang us, used only when it is a regular
// file, and never read past the size it had when opened.
class DataFile
{
public:
    DataFile() = default;
    ~DataFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    DataFile(const DataFile &) = delete;
    DataFile &operator=(const DataFile &) = delete;

    bool open(const std::string &path)
    {
        m_path = path;
        m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        struct stat st;
        if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode))
            return false;
        m_stamp = fileStampOf(st);
        return true;
    }
    int descriptor() const { return m_fd; }
    const std::string &path() const { return m_path; }
    std::int64_t size() const { return m_stamp.size; }

    // Up to `size` bytes at `offset`, never past the size at opening: the
    // count read, or -1 for an offset outside the file or one cut since.
    std::int64_t readAt(std::int64_t offset, char *into, std::int64_t size) const
    {
        if (m_fd < 0 || offset < 0 || size < 0 || offset > this->size())
            return -1;
        const std::int64_t want = std::min(size, this->size() - offset);
        return readFully(m_fd, into, want, offset) == want ? want : -1;
    }

private:
    int m_fd = -1;
    std::string m_path;
    FileStamp m_stamp;
};

struct Syllable
{
    std::vector<std::string_view> phones;
    int stress = 0;
};

struct Entry
{
    std::string_view word;
    std::string key;   // phonemes from the last stressed vowel, blank-separated
    int syllables = 0;
    // The syllables of the last line parsed; kept so that parsing many lines
    // reuses their memory.
    std::vector<Syllable> parts;
};

bool isVowel(std::string_view phone)
{
    return !phone.empty() && std::string_view("aeiou").find(phone.front()) != std::string_view::npos;
}

// The word of an entry line ("(\"word\" nil (((...") or none.
std::optional<std::string_view> entryWordOf(std::string_view line)
{
    if (line.size() < 4 || line[0] != '(' || line[1] != '"')
        return std::nullopt;
    const size_t close = line.find('"', 2);
    if (close == std::string_view::npos)
        return std::nullopt;
    return line.substr(2, close - 2);
}

// Parses one line; false when it is no entry (the header line, blanks).
bool parseEntry(std::string_view line, Entry &entry)
{
    const std::optional<std::string_view> word = entryWordOf(line);
    if (!word)
        return false;
    entry.word = *word;
    const size_t close = 2 + word->size();
    // The pronunciation starts at the third opening parenthesis in a row.
    const size_t start = line.find("(((", close);
    if (start == std::string_view::npos)
        return false;
    std::vector<Syllable> &syllables = entry.parts;
    size_t count = 0;
    size_t i = start + 2;
    while (i < line.size()) {
        if (line[i] != '(' || (i + 1 < line.size() && line[i + 1] == '(')) {
            ++i; // the phonemes sit in the innermost parentheses
            continue;
        }
        // "(ph ph ph) s)"
        const size_t end = line.find(')', i);
        if (end == std::string_view::npos)
            break;
        if (count == syllables.size())
            syllables.emplace_back();
        Syllable &s = syllables[count++];
        s.phones.clear();
        s.stress = 0;
        std::string_view inner = line.substr(i + 1, end - i - 1);
        while (!inner.empty()) {
            const size_t blank = inner.find(' ');
            const std::string_view phone = inner.substr(0, blank);
            if (!phone.empty())
                s.phones.push_back(phone);
            if (blank == std::string_view::npos)
                break;
            inner.remove_prefix(blank + 1);
        }
        size_t j = end + 1;
        while (j < line.size() && line[j] == ' ')
            ++j;
        if (j < line.size() && line[j] >= '0' && line[j] <= '9')
            s.stress = line[j] - '0';
        i = j;
    }
    if (count == 0)
        return false;
    int last = int(count) - 1;
    for (int k = int(count) - 1; k >= 0; --k) {
        if (syllables[size_t(k)].stress > 0) {
            last = k;
            break;
        }
    }
    entry.key.clear();
    entry.syllables = int(count);
    bool started = false;
    for (size_t k = size_t(last); k < count; ++k) {
        for (const std::string_view phone : syllables[k].phones) {
            if (!started && k == size_t(last) && !isVowel(phone))
                continue;
            started = true;
            if (!entry.key.empty())
                entry.key += ' ';
            entry.key.append(phone);
        }
    }
    if (entry.key.empty()) {
        // A syllable without a vowel (never in the shipped file): all of it.
        for (const std::string_view phone : syllables[size_t(last)].phones) {
            if (!entry.key.empty())
                entry.key += ' ';
            entry.key.append(phone);
        }
    }
    return true;
}

bool plainWord(std::string_view w)
{
    if (w.empty())
        return false;
    for (const char c : w)
        if (!((c >= 'a' && c <= 'z') || c == '\'' || c == '-'))
            return false;
    return true;
}

template <class F>
void forEachLine(std::string_view data, F f)
{
    const char *p = data.data();
    const char *end = p + data.size();
    while (p < end) {
        const char *nl = static_cast<const char *>(memchr(p, '\n', size_t(end - p)));
        const char *lineEnd = nl ? nl : end;
        f(std::string_view(p, size_t(lineEnd - p)));
        p = lineEnd + 1;
    }
}

// The whole file, when it is a regular file of at most kMaxFileBytes.
std::string readBounded(const std::string &path, bool *ok)
{
    DataFile file;
    *ok = false;
    std::string data;
    if (path.empty() || !file.open(path) || file.size() > kMaxFileBytes)
        return data;
    data.resize(size_t(file.size()));
    const std::int64_t n = readFully(file.descriptor(), data.data(), file.size(), 0);
    data.resize(size_t(std::max<std::int64_t>(n, 0)));
    *ok = true;
    return data;
}

// The last phoneme of an entry line, found from its end without parsing the
// line ("... ((b ae t) 1)))" gives "t").
std::string_view lastPhoneOf(std::string_view line)
{
    size_t end = line.size();
    while (end > 0 && (line[end - 1] == ')' || line[end - 1] == ' ' || line[end - 1] == '\r'
                       || (line[end - 1] >= '0' && line[end - 1] <= '9')))
        --end;
    size_t begin = end;
    while (begin > 0 && line[begin - 1] != ' ' && line[begin - 1] != '(')
        --begin;
    return line.substr(begin, end - begin);
}

// The pronouncing dictionary as read once: its text and, for each word and
// each last phoneme, where its lines start.  A lookup parses only the lines
// that can rhyme, so it costs milliseconds instead of a read of the file.
struct Dictionary
{
    FileStamp stamp;
    std::string data;
    std::vector<std::pair<std::string_view, std::uint32_t>> lineOfWord; // sorted by word
    std::unordered_map<std::string_view, std::vector<std::uint32_t>> linesEndingOn;

    std::string_view lineAt(std::uint32_t at) const
    {
        const char *begin = data.data() + at;
        const char *nl = static_cast<const char *>(memchr(begin, '\n', size_t(data.size() - at)));
        return std::string_view(begin, nl ? size_t(nl - begin) : size_t(data.size() - at));
    }
};

std::shared_ptr<const Dictionary> loadDictionary(const std::string &path, const FileStamp &stamp)
{
    bool ok = false;
    auto dictionary = std::make_shared<Dictionary>();
    dictionary->stamp = stamp;
    dictionary->data = readBounded(path, &ok);
    if (!ok || dictionary->data.empty())
        return nullptr;
    const char *base = dictionary->data.data();
    forEachLine(dictionary->data, [&](std::string_view line) {
        const std::optional<std::string_view> word = entryWordOf(line);
        if (!word)
            return;
        const auto at = std::uint32_t(line.data() - base);
        dictionary->lineOfWord.emplace_back(*word, at);
        dictionary->linesEndingOn[lastPhoneOf(line)].push_back(at);
    });
    std::stable_sort(dictionary->lineOfWord.begin(), dictionary->lineOfWord.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    return dictionary;
}

// The word a line of the word list gives: what stands before its flags
// ("/SM"), without the blanks after it; empty for a capitalised entry (a
// name: the dictionary's words are lower case) and for a line of no word.
std::string_view listedWordOf(std::string_view line)
{
    std::string_view w = line.substr(0, line.find('/'));
    while (!w.empty() && (w.back() == '\r' || w.back() == ' ' || w.back() == '\t'))
        w.remove_suffix(1);
    if (w.empty() || w.front() < 'a' || w.front() > 'z')
        return {};
    return w;
}

// How the pronouncing dictionary spells a contraction of the word list:
// without its apostrophes ("dont" for "don't").  None for a word without
// one, and for "'s", mostly a possessive ("act's") whose bare spelling is
// another word ("acts").
std::optional<std::string> contractionSpellingOf(std::string_view listed)
{
    if (listed.find('\'') == std::string_view::npos || listed.ends_with("'s"))
        return std::nullopt;
    std::string bare(listed);
    bare.erase(std::remove(bare.begin(), bare.end(), '\''), bare.end());
    return bare;
}

// The word list as read once: its lower-case words, and the contractions
// it spells with an apostrophe by their spelling without one ("dont" ->
// "don't"), the way the pronouncing dictionary spells them.
struct CommonWords
{
    FileStamp stamp;
    std::string text;
    std::vector<std::string_view> words; // into text, sorted, each once
    std::vector<std::pair<std::string, std::string>> contractions; // sorted by the bare spelling

    // Whether the list has the word, or has it with an apostrophe; then
    // `*shown` is that spelling.
    bool has(std::string_view word, std::string_view *shown) const
    {
        if (std::binary_search(words.cbegin(), words.cend(), word))
            return true;
        const auto it = std::lower_bound(contractions.cbegin(), contractions.cend(), word,
                                         [](const auto &c, std::string_view w) { return c.first < w; });
        if (it == contractions.cend() || it->first != word)
            return false;
        *shown = it->second;
        return true;
    }
};

// Sorted views, not a hash set of copies: the list is read at every first
// use, and sorting its words costs a fraction of hashing them.
std::shared_ptr<const CommonWords> loadCommonWords(const std::string &path, const FileStamp &stamp)
{
    bool ok = false;
    auto list = std::make_shared<CommonWords>();
    list->text = readBounded(path, &ok);
    list->stamp = stamp;
    list->words.reserve(size_t(list->text.size() / 12));
    forEachLine(list->text, [&](std::string_view line) {
        const std::string_view w = listedWordOf(line);
        if (w.empty())
            return;
        list->words.push_back(w);
        if (std::optional<std::string> bare = contractionSpellingOf(w))
            list->contractions.emplace_back(std::move(*bare), std::string(w));
    });
    if (!std::is_sorted(list->words.begin(), list->words.end()))
        std::sort(list->words.begin(), list->words.end());
    list->words.erase(std::unique(list->words.begin(), list->words.end()), list->words.end());
    // The first spelling of a bare one counts, as listed.
    std::stable_sort(list->contractions.begin(), list->contractions.end(),
                     [](const auto &x, const auto &y) { return x.first < y.first; });
    return list;
}

// The last file of each kind read, kept while it is unchanged on disk.
template <class T>
std::shared_ptr<const T> cached(const std::string &path,
                                std::shared_ptr<const T> (*load)(const std::string &, const FileStamp &))
{
    static std::mutex mutex;
    static std::shared_ptr<const T> last;
    static std::string lastPath;
    const FileStamp stamp = stampOf(path);
    std::lock_guard<std::mutex> lock(mutex);
    if (!last || lastPath != path || !(last->stamp == stamp)) {
        last = load(path, stamp);
        lastPath = path;
    }
    return last;
}

struct Candidate
{
    std::string_view word; // as the dictionary spells it; points into the text read
    std::string shown;     // as the word list spells it, when that differs
    int syllables = 0;
    bool common = false;
    std::string_view text() const { return shown.empty() ? word : std::string_view(shown); }
};
using Candidates = std::unordered_map<std::string_view, Candidate>;
using LastPhones = std::vector<std::string_view>; // each once

// The last phoneme of each rhyme key (the keys must outlive the result).
LastPhones lastPhonesOf(const std::unordered_set<std::string> &keys)
{
    LastPhones lastPhones;
    std::unordered_set<std::string_view> seen;
    for (const std::string &key : keys) {
        const size_t blank = key.rfind(' ');
        const std::string_view last = std::string_view(key).substr(blank == std::string::npos ? 0 : blank + 1);
        if (seen.insert(last).second)
            lastPhones.push_back(last);
    }
    return lastPhones;
}

std::vector<std::string> ranked(Candidates &found, int ownSyllables, int limit)
{
    std::vector<Candidate> ranked;
    ranked.reserve(found.size());
    for (auto &kv : found)
        ranked.push_back(std::move(kv.second));
    std::sort(ranked.begin(), ranked.end(), [ownSyllables](const Candidate &a, const Candidate &b) {
        if (a.common != b.common)
            return a.common;
        const bool aSame = a.syllables == ownSyllables;
        const bool bSame = b.syllables == ownSyllables;
        if (aSame != bSame)
            return aSame;
        return a.text() < b.text();
    });
    std::vector<std::string> rhymes;
    for (const Candidate &c : ranked) {
        if (rhymes.size() >= size_t(limit))
            break;
        rhymes.emplace_back(c.text());
    }
    return rhymes;
}

// ---- The rhyme index kept between runs ----
//
// A header, the checksums of the body's blocks, then the body:
//   word table    one u32 per dictionary word, in byte order: where its
//                 word record starts
//   candidates    per rhyme key and last phoneme, the lines of plain words
//                 with that key ending on that phoneme, in file order:
//                 line number, syllables, common flag, word, shown spelling
//   key records   key text, then its groups: last phoneme, where its
//                 candidates start and how many
//   word records  word text, then one (key record, syllables) per
//                 pronunciation, in file order
// Every number is a u32 in the machine's order (the index is made on this
// machine for it).  Offsets count from the body's start.  A lookup reads
// and checks only the blocks it touches.

constexpr char kIndexMagic[8] = {'I', 'B', 'R', 'H', 'Y', 'M', 'E', '1'};
constexpr std::uint32_t kBlockBytes = 4096;
// The body of the shipped dictionary's index is a few megabytes.
constexpr std::uint64_t kMaxBodyBytes = 128ull * 1024 * 1024;

struct IndexHeader
{
    char magic[8];
    FileStamp dictionary;
    FileStamp commonWords;
    std::uint64_t bodyBytes;
    std::uint64_t blocks;
    std::uint64_t words;
    std::uint64_t blockTableChecksum;
    std::uint64_t headerChecksum; // of this header with this field 0
};

std::uint64_t headerChecksumOf(IndexHeader h)
{
    h.headerChecksum = 0;
    return blockChecksum(reinterpret_cast<const char *>(&h), sizeof h);
}

void putU32(std::string &out, std::uint64_t v)
{
    const std::uint32_t w = std::uint32_t(v);
    out.append(reinterpret_cast<const char *>(&w), sizeof w);
}

void putText(std::string &out, std::string_view text)
{
    putU32(out, text.size());
    out.append(text.data(), text.size());
}

void setU32(std::string &out, size_t at, std::uint64_t v)
{
    const std::uint32_t w = std::uint32_t(v);
    memcpy(out.data() + at, &w, sizeof w);
}

// The index of the dictionary's text and the word list as read; empty when
// it would not fit its offsets.  Made in one pass over the lines and a few
// sorts of small records (no tree of the words), so that a first use costs
// about as much as reading the dictionary does.
std::string buildIndex(std::string_view dictionary, const CommonWords &common, const FileStamp &dictionaryStamp,
                      const FileStamp &commonStamp)
{
    struct Line
    {
        std::string_view word;
        std::string_view last; // the last phoneme
        std::uint32_t key;
        std::uint32_t syllables;
        std::uint32_t number;
    };
    std::vector<Line> lines;
    lines.reserve(size_t(dictionary.size() / 40));
    // A deque: the views in keyIds point into its strings, which stay put.
    std::deque<std::string> keyTexts;
    std::unordered_map<std::string_view, std::uint32_t> keyIds;
    keyIds.reserve(1 << 15);
    Entry e;
    std::uint32_t lineNumber = 0;
    forEachLine(dictionary, [&](std::string_view line) {
        if (!parseEntry(line, e))
            return;
        auto it = keyIds.find(e.key);
        if (it == keyIds.end()) {
            keyTexts.push_back(e.key);
            it = keyIds.emplace(std::string_view(keyTexts.back()), std::uint32_t(keyTexts.size() - 1)).first;
        }
        lines.push_back(Line{e.word, lastPhoneOf(line), it->second, std::uint32_t(e.syllables), lineNumber});
        ++lineNumber;
    });

    // The words in byte order, a word's lines in file order.  The shipped
    // dictionary is already in that order.
    std::vector<std::uint32_t> byWord(lines.size());
    for (std::uint32_t i = 0; i < byWord.size(); ++i)
        byWord[i] = i;
    const auto wordLess = [&](std::uint32_t a, std::uint32_t b) { return lines[a].word < lines[b].word; };
    if (!std::is_sorted(byWord.begin(), byWord.end(), wordLess))
        std::stable_sort(byWord.begin(), byWord.end(), wordLess);
    size_t wordCount = 0;
    for (size_t i = 0; i < byWord.size(); ++i)
        if (i == 0 || lines[byWord[i]].word != lines[byWord[i - 1]].word)
            ++wordCount;

    // The plain words' lines by key, then last phoneme, then file order.
    std::vector<std::uint32_t> byGroup;
    byGroup.reserve(lines.size());
    for (std::uint32_t i = 0; i < lines.size(); ++i)
        if (plainWord(lines[i].word))
            byGroup.push_back(i);
    std::sort(byGroup.begin(), byGroup.end(), [&](std::uint32_t a, std::uint32_t b) {
        const Line &x = lines[a], &y = lines[b];
        if (x.key != y.key)
            return x.key < y.key;
        if (x.last != y.last)
            return x.last < y.last;
        return x.number < y.number;
    });

    std::string body;
    body.reserve(dictionary.size() + dictionary.size() / 2);
    body.resize(wordCount * 4);
    // Candidates, group by group: (key, last phoneme, offset, count).
    struct GroupAt
    {
        std::uint32_t key;
        std::string_view last;
        std::uint64_t at;
        std::uint64_t count;
    };
    std::vector<GroupAt> groups;
    for (const std::uint32_t i : byGroup) {
        const Line &line = lines[i];
        if (groups.empty() || groups.back().key != line.key || groups.back().last != line.last)
            groups.push_back(GroupAt{line.key, line.last, std::uint64_t(body.size()), 0});
        ++groups.back().count;
        putU32(body, line.number);
        putU32(body, line.syllables);
        std::string_view shown;
        const bool isCommon = common.has(line.word, &shown);
        putU32(body, isCommon ? 1 : 0);
        putText(body, line.word);
        putText(body, shown);
    }
    // Key records.
    std::vector<std::uint64_t> keyAt(keyTexts.size());
    auto group = groups.cbegin();
    for (std::uint32_t key = 0; key < keyTexts.size(); ++key) {
        keyAt[key] = std::uint64_t(body.size());
        putText(body, keyTexts[key]);
        auto end = group;
        while (end != groups.cend() && end->key == key)
            ++end;
        putU32(body, std::uint64_t(std::distance(group, end)));
        for (; group != end; ++group) {
            putText(body, group->last);
            putU32(body, group->at);
            putU32(body, group->count);
        }
    }
    // Word records, and the word table pointing at them.
    size_t slot = 0;
    for (size_t i = 0; i < byWord.size();) {
        size_t next = i + 1;
        while (next < byWord.size() && lines[byWord[next]].word == lines[byWord[i]].word)
            ++next;
        setU32(body, slot, std::uint64_t(body.size()));
        slot += 4;
        putText(body, lines[byWord[i]].word);
        putU32(body, next - i);
        for (size_t k = i; k < next; ++k) {
            putU32(body, keyAt[lines[byWord[k]].key]);
            putU32(body, lines[byWord[k]].syllables);
        }
        i = next;
    }
    if (std::uint64_t(body.size()) > kMaxBodyBytes)
        return std::string();

    // No padding in the header: its bytes are all fields.
    static_assert(sizeof(IndexHeader) == 8 + 2 * sizeof(FileStamp) + 5 * 8);
    IndexHeader h{};
    memcpy(h.magic, kIndexMagic, sizeof h.magic);
    h.dictionary = dictionaryStamp;
    h.commonWords = commonStamp;
    h.bodyBytes = std::uint64_t(body.size());
    h.blocks = (h.bodyBytes + kBlockBytes - 1) / kBlockBytes;
    h.words = wordCount;
    std::vector<std::uint64_t> sums(size_t(h.blocks));
    for (std::uint64_t b = 0; b < h.blocks; ++b)
        sums[b] = blockChecksum(body.data() + b * kBlockBytes, std::min<std::uint64_t>(kBlockBytes, h.bodyBytes - b * kBlockBytes));
    h.blockTableChecksum = blockChecksum(reinterpret_cast<const char *>(sums.data()), sums.size() * 8);
    h.headerChecksum = headerChecksumOf(h);
    std::string out;
    out.reserve(sizeof h + sums.size() * 8 + body.size());
    out.append(reinterpret_cast<const char *>(&h), sizeof h);
    out.append(reinterpret_cast<const char *>(sums.data()), sums.size() * 8);
    out.append(body);
    return out;
}

// An index file opened for lookups: its blocks are read and checked when
// first needed, then kept.
class IndexFile
{
public:
    // nullptr when the file is missing or its header or block table is
    // damaged.
    static std::unique_ptr<IndexFile> open(const std::string &path)
    {
        std::unique_ptr<IndexFile> f(new IndexFile);
        // Only our own index is trusted: a link or another's file at its
        // name is replaced by a fresh index, once.
        if (!atomicfile::isOwnCacheFileNative(path) || !f->m_file.open(path))
            return nullptr;
        IndexHeader &h = f->m_header;
        if (!f->readAt(reinterpret_cast<char *>(&h), sizeof h, 0) || memcmp(h.magic, kIndexMagic, sizeof h.magic) != 0
            || h.headerChecksum != headerChecksumOf(h) || h.bodyBytes > kMaxBodyBytes
            || h.blocks != (h.bodyBytes + kBlockBytes - 1) / kBlockBytes || h.words > h.bodyBytes / 4
            || std::uint64_t(f->m_file.size()) != sizeof h + h.blocks * 8 + h.bodyBytes)
            return nullptr;
        f->m_sums.resize(size_t(h.blocks));
        if (!f->readAt(reinterpret_cast<char *>(f->m_sums.data()), h.blocks * 8, sizeof h)
            || blockChecksum(reinterpret_cast<const char *>(f->m_sums.data()), h.blocks * 8) != h.blockTableChecksum)
            return nullptr;
        f->m_bodyAt = sizeof h + h.blocks * 8;
        struct stat st{};
        if (::fstat(f->m_file.descriptor(), &st) != 0)
            return nullptr;
        f->m_stamp = fileStampOf(st);
        // Not filled in: only the blocks read take memory.
        f->m_body.reset(new char[size_t(std::max<std::uint64_t>(h.bodyBytes, 1))]);
        f->m_loaded.assign(size_t(h.blocks), 0);
        return f;
    }

    const IndexHeader &header() const { return m_header; }

    // `size` bytes of the body from `offset`, read and checked; nullptr when
    // they lie outside it or a block is damaged.
    const char *bytes(std::uint64_t offset, std::uint64_t size)
    {
        if (offset > m_header.bodyBytes || size > m_header.bodyBytes - offset)
            return nullptr;
        if (size == 0)
            return m_body.get() + offset;
        for (std::uint64_t b = offset / kBlockBytes, last = (offset + size - 1) / kBlockBytes; b <= last; ++b) {
            if (m_loaded[b])
                continue;
            const std::uint64_t n = std::min<std::uint64_t>(kBlockBytes, m_header.bodyBytes - b * kBlockBytes);
            char *into = m_body.get() + b * kBlockBytes;
            if (!readAt(into, n, m_bodyAt + b * kBlockBytes) || blockChecksum(into, n) != m_sums[b])
                return nullptr;
            m_loaded[b] = 1;
        }
        return m_body.get() + offset;
    }

    bool u32(std::uint64_t offset, std::uint64_t *value)
    {
        const char *p = bytes(offset, 4);
        if (!p)
            return false;
        std::uint32_t v;
        memcpy(&v, p, 4);
        *value = v;
        return true;
    }

    // A length-prefixed text at *offset, which moves past it.
    bool text(std::uint64_t *offset, std::string_view *out)
    {
        std::uint64_t size = 0;
        if (!u32(*offset, &size))
            return false;
        const char *p = bytes(*offset + 4, size);
        if (!p)
            return false;
        *out = std::string_view(p, size_t(size));
        *offset += 4 + size;
        return true;
    }

    const std::string &path() const { return m_file.path(); }
    // The index file as opened: another file at its name, or this one
    // written over, is opened again.
    const FileStamp &stamp() const { return m_stamp; }
    std::mutex mutex; // held through a lookup: reading fills in the body

private:
    IndexFile() = default;

    bool readAt(char *into, std::uint64_t size, std::uint64_t offset) const
    {
        return readFully(m_file.descriptor(), into, std::int64_t(size), std::int64_t(offset)) == std::int64_t(size);
    }

    DataFile m_file;
    IndexHeader m_header{};
    FileStamp m_stamp;
    std::vector<std::uint64_t> m_sums;
    std::uint64_t m_bodyAt = 0;
    std::unique_ptr<char[]> m_body;
    std::vector<char> m_loaded;
};

enum class IndexAnswer {
    Answered,
    Damaged,
    OwnLinesMoved, // the word's lines are others than the source first took
};

struct Pronunciation
{
    std::string_view key;
    int syllables = 0;
};

// The one look-up of the rhymes of `self`, whatever it reads: the word's
// pronunciations, their keys, then the plain words ending on one of the
// keys' last phonemes whose key is one of the word's, in file order, the
// first line of a spelling kept.  A source gives
//   pronunciations(self, &own): the word's, in file order (none: unknown);
//   candidates(lasts, keys, self, found): adds those words to `found`, the
//     word itself left out; OwnLinesMoved when it found that the word's
//     lines are others than pronunciations() gave, which then gives those.
template <class Source>
IndexAnswer lookUp(Source &source, std::string_view self, int limit, Answer *result)
{
    for (int round = 0;; ++round) {
        std::vector<Pronunciation> own;
        if (source.pronunciations(self, &own) == IndexAnswer::Damaged)
            return IndexAnswer::Damaged;
        std::unordered_set<std::string> keys;
        for (const Pronunciation &p : own)
            keys.emplace(p.key);
        Candidates found;
        // Every rhyme ends on the word's last phoneme: only the words that
        // end on one of the word's are looked at.
        const IndexAnswer answer = source.candidates(lastPhonesOf(keys), keys, self, found);
        if (answer == IndexAnswer::Damaged)
            return IndexAnswer::Damaged;
        if (answer == IndexAnswer::OwnLinesMoved && round == 0)
            continue;
        if (own.empty())
            return IndexAnswer::Answered;
        result->wordKnown = true;
        if constexpr (requires { source.markCommon(found); })
            source.markCommon(found);
        result->rhymes = ranked(found, own.front().syllables, limit);
        return IndexAnswer::Answered;
    }
}

// The pronunciations of the word's lines, their keys kept in `keys` (the
// entry parsed is reused line by line).
void pronunciationsOf(const std::vector<std::string_view> &lines, std::vector<std::string> *keys,
                      std::vector<Pronunciation> *own)
{
    Entry e;
    keys->clear();
    for (const std::string_view line : lines) {
        if (!parseEntry(line, e))
            continue;
        keys->push_back(e.key);
        own->push_back(Pronunciation{{}, e.syllables});
    }
    for (size_t i = 0; i < own->size(); ++i)
        (*own)[i].key = (*keys)[i];
}

// The phonemes of a rhyme key.
std::vector<std::string_view> phonesOf(std::string_view key)
{
    std::vector<std::string_view> phones;
    for (size_t at = 0; at <= key.size();) {
        const size_t blank = std::min(key.find(' ', at), key.size());
        if (blank > at)
            phones.push_back(key.substr(at, blank - at));
        at = blank + 1;
    }
    return phones;
}

// False only when the line cannot have one of the keys: it lacks one of
// each key's phonemes (the keys' phonemes given); true without keys.
bool mayHaveOneOf(std::string_view line, const std::vector<std::vector<std::string_view>> &phonesOfKeys)
{
    if (phonesOfKeys.empty())
        return true;
    return std::any_of(phonesOfKeys.cbegin(), phonesOfKeys.cend(), [line](const std::vector<std::string_view> &phones) {
        return std::all_of(phones.cbegin(), phones.cend(),
                           [line](std::string_view phone) { return line.find(phone) != std::string_view::npos; });
    });
}

// Whether the line is a plain word other than `self` with one of the keys;
// `e` is then its entry.
bool rhymesWith(std::string_view line, const std::unordered_set<std::string> &keys, std::string_view self, Entry &e)
{
    return parseEntry(line, e) && e.word != self && plainWord(e.word) && keys.count(e.key) > 0;
}

// The dictionary and the word list as read into memory.
class MemorySource
{
public:
    MemorySource(std::shared_ptr<const Dictionary> dictionary, std::string commonWordsFile)
        : m_dictionary(std::move(dictionary)), m_commonWordsFile(std::move(commonWordsFile))
    {
    }

    IndexAnswer pronunciations(std::string_view self, std::vector<Pronunciation> *own)
    {
        const auto range = std::equal_range(m_dictionary->lineOfWord.cbegin(), m_dictionary->lineOfWord.cend(),
                                            std::pair<std::string_view, std::uint32_t>(self, 0),
                                            [](const auto &a, const auto &b) { return a.first < b.first; });
        std::vector<std::string_view> lines;
        for (auto it = range.first; it != range.second; ++it)
            lines.push_back(m_dictionary->lineAt(it->second));
        pronunciationsOf(lines, &m_ownKeys, own);
        return IndexAnswer::Answered;
    }

    IndexAnswer candidates(const LastPhones &lasts, const std::unordered_set<std::string> &keys,
                           std::string_view self, Candidates &found)
    {
        std::vector<std::uint32_t> lines;
        for (const std::string_view last : lasts)
            if (const auto it = m_dictionary->linesEndingOn.find(last); it != m_dictionary->linesEndingOn.end())
                lines.insert(lines.end(), it->second.cbegin(), it->second.cend());
        if (lasts.size() > 1)
            std::sort(lines.begin(), lines.end()); // file order
        Entry e;
        for (const std::uint32_t at : lines) {
            // The word's own lines (there may be many) are passed over unparsed.
            const std::string_view line = m_dictionary->lineAt(at);
            if (line.substr(2).starts_with(self) && line.size() > self.size() + 2 && line[self.size() + 2] == '"')
                continue;
            if (rhymesWith(line, keys, self, e) && found.find(e.word) == found.end())
                found.emplace(e.word, candidateOf(e.word, e.syllables));
        }
        return IndexAnswer::Answered;
    }

private:
    // Whether the word list has the word, or has it with an apostrophe
    // ("oclock" is how the dictionary spells "o'clock").
    Candidate candidateOf(std::string_view word, int syllables)
    {
        if (!m_common)
            m_common = cached<CommonWords>(m_commonWordsFile, &loadCommonWords);
        Candidate candidate{word, std::string(), syllables, false};
        std::string_view shown;
        candidate.common = m_common->has(word, &shown);
        candidate.shown = std::string(shown);
        return candidate;
    }

    std::shared_ptr<const Dictionary> m_dictionary;
    std::string m_commonWordsFile;
    std::shared_ptr<const CommonWords> m_common;
    std::vector<std::string> m_ownKeys;
};

// Hands an open file to `f(piece, offset)` in pieces of whole lines (the
// last piece may end without a newline), read into `buffer`, which grows
// only for a line longer than it: a pass costs the copy of the file and no
// memory of its size.  False when the file could not be read to the end
// it had when opened.
template <class F>
bool forEachPieceOf(const DataFile &file, std::vector<char> &buffer, F f)
{
    const std::int64_t size = file.size();
    std::int64_t readTo = 0;   // what has been read of the file
    std::int64_t bufferAt = 0; // where buffer[0] stands in it
    size_t filled = 0;
    while (readTo < size) {
        if (filled == buffer.size())
            buffer.resize(std::max<size_t>(buffer.size() * 2, 4096));
        const std::int64_t n = file.readAt(readTo, buffer.data() + filled,
                                     std::min<std::int64_t>(std::int64_t(buffer.size() - filled), size - readTo));
        if (n <= 0)
            return false;
        readTo += n;
        filled += size_t(n);
        if (readTo == size) {
            f(std::string_view(buffer.data(), filled), bufferAt);
            return true;
        }
        const char *nl = static_cast<const char *>(memrchr(buffer.data(), '\n', filled));
        if (!nl)
            continue; // a line longer than the buffer
        const size_t done = size_t(nl + 1 - buffer.data());
        f(std::string_view(buffer.data(), done), bufferAt);
        // The unfinished line moves to the front.
        filled -= done;
        memmove(buffer.data(), buffer.data() + done, filled);
        bufferAt += std::int64_t(done);
    }
    return true;
}

// What may follow the last phoneme of a line: the closing parentheses,
// blanks and stress marks (see lastPhoneOf).
bool trailsLastPhone(char c)
{
    return c == ')' || c == ' ' || c == '\r' || (c >= '0' && c <= '9');
}

// Calls f(i), in order, for each i where `needle` (of two bytes or more)
// stands at text[i]: its first, middle and last bytes are compared 16
// places a step where the processor has SSE2, the rest only there.
template <class F>
void forEachPlaceOf(std::string_view text, std::string_view needle, F f)
{
    const char *p = text.data();
    const size_t n = text.size(), k = needle.size();
    if (k < 2 || n < k)
        return;
    size_t i = 0;
#if defined(__SSE2__)
    const size_t middle = k / 2;
    const __m128i first = _mm_set1_epi8(needle[0]), second = _mm_set1_epi8(needle[middle]),
                  last = _mm_set1_epi8(needle[k - 1]);
    for (; i + k - 1 + 16 <= n; i += 16) {
        const auto at = [p, i](size_t d) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i + d)); };
        const __m128i both = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(at(0), first), _mm_cmpeq_epi8(at(middle), second)),
                                           _mm_cmpeq_epi8(at(k - 1), last));
        for (unsigned mask = unsigned(_mm_movemask_epi8(both)); mask != 0; mask &= mask - 1) {
            const size_t j = i + size_t(__builtin_ctz(mask));
            if (memcmp(p + j, needle.data(), k) == 0)
                f(j);
        }
    }
#endif
    for (; i + k <= n; ++i)
        if (memcmp(p + i, needle.data(), k) == 0)
            f(i);
}

#if defined(IB_RHYMES_AVX2)
bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// forEachLineEndMaybeOn's steps from text[i], 32 bytes at a time: the
// newlines are found 32 at a time, and each is then told by the eight bytes
// before it, read as one number (they are the same tests as its 16-byte
// steps, which say what they are).  Where the steps stopped.
#pragma GCC push_options
#pragma GCC target("avx2")
// Its vectors stay inside it, which is built for the processor it runs on.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
template <class F, class S>
size_t lineEndsMaybeOnWide(std::string_view text, std::string_view lastBytes, std::string_view start, size_t i, F &f,
                           S &starting)
{
    const char *p = text.data();
    const size_t n = text.size();
    // The bytes that keep a line of the dictionary's form for a closer look.
    bool kept[256] = {};
    for (const char c : std::string_view(")\r 0123456789"))
        kept[(unsigned char)(c)] = true;
    for (const char c : lastBytes)
        kept[(unsigned char)(c)] = true;
    // "?) 1)))\n" with the phoneme's byte and the stress digit left out.
    constexpr std::uint64_t kFormMask = 0xFFFFFFFF00FFFF00ull;
    constexpr std::uint64_t kForm = 0x0A29292900202900ull;
    static_assert(std::endian::native == std::endian::little);
    const size_t third = start.size() - 1;
    const __m256i newline = _mm256_set1_epi8('\n');
    for (; i + 33 + third <= n; i += 32) {
        const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + i));
        for (unsigned mask = unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(here, newline))); mask != 0;
             mask &= mask - 1) {
            const size_t nl = i + size_t(__builtin_ctz(mask));
            std::uint64_t before;
            memcpy(&before, p + nl - 7, sizeof before);
            const bool form = (before & kFormMask) == kForm && unsigned((unsigned char)(before >> 24)) - '0' < 10u;
            if (!form || kept[(unsigned char)(before)])
                f(nl);
            if (p[nl + 1] == start[0] && p[nl + 1 + third] == start[third] && text.substr(nl + 1).starts_with(start))
                starting(nl);
        }
    }
    return i;
}
#pragma GCC diagnostic pop
#pragma GCC pop_options
#endif

// Calls f(i), in order, for each newline text[i] but those that end a
// line in the dictionary's own form ("...t) 1)))") whose last phoneme
// does not end on one of `lastBytes` (at most four), and starting(i) for
// those followed by `start` (three bytes or more; it is compared whole
// there): 16 bytes a step where the processor has SSE2, so that most
// lines cost no look at all and the one pass reads each byte once.
template <class F, class S>
void forEachLineEndMaybeOn(std::string_view text, std::string_view lastBytes, std::string_view start, F f,
                           S starting)
{
    const char *p = text.data();
    const size_t n = text.size();
    size_t i = 0;
    const auto newline = [&](size_t at) {
        f(at);
        if (text.substr(at + 1).starts_with(start))
            starting(at);
    };
#if defined(__SSE2__)
    for (; i < std::min<size_t>(n, 8); ++i)
        if (p[i] == '\n')
            newline(i);
#if defined(IB_RHYMES_AVX2)
    if (!lastBytes.empty() && lastBytes.size() <= 4 && start.size() >= 3 && hasAvx2())
        i = lineEndsMaybeOnWide(text, lastBytes, start, i, f, starting);
#endif
    const auto byteAt = [lastBytes](size_t k) { return lastBytes[k < lastBytes.size() ? k : 0]; };
    const auto same = [](__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
    const auto digit = [](__m128i v) {
        const __m128i d = _mm_sub_epi8(v, _mm_set1_epi8('0'));
        return _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d);
    };
    if (!lastBytes.empty() && lastBytes.size() <= 4 && start.size() >= 3) {
        const __m128i w0 = _mm_set1_epi8(byteAt(0)), w1 = _mm_set1_epi8(byteAt(1)), w2 = _mm_set1_epi8(byteAt(2)),
                      w3 = _mm_set1_epi8(byteAt(3));
        const size_t third = start.size() - 1;
        for (; i + 17 + third <= n; i += 16) {
            const auto at = [p, i](int d) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i + d)); };
            const unsigned newlines = unsigned(_mm_movemask_epi8(same(at(0), '\n')));
            if (newlines == 0)
                continue;
            __m128i form = _mm_and_si128(_mm_and_si128(same(at(-1), ')'), same(at(-2), ')')), same(at(-3), ')'));
            form = _mm_and_si128(_mm_and_si128(form, digit(at(-4))), _mm_and_si128(same(at(-5), ' '), same(at(-6), ')')));
            const __m128i last = at(-7);
            const __m128i trails = _mm_or_si128(_mm_or_si128(digit(last), same(last, ')')),
                                                _mm_or_si128(same(last, ' '), same(last, '\r')));
            const __m128i wanted = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(last, w0), _mm_cmpeq_epi8(last, w1)),
                                                _mm_or_si128(_mm_cmpeq_epi8(last, w2), _mm_cmpeq_epi8(last, w3)));
            const unsigned passed = unsigned(_mm_movemask_epi8(_mm_andnot_si128(_mm_or_si128(trails, wanted), form)));
            for (unsigned mask = newlines & ~passed; mask != 0; mask &= mask - 1)
                f(i + size_t(__builtin_ctz(mask)));
            const unsigned starts = unsigned(
                _mm_movemask_epi8(_mm_and_si128(same(at(1), start[0]), same(at(int(third) + 1), start[third]))));
            for (unsigned mask = newlines & starts; mask != 0; mask &= mask - 1) {
                const size_t at = i + size_t(__builtin_ctz(mask));
                if (text.substr(at + 1).starts_with(start))
                    starting(at);
            }
        }
    }
#else
    (void)lastBytes;
#endif
    for (; i < n; ++i)
        if (p[i] == '\n')
            newline(i);
}

// Calls f(i), in order, for each newline text[i].
template <class F>
void forEachNewline(std::string_view text, F f)
{
    const char *p = text.data();
    const size_t n = text.size();
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        for (unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(here, _mm_set1_epi8('\n')))); mask != 0;
             mask &= mask - 1)
            f(i + size_t(__builtin_ctz(mask)));
    }
#endif
    for (; i < n; ++i)
        if (p[i] == '\n')
            f(i);
}

// Hands each line of an open file to `f(line, offset)`, without its
// newline, as forEachPieceOf reads it.
template <class F>
bool forEachLineOf(const DataFile &file, std::vector<char> &buffer, F f)
{
    return forEachPieceOf(file, buffer, [&](std::string_view piece, std::int64_t at) {
        size_t start = 0;
        forEachNewline(piece, [&](size_t nl) {
            f(piece.substr(start, nl - start), at + std::int64_t(start));
            start = nl + 1;
        });
        if (start < piece.size())
            f(piece.substr(start), at + std::int64_t(start));
    });
}

// Pieces of 128 KiB: the buffer stays in the processor's cache.
constexpr size_t kPassBytes = 128 * 1024;

// The word as a line of the dictionary starts with it: ("word"
std::string linePrefixOf(std::string_view word)
{
    return "(\"" + std::string(word) + "\"";
}

// Whether the word stands in the dictionary's byte order: a word with
// capitals (one of its names) stands out of the order of the others.
bool inByteOrder(std::string_view word)
{
    return std::none_of(word.cbegin(), word.cend(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// The dictionary read once, for one answer without an index, as grep would
// read it: the word's lines are found by bisection of the file (the
// shipped dictionary is in byte order but for its names), then one pass in
// pieces over the raw bytes passes the lines not ending on one of the
// word's last phonemes over by their last bytes and parses only the rest.
// The same pass finds the lines of the word wherever they stand, so a
// dictionary in another order costs a second pass, never a wrong answer.
// The word list is read once for the few words found.
class ScanSource
{
public:
    ScanSource(const DataFile &dictionary, std::string commonWordsFile)
        : m_file(dictionary), m_commonWordsFile(std::move(commonWordsFile))
    {
        m_buffer.resize(kPassBytes);
    }

    IndexAnswer pronunciations(std::string_view self, std::vector<Pronunciation> *own)
    {
        m_prefix = linePrefixOf(self);
        m_ownLines.clear();
        m_ownAt.clear();
        if (m_passFoundOwn) {
            for (const std::string &line : m_passOwnLines)
                m_ownLines.push_back(line);
        } else {
            bisect(self);
        }
        pronunciationsOf(m_ownLines, &m_ownKeys, own);
        return IndexAnswer::Answered;
    }

    IndexAnswer candidates(const LastPhones &lasts, const std::unordered_set<std::string> &keys,
                           std::string_view self, Candidates &found)
    {
        std::vector<std::int64_t> ownAt; // where the pass met the word's lines
        std::deque<std::string> ownLines;
        // A word has a few last phonemes; one of very many pronunciations
        // may have thousands.
        constexpr size_t kFewLasts = 4;
        std::unordered_set<std::string_view> manyLasts;
        if (lasts.size() > kFewLasts)
            manyLasts.insert(lasts.cbegin(), lasts.cend());
        // Most lines ending alike lack a phoneme of the keys: they are
        // passed over without being parsed.
        std::vector<std::vector<std::string_view>> phonesOfKeys;
        if (keys.size() <= kFewLasts)
            for (const std::string &key : keys)
                phonesOfKeys.push_back(phonesOf(key));
        const auto endsOnOne = [&](std::string_view last) {
            return lasts.size() > kFewLasts ? manyLasts.count(last) > 0
                                            : std::find(lasts.cbegin(), lasts.cend(), last) != lasts.cend();
        };
        Entry e;
        // A line of another word that may rhyme.
        const auto consider = [&](std::string_view line) {
            if (line.size() < 4 || line[1] != '"' || line[0] != '(' || line.starts_with(m_prefix))
                return;
            if (!endsOnOne(lastPhoneOf(line)) || !mayHaveOneOf(line, phonesOfKeys))
                return;
            if (!rhymesWith(line, keys, self, e) || found.find(e.word) != found.end())
                return;
            // The buffer is reused: the word is kept here.
            m_words.emplace_back(e.word);
            found.emplace(m_words.back(), Candidate{m_words.back(), std::string(), e.syllables, false});
        };
        // The last bytes of the last phonemes, when they are few: then only
        // the lines ending on one of them are looked at.
        std::string lastBytes;
        for (const std::string_view last : lasts)
            if (!last.empty() && lastBytes.find(last.back()) == std::string::npos)
                lastBytes += last.back();
        const bool byLastBytes = !lasts.empty() && lasts.size() <= kFewLasts
                                 && std::none_of(lasts.cbegin(), lasts.cend(), [](std::string_view last) {
                                        return last.empty() || trailsLastPhone(last.back());
                                    });
        bool isLastByte[256] = {};
        for (const char c : lastBytes)
            isLastByte[(unsigned char)(c)] = true;
        const std::string ownStart = '\n' + m_prefix;
        const bool read = forEachPieceOf(m_file, m_buffer, [&](std::string_view piece, std::int64_t at) {
            // The word's own lines.
            const auto noteOwn = [&](size_t start) {
                const size_t nl = piece.find('\n', start);
                ownAt.push_back(at + std::int64_t(start));
                ownLines.emplace_back(piece.substr(start, nl == std::string_view::npos ? nl : nl - start));
            };
            if (piece.starts_with(m_prefix))
                noteOwn(0);
            if (byLastBytes) {
                // A line in the dictionary's own form ends "...t) 1)))": one
                // byte tells that it does not end on one of the phonemes.
                const auto endingOn = [&](std::string_view line) {
                    const size_t n = line.size();
                    if (n > 8 && line[n - 1] == ')' && line[n - 2] == ')' && line[n - 3] == ')' && line[n - 4] >= '0'
                        && line[n - 4] <= '9' && line[n - 5] == ' ' && line[n - 6] == ')'
                        && !trailsLastPhone(line[n - 7]) && !isLastByte[(unsigned char)(line[n - 7])])
                        return;
                    consider(line);
                };
                forEachLineEndMaybeOn(
                    piece, lastBytes, m_prefix,
                    [&](size_t nl) {
                        const void *before = nl > 0 ? memrchr(piece.data(), '\n', nl) : nullptr;
                        const size_t start = before ? size_t(static_cast<const char *>(before) - piece.data()) + 1 : 0;
                        endingOn(piece.substr(start, nl - start));
                    },
                    [&](size_t nl) { noteOwn(nl + 1); });
                // The last line, when the file does not end on a newline.
                const void *lastNewline = memrchr(piece.data(), '\n', piece.size());
                const size_t tail = lastNewline ? size_t(static_cast<const char *>(lastNewline) - piece.data()) + 1 : 0;
                if (tail < piece.size())
                    endingOn(piece.substr(tail));
                return;
            }
            forEachPlaceOf(piece, ownStart, [&](size_t nl) { noteOwn(nl + 1); });
            if (lasts.empty())
                return;
            {
                size_t start = 0;
                forEachNewline(piece, [&](size_t nl) {
                    consider(piece.substr(start, nl - start));
                    start = nl + 1;
                });
                if (start < piece.size())
                    consider(piece.substr(start));
                return;
            }
        });
        if (!read || m_passFoundOwn || ownAt == m_ownAt)
            return IndexAnswer::Answered;
        m_passFoundOwn = true;
        m_passOwnLines = std::move(ownLines);
        return IndexAnswer::OwnLinesMoved;
    }

    // The words found that the word list has, as it spells them.
    void markCommon(Candidates &found)
    {
        DataFile list;
        if (m_commonWordsFile.empty() || !list.open(m_commonWordsFile)
            || list.size() > kMaxFileBytes)
            return;
        std::unordered_map<std::string, std::string> contractions; // the first spelling of each bare one
        // The first two letters of the words found: most words of the list
        // are passed over without being looked up.
        std::vector<unsigned char> starts(1 << 16);
        auto startOf = [](std::string_view w) {
            return (unsigned((unsigned char)(w[0])) << 8) | (w.size() > 1 ? unsigned((unsigned char)(w[1])) : 0u);
        };
        // And their first three, by a hash of them.
        std::vector<unsigned char> threes(1 << 16);
        auto threeOf = [](const char *w) {
            return (unsigned((unsigned char)(w[0])) * 961u + unsigned((unsigned char)(w[1])) * 31u + unsigned((unsigned char)(w[2]))) & 0xffffu;
        };
        for (const auto &kv : found) {
            starts[startOf(kv.first)] = true;
            if (kv.first.size() >= 3)
                threes[threeOf(kv.first.data())] = true;
        }
        // The bytes of a word (a newline too is none: the line is shorter).
        bool inWord[256];
        std::fill(std::begin(inWord), std::end(inWord), true);
        for (const char c : std::string_view("/'\r \t\n"))
            inWord[(unsigned char)(c)] = false;
        const auto look = [&](std::string_view line) {
            const std::string_view w = listedWordOf(line);
            if (w.empty())
                return;
            if (starts[startOf(w)])
                if (const auto it = found.find(w); it != found.end())
                    it->second.common = true;
            // A contraction's bare spelling starts with its first letter.
            if (std::optional<std::string> bare = contractionSpellingOf(w); bare && found.count(*bare) > 0)
                contractions.emplace(std::move(*bare), std::string(w));
        };
        // Most lines are passed over by their first bytes, where they start,
        // without their end being looked for.
        forEachPieceOf(list, m_buffer, [&](std::string_view piece, std::int64_t) {
            const char *p = piece.data();
            const size_t n = piece.size();
            const auto lineAt = [&](size_t at) {
                if (at >= n)
                    return;
                const char *line = p + at;
                // Capitalised entries are names: only lower-case words count.
                if (unsigned((unsigned char)(line[0])) - 'a' >= 26u)
                    return;
                // A word that starts with three letters or more, without an
                // apostrophe among them (whose spelling without it starts
                // otherwise), is looked at only when a word found starts as
                // it does.
                if (n - at >= 3 && inWord[(unsigned char)(line[1])] && inWord[(unsigned char)(line[2])]
                    && !threes[threeOf(line)])
                    return;
                const void *end = memchr(line, '\n', n - at);
                look(piece.substr(at, end ? size_t(static_cast<const char *>(end) - line) : n - at));
            };
            lineAt(0);
            forEachNewline(piece, [&](size_t nl) { lineAt(nl + 1); });
        });
        for (auto &[word, candidate] : found) {
            if (candidate.common)
                continue;
            if (const auto it = contractions.find(std::string(word)); it != contractions.end()) {
                candidate.shown = it->second;
                candidate.common = true;
            }
        }
    }

private:
    // The word's lines where a dictionary in byte order has them (names
    // aside): bisection to a stretch of a few kilobytes before them, then
    // its lines in turn to the first word after it.
    void bisect(std::string_view self)
    {
        constexpr std::int64_t kStretch = 4096;
        constexpr std::int64_t kProbe = 1024;
        char probe[kProbe];
        m_bisectedLines.clear();
        std::int64_t lo = 0, hi = m_file.size();
        while (hi - lo > kStretch) {
            const std::int64_t mid = lo + (hi - lo) / 2;
            const std::int64_t n = m_file.readAt(mid, probe, kProbe);
            if (n <= 0)
                return;
            // The first entry in byte order starting in the piece after `mid`.
            std::string_view piece(probe, size_t(n));
            std::optional<std::string_view> word;
            std::int64_t lineAt = -1;
            for (size_t nl = piece.find('\n'); nl != std::string_view::npos && !word; nl = piece.find('\n', nl + 1)) {
                const size_t end = piece.find('\n', nl + 1);
                if (end == std::string_view::npos)
                    break; // cut by the piece's end
                const std::optional<std::string_view> w = entryWordOf(piece.substr(nl + 1, end - nl - 1));
                if (w && inByteOrder(*w)) {
                    word = w;
                    lineAt = mid + std::int64_t(nl) + 1;
                }
            }
            if (word && *word < self)
                lo = lineAt;
            else
                hi = mid;
        }
        // From `lo` (a line's start) to the first word after `self`.
        bool past = false;
        std::int64_t at = lo;
        std::string carry;
        while (!past && at < m_file.size()) {
            const std::int64_t n = m_file.readAt(at, probe, kProbe);
            if (n <= 0)
                return;
            carry.append(probe, size_t(n));
            at += n;
            size_t start = 0;
            for (size_t nl = carry.find('\n'); nl != std::string::npos && !past; nl = carry.find('\n', start)) {
                const std::string_view line(carry.data() + start, nl - start);
                if (const std::optional<std::string_view> w = entryWordOf(line); w && inByteOrder(*w)) {
                    if (*w == self) {
                        m_ownAt.push_back(at - std::int64_t(carry.size()) + std::int64_t(start));
                        m_bisectedLines.emplace_back(line);
                    } else if (*w > self) {
                        past = true;
                    }
                }
                start = nl + 1;
            }
            carry.erase(0, start);
        }
        // The last line, when the file does not end on a newline.
        if (!past && !carry.empty()) {
            if (const std::optional<std::string_view> w = entryWordOf(carry); w && *w == self) {
                m_ownAt.push_back(m_file.size() - std::int64_t(carry.size()));
                m_bisectedLines.push_back(carry);
            }
        }
        // The lines are kept in m_bisectedLines; the views point there.
        m_ownLines.assign(m_bisectedLines.cbegin(), m_bisectedLines.cend());
    }

    const DataFile &m_file;
    std::string m_commonWordsFile;
    std::vector<char> m_buffer;
    std::string m_prefix;
    std::vector<std::int64_t> m_ownAt;                 // where bisection found the word's lines
    std::deque<std::string> m_bisectedLines;
    std::vector<std::string_view> m_ownLines;
    std::vector<std::string> m_ownKeys;
    bool m_passFoundOwn = false;                 // m_passOwnLines are the word's lines
    std::deque<std::string> m_passOwnLines;
    std::deque<std::string> m_words;             // the candidates' words
};

// The index kept between runs; any piece that fails its check makes the
// answer Damaged.
class IndexSource
{
public:
    explicit IndexSource(IndexFile &index) : m_index(index) {}

    IndexAnswer pronunciations(std::string_view self, std::vector<Pronunciation> *own)
    {
        // The word's record: a binary search over the word table.
        std::uint64_t lo = 0, hi = m_index.header().words;
        std::uint64_t record = 0;
        bool found = false;
        while (lo < hi) {
            const std::uint64_t mid = lo + (hi - lo) / 2;
            std::uint64_t at = 0;
            std::string_view w;
            if (!m_index.u32(mid * 4, &at) || !m_index.text(&at, &w))
                return IndexAnswer::Damaged;
            if (w == self) {
                record = at;
                found = true;
                break;
            }
            if (w < self)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (!found)
            return IndexAnswer::Answered;
        std::uint64_t count = 0;
        if (!m_index.u32(record, &count) || count > m_index.header().bodyBytes / 8)
            return IndexAnswer::Damaged;
        record += 4;
        std::unordered_set<std::string_view> seen;
        for (std::uint64_t i = 0; i < count; ++i, record += 8) {
            std::uint64_t keyAt = 0, syllables = 0;
            std::string_view key;
            if (!m_index.u32(record, &keyAt) || !m_index.u32(record + 4, &syllables))
                return IndexAnswer::Damaged;
            std::uint64_t textAt = keyAt;
            if (!m_index.text(&textAt, &key))
                return IndexAnswer::Damaged;
            own->push_back(Pronunciation{key, int(syllables)});
            if (seen.insert(key).second && groupsOf(keyAt) == IndexAnswer::Damaged)
                return IndexAnswer::Damaged;
        }
        return IndexAnswer::Answered;
    }

    IndexAnswer candidates(const LastPhones &lasts, const std::unordered_set<std::string> &, std::string_view self,
                           Candidates &found)
    {
        struct Line
        {
            std::uint64_t number;
            Candidate candidate;
        };
        std::vector<Line> lines;
        std::vector<GroupRef> groups;
        for (const std::string_view last : lasts)
            if (const auto it = m_byLastPhone.find(last); it != m_byLastPhone.end())
                groups.insert(groups.end(), it->second.cbegin(), it->second.cend());
        for (const GroupRef &g : groups) {
            std::uint64_t at = g.at;
            for (std::uint64_t i = 0; i < g.count; ++i) {
                Line line;
                std::uint64_t syllables = 0, common = 0;
                std::string_view shown;
                if (!m_index.u32(at, &line.number) || !m_index.u32(at + 4, &syllables) || !m_index.u32(at + 8, &common))
                    return IndexAnswer::Damaged;
                at += 12;
                if (!m_index.text(&at, &line.candidate.word) || !m_index.text(&at, &shown))
                    return IndexAnswer::Damaged;
                line.candidate.syllables = int(syllables);
                line.candidate.common = common != 0;
                line.candidate.shown = std::string(shown);
                lines.push_back(std::move(line));
            }
        }
        // Lines of several keys or last phonemes: in file order, as read.
        if (groups.size() > 1)
            std::stable_sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) { return a.number < b.number; });
        for (Line &line : lines) {
            if (line.candidate.word == self)
                continue;
            if (found.find(line.candidate.word) == found.end())
                found.emplace(line.candidate.word, std::move(line.candidate));
        }
        return IndexAnswer::Answered;
    }

private:
    struct GroupRef
    {
        std::uint64_t at;
        std::uint64_t count;
    };

    // The groups of one of the word's keys, by last phoneme.
    IndexAnswer groupsOf(std::uint64_t keyAt)
    {
        std::string_view key;
        std::uint64_t groups = 0;
        if (!m_index.text(&keyAt, &key) || !m_index.u32(keyAt, &groups) || groups > m_index.header().bodyBytes / 12)
            return IndexAnswer::Damaged;
        keyAt += 4;
        for (std::uint64_t g = 0; g < groups; ++g) {
            std::string_view last;
            GroupRef ref{};
            if (!m_index.text(&keyAt, &last) || !m_index.u32(keyAt, &ref.at) || !m_index.u32(keyAt + 4, &ref.count)
                || ref.count > m_index.header().bodyBytes / 20)
                return IndexAnswer::Damaged;
            keyAt += 8;
            m_byLastPhone[last].push_back(ref);
        }
        return IndexAnswer::Answered;
    }

    IndexFile &m_index;
    std::unordered_map<std::string_view, std::vector<GroupRef>> m_byLastPhone;
};

// The index's name says which dictionary and word list it was made from:
// their paths, sizes and times.  The window and ideaburst-words share one
// folder, so both find the one index of the dictionary, whichever made it;
// a changed dictionary gets a new name, and the old index is removed when
// the new one is written.  The name is 32 hex digits of two checksums of
// those, a stand-in for a hash of them, not a guard against forgery.
std::string indexFileOf(const std::string &indexFolder, const std::string &dictionaryFile, const FileStamp &dictionary,
                        const std::string &commonWordsFile, const FileStamp &common)
{
    auto identity = [](const std::string &file, const FileStamp &stamp) {
        return (file.empty() ? std::string() : atomicfile::absoluteName(file)) + '\n' + std::to_string(stamp.size)
               + ' ' + std::to_string(stamp.modifiedNs) + '\n';
    };
    const std::string names = identity(dictionaryFile, dictionary) + identity(commonWordsFile, common);
    std::string name;
    for (const unsigned long long seed : {0x9e3779b97f4a7c15ull, 0xc2b2ae3d27d4eb4full}) {
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", blockChecksum(names.data(), (long long)names.size(), seed));
        name += hex;
    }
    return indexFolder + '/' + name + ".rhymes";
}

// Removes the indexes of ours in `indexFolder` other than `kept`: those of
// a dictionary since changed, or of an older build.  Only our own regular
// files are removed, never a link or another's file.
void removeStaleIndexes(const std::string &indexFolder, const std::string &kept)
{
    DIR *folder = ::opendir(indexFolder.c_str());
    if (!folder)
        return;
    std::vector<std::string> stale;
    while (const dirent *entry = ::readdir(folder)) {
        const std::string_view name(entry->d_name);
        if (name.size() <= 7 || !name.ends_with(".rhymes"))
            continue;
        const std::string path = indexFolder + '/' + std::string(name);
        if (path != kept && atomicfile::isOwnCacheFileNative(path))
            stale.push_back(path);
    }
    ::closedir(folder);
    for (const std::string &path : stale)
        if (::unlink(path.c_str()) != 0)
            warn("stale rhyme index " + path + " not removed: " + std::strerror(errno));
}

// The index last opened, kept while it matches the files.
std::shared_ptr<IndexFile> openedIndex(const std::string &path, const FileStamp &dictionary, const FileStamp &common,
                                       bool reopen)
{
    static std::mutex mutex;
    static std::shared_ptr<IndexFile> last;
    std::lock_guard<std::mutex> lock(mutex);
    auto matches = [&](const IndexFile &f) {
        return f.header().dictionary == dictionary && f.header().commonWords == common;
    };
    // An index that is no longer our own file at its name (a link or
    // another's file put there) is not used: it is made again, once.
    if (reopen || !last || last->path() != path || !matches(*last) || !atomicfile::isOwnCacheFileNative(path)
        || !(stampOf(path) == last->stamp())) {
        last.reset();
        std::unique_ptr<IndexFile> f = IndexFile::open(path);
        if (f && matches(*f))
            last = std::move(f);
    }
    return last;
}

// Whether the word can be looked up at all: no line has a quote or a
// newline in its word.
bool askable(std::string_view spelled, int limit)
{
    return !spelled.empty() && spelled.find('"') == std::string_view::npos
           && spelled.find('\n') == std::string_view::npos && limit > 0;
}

} // namespace

std::string withoutApostrophes(std::string_view lowerCaseWord)
{
    std::string w;
    w.reserve(lowerCaseWord.size());
    for (size_t i = 0; i < lowerCaseWord.size(); ++i) {
        const std::string_view rest = lowerCaseWord.substr(i);
        if (rest.starts_with('\''))
            continue;
        if (rest.starts_with("\xE2\x80\x99")) { // typographic apostrophe
            i += 2;
            continue;
        }
        if (rest.starts_with("\xCA\xBC")) { // modifier letter apostrophe
            i += 1;
            continue;
        }
        w += lowerCaseWord[i];
    }
    return w;
}

std::optional<std::string> plainSpellingOf(std::string_view typedWord)
{
    // The blanks QString::trimmed takes off that are ASCII.
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!typedWord.empty() && blank(typedWord.front()))
        typedWord.remove_prefix(1);
    while (!typedWord.empty() && blank(typedWord.back()))
        typedWord.remove_suffix(1);
    std::string lower(typedWord);
    for (char &c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    std::string spelled = withoutApostrophes(lower);
    if (std::any_of(spelled.cbegin(), spelled.cend(), [](char c) { return (unsigned char)(c) >= 0x80; }))
        return std::nullopt;
    return spelled;
}

void setWarningSink(void (*sink)(const std::string &message)) { g_warningSink = sink; }

Answer rhymesOf(std::string_view spelled, const std::string &dictionaryFile, const std::string &commonWordsFile,
                int limit)
{
    Answer result;
    const std::shared_ptr<const Dictionary> dictionary = dictionaryFile.empty()
                                                             ? nullptr
                                                             : cached<Dictionary>(dictionaryFile, &loadDictionary);
    result.dictionaryFound = dictionary != nullptr;
    if (!result.dictionaryFound || !askable(spelled, limit))
        return result;
    MemorySource source(dictionary, commonWordsFile);
    lookUp(source, spelled, limit, &result);
    return result;
}

namespace {

// The files' stamps and the index's name, taken once per question.
struct IndexPlace
{
    FileStamp dictionary;
    FileStamp common;
    std::string file;
};

IndexPlace indexPlaceOf(const std::string &dictionaryFile, const std::string &commonWordsFile,
                        const std::string &indexFolder)
{
    IndexPlace place;
    place.dictionary = stampOf(dictionaryFile);
    place.common = stampOf(commonWordsFile);
    place.file = indexFileOf(indexFolder, dictionaryFile, place.dictionary, commonWordsFile, place.common);
    return place;
}

// Makes the index of the files as they are; false when it cannot be
// written (then, within this process, it is not tried again for the same
// files).  Only an index of files that stayed as they were while read is
// kept.
bool writeIndex(const std::string &dictionaryFile, const std::string &commonWordsFile,
                const std::string &indexFolder, const IndexPlace &place)
{
    static std::mutex mutex;
    static std::unordered_set<std::string> unwritable;
    const std::string attempt = place.file + ' ' + std::to_string(place.dictionary.changedNs) + ' '
                                + std::to_string(place.dictionary.inode) + ' '
                                + std::to_string(place.common.changedNs) + ' ' + std::to_string(place.common.inode);
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (unwritable.count(attempt) > 0)
            return false;
    }
    bool read = false;
    const std::string text = readBounded(dictionaryFile, &read);
    const std::shared_ptr<const CommonWords> common = cached<CommonWords>(commonWordsFile, &loadCommonWords);
    bool written = false;
    if (read && !text.empty() && stampOf(dictionaryFile) == place.dictionary
        && stampOf(commonWordsFile) == place.common) {
        const std::string bytes = buildIndex(text, *common, place.dictionary, place.common);
        if (!bytes.empty() && atomicfile::makeFolders(indexFolder)) {
            const std::string why = atomicfile::writeCacheNative(place.file, bytes);
            written = why.empty();
            if (written)
                removeStaleIndexes(indexFolder, place.file);
            else
                warn("rhyme index " + place.file + " not written: " + why);
        }
    }
    if (!written) {
        std::lock_guard<std::mutex> lock(mutex);
        unwritable.insert(attempt);
    }
    return written;
}

} // namespace

Answer rhymesOf(std::string_view spelled, const std::string &dictionaryFile, const std::string &commonWordsFile,
                const std::string &indexFolder, int limit, MissingIndex missing)
{
    if (indexFolder.empty() || dictionaryFile.empty())
        return rhymesOf(spelled, dictionaryFile, commonWordsFile, limit);
    const IndexPlace place = indexPlaceOf(dictionaryFile, commonWordsFile, indexFolder);
    if (place.dictionary.size <= 0 || place.dictionary.size > kMaxFileBytes)
        return rhymesOf(spelled, dictionaryFile, commonWordsFile, limit); // nothing to index
    // The answer from the index; none when there is no sound index.
    auto fromIndex = [&](bool reopen) -> std::optional<Answer> {
        const std::shared_ptr<IndexFile> index = openedIndex(place.file, place.dictionary, place.common, reopen);
        if (!index)
            return std::nullopt;
        Answer result;
        result.dictionaryFound = true;
        if (!askable(spelled, limit))
            return result;
        std::lock_guard<std::mutex> lock(index->mutex);
        IndexSource source(*index);
        if (lookUp(source, spelled, limit, &result) == IndexAnswer::Answered)
            return result;
        return std::nullopt;
    };
    for (bool reopen : {false, true}) {
        if (std::optional<Answer> answer = fromIndex(reopen))
            return *answer;
        // No index, or a damaged block: perhaps another process has just
        // made the index again; else it is made again below.
        if (!atomicfile::isOwnCacheFileNative(place.file))
            break;
    }
    if (missing == MissingIndex::AnswerFirst) {
        // One search through the files now; the index is made later.
        Answer result;
        DataFile dictionary;
        result.dictionaryFound = dictionary.open(dictionaryFile) && dictionary.size() > 0
                                 && dictionary.size() <= kMaxFileBytes;
        result.indexMissing = result.dictionaryFound;
        if (!result.dictionaryFound || !askable(spelled, limit))
            return result;
        ScanSource source(dictionary, commonWordsFile);
        lookUp(source, spelled, limit, &result);
        return result;
    }
    // Made from the files, and the answer taken from it.
    if (writeIndex(dictionaryFile, commonWordsFile, indexFolder, place))
        if (std::optional<Answer> answer = fromIndex(true))
            return *answer;
    return rhymesOf(spelled, dictionaryFile, commonWordsFile, limit);
}

bool makeIndex(const std::string &dictionaryFile, const std::string &commonWordsFile, const std::string &indexFolder)
{
    if (indexFolder.empty() || dictionaryFile.empty())
        return false;
    const IndexPlace place = indexPlaceOf(dictionaryFile, commonWordsFile, indexFolder);
    if (place.dictionary.size <= 0 || place.dictionary.size > kMaxFileBytes)
        return false;
    if (openedIndex(place.file, place.dictionary, place.common, false))
        return true;
    return writeIndex(dictionaryFile, commonWordsFile, indexFolder, place);
}

} // namespace rhyming
