#include "meanings/dictd_file.h"

#include "base/checked_file.h"
#include "meanings/meanings_log.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

// An index line longer than this is damage: the longest in the dictionaries
// Debian ships is under 300 bytes.
constexpr qint64 kMaxLine = 16 * 1024;
// One entry is at most this long; WordNet's longest is tens of kilobytes.
constexpr qint64 kMaxEntry = 4 * 1024 * 1024;
// A word filed more often than this is read no further.
constexpr int kMaxMatches = 256;
// All the entries of one look-up together, read and inflated: WordNet's
// biggest word takes well under a megabyte.
constexpr qint64 kMaxLookupBytes = 8 * 1024 * 1024;
// What a reading of every entry may inflate in all: a dictionary whose
// entries lie out of order in its data inflates chunks again and again.
constexpr qint64 kMaxWalkInflated = 1024LL * 1024 * 1024;
// Lines read one after another once the bisection has narrowed the range;
// the range holds at most two long lines, so this only stops a file that is
// not sorted at all.
constexpr int kMaxScannedLines = 100000;
// What one step of the bisection reads (a line start and the line after
// it, mostly), and the block the lines filed under a word are read in.
constexpr qint64 kProbe = 512;
constexpr qint64 kScanBlock = 2048;
// How many inflated chunks are kept (each at most 64 KiB, 2 MiB in all):
// the words of a session's columns lie all over the file.
constexpr int kCachedChunks = 32;
// The dictzip header, the random-access table and the names before the
// data (a file name and a comment of at most 4 KiB each, and the header's
// checksum) fit in this; a header claiming more is damaged.
constexpr qint64 kMaxHeaderNames = 2 * 4096 + 2;
constexpr qint64 kMaxHeader = 10 + 2 + 65535 + kMaxHeaderNames;

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

bool openChecked(CheckedFile *file, const QString &path, QString *error)
{
    switch (file->open(path)) {
    case CheckedFile::Problem::None:
        return true;
    case CheckedFile::Problem::CannotOpen:
        return fail(error, QStringLiteral("%1 cannot be opened: %2").arg(path, file->systemReason()));
    case CheckedFile::Problem::NotRegular:
        break;
    }
    return fail(error, QStringLiteral("%1 is not a regular file").arg(path));
}

struct IndexLine
{
    QByteArray headword;
    qint64 offset = 0;
    qint64 length = 0;
    qint64 next = 0; // where the following line starts
};

inline char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

inline bool asciiAlnum(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int compareBytes(const QByteArray &a, const QByteArray &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const int c = n > 0 ? std::memcmp(a.constData(), b.constData(), size_t(n)) : 0;
    if (c != 0)
        return c;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// The query as the index would file it: lower case, and without what the
// collation leaves out.  Letters beyond ASCII are lowered here, where the
// index holds them lowered already.
QByteArray queryKey(const QString &word, bool allChars)
{
    QString kept;
    kept.reserve(word.size());
    for (const QChar ch : word) {
        if (allChars || ch.isLetterOrNumber())
            kept += ch;
        else if (ch.isSpace())
            kept += QLatin1Char(' ');
    }
    return dictd::collationKey(kept.toLower().toUtf8(), allChars);
}

QByteArray lowerBytes(QByteArray b)
{
    for (char &c : b)
        c = asciiLower(c);
    return b;
}

} // namespace

namespace dictd {

bool decodeNumber(const char *text, qsizetype size, qint64 *value)
{
    if (size <= 0 || size > 7) // 64^7 = 2^42: no file offset here is larger
        return false;
    qint64 v = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char *at = text[i] ? std::strchr(kAlphabet, text[i]) : nullptr;
        if (!at)
            return false;
        v = v * 64 + (at - kAlphabet);
    }
    if (v > (qint64(1) << 40))
        return false;
    *value = v;
    return true;
}

QByteArray collationKey(const QByteArray &headword, bool allChars)
{
    QByteArray key;
    key.reserve(headword.size());
    for (const char c : headword) {
        const auto u = static_cast<unsigned char>(c);
        if (allChars || u >= 0x80 || asciiAlnum(u) || c == ' ')
            key += asciiLower(c);
    }
    return key;
}

} // namespace dictd

