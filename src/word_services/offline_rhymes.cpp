#include "word_services/offline_rhymes.h"

#include <QFile>

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace offlinerhymes {

namespace {

// The dictionary is about 5 MB; anything far larger is not it.
constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

struct Entry
{
    std::string_view word;
    std::string key;   // phonemes from the last stressed vowel, blank-separated
    int syllables = 0;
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
    struct Syllable
    {
        std::vector<std::string_view> phones;
        int stress = 0;
    };
    std::vector<Syllable> syllables;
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
        Syllable s;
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
        syllables.push_back(std::move(s));
        i = j;
    }
    if (syllables.empty())
        return false;
    int last = int(syllables.size()) - 1;
    for (int k = int(syllables.size()) - 1; k >= 0; --k) {
        if (syllables[size_t(k)].stress > 0) {
            last = k;
            break;
        }
    }
    entry.key.clear();
    entry.syllables = int(syllables.size());
    bool started = false;
    for (size_t k = size_t(last); k < syllables.size(); ++k) {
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

QByteArray readBounded(const QString &path, bool *ok)
{
    QFile file(path);
    *ok = false;
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
        return QByteArray();
    *ok = true;
    return file.read(kMaxFileBytes);
}

} // namespace

Result rhymesOf(const QString &word, const QString &dictionaryFile, const QString &commonWordsFile, int limit)
{
    Result result;
    bool ok = false;
    const QByteArray data = readBounded(dictionaryFile, &ok);
    result.dictionaryFound = ok && !data.isEmpty();
    const QByteArray wanted = word.trimmed().toLower().toUtf8();
    if (!result.dictionaryFound || wanted.isEmpty() || wanted.contains('"') || limit <= 0)
        return result;

    // The word's own entries (one per pronunciation).
    std::vector<Entry> own;
    const QByteArray head = "(\"" + wanted + "\" ";
    for (qsizetype at = data.startsWith(head) ? 0 : data.indexOf('\n' + head); at >= 0;
         at = data.indexOf('\n' + head, at + 1)) {
        const qsizetype begin = data.at(at) == '\n' ? at + 1 : at;
        qsizetype lineEnd = data.indexOf('\n', begin);
        if (lineEnd < 0)
            lineEnd = data.size();
        Entry e;
        if (parseEntry(std::string_view(data.constData() + begin, size_t(lineEnd - begin)), e))
            own.push_back(std::move(e));
    }
    if (own.empty())
        return result;
    result.wordKnown = true;
    std::unordered_set<std::string> keys;
    int ownSyllables = own.front().syllables;
    for (const Entry &e : own)
        keys.insert(e.key);

    struct Candidate
    {
        std::string_view word; // points into `data`, which outlives the lookup
        int syllables = 0;
        bool common = false;
    };
    std::unordered_map<std::string_view, Candidate> found;
    const std::string_view self(wanted.constData(), size_t(wanted.size()));
    // Every rhyme ends on the word's last phoneme: a line whose last
    // phoneme differs is passed over without being parsed.
    std::vector<std::string> lastPhones;
    for (const std::string &key : keys)
        lastPhones.push_back(key.substr(key.rfind(' ') == std::string::npos ? 0 : key.rfind(' ') + 1));
    Entry e;
    forEachLine(data, [&](std::string_view line) {
        size_t end = line.size();
        while (end > 0 && (line[end - 1] == ')' || line[end - 1] == ' ' || line[end - 1] == '\r'
                           || (line[end - 1] >= '0' && line[end - 1] <= '9')))
            --end;
        size_t begin = end;
        while (begin > 0 && line[begin - 1] != ' ' && line[begin - 1] != '(')
            --begin;
        const std::string_view last = line.substr(begin, end - begin);
        if (std::none_of(lastPhones.cbegin(), lastPhones.cend(), [last](const std::string &p) { return p == last; }))
            return;
        if (!parseEntry(line, e) || e.word == self || !plainWord(e.word))
            return;
        if (keys.count(e.key) == 0)
            return;
        if (found.find(e.word) == found.end())
            found.emplace(e.word, Candidate{e.word, e.syllables, false});
    });

    if (!found.empty()) {
        bool listOk = false;
        const QByteArray common = readBounded(commonWordsFile, &listOk);
        forEachLine(common, [&](std::string_view line) {
            const size_t slash = line.find('/');
            std::string_view w = line.substr(0, slash);
            while (!w.empty() && (w.back() == '\r' || w.back() == ' ' || w.back() == '\t'))
                w.remove_suffix(1);
            // Capitalised entries are names; the dictionary's words are lower case.
            if (w.empty() || w.front() < 'a' || w.front() > 'z')
                return;
            auto it = found.find(w);
            if (it != found.end())
                it->second.common = true;
        });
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
        return a.word < b.word;
    });
    for (const Candidate &c : ranked) {
        if (result.rhymes.size() >= limit)
            break;
        result.rhymes << QString::fromUtf8(c.word.data(), qsizetype(c.word.size()));
    }
    return result;
}

QString creditText()
{
    return QStringLiteral("Offline rhymes: CMU Pronouncing Dictionary");
}

} // namespace offlinerhymes
