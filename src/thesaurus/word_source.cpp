#include "thesaurus/word_source.h"

#include "base/atomic_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <string_view>

#include <climits>
#include <cstring>
#include <hunspell/hunspell.hxx>

// ---------------------------------------------------------------------------
// Terms of a meaning line

namespace thesaurus_terms {

namespace {

inline char16_t unit(QChar c) { return c.unicode(); }
inline char16_t unit(char c) { return char16_t(uchar(c)); }

// " (antonym)" anywhere in the term, ASCII letters in any case.  Works on
// QString and on the encoded bytes alike (the marker is ASCII).
template <typename Ch>
bool hasAntonymMark(const Ch *s, qsizetype n)
{
    static const char mark[] = " (antonym)";
    constexpr qsizetype m = sizeof(mark) - 1;
    for (qsizetype i = 0; i + m <= n; ++i) {
        if constexpr (sizeof(Ch) == 1) {
            // Bytes: jump to the next parenthesis.
            const void *open = memchr(s + i + 1, '(', size_t(n - m + 1 - i));
            if (!open)
                return false;
            i = static_cast<const Ch *>(open) - s - 1;
        }
        if (unit(s[i]) != u' ' || unit(s[i + 1]) != u'(')
            continue;
        qsizetype k = 2;
        while (k < m) {
            char16_t c = unit(s[i + k]);
            if (c >= u'A' && c <= u'Z')
                c = char16_t(c + 32);
            if (c != char16_t(mark[k]))
                break;
            ++k;
        }
        if (k == m)
            return true;
    }
    return false;
}

// Length of the term without its trailing annotations in parentheses.
template <typename Ch>
qsizetype keptLength(const Ch *s, qsizetype n)
{
    while (n > 0 && unit(s[n - 1]) == u')') {
        int depth = 0;
        qsizetype open = -1;
        for (qsizetype i = n - 1; i >= 0; --i) {
            const char16_t c = unit(s[i]);
            if (c == u')') {
                ++depth;
            } else if (c == u'(' && --depth == 0) {
                open = i;
                break;
            }
        }
        if (open <= 0)
            break; // unbalanced, or the annotation starts the term
        qsizetype cut = open;
        while (cut > 0 && unit(s[cut - 1]) == u' ')
            --cut;
        if (cut == open || cut == 0)
            break; // "word(s)", or nothing but blanks before it
        n = cut;
    }
    return n;
}

} // namespace

bool isAntonym(const QString &term) { return hasAntonymMark(term.constData(), term.size()); }

QString stripAnnotations(const QString &term) { return term.left(keptLength(term.constData(), term.size())); }

QStringList synonymsOfMeaning(const QStringList &terms)
{
    QStringList out;
    out.reserve(terms.size());
    for (const QString &term : terms) {
        if (isAntonym(term))
            continue;
        QString s = stripAnnotations(term);
        if (!s.isEmpty())
            out.append(s);
    }
    return out;
}

// th_<ll or lll>[_<letters or digits>...][_v<digits>].idx, taken apart by
// hand: this runs for every file of the thesaurus folders at every start,
// and compiling a regular expression costs more than a quick lookup.
QString localeOfThesaurusFile(const QString &fileName)
{
    if (!fileName.startsWith(QLatin1String("th_")) || !fileName.endsWith(QLatin1String(".idx")))
        return QString();
    QStringView stem = QStringView(fileName).mid(3, fileName.size() - 7);
    auto isAsciiLetter = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    auto isAsciiDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    const qsizetype version = stem.lastIndexOf(u"_v");
    if (version > 0 && version + 2 < stem.size()
        && std::all_of(stem.begin() + version + 2, stem.end(), isAsciiDigit))
        stem = stem.left(version);
    const QList<QStringView> parts = stem.split(u'_');
    const QStringView language = parts.first();
    if (language.size() < 2 || language.size() > 3 || !std::all_of(language.begin(), language.end(), isAsciiLetter))
        return QString();
    for (qsizetype i = 1; i < parts.size(); ++i)
        if (parts.at(i).isEmpty()
            || !std::all_of(parts.at(i).begin(), parts.at(i).end(),
                            [&](QChar c) { return isAsciiLetter(c) || isAsciiDigit(c); }))
            return QString();
    return stem.toString();
}

QString localeOfDictionaryFile(const QString &fileName)
{
    static const QRegularExpression re(QStringLiteral("^([a-z]{2,3}(?:_[A-Z][a-z]{3})?(?:_[A-Z]{2})?)\\.dic$"));
    const auto m = re.match(fileName);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace thesaurus_terms

// ---------------------------------------------------------------------------
// Text conversion between the data file's encoding and QString

namespace {

enum class Codec { Utf8, Latin1, Other };

Codec codecOf(const QByteArray &name)
{
    const auto e = QStringConverter::encodingForName(name.constData());
    if (e && *e == QStringConverter::Utf8)
        return Codec::Utf8;
    if (e && *e == QStringConverter::Latin1)
        return Codec::Latin1;
    return Codec::Other;
}

// Encoding names as the data files spell them, made acceptable to the
// converters ("MICROSOFT-CP1251" -> "CP1251").
QByteArray normalisedCodecName(QByteArray name)
{
    if (name.startsWith("\xEF\xBB\xBF")) // a byte-order mark before the name
        name = name.mid(3);
    name = name.trimmed();
    if (name.toUpper().startsWith("MICROSOFT-"))
        name = name.mid(10);
    return name;
}

bool codecAvailable(const QByteArray &name)
{
    if (name.isEmpty())
        return false;
    if (codecOf(name) != Codec::Other)
        return true;
    return QStringDecoder(name.constData()).isValid() && QStringEncoder(name.constData()).isValid();
}

inline bool isAscii(const char *data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i)
        if (uchar(data[i]) >= 0x80)
            return false;
    return true;
}

QString decodeText(Codec kind, const QByteArray &codec, const char *data, qsizetype size)
{
    switch (kind) {
    case Codec::Utf8:
        // ASCII is the same in both, and widening it is the quicker way.
        return isAscii(data, size) ? QString::fromLatin1(data, size) : QString::fromUtf8(data, size);
    case Codec::Latin1: return QString::fromLatin1(data, size);
    case Codec::Other: break;
    }
    QStringDecoder d(codec.constData());
    return d.decode(QByteArrayView(data, size));
}

// The text in the file's encoding; false when it cannot be written there
// (such a word cannot be in the file).
bool encodeText(Codec kind, const QByteArray &codec, const QString &text, QByteArray *out)
{
    switch (kind) {
    case Codec::Utf8:
        *out = text.toUtf8();
        return true;
    case Codec::Latin1:
        for (QChar c : text)
            if (c.unicode() > 0xFF)
                return false;
        *out = text.toLatin1();
        return true;
    case Codec::Other: break;
    }
    QStringEncoder e(codec.constData());
    *out = e.encode(text);
    if (e.hasError())
        return false;
    return decodeText(kind, codec, out->constData(), out->size()) == text;
}

// The blanks atoi skips.
inline bool isCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// atoi as the reader applies it: blanks, a sign, digits; clamped.
qint64 leadingNumber(const char *p, const char *end, bool *ok)
{
    while (p < end && isCSpace(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    qint64 v = 0;
    bool digits = false;
    while (p < end && *p >= '0' && *p <= '9') {
        digits = true;
        if (v < (qint64(1) << 40))
            v = v * 10 + (*p - '0');
        ++p;
    }
    *ok = digits;
    return negative ? -v : v;
}

// An entry claiming more meanings than this is damaged, whatever the file
// holds; the files Debian ships stay below a few hundred.
constexpr qint64 kMaxMeanings = 100000;
constexpr qint64 kMaxIndexFile = 256ll * 1024 * 1024;
// Offsets in the index are C ints.
constexpr qint64 kMaxDataFile = 0x7fffffffll;

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// One line as MyThes's readLine takes it: up to and with a line feed, then
// the C string (cut at a NUL byte) with its line end removed by mychomp.
// Unlike MyThes, whose fgets buffer cuts a long line into pieces, the line
// is taken whole however long it is.  False at the end of the data.
struct LineView
{
    const char *text = nullptr;
    qsizetype size = 0;
};

bool readLine(const char *end, const char **pos, LineView *line)
{
    const char *p = *pos;
    if (p >= end)
        return false;
    const char *nl = static_cast<const char *>(memchr(p, '\n', size_t(end - p)));
    const char *stop = nl ? nl + 1 : end;
    *pos = stop;
    const char *nul = static_cast<const char *>(memchr(p, '\0', size_t(stop - p)));
    const qsizetype k = (nul ? nul : stop) - p;
    qsizetype n = k;
    if (k > 0 && (p[k - 1] == '\r' || p[k - 1] == '\n'))
        n = k - 1;
    if (k > 1 && p[k - 2] == '\r')
        n = k - 2;
    line->text = p;
    line->size = n;
    return true;
}

// atoi as glibc computes it (strtol clamped to long, then cut to int).
int cAtoi(const char *p, const char *end)
{
    while (p < end && isCSpace(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    constexpr unsigned long long limit = (unsigned long long)LONG_MAX + 1;
    unsigned long long v = 0;
    bool over = false;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        const unsigned d = unsigned(*p - '0');
        if (over || (v >= limit / 10 && v > (limit - d) / 10))
            over = true;
        else
            v = v * 10 + d;
    }
    long r;
    if (negative)
        r = (over || v >= limit) ? LONG_MIN : -long(v);
    else
        r = (over || v > (unsigned long long)LONG_MAX) ? LONG_MAX : long(v);
    return int(r);
}

inline const char *findBar(const char *p, const char *end)
{
    return static_cast<const char *>(memchr(p, '|', size_t(end - p)));
}

} // namespace

// ---------------------------------------------------------------------------
// ThesaurusFile

// A file mapped read-only; read into memory instead when it cannot be
// mapped (a pipe, a special file).  The mapping lives as long as the QFile.
struct ThesaurusFile::Mapping
{
    QFile file;
    QByteArray copy;
    const char *data = nullptr;
    qsizetype size = 0;

    bool open(const QString &path, qint64 limit, QString *error)
    {
        const QString name = QFileInfo(path).fileName();
        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly))
            return fail(error, QStringLiteral("%1 cannot be opened").arg(name));
        const qint64 n = file.size();
        if (n > limit)
            return fail(error, QStringLiteral("%1 is too large").arg(name));
        if (n > 0) {
            if (uchar *p = file.map(0, n)) {
                data = reinterpret_cast<const char *>(p);
                size = qsizetype(n);
                return true;
            }
        }
        copy = file.read(limit + 1);
        if (file.error() != QFileDevice::NoError)
            return fail(error, QStringLiteral("%1 cannot be read").arg(name));
        if (copy.size() > limit)
            return fail(error, QStringLiteral("%1 is too large").arg(name));
        data = copy.constData();
        size = copy.size();
        return true;
    }
};

ThesaurusFile::~ThesaurusFile() = default;

std::unique_ptr<ThesaurusFile> ThesaurusFile::open(const QString &idxPath, const QString &datPath,
                                                   QString *error, const QString &cacheFolder)
{
    std::unique_ptr<ThesaurusFile> f(new ThesaurusFile);
    f->m_indexMap = std::make_unique<Mapping>();
    f->m_dataMap = std::make_unique<Mapping>();
    if (!f->m_indexMap->open(idxPath, kMaxIndexFile, error) || !f->m_dataMap->open(datPath, kMaxDataFile, error))
        return nullptr;
    f->m_index = f->m_indexMap->data;
    f->m_indexSize = f->m_indexMap->size;
    f->m_data = f->m_dataMap->data;
    f->m_dataSize = f->m_dataMap->size;
    f->m_idxPath = idxPath;
    f->m_datName = QFileInfo(datPath).fileName();
    if (f->m_dataSize == 0) {
        fail(error, QStringLiteral("%1 is empty").arg(f->m_datName));
        return nullptr;
    }
    if (cacheFolder.isEmpty())
        return f->scanIndex(error) ? std::move(f) : std::unique_ptr<ThesaurusFile>();
    qint64 count = 0;
    const char *entries = f->readHeader(&count, error);
    if (!entries)
        return nullptr;
    const QString cacheFile = cacheFolder + QLatin1Char('/')
        + QString::fromLatin1(QCryptographicHash::hash(QFileInfo(idxPath).absoluteFilePath().toUtf8(),
                                                       QCryptographicHash::Md5).toHex())
        + QStringLiteral(".lines");
    if (f->loadLineCache(cacheFile, entries, count))
        return f;
    if (!f->scanIndex(error))
        return nullptr;
    f->saveLineCache(cacheFile, count);
    return f;
}

namespace {

// The line table on disk: this header, then `count` line starts.
struct LineCacheHeader
{
    char magic[8];
    quint64 indexSize;
    qint64 indexTime; // ms since the epoch
    quint64 count;    // the index's entry count
    quint64 lines;    // line starts that follow
};
constexpr char kLineCacheMagic[8] = {'I', 'B', 'L', 'I', 'N', 'E', 'S', '1'};

} // namespace

// A table that does not match the index in every respect (a cut-short
// write, another file of the same name, a line outside the index) is not
// used: the index is scanned instead.
bool ThesaurusFile::loadLineCache(const QString &file, const char *entriesBegin, qint64 count)
{
    auto table = std::make_unique<Mapping>();
    if (!QFileInfo::exists(file) || !table->open(file, kMaxIndexFile * 2, nullptr)
        || table->size < qsizetype(sizeof(LineCacheHeader)))
        return false;
    LineCacheHeader h;
    memcpy(&h, table->data, sizeof h);
    const QFileInfo index(m_idxPath);
    if (memcmp(h.magic, kLineCacheMagic, sizeof h.magic) != 0 || h.indexSize != quint64(m_indexSize)
        || h.indexSize != quint64(index.size()) || h.indexTime != index.lastModified().toMSecsSinceEpoch()
        || h.count != quint64(count) || h.lines > quint64(count)
        || quint64(table->size) != sizeof h + h.lines * sizeof(quint32))
        return false;
    // The mapping is page-aligned and the header a multiple of four bytes.
    const quint32 *lines = reinterpret_cast<const quint32 *>(table->data + sizeof h);
    // Each start is checked where it is used (find, entryAt): a table
    // damaged in some other way than these gives wrong answers, never a read
    // outside the index.
    if (h.lines > 0 && (lines[0] < quint32(entriesBegin - m_index) || lines[h.lines - 1] >= quint32(m_indexSize)))
        return false;
    m_lines = lines;
    m_lineCount = qsizetype(h.lines);
    m_tableMap = std::move(table);
    return true;
}

// Kept for the next start; a table that cannot be written costs only the
// scan next time, and one written short is refused when read back.
void ThesaurusFile::saveLineCache(const QString &file, qint64 count) const
{
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return;
    LineCacheHeader h;
    memcpy(h.magic, kLineCacheMagic, sizeof h.magic);
    h.indexSize = quint64(m_indexSize);
    h.indexTime = QFileInfo(m_idxPath).lastModified().toMSecsSinceEpoch();
    h.count = quint64(count);
    h.lines = quint64(m_lineCount);
    const qint64 bytes = qint64(m_lineCount * qsizetype(sizeof(quint32)));
    QByteArray data;
    data.reserve(qsizetype(sizeof h + bytes));
    data.append(reinterpret_cast<const char *>(&h), sizeof h);
    data.append(reinterpret_cast<const char *>(m_lines), bytes);
    atomicfile::write(file, data);
}

// The index as MyThes takes it: the encoding line, the entry count, then
// "word|offset" lines up to the first empty one, at most `count` of them;
// lines without a bar are passed over.  Only where each line starts is
// kept; the headwords must be in byte order for the binary search.
const char *ThesaurusFile::readHeader(qint64 *countOut, QString *error)
{
    const QString idxName = QFileInfo(m_idxPath).fileName();
    const char *begin = m_index;
    const char *end = begin + m_indexSize;
    const char *pos = begin;
    LineView line;
    if (!readLine(end, &pos, &line) || QByteArrayView(line.text, line.size).trimmed().isEmpty()) {
        fail(error, QStringLiteral("%1 names no encoding").arg(idxName));
        return nullptr;
    }
    const QByteArray encoding(line.text, line.size);
    m_codecName = normalisedCodecName(encoding);
    if (!codecAvailable(m_codecName)) {
        fail(error, QStringLiteral("%1: unknown encoding \"%2\"").arg(idxName, QString::fromLatin1(encoding)));
        return nullptr;
    }
    m_encodingName = QString::fromLatin1(encoding).trimmed();
    m_codecKind = int(codecOf(m_codecName));

    if (!readLine(end, &pos, &line)) {
        fail(error, QStringLiteral("%1 has no entry count").arg(idxName));
        return nullptr;
    }
    bool ok = false;
    const qint64 count = leadingNumber(line.text, line.text + line.size, &ok);
    if (!ok || count <= 0) {
        fail(error, QStringLiteral("%1 has no entries").arg(idxName));
        return nullptr;
    }
    if (count > m_indexSize) {
        fail(error, QStringLiteral("%1: entry count %2 does not fit the file").arg(idxName).arg(count));
        return nullptr;
    }
    *countOut = count;
    return pos;
}

bool ThesaurusFile::scanIndex(QString *error)
{
    qint64 count = 0;
    const char *pos = readHeader(&count, error);
    if (!pos)
        return false;
    const QString idxName = QFileInfo(m_idxPath).fileName();
    const char *begin = m_index;
    const char *end = begin + m_indexSize;
    LineView line;
    std::vector<quint32> &lines = m_scannedLines;
    lines.clear();
    lines.reserve(size_t(std::min<qint64>(count, m_indexSize / 2 + 1)));
    std::string_view previous;
    while (qint64(lines.size()) < count && readLine(end, &pos, &line) && line.size > 0) {
        const char *bar = findBar(line.text, line.text + line.size);
        if (!bar)
            continue;
        // Byte order (char_traits<char> compares like memcmp).
        const std::string_view word(line.text, size_t(bar - line.text));
        if (!lines.empty() && word < previous)
            return fail(error, QStringLiteral("%1 is not sorted (at \"%2\")")
                                   .arg(idxName, decodeText(Codec(m_codecKind), m_codecName, word.data(),
                                                            qsizetype(word.size()))));
        lines.push_back(quint32(line.text - begin));
        previous = word;
    }
    lines.shrink_to_fit();
    m_lines = lines.data();
    m_lineCount = qsizetype(lines.size());
    return true;
}

bool ThesaurusFile::check(const QString &idxPath, const QString &datPath, QString *error)
{
    auto f = open(idxPath, datPath, error);
    if (!f)
        return false;
    // The meanings claimed by all entries together cannot exceed the lines
    // of the data file, which also bounds the work done here.
    qint64 budget = 0;
    for (const char *p = f->m_data, *end = p + f->m_dataSize; p < end;) {
        const void *nl = memchr(p, '\n', size_t(end - p));
        ++budget;
        if (!nl)
            break;
        p = static_cast<const char *>(nl) + 1;
    }
    for (qsizetype i = 0; i < f->entryCount(); ++i) {
        EntryLines entry;
        QString reason;
        if (!f->entryAt(i, &entry, &reason) && !reason.isEmpty())
            return fail(error, reason);
        budget -= entry.count;
        if (budget < 0)
            return fail(error, QStringLiteral("%1: the entry at %2 claims %3 meanings")
                                   .arg(f->m_datName)
                                   .arg(entry.first - f->m_data)
                                   .arg(entry.count));
    }
    return true;
}

// MyThes's binary search (strcmp order), step for step, so that even an
// index with repeated headwords gives the entry MyThes gives.
qsizetype ThesaurusFile::find(const QByteArray &word) const
{
    const qsizetype nw = m_lineCount;
    if (nw <= 0)
        return -1;
    const char *w = word.constData();
    const size_t wn = size_t(word.size());
    const char *end = m_index + m_indexSize;
    auto compare = [&](qsizetype i) {
        const quint32 start = m_lines[i];
        if (qsizetype(start) >= m_indexSize)
            return 1; // a damaged table read back from the cache: lookups stay inside the index
        const char *head = m_index + start;
        const char *bar = findBar(head, end);
        const size_t length = size_t((bar ? bar : end) - head);
        const int r = memcmp(w, head, std::min<size_t>(wn, length));
        if (r != 0)
            return r;
        return wn < length ? -1 : (wn > length ? 1 : 0);
    };
    qsizetype lp = 0, up = nw - 1;
    if (compare(lp) < 0 || compare(up) > 0)
        return -1;
    for (;;) {
        const qsizetype mp = (lp + up) >> 1;
        const int j = compare(mp);
        if (j > 0)
            lp = mp + 1;
        else if (j < 0)
            up = mp - 1;
        else
            return mp;
        if (lp > up)
            return -1;
    }
}

// The entry that index entry `at` points to: a "word|count" line followed
// by `count` meaning lines.  False without a reason where MyThes finds no
// meanings (no bar, a count of 0 or less); false with the reason where the
// entry is damaged: its offset outside the data, a count no entry has, or
// fewer lines than it claims before the end of the data.
bool ThesaurusFile::entryAt(qsizetype at, EntryLines *entry, QString *reason) const
{
    const char *indexEnd = m_index + m_indexSize;
    if (qsizetype(m_lines[at]) >= m_indexSize)
        return fail(reason, QStringLiteral("%1: an index line lies outside it").arg(QFileInfo(m_idxPath).fileName()));
    const char *pos = m_index + m_lines[at];
    LineView line;
    readLine(indexEnd, &pos, &line);
    const char *e = line.text + line.size;
    const char *bar = findBar(line.text, e);
    if (!bar)
        return fail(reason, QStringLiteral("%1: an index line has no offset").arg(QFileInfo(m_idxPath).fileName()));
    bool ok = false;
    const qint64 offset = leadingNumber(bar + 1, e, &ok);
    if (!ok || offset < 0 || offset >= m_dataSize)
        return fail(reason, QStringLiteral("%1: the entry \"%2\" points outside %3")
                                .arg(QFileInfo(m_idxPath).fileName(),
                                     decodeText(Codec(m_codecKind), m_codecName, line.text, bar - line.text),
                                     m_datName));

    const char *end = m_data + m_dataSize;
    const char *p = m_data + offset;
    readLine(end, &p, &line);
    e = line.text + line.size;
    bar = findBar(line.text, e);
    if (!bar)
        return false;
    const int n = cAtoi(bar + 1, e);
    if (n <= 0)
        return false;
    if (n > kMaxMeanings)
        return fail(reason, QStringLiteral("%1: the entry at %2 claims %3 meanings").arg(m_datName).arg(offset).arg(n));
    entry->first = p;
    entry->count = n;
    for (int k = 0; k < n; ++k) {
        if (p >= end)
            return fail(reason, QStringLiteral("%1: the entry at %2 is cut short").arg(m_datName).arg(offset));
        const void *nl = memchr(p, '\n', size_t(end - p));
        p = nl ? static_cast<const char *>(nl) + 1 : end;
    }
    return true;
}

// The entry as MyThes's Lookup reads it: the "word|count" line, then `count`
// meaning lines "part of speech|term|term...".  The terms are taken as the
// reader hands them over: an empty field makes it repeat the rest of the
// line in every later slot, so the fields are then taken from that rest.
bool ThesaurusFile::readEntry(const QString &word, QList<QStringList> *meanings, QStringList *flat) const
{
    if (meanings)
        meanings->clear();
    if (word.isEmpty())
        return false;
    QByteArray bytes;
    if (!encodeText(Codec(m_codecKind), m_codecName, word, &bytes) || bytes.isEmpty() || bytes.contains('\0'))
        return false;
    const qsizetype at = find(bytes);
    if (at < 0)
        return false;
    EntryLines entry;
    if (!entryAt(at, &entry, nullptr))
        return false;
    const int n = entry.count;
    const char *end = m_data + m_dataSize;
    const char *pos = entry.first;
    LineView line;

    const Codec kind = Codec(m_codecKind);
    if (meanings) {
        meanings->reserve(n);
    } else if (flat) {
        // Room for every field of the entry's lines: one allocation instead
        // of regrowing.
        qsizetype fields = 0;
        const char *p = pos;
        for (int m = 0; m < n && p < end; ++m) {
            const char *e = static_cast<const char *>(memchr(p, '\n', size_t(end - p)));
            if (!e)
                e = end;
            for (const char *b = findBar(p, e); b; b = findBar(b + 1, e))
                ++fields;
            ++fields;
            p = e + 1;
        }
        flat->reserve(flat->size() + fields);
    }
    for (int m = 0; m < n; ++m) {
        // entryAt() made sure every line is there.
        if (!readLine(end, &pos, &line))
            break;
        QStringList one;
        QStringList *out = meanings ? &one : flat;
        const char *e = line.text + line.size;
        const char *posBar = findBar(line.text, e);
        const char *d = posBar ? posBar + 1 : line.text;
        for (;;) {
            const char *b = findBar(d, e);
            if (b == d) {
                const QString rest = decodeText(kind, m_codecName, d, e - d);
                out->append(thesaurus_terms::synonymsOfMeaning(rest.split(QLatin1Char('|'))));
                break;
            }
            const char *fieldEnd = b ? b : e;
            const qsizetype len = fieldEnd - d;
            // The markers are ASCII: test and cut before decoding.
            if (!thesaurus_terms::hasAntonymMark(d, len)) {
                const qsizetype kept = thesaurus_terms::keptLength(d, len);
                if (kept > 0)
                    out->append(decodeText(kind, m_codecName, d, kept));
            }
            if (!b)
                break;
            d = b + 1;
        }
        if (meanings)
            meanings->append(std::move(one));
    }
    return true;
}

bool ThesaurusFile::lookupExact(const QString &word, QList<QStringList> *meanings)
{
    if (meanings)
        return readEntry(word, meanings, nullptr);
    QStringList ignored;
    return readEntry(word, nullptr, &ignored);
}

QString ThesaurusFile::lowerCase(const QString &word, const QString &locale)
{
    if (!m_localeSet || m_localeName != locale) {
        m_locale = QLocale(locale);
        m_localeName = locale;
        m_localeSet = true;
    }
    return m_locale.toLower(word);
}

bool ThesaurusFile::lookup(const QString &word, const QString &locale, QList<QStringList> *meanings)
{
    if (lookupExact(word, meanings))
        return true;
    const QString lower = lowerCase(word, locale);
    return lower != word && lookupExact(lower, meanings);
}

bool ThesaurusFile::lookupAll(const QString &word, const QString &locale, QStringList *synonyms)
{
    QStringList ignored;
    QStringList *out = synonyms ? synonyms : &ignored;
    out->clear();
    if (readEntry(word, nullptr, out))
        return true;
    const QString lower = lowerCase(word, locale);
    return lower != word && readEntry(lower, nullptr, out);
}

// ---------------------------------------------------------------------------
// WordSource

struct WordSource::LoadedDictionary
{
    std::unique_ptr<Hunspell> speller;
    QByteArray codec;
};

namespace {

QString languageOf(const QString &locale) { return locale.section(QLatin1Char('_'), 0, 0).toLower(); }

std::vector<WordDataFile> scanFolders(const QStringList &folders, bool thesauri)
{
    std::vector<WordDataFile> out;
    for (int fi = 0; fi < folders.size(); ++fi) {
        const QDir dir(folders.at(fi));
        if (folders.at(fi).isEmpty() || !dir.exists())
            continue;
        const QStringList names = dir.entryList(
            {thesauri ? QStringLiteral("th_*.idx") : QStringLiteral("*.dic")}, QDir::Files | QDir::Readable,
            QDir::Name);
        for (const QString &name : names) {
            const QString locale = thesauri ? thesaurus_terms::localeOfThesaurusFile(name)
                                            : thesaurus_terms::localeOfDictionaryFile(name);
            if (locale.isEmpty())
                continue;
            const QString base = name.left(name.size() - 4);
            const QString partner = dir.filePath(base + (thesauri ? QStringLiteral(".dat") : QStringLiteral(".aff")));
            if (!QFileInfo(partner).isFile())
                continue;
            out.push_back(WordDataFile{locale, dir.filePath(name), partner, name, fi});
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const WordDataFile &a, const WordDataFile &b) {
        if (a.fileName != b.fileName)
            return a.fileName < b.fileName;
        return a.folderIndex < b.folderIndex;
    });
    return out;
}

// Candidates for a locale: the exact locale first, then the same language,
// each group in file-name order.
std::vector<const WordDataFile *> candidatesFor(const std::vector<WordDataFile> &files, const QString &locale)
{
    std::vector<const WordDataFile *> exact, sameLanguage;
    if (locale.isEmpty())
        return exact;
    const QString lang = languageOf(locale);
    for (const WordDataFile &f : files) {
        if (f.locale.compare(locale, Qt::CaseInsensitive) == 0)
            exact.push_back(&f);
        else if (languageOf(f.locale) == lang)
            sameLanguage.push_back(&f);
    }
    exact.insert(exact.end(), sameLanguage.begin(), sameLanguage.end());
    return exact;
}

// Hunspell sizes its word table from the count on the first line of the
// .dic file: a count the file cannot hold would make it claim gigabytes.
bool dictionaryLooksSound(const QString &dicPath, const QString &affPath)
{
    const QFileInfo dic(dicPath);
    if (dic.size() <= 0 || QFileInfo(affPath).size() <= 0)
        return false;
    QFile f(dicPath);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray first = f.readLine(256).trimmed();
    if (first.startsWith("\xEF\xBB\xBF"))
        first = first.mid(3);
    bool ok = false;
    const qint64 count = leadingNumber(first.constData(), first.constData() + first.size(), &ok);
    return ok && count >= 0 && count <= dic.size();
}

} // namespace

WordSource::WordSource(const QStringList &thesaurusFolders, const QStringList &dictionaryFolders,
                       const QString &indexCacheFolder)
    : m_thesauri(scanFolders(thesaurusFolders, true)), m_dictionaryFolders(dictionaryFolders),
      m_indexCacheFolder(indexCacheFolder)
{
}

// The dictionary folders are looked through on the first spelling question:
// a lookup of synonyms never needs them.
const std::vector<WordDataFile> &WordSource::dictionaries() const
{
    if (!m_dictionariesScanned) {
        m_dictionaries = scanFolders(m_dictionaryFolders, false);
        m_dictionariesScanned = true;
    }
    return m_dictionaries;
}

WordSource::~WordSource() = default;

WordSource::LoadedThesaurus *WordSource::loadedThesaurus(const QString &locale)
{
    const auto it = m_byLocale.constFind(locale);
    if (it != m_byLocale.constEnd())
        return it.value();
    LoadedThesaurus *result = nullptr;
    QStringList errors;
    for (const WordDataFile *f : candidatesFor(m_thesauri, locale)) {
        // Locales whose files are links to one pair share it.
        QString key = QFileInfo(f->path).canonicalFilePath();
        if (key.isEmpty())
            key = f->path;
        if (auto done = m_loaded.value(key)) {
            result = done.get();
            break;
        }
        QString error;
        auto file = ThesaurusFile::open(f->path, f->partner, &error, m_indexCacheFolder);
        if (!file) {
            errors << error;
            continue;
        }
        auto loaded = std::make_shared<LoadedThesaurus>();
        loaded->file = std::move(file);
        m_loaded.insert(key, loaded);
        result = loaded.get();
        break;
    }
    m_byLocale.insert(locale, result);
    if (!result && !errors.isEmpty())
        m_loadErrors.insert(locale, errors.join(QStringLiteral("; ")));
    return result;
}

bool WordSource::hasThesaurus(const QString &locale) { return loadedThesaurus(locale) != nullptr; }

ThesaurusFile *WordSource::thesaurus(const QString &locale)
{
    LoadedThesaurus *t = loadedThesaurus(locale);
    return t ? t->file.get() : nullptr;
}

bool WordSource::synonyms(const QString &locale, const QString &word, QStringList &out)
{
    out.clear();
    if (word.isEmpty())
        return false;
    LoadedThesaurus *t = loadedThesaurus(locale);
    if (!t)
        return false;
    const auto hit = t->cache.constFind(word);
    if (hit != t->cache.constEnd()) {
        out = hit->synonyms;
        return hit->found;
    }
    Cached c;
    c.found = t->file->lookupAll(word, locale, &c.synonyms);
    // Keep memory bounded over a long session.
    if (t->cache.size() > 200000)
        t->cache.clear();
    t->cache.insert(word, c);
    out = c.synonyms;
    return c.found;
}

bool WordSource::meanings(const QString &locale, const QString &word, QList<QStringList> *meanings)
{
    if (meanings)
        meanings->clear();
    ThesaurusFile *t = thesaurus(locale);
    return t && !word.isEmpty() && t->lookup(word, locale, meanings);
}

int WordSource::cachedWords() const
{
    int n = 0;
    for (const auto &t : m_loaded)
        n += int(t->cache.size());
    return n;
}

void WordSource::clearCache()
{
    for (const auto &t : std::as_const(m_loaded))
        t->cache.clear();
}

bool WordSource::hasDictionary(const QString &locale) const
{
    return !candidatesFor(dictionaries(), locale).empty();
}

WordSource::LoadedDictionary *WordSource::loadedDictionary(const QString &locale)
{
    const auto it = m_dictionariesByLocale.constFind(locale);
    if (it != m_dictionariesByLocale.constEnd())
        return it.value().get();
    std::shared_ptr<LoadedDictionary> result;
    for (const WordDataFile *f : candidatesFor(dictionaries(), locale)) {
        if (!dictionaryLooksSound(f->path, f->partner))
            continue;
        auto d = std::make_shared<LoadedDictionary>();
        d->speller = std::make_unique<Hunspell>(QFile::encodeName(f->partner).constData(),
                                                QFile::encodeName(f->path).constData());
        QByteArray codec = normalisedCodecName(QByteArray::fromStdString(d->speller->get_dict_encoding()));
        if (!codecAvailable(codec))
            codec = "UTF-8";
        d->codec = codec;
        for (const QString &w : personalWords())
            addToSpeller(*d, w);
        result = d;
        break;
    }
    m_dictionariesByLocale.insert(locale, result);
    return result.get();
}

// The list is the user's own file: at most 1 MB and 100,000 words are read,
// empty and overlong lines are skipped.
QStringList WordSource::personalWords() const
{
    QStringList out;
    QFile f(m_personalFile);
    if (m_personalFile.isEmpty() || !f.open(QIODevice::ReadOnly))
        return out;
    const QByteArray data = f.read(1 << 20);
    const QStringList lines = QString::fromUtf8(data).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QString w = line.trimmed();
        if (!w.isEmpty() && w.size() <= 100 && !out.contains(w))
            out.append(w);
        if (out.size() >= 100000)
            break;
    }
    return out;
}

void WordSource::addToSpeller(LoadedDictionary &d, const QString &word) const
{
    QByteArray bytes;
    if (encodeText(codecOf(d.codec), d.codec, word, &bytes))
        d.speller->add(bytes.toStdString());
}

QString WordSource::addPersonalWord(const QString &word)
{
    const QString w = word.trimmed();
    if (w.isEmpty() || w.size() > 100 || w.contains(QLatin1Char('\n')))
        return QStringLiteral("This is no word.");
    for (const auto &d : std::as_const(m_dictionariesByLocale))
        if (d)
            addToSpeller(*d, w);
    if (m_personalFile.isEmpty())
        return QString();
    QStringList words = personalWords();
    if (words.contains(w))
        return QString();
    words.append(w);
    QDir().mkpath(QFileInfo(m_personalFile).path());
    return atomicfile::write(m_personalFile, (words.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

bool WordSource::checkSpelling(const QString &locale, const QString &word, QStringList *suggestions)
{
    if (suggestions)
        suggestions->clear();
    LoadedDictionary *d = loadedDictionary(locale);
    if (!d)
        return false;
    QByteArray bytes;
    const Codec kind = codecOf(d->codec);
    const bool encodable = encodeText(kind, d->codec, word, &bytes);
    if (encodable && d->speller->spell(bytes.toStdString()))
        return true;
    if (!suggestions || !encodable)
        return false;
    for (const std::string &s : d->speller->suggest(bytes.toStdString()))
        suggestions->append(decodeText(kind, d->codec, s.data(), qsizetype(s.size())));
    return false;
}