struct DictdFile::Private
{
    CheckedFile index;
    CheckedFile data;
    // dictzip: the chunk table; empty for a plain file.
    bool compressed = false;
    qint64 chunkLength = 0;
    std::vector<qint64> chunkStarts; // chunk i is [chunkStarts[i], chunkStarts[i+1])
    struct CachedChunk
    {
        qint64 number = -1;
        quint64 lastUse = 0;
        QByteArray bytes;
        bool whole = false; // all of the chunk, not a prefix
    };
    std::vector<CachedChunk> cache;
    quint64 uses = 0;
    // What the running look-up may still read and inflate; below zero once
    // it ran out (see define).
    qint64 budget = kMaxLookupBytes;
    // The entries [offset, end) the running look-up will read: a chunk is
    // inflated at once as far as the last of them needs it.  Empty: as far
    // as asked; wholeChunks: always whole (entries read one after another).
    std::vector<std::pair<qint64, qint64>> spans;
    bool wholeChunks = false;

    qint64 chunkCount() const { return qint64(chunkStarts.size()) - 1; }

    bool readHeader(QString *error);
    // The first `need` bytes (at least) of chunk `number`, inflated: a chunk
    // is inflated only as far as a look-up needs it (an entry of a few
    // hundred bytes needs on average half of its 58 KB chunk), and further
    // when a later look-up needs more of it.
    bool chunk(qint64 number, qint64 need, QByteArray *out, QString *error);
    bool readEntry(qint64 offset, qint64 length, QByteArray *out, QString *error);

    qint64 nextLineStart(qint64 pos, QString *error) const;
    bool lineAt(qint64 start, IndexLine *line, QString *error) const;
    bool lineIn(const char *bytes, qint64 size, qint64 start, IndexLine *line, QString *error, bool *parsed) const;
    bool parseLine(const char *p, qsizetype length, bool ended, qint64 start, IndexLine *line, QString *error) const;
    bool find(const QByteArray &key, bool allChars, QList<IndexLine> *matches, QString *error) const;
};

