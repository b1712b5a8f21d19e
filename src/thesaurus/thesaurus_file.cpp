#include "thesaurus/thesaurus_file.h"

#include "base/atomic_file.h"
#include "thesaurus/data_file_text.h"
#include "thesaurus/thesaurus_terms.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

using data_file_text::cAtoi;
using data_file_text::Codec;
using data_file_text::codecAvailable;
using data_file_text::codecOf;
using data_file_text::decodeText;
using data_file_text::encodeText;
using data_file_text::leadingNumber;
using data_file_text::normalisedCodecName;

namespace {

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

inline const char *findBar(const char *p, const char *end)
{
    return static_cast<const char *>(memchr(p, '|', size_t(end - p)));
}

} // namespace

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

bool ThesaurusFile::lookupAntonyms(const QString &word, const QString &locale, QStringList *antonyms)
{
    antonyms->clear();
    const Codec kind = Codec(m_codecKind);
    for (const QString &form : {word, lowerCase(word, locale)}) {
        QByteArray bytes;
        if (form.isEmpty() || !encodeText(kind, m_codecName, form, &bytes) || bytes.isEmpty() || bytes.contains('\0'))
            continue;
        const qsizetype at = find(bytes);
        EntryLines entry;
        if (at < 0 || !entryAt(at, &entry, nullptr))
            continue;
        const char *end = m_data + m_dataSize;
        const char *pos = entry.first;
        LineView line;
        for (int m = 0; m < entry.count && readLine(end, &pos, &line); ++m) {
            const QStringList fields = decodeText(kind, m_codecName, line.text, line.size).split(QLatin1Char('|'));
            // The first field is the part of speech.
            for (qsizetype i = 1; i < fields.size(); ++i) {
                if (!thesaurus_terms::isAntonym(fields.at(i)))
                    continue;
                const QString term = thesaurus_terms::stripAnnotations(fields.at(i)).trimmed();
                if (!term.isEmpty() && !antonyms->contains(term))
                    antonyms->append(term);
            }
        }
        return true;
    }
    return false;
}
