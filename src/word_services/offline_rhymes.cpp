#include "word_services/offline_rhymes.h"

#include <QFile>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <sys/stat.h>

namespace offlinerhymes {

namespace {

// The dictionary is about 5 MB; anything far larger is not it.
constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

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

// Parses one line; false when it is no entry (the header line, blanks).
bool parseEntry(std::string_view line, Entry &entry)
{
    if (line.size() < 4 || line[0] != '(' || line[1] != '"')
        return false;
    const size_t close = line.find('"', 2);
    if (close == std::string_view::npos)
        return false;
    entry.word = line.substr(2, close - 2);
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
void forEachLine(const QByteArray &data, F f)
{
    const char *p = data.constData();
    const char *end = p + data.size();
    while (p < end) {
        const char *nl = static_cast<const char *>(memchr(p, '\n', size_t(end - p)));
        const char *lineEnd = nl ? nl : end;
        f(std::string_view(p, size_t(lineEnd - p)));
        p = lineEnd + 1;
    }
}

// What tells whether a file on disk is still the one read before (a file
// replaced by another gets a new inode; one written over, a new time).
struct FileStamp
{
    QString path;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    time_t seconds = 0;
    long nanoseconds = 0;
    bool operator==(const FileStamp &) const = default;
};

FileStamp stampOf(const QString &path)
{
    FileStamp stamp;
    stamp.path = path;
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        stamp.device = st.st_dev;
        stamp.inode = st.st_ino;
        stamp.size = st.st_size;
        stamp.seconds = st.st_mtim.tv_sec;
        stamp.nanoseconds = st.st_mtim.tv_nsec;
    }
    return stamp;
}

QByteArray readBounded(const QString &path, bool *ok)
{
    QFile file(path);
    *ok = false;
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
        return QByteArray();
    *ok = true;
    return file.read(kMaxFileBytes);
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
    QByteArray data;
    std::vector<std::pair<std::string_view, quint32>> lineOfWord; // sorted by word
    std::unordered_map<std::string_view, std::vector<quint32>> linesEndingOn;

    std::string_view lineAt(quint32 at) const
    {
        const char *begin = data.constData() + at;
        const char *nl = static_cast<const char *>(memchr(begin, '\n', size_t(data.size() - at)));
        return std::string_view(begin, nl ? size_t(nl - begin) : size_t(data.size() - at));
    }
};

std::shared_ptr<const Dictionary> loadDictionary(const FileStamp &stamp)
{
    bool ok = false;
    auto dictionary = std::make_shared<Dictionary>();
    dictionary->stamp = stamp;
    dictionary->data = readBounded(stamp.path, &ok);
    if (!ok || dictionary->data.isEmpty())
        return nullptr;
    const char *base = dictionary->data.constData();
    forEachLine(dictionary->data, [&](std::string_view line) {
        if (line.size() < 4 || line[0] != '(' || line[1] != '"')
            return;
        const size_t close = line.find('"', 2);
        if (close == std::string_view::npos)
            return;
        const auto at = quint32(line.data() - base);
        dictionary->lineOfWord.emplace_back(line.substr(2, close - 2), at);
        dictionary->linesEndingOn[lastPhoneOf(line)].push_back(at);
    });
    std::stable_sort(dictionary->lineOfWord.begin(), dictionary->lineOfWord.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    return dictionary;
}

// The word list as read once: its lower-case words, and the contractions
// it spells with an apostrophe by their spelling without one ("dont" ->
// "don't"), the way the pronouncing dictionary spells them.
struct CommonWords
{
    FileStamp stamp;
    std::unordered_set<std::string> words;
    std::unordered_map<std::string, std::string> contractions;
};

std::shared_ptr<const CommonWords> loadCommonWords(const FileStamp &stamp)
{
    bool ok = false;
    const QByteArray data = readBounded(stamp.path, &ok);
    auto list = std::make_shared<CommonWords>();
    list->stamp = stamp;
    forEachLine(data, [&](std::string_view line) {
        const size_t slash = line.find('/');
        std::string_view w = line.substr(0, slash);
        while (!w.empty() && (w.back() == '\r' || w.back() == ' ' || w.back() == '\t'))
            w.remove_suffix(1);
        // Capitalised entries are names; the dictionary's words are lower case.
        if (w.empty() || w.front() < 'a' || w.front() > 'z')
            return;
        list->words.emplace(w);
        // "'s" is mostly a possessive ("act's"), whose bare spelling is
        // another word ("acts"); the other endings are contractions.
        const size_t apostrophe = w.find('\'');
        if (apostrophe != std::string_view::npos && !w.ends_with("'s")) {
            std::string bare(w);
            bare.erase(std::remove(bare.begin(), bare.end(), '\''), bare.end());
            list->contractions.emplace(std::move(bare), std::string(w));
        }
    });
    return list;
}

// The last file of each kind read, kept while it is unchanged on disk.
template <class T>
std::shared_ptr<const T> cached(const QString &path, std::shared_ptr<const T> (*load)(const FileStamp &))
{
    static std::mutex mutex;
    static std::shared_ptr<const T> last;
    const FileStamp stamp = stampOf(path);
    std::lock_guard<std::mutex> lock(mutex);
    if (!last || !(last->stamp == stamp))
        last = load(stamp);
    return last;
}

// The word as the dictionary spells it: lower case, no apostrophes ("Don't"
// -> "dont").
QByteArray dictionarySpelling(const QString &word)
{
    QString w = word.trimmed().toLower();
    w.remove(QLatin1Char('\''));
    w.remove(QChar(0x2019)); // typographic apostrophe
    w.remove(QChar(0x02BC)); // modifier letter apostrophe
    return w.toUtf8();
}

} // namespace

Result rhymesOf(const QString &word, const QString &dictionaryFile, const QString &commonWordsFile, int limit)
{
    Result result;
    const std::shared_ptr<const Dictionary> dictionary = dictionaryFile.isEmpty()
                                                             ? nullptr
                                                             : cached<Dictionary>(dictionaryFile, &loadDictionary);
    result.dictionaryFound = dictionary != nullptr;
    const QByteArray wanted = dictionarySpelling(word);
    if (!result.dictionaryFound || wanted.isEmpty() || wanted.contains('"') || limit <= 0)
        return result;
    const std::string_view self(wanted.constData(), size_t(wanted.size()));

    // The word's own entries (one per pronunciation).
    std::unordered_set<std::string> keys;
    int ownSyllables = 0;
    const auto range = std::equal_range(dictionary->lineOfWord.cbegin(), dictionary->lineOfWord.cend(),
                                        std::pair<std::string_view, quint32>(self, 0),
                                        [](const auto &a, const auto &b) { return a.first < b.first; });
    Entry e;
    for (auto it = range.first; it != range.second; ++it) {
        if (!parseEntry(dictionary->lineAt(it->second), e))
            continue;
        if (keys.empty())
            ownSyllables = e.syllables;
        keys.insert(e.key);
    }
    if (keys.empty())
        return result;
    result.wordKnown = true;

    struct Candidate
    {
        std::string_view word; // as the dictionary spells it; points into the cached text
        std::string shown;     // as the word list spells it, when that differs
        int syllables = 0;
        bool common = false;
        std::string_view text() const { return shown.empty() ? word : std::string_view(shown); }
    };
    std::unordered_map<std::string_view, Candidate> found;
    // Every rhyme ends on the word's last phoneme: only the lines that end
    // on one of the word's are parsed.
    std::unordered_set<std::string_view> lastPhones;
    for (const std::string &key : keys) {
        const size_t blank = key.rfind(' ');
        lastPhones.insert(std::string_view(key).substr(blank == std::string::npos ? 0 : blank + 1));
    }
    for (const std::string_view last : lastPhones) {
        const auto lines = dictionary->linesEndingOn.find(last);
        if (lines == dictionary->linesEndingOn.end())
            continue;
        for (const quint32 at : lines->second) {
            // The word's own lines (there may be many) are passed over unparsed.
            const std::string_view line = dictionary->lineAt(at);
            if (line.substr(2).starts_with(self) && line.size() > self.size() + 2 && line[self.size() + 2] == '"')
                continue;
            if (!parseEntry(line, e) || e.word == self || !plainWord(e.word))
                continue;
            if (keys.count(e.key) == 0)
                continue;
            if (found.find(e.word) == found.end())
                found.emplace(e.word, Candidate{e.word, std::string(), e.syllables, false});
        }
    }

    if (!found.empty()) {
        const std::shared_ptr<const CommonWords> common = cached<CommonWords>(commonWordsFile, &loadCommonWords);
        for (auto &[w, candidate] : found) {
            const std::string spelling(w);
            if (common->words.count(spelling) > 0) {
                candidate.common = true;
                continue;
            }
            // "oclock" is how the dictionary spells "o'clock".
            const auto contraction = common->contractions.find(spelling);
            if (contraction != common->contractions.end()) {
                candidate.shown = contraction->second;
                candidate.common = true;
            }
        }
    }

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
    for (const Candidate &c : ranked) {
        if (result.rhymes.size() >= limit)
            break;
        const std::string_view text = c.text();
        result.rhymes << QString::fromUtf8(text.data(), qsizetype(text.size()));
    }
    return result;
}

QString creditText()
{
    return QStringLiteral("Offline rhymes: CMU Pronouncing Dictionary");
}

} // namespace offlinerhymes