// The gzip header (RFC 1952) with dictzip's "RA" field: version, chunk
// length, chunk count and the compressed size of every chunk.
bool DictdFile::Private::readHeader(QString *error)
{
    const QString &path = data.path();
    // The fixed part and the extra field's length first: the header is
    // read only as far as its extra field (the chunk table) reaches, and
    // the names after it at their longest (a table of a few hundred bytes
    // is not read with 64 KiB after it).
    QByteArray head(int(std::min<qint64>(12, data.size())), Qt::Uninitialized);
    if (data.readAt(0, head.data(), head.size()) != head.size())
        return fail(error, QStringLiteral("%1 cannot be read").arg(path));
    if (head.size() == 12) {
        const auto *fixed = reinterpret_cast<const unsigned char *>(head.constData());
        const qint64 extra = qint64(fixed[10]) | (qint64(fixed[11]) << 8);
        head.resize(int(std::min({kMaxHeader, data.size(), 12 + extra + kMaxHeaderNames})));
        if (data.readAt(0, head.data(), head.size()) != head.size())
            return fail(error, QStringLiteral("%1 cannot be read").arg(path));
    }
    const auto *h = reinterpret_cast<const unsigned char *>(head.constData());
    const qint64 n = head.size();
    auto u16 = [h](qint64 at) { return qint64(h[at]) | (qint64(h[at + 1]) << 8); };
    if (n < 18 || h[0] != 0x1f || h[1] != 0x8b || h[2] != 8)
        return fail(error, QStringLiteral("%1 is not a gzip file").arg(path));
    const unsigned flags = h[3];
    if (!(flags & 0x04))
        return fail(error, QStringLiteral("%1 has no random-access table (a gzip file, not dictzip)").arg(path));
    const qint64 extraLength = u16(10);
    qint64 pos = 12;
    const qint64 extraEnd = pos + extraLength;
    if (extraEnd > n)
        return fail(error, QStringLiteral("%1 is cut short in its header").arg(path));
    qint64 version = -1;
    qint64 count = 0;
    qint64 tableAt = 0;
    while (pos + 4 <= extraEnd) {
        const qint64 fieldLength = u16(pos + 2);
        if (pos + 4 + fieldLength > extraEnd)
            return fail(error, QStringLiteral("%1 has a damaged header field").arg(path));
        if (h[pos] == 'R' && h[pos + 1] == 'A') {
            if (fieldLength < 6)
                return fail(error, QStringLiteral("%1 has a damaged random-access table").arg(path));
            version = u16(pos + 4);
            chunkLength = u16(pos + 6);
            count = u16(pos + 8);
            tableAt = pos + 10;
            if (fieldLength < 6 + 2 * count)
                return fail(error, QStringLiteral("%1: its random-access table lists %2 chunks but holds room for %3")
                                       .arg(path).arg(count).arg((fieldLength - 6) / 2));
        }
        pos += 4 + fieldLength;
    }
    if (version < 0)
        return fail(error, QStringLiteral("%1 has no random-access table (a gzip file, not dictzip)").arg(path));
    if (version != 1)
        return fail(error, QStringLiteral("%1 has a random-access table of version %2, not 1").arg(path).arg(version));
    if (chunkLength <= 0 || count <= 0)
        return fail(error, QStringLiteral("%1 has an empty random-access table").arg(path));
    pos = extraEnd;
    for (const unsigned nameFlag : {0x08u, 0x10u}) { // file name, comment: NUL-terminated
        if (!(flags & nameFlag))
            continue;
        const void *nul = pos < n ? std::memchr(h + pos, 0, size_t(n - pos)) : nullptr;
        if (!nul)
            return fail(error, QStringLiteral("%1 is cut short in its header").arg(path));
        pos = static_cast<const unsigned char *>(nul) - h + 1;
    }
    if (flags & 0x02)
        pos += 2; // header checksum
    chunkStarts.resize(size_t(count + 1));
    chunkStarts[0] = pos;
    for (qint64 i = 0; i < count; ++i) {
        const qint64 size = u16(tableAt + 2 * i);
        if (size == 0)
            return fail(error, QStringLiteral("%1: chunk %2 of its table is empty").arg(path).arg(i + 1));
        chunkStarts[size_t(i + 1)] = chunkStarts[size_t(i)] + size;
    }
    // The data ends with the gzip trailer (checksum and length).
    const qint64 needed = chunkStarts.back() + 8;
    if (needed > data.size())
        return fail(error, QStringLiteral("%1 is cut short: its chunk table needs %2 bytes, the file has %3")
                               .arg(path).arg(needed).arg(data.size()));
    compressed = true;
    return true;
}

bool DictdFile::Private::chunk(qint64 number, qint64 need, QByteArray *out, QString *error)
{
    ++uses;
    const bool last = number == chunkCount() - 1;
    CachedChunk *held = nullptr;
    for (CachedChunk &c : cache) {
        if (c.number == number) {
            c.lastUse = uses;
            // A whole chunk, or a prefix long enough.
            if (c.bytes.size() >= need || c.whole) {
                *out = c.bytes;
                return true;
            }
            held = &c;
            break;
        }
    }
    // The last chunk may be shorter: it is inflated whole.
    qint64 want = last || wholeChunks ? chunkLength : std::clamp<qint64>(need, 1, chunkLength);
    const qint64 chunkStart = number * chunkLength;
    for (const auto &[from, to] : spans)
        if (from < chunkStart + chunkLength && to > chunkStart)
            want = std::max(want, std::min(chunkLength, to - chunkStart));
    // Every chunk inflated counts against the look-up, cached or not later.
    if (chunkLength > budget) {
        budget = -1;
        return fail(error, QStringLiteral("the look-up reached its limit of %1 bytes").arg(kMaxLookupBytes));
    }
    budget -= chunkLength;
    const qint64 start = chunkStarts[size_t(number)];
    const qint64 size = chunkStarts[size_t(number + 1)] - start;
    QByteArray packed(int(size), Qt::Uninitialized);
    if (data.readAt(start, packed.data(), size) != size)
        return fail(error, QStringLiteral("%1 was cut short while open").arg(data.path()));
    QByteArray bytes(int(want), Qt::Uninitialized);
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK)
        return fail(error, QStringLiteral("%1: the decompressor cannot start").arg(data.path()));
    z.next_in = reinterpret_cast<Bytef *>(packed.data());
    z.avail_in = uInt(size);
    z.next_out = reinterpret_cast<Bytef *>(bytes.data());
    z.avail_out = uInt(want);
    const int r = inflate(&z, Z_SYNC_FLUSH);
    const qint64 produced = want - qint64(z.avail_out);
    inflateEnd(&z);
    // Every chunk but the last fills the chunk length exactly; a prefix
    // fills what was asked for.
    const bool whole = last ? produced > 0 : produced == want;
    if ((r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR) || !whole)
        return fail(error, QStringLiteral("%1: chunk %2 of %3 cannot be decompressed")
                               .arg(data.path()).arg(number + 1).arg(chunkCount()));
    bytes.truncate(produced);
    CachedChunk *slot = held;
    if (!slot) {
        auto oldest = std::min_element(cache.begin(), cache.end(), [](const CachedChunk &a, const CachedChunk &b) {
            return a.lastUse < b.lastUse;
        });
        if (cache.size() < size_t(kCachedChunks)) {
            cache.push_back({});
            oldest = cache.end() - 1;
        }
        slot = &*oldest;
    }
    *slot = CachedChunk{number, uses, bytes, last || want == chunkLength};
    *out = std::move(bytes);
    return true;
}

bool DictdFile::Private::readEntry(qint64 offset, qint64 length, QByteArray *out, QString *error)
{
    const QString &path = data.path();
    if (length <= 0 || length > kMaxEntry)
        return fail(error, QStringLiteral("%1 names an entry of %2 bytes").arg(index.path()).arg(length));
    if (!compressed) {
        if (offset + length > data.size())
            return fail(error, QStringLiteral("%1 points past the end of %2").arg(index.path(), path));
        out->resize(int(length));
        if (data.readAt(offset, out->data(), length) != length)
            return fail(error, QStringLiteral("%1 was cut short while open").arg(path));
        return true;
    }
    if (offset + length > chunkCount() * chunkLength)
        return fail(error, QStringLiteral("%1 points past the end of %2").arg(index.path(), path));
    out->clear();
    out->reserve(int(length));
    const qint64 first = offset / chunkLength;
    const qint64 last = (offset + length - 1) / chunkLength;
    for (qint64 c = first; c <= last; ++c) {
        const qint64 from = c == first ? offset - c * chunkLength : 0;
        const qint64 to = std::min<qint64>(chunkLength, offset + length - c * chunkLength);
        QByteArray bytes;
        if (!chunk(c, to, &bytes, error))
            return false;
        if (to > bytes.size())
            return fail(error, QStringLiteral("%1 points past the end of %2").arg(index.path(), path));
        out->append(bytes.constData() + from, to - from);
    }
    return true;
}

// The first line start at or after pos; the file size when none; -1 when a
// line is longer than any index line may be.
qint64 DictdFile::Private::nextLineStart(qint64 pos, QString *error) const
{
    if (pos <= 0)
        return 0;
    char buffer[4096];
    qint64 at = pos - 1; // a line starts at pos when the byte before is a line end
    const qint64 limit = std::min(index.size(), pos - 1 + kMaxLine);
    while (at < limit) {
        const qint64 want = std::min<qint64>(sizeof buffer, limit - at);
        const qint64 got = index.readAt(at, buffer, want);
        if (got != want) {
            fail(error, QStringLiteral("%1 was cut short while open").arg(index.path()));
            return -1;
        }
        if (const void *nl = std::memchr(buffer, '\n', size_t(got)))
            return at + (static_cast<const char *>(nl) - buffer) + 1;
        at += got;
    }
    if (limit == index.size())
        return index.size();
    fail(error, QStringLiteral("%1 has a line longer than %2 bytes").arg(index.path()).arg(kMaxLine));
    return -1;
}

// The index line at `start` read from `bytes` (which begin there) when it
// ends within them or at the end of the file; false when it reaches past them.
bool DictdFile::Private::lineIn(const char *bytes, qint64 size, qint64 start, IndexLine *line, QString *error,
                                bool *parsed) const
{
    *parsed = false;
    const char *nl = static_cast<const char *>(std::memchr(bytes, '\n', size_t(size)));
    if (!nl && start + size < index.size())
        return true;
    *parsed = true;
    return parseLine(bytes, nl ? qsizetype(nl - bytes) : qsizetype(size), nl != nullptr, start, line, error);
}

bool DictdFile::Private::lineAt(qint64 start, IndexLine *line, QString *error) const
{
    QByteArray buffer(int(std::min<qint64>(512, index.size() - start)), Qt::Uninitialized);
    qint64 got = index.readAt(start, buffer.data(), buffer.size());
    if (got != buffer.size())
        return fail(error, QStringLiteral("%1 was cut short while open").arg(index.path()));
    qsizetype end = buffer.indexOf('\n');
    if (end < 0 && start + got < index.size()) {
        buffer.resize(int(std::min<qint64>(kMaxLine, index.size() - start)));
        got = index.readAt(start, buffer.data(), buffer.size());
        if (got != buffer.size())
            return fail(error, QStringLiteral("%1 was cut short while open").arg(index.path()));
        end = buffer.indexOf('\n');
        if (end < 0 && start + got < index.size())
            return fail(error, QStringLiteral("%1 has a line longer than %2 bytes").arg(index.path()).arg(kMaxLine));
    }
    return parseLine(buffer.constData(), end < 0 ? buffer.size() : end, end >= 0, start, line, error);
}

bool DictdFile::Private::parseLine(const char *p, qsizetype length, bool ended, qint64 start, IndexLine *line,
                                   QString *error) const
{
    line->next = start + length + (ended ? 1 : 0);
    const char *e = p + length;
    const char *tab1 = static_cast<const char *>(std::memchr(p, '\t', size_t(e - p)));
    const char *tab2 = tab1 ? static_cast<const char *>(std::memchr(tab1 + 1, '\t', size_t(e - tab1 - 1))) : nullptr;
    if (!tab2)
        return fail(error, QStringLiteral("%1 has a line without its offset and length, at byte %2")
                               .arg(index.path()).arg(start));
    // Some indexes carry a fourth field (the headword as written); it ends the length.
    const char *tab3 = static_cast<const char *>(std::memchr(tab2 + 1, '\t', size_t(e - tab2 - 1)));
    const char *lengthEnd = tab3 ? tab3 : e;
    if (lengthEnd > tab2 + 1 && lengthEnd[-1] == '\r')
        --lengthEnd;
    if (!dictd::decodeNumber(tab1 + 1, tab2 - tab1 - 1, &line->offset) ||
        !dictd::decodeNumber(tab2 + 1, lengthEnd - tab2 - 1, &line->length))
        return fail(error, QStringLiteral("%1 has a line whose offset or length is not a base-64 number, at byte %2")
                               .arg(index.path()).arg(start));
    line->headword = QByteArray(p, tab1 - p);
    return true;
}

// Bisects the index's bytes for the first line whose key is not below
// `key`, then reads the lines filed under it.
bool DictdFile::Private::find(const QByteArray &key, bool allChars, QList<IndexLine> *matches, QString *error) const
{
    matches->clear();
    qint64 lo = 0; // always a line start; every line before it sorts below the key
    qint64 hi = index.size();
    IndexLine line;
    char buffer[kScanBlock];
    while (lo < hi) {
        const qint64 mid = lo + (hi - lo) / 2;
        // The line start after `mid` and, mostly, the whole line after it
        // in one small read (index lines are some tens of bytes); longer
        // lines are read on their own.
        qint64 s = -1;
        bool parsed = false;
        if (mid > 0) {
            const qint64 want = std::min<qint64>(kProbe, index.size() - (mid - 1));
            if (index.readAt(mid - 1, buffer, want) != want)
                return fail(error, QStringLiteral("%1 was cut short while open").arg(index.path()));
            if (const void *nl = std::memchr(buffer, '\n', size_t(want))) {
                const qint64 at = static_cast<const char *>(nl) - buffer + 1;
                s = mid - 1 + at;
                if (s < hi && !lineIn(buffer + at, want - at, s, &line, error, &parsed))
                    return false;
            } else if (want < kProbe) {
                s = index.size();
            }
        }
        if (s < 0)
            s = nextLineStart(mid, error);
        if (s < 0)
            return false;
        if (s >= hi)
            break; // no line starts in [mid, hi): read on from lo
        if (!parsed && !lineAt(s, &line, error))
            return false;
        if (compareBytes(dictd::collationKey(line.headword, allChars), key) < 0)
            lo = line.next;
        else
            hi = s;
    }
    qint64 pos = lo;
    // The lines from `lo` on, read a block at a time.
    qint64 blockStart = 0, blockSize = 0;
    for (int scanned = 0; pos < index.size() && scanned < kMaxScannedLines; ++scanned) {
        bool parsed = false;
        if (pos < blockStart || pos >= blockStart + blockSize) {
            blockStart = pos;
            blockSize = std::min<qint64>(sizeof buffer, index.size() - pos);
            if (index.readAt(pos, buffer, blockSize) != blockSize)
                return fail(error, QStringLiteral("%1 was cut short while open").arg(index.path()));
        }
        if (!lineIn(buffer + (pos - blockStart), blockSize - (pos - blockStart), pos, &line, error, &parsed))
            return false;
        if (!parsed) {
            blockSize = 0; // a line longer than the rest of the block: read from its start
            if (!lineAt(pos, &line, error))
                return false;
        }
        const int c = compareBytes(dictd::collationKey(line.headword, allChars), key);
        if (c > 0)
            break;
        if (c == 0) {
            matches->append(line);
            if (matches->size() >= kMaxMatches)
                break;
        }
        pos = line.next;
    }
    return true;
}

DictdFile::DictdFile() : d(std::make_unique<Private>()) {}
DictdFile::~DictdFile() = default;

QString DictdFile::indexPath() const { return d->index.path(); }
QString DictdFile::dataPath() const { return d->data.path(); }

Result<std::unique_ptr<DictdFile>> DictdFile::open(const QString &indexPath, const QString &dataPath)
{
    std::unique_ptr<DictdFile> file(new DictdFile);
    Private &p = *file->d;
    QString why;
    if (!openChecked(&p.index, indexPath, &why) || !openChecked(&p.data, dataPath, &why))
        return Failure{why};
    if (p.index.size() == 0)
        return Failure{QStringLiteral("%1 is empty").arg(indexPath)};
    if (p.data.size() == 0)
        return Failure{QStringLiteral("%1 is empty").arg(dataPath)};
    if (dataPath.endsWith(QLatin1String(".dz")) && !p.readHeader(&why))
        return Failure{why};
    // The index says how it is sorted: an "allchars" entry, filed as every
    // other headword of that index is.
    QList<IndexLine> found;
    QString ignored;
    file->m_allChars = (p.find(QByteArrayLiteral("00-database-allchars"), true, &found, &ignored) && !found.isEmpty()) ||
                       (p.find(QByteArrayLiteral("00databaseallchars"), false, &found, &ignored) &&
                        std::any_of(found.cbegin(), found.cend(), [](const IndexLine &l) {
                            return l.headword == "00-database-allchars" || l.headword == "00databaseallchars";
                        }));
    // The first line must read as an index line.
    IndexLine first;
    if (!p.lineAt(0, &first, &why))
        return Failure{why};
    return file;
}

bool DictdFile::isCurrent() const { return d->index.unchanged() && d->data.unchanged(); }

Result<QList<QByteArray>> DictdFile::define(const QString &word)
{
    QList<QByteArray> entries;
    const Result<void> read = defineEach(word, [&entries](const QByteArray &entry) {
        entries.append(entry);
        return true;
    });
    if (!read)
        return read.failure();
    return entries;
}

Result<void> DictdFile::defineEach(const QString &word, const std::function<bool(const QByteArray &entry)> &visit)
{
    qsizetype entries = 0;
    const QByteArray key = queryKey(word, m_allChars);
    if (key.isEmpty())
        return {};
    for (const CheckedFile *f : {&d->index, &d->data}) {
        if (!f->unchanged())
            return Failure{QStringLiteral("%1 changed while open").arg(f->path())};
    }
    QString why;
    QList<IndexLine> matches;
    if (!d->find(key, m_allChars, &matches, &why))
        return Failure{why};
    // Prefer the headwords spelled as asked over those that only collate alike.
    const QByteArray asked = lowerBytes(word.toLower().toUtf8());
    QList<IndexLine> exact;
    for (const IndexLine &l : std::as_const(matches)) {
        if (lowerBytes(l.headword) == asked)
            exact.append(l);
    }
    if (!exact.isEmpty())
        matches = exact;
    // One look-up reads and inflates at most kMaxLookupBytes: an index may
    // name hundreds of entries of megabytes each under one word.  What does
    // not fit is left out, and said so in the log.
    d->budget = kMaxLookupBytes;
    d->spans.clear();
    for (const IndexLine &l : std::as_const(matches))
        if (l.length > 0 && l.length <= kMaxEntry)
            d->spans.emplace_back(l.offset, l.offset + l.length);
    const auto forgetSpans = qScopeGuard([this] { d->spans.clear(); });
    for (const IndexLine &l : std::as_const(matches)) {
        // (A length no entry may have is damage, reported by readEntry.)
        if (l.length <= kMaxEntry && l.length > d->budget) {
            qCWarning(meaningsLog, "%s: \"%s\" has more entries than one look-up reads (%lld bytes); %lld of %lld "
                                   "were read, the rest left out",
                      qUtf8Printable(d->index.path()), qUtf8Printable(word), kMaxLookupBytes,
                      qint64(entries), qint64(matches.size()));
            break;
        }
        QByteArray text;
        if (!d->readEntry(l.offset, l.length, &text, &why)) {
            if (d->budget >= 0)
                return Failure{why};
            qCWarning(meaningsLog, "%s: \"%s\": %s; %lld of %lld entries were read, the rest left out",
                      qUtf8Printable(d->index.path()), qUtf8Printable(word), qUtf8Printable(why),
                      qint64(entries), qint64(matches.size()));
            break;
        }
        d->budget -= text.size();
        ++entries;
        if (!visit(text))
            break;
    }
    return {};
}

Result<void> DictdFile::forEachEntry(
    const std::function<bool(const QByteArray &headword, const QByteArray &entry)> &visit, qint64 maxBytes)
{
    for (const CheckedFile *f : {&d->index, &d->data}) {
        if (!f->unchanged())
            return Failure{QStringLiteral("%1 changed while open").arg(f->path())};
    }
    QString why;
    IndexLine line;
    qint64 read = 0;
    qint64 inflated = 0;
    // Entries follow each other in the data as their lines in the index: a
    // chunk is inflated once, whole, for all the entries it holds.
    d->wholeChunks = true;
    const auto partChunksAgain = qScopeGuard([this] { d->wholeChunks = false; });
    for (qint64 pos = 0; pos < d->index.size(); pos = line.next) {
        if (!d->lineAt(pos, &line, &why))
            return Failure{why};
        if (line.next <= pos)
            break;
        if (line.length > kMaxEntry || read + line.length > maxBytes)
            break;
        QByteArray text;
        // Each entry is read as one look-up is, within a look-up's limit;
        // the walk as a whole within kMaxWalkInflated.
        d->budget = kMaxLookupBytes;
        if (!d->readEntry(line.offset, line.length, &text, &why))
            return Failure{why};
        inflated += kMaxLookupBytes - d->budget;
        if (inflated > kMaxWalkInflated)
            return Failure{QStringLiteral("reading every entry of %1 reached its limit of %2 bytes")
                               .arg(d->data.path())
                               .arg(kMaxWalkInflated)};
        read += text.size();
        if (!visit(line.headword, text))
            break;
    }
    return {};
}

QString DictdFile::shortName()
{
    if (m_shortNameRead)
        return m_shortName;
    m_shortNameRead = true;
    m_shortName = readShortName();
    return m_shortName;
}

QString DictdFile::readShortName()
{
    QList<IndexLine> matches;
    QString ignored;
    const QByteArray key = m_allChars ? QByteArrayLiteral("00-database-short") : QByteArrayLiteral("00databaseshort");
    if (!d->find(key, m_allChars, &matches, &ignored) || matches.isEmpty())
        return {};
    QByteArray text;
    d->budget = kMaxLookupBytes;
    if (!d->readEntry(matches.first().offset, std::min<qint64>(matches.first().length, 4096), &text, &ignored))
        return {};
    // The entry repeats the headword on its first line.
    QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (!lines.isEmpty() && lines.first().contains(QLatin1String("database")))
        lines.removeFirst();
    return lines.isEmpty() ? QString() : lines.first().trimmed();
}
