#include "thesaurus/thesaurus_file.h"

#include "base/atomic_file.h"
#include "base/block_checksum.h"
#include "base/checked_file.h"
#include "base/data_file_text.h"
#include "thesaurus/file_block_cache.h"
#include "thesaurus/thesaurus_log.h"
#include "thesaurus/thesaurus_terms.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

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
// The largest index Debian ships holds 3 MB; the whole index is in memory.
constexpr qint64 kMaxIndexFile = 64ll * 1024 * 1024;
// Offsets in the index are C ints.
constexpr qint64 kMaxDataFile = 0x7fffffffll;
// One entry of the data file: the largest Debian ships holds a few hundred
// KB.  Reading starts with what the entry's block holds, and an entry
// longer than that is read again in larger pieces, up to this.
constexpr qsizetype kFirstEntryRead = 1024;
constexpr qsizetype kMaxEntryBytes = 16 * 1024 * 1024;
// The blocks of the data file kept between lookups: a GO at Alpha 3 reads
// some 800 entries of a few hundred bytes each, and a block of the size of
// a memory page holds several of them.  The cap bounds what a long session
// keeps.
constexpr qsizetype kDataBlock = 4096;
constexpr qsizetype kDataBlocksHeld = 4 * 1024 * 1024;
// The same for the index read piece by piece through its line table: every
// binary search passes the same lines at its first steps, and a small block
// holds the lines of its last steps without reading much beside them.
constexpr qsizetype kIndexBlock = 1024;
constexpr qsizetype kIndexBlocksHeld = 2 * 1024 * 1024;
// A process that has read this many blocks of the index makes lookups by
// the hundred (a GO): the index is then read whole once (holdIndex), which
// costs less than the blocks its lookups would read yet.  A process that
// asks a word or two never gets there.
constexpr qint64 kIndexReadsBeforeHolding = 128;

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Opens `path` checked; false with *error naming the file otherwise.
bool openChecked(CheckedFile *file, const QString &path, QString *error)
{
    const QString name = QFileInfo(path).fileName();
    switch (file->open(path)) {
    case CheckedFile::Problem::None:
        return true;
    case CheckedFile::Problem::CannotOpen:
        return fail(error, QStringLiteral("%1 cannot be opened").arg(name));
    case CheckedFile::Problem::NotRegular:
        break;
    }
    return fail(error, QStringLiteral("%1 is not a regular file").arg(name));
}

// The whole file, at most `limit` bytes, as one state of it: a file that
// changes while it is read is refused.
bool readWholeFile(const QString &path, qint64 limit, QByteArray *out, FileStamp *stamp, QString *error)
{
    const QString name = QFileInfo(path).fileName();
    CheckedFile file;
    if (!openChecked(&file, path, error))
        return false;
    const FileStamp before = file.stamp();
    if (before.size > limit)
        return fail(error, QStringLiteral("%1 is too large").arg(name));
    out->resize(qsizetype(before.size));
    const qint64 got = readFully(file.descriptor(), out->data(), out->size(), 0);
    *stamp = fileStampOfDescriptor(file.descriptor());
    if (got != out->size() || *stamp != before) {
        out->clear();
        return fail(error, QStringLiteral("%1 changed while it was read").arg(name));
    }
    return true;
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


// The data file, open for reading as long as the thesaurus is, and the
// blocks of it lookups have read.
struct ThesaurusFile::DataFile
{
    CheckedFile file;
    std::unique_ptr<FileBlockCache> blocks;
};

ThesaurusFile::~ThesaurusFile() = default;

Result<std::unique_ptr<ThesaurusFile>> ThesaurusFile::open(const QString &idxPath, const QString &datPath,
                                                           const QString &cacheFolder, WithoutTable withoutTable)
{
    QString why;
    std::unique_ptr<ThesaurusFile> file = openOrExplain(idxPath, datPath, &why, cacheFolder, withoutTable);
    if (!file)
        return Failure{why};
    return file;
}

std::unique_ptr<ThesaurusFile> ThesaurusFile::openOrExplain(const QString &idxPath, const QString &datPath,
                                                            QString *error, const QString &cacheFolder,
                                                            WithoutTable withoutTable)
{
    std::unique_ptr<ThesaurusFile> f(new ThesaurusFile);
    f->m_idxPath = idxPath;
    f->m_datPath = datPath;
    f->m_datName = QFileInfo(datPath).fileName();
    if (!cacheFolder.isEmpty())
        f->m_cacheFile = cacheFolder + QLatin1Char('/')
            + QString::fromLatin1(QCryptographicHash::hash(QFileInfo(idxPath).absoluteFilePath().toUtf8(),
                                                           QCryptographicHash::Md5).toHex())
            + QStringLiteral(".lines");
    const bool lazy = !f->m_cacheFile.isEmpty() && f->openLazily(f->m_cacheFile);
    bool searched = false;
    if (!lazy && withoutTable == WithoutTable::SearchIndexFile) {
        const int opened = f->openForSearch(error);
        if (opened < 0)
            return nullptr;
        searched = opened > 0;
    }
    if (!lazy && !searched && !readWholeFile(idxPath, kMaxIndexFile, &f->m_index, &f->m_indexStamp, error))
        return nullptr;
    f->m_data = std::make_unique<DataFile>();
    if (!openChecked(&f->m_data->file, datPath, error))
        return nullptr;
    const FileStamp dataStamp = f->m_data->file.stamp();
    f->m_data->blocks = std::make_unique<FileBlockCache>(f->m_data->file, kDataBlock, kDataBlocksHeld);
    f->m_dataSize = dataStamp.size;
    if (f->m_dataSize == 0) {
        fail(error, QStringLiteral("%1 is empty").arg(f->m_datName));
        return nullptr;
    }
    if (f->m_dataSize > kMaxDataFile) {
        fail(error, QStringLiteral("%1 is too large").arg(f->m_datName));
        return nullptr;
    }
    if (!lazy && !searched) {
        if (!f->scanIndex(error))
            return nullptr;
        if (!f->m_cacheFile.isEmpty())
            f->saveLineCache(f->m_cacheFile);
    }
    // One offset past the end is a damaged index line (that entry finds
    // nothing); several mean the data file lost its end.
    if (f->m_furthest[1] >= f->m_dataSize) {
        fail(error, QStringLiteral("%1 is cut short: the index points past its end").arg(f->m_datName));
        return nullptr;
    }
    return f;
}

bool ThesaurusFile::changedOnDisk() const
{
    return m_readFoundChange || fileStampOf(m_datPath) != m_data->file.stamp() || fileStampOf(m_idxPath) != m_indexStamp;
}

const char *ThesaurusFile::dataAt(qint64 offset, qsizetype size, qsizetype *available) const
{
    const char *bytes = m_data->blocks->bytes(offset, size, available);
    // Bytes read before a change was made are sound, a change made before
    // or while reading shows in the stamp; once a change is found nothing
    // more is answered from the file.
    if (!bytes)
        m_readFoundChange = true;
    return bytes;
}

namespace {

// The line table on disk: this header, the checksums of its blocks of line
// starts, then `lines` line starts.  It is used only for the index file it
// was made from, known by its stamp; the header's checksum covers the
// header, and a block is checked when a lookup first needs it, so a table
// damaged on disk or cut short is never used.
struct LineCacheHeader
{
    char magic[8];
    FileStamp index;
    quint64 entriesBegin;
    quint64 count; // the index's entry count
    quint64 lines; // line starts that follow
    qint64 furthest[2];
    quint64 blocks;
    quint64 blockTableChecksum;
    quint64 headerChecksum; // of this header with this field 0
};
static_assert(sizeof(LineCacheHeader) == 8 + sizeof(FileStamp) + 8 * 8, "no padding");
constexpr char kLineCacheMagic[8] = {'I', 'B', 'L', 'I', 'N', 'E', 'S', '3'};
constexpr quint64 kStartsPerBlock = 1024;
// The index's header lines lie in its first bytes.
constexpr qsizetype kHeaderBytes = 4096;
// A first read of an index line; a longer one is read again, larger.
constexpr qsizetype kFirstLineRead = 256;
// An index smaller than this is scanned whole even where it could be
// searched in its file.
constexpr qint64 kSmallestSearchedIndex = 16 * 1024;
// The largest piece a search over the index file reads at once.
constexpr qsizetype kMaxLongLineRead = 1024 * 1024;

quint64 headerChecksum(LineCacheHeader h)
{
    h.headerChecksum = 0;
    return blockChecksum(reinterpret_cast<const char *>(&h), qsizetype(sizeof h));
}

quint64 blockCount(quint64 lines) { return (lines + kStartsPerBlock - 1) / kStartsPerBlock; }

} // namespace

// The index read piece by piece: its open file, and the line table in the
// cache, whose blocks are read and checked when first needed.
struct ThesaurusFile::LazyIndex
{
    CheckedFile index;
    CheckedFile table;
    quint64 startsAt = 0; // where the line starts begin in the table file
    std::vector<quint64> sums;
    std::unique_ptr<quint32[]> starts; // filled in block by block
    std::vector<char> loaded;
    QByteArray line; // the index line read last by a search over the file
    // The index's blocks that lookups through the table have read.
    std::unique_ptr<FileBlockCache> blocks;
    bool holdTried = false; // holdIndex() ran: it is not tried again
    bool damaged = false; // a block of the table did not match its checksum
};

bool ThesaurusFile::openLazily(const QString &cacheFile)
{
    // Only our own table is trusted: a link or another's file at its name is
    // replaced by a fresh table, once (see saveLineCache).
    if (!atomicfile::isOwnCacheFile(cacheFile))
        return false;
    auto lazy = std::make_unique<LazyIndex>();
    if (lazy->index.open(m_idxPath) != CheckedFile::Problem::None
        || lazy->table.open(cacheFile) != CheckedFile::Problem::None)
        return false;
    const FileStamp stamp = lazy->index.stamp(), tableStamp = lazy->table.stamp();
    const int fd = lazy->index.descriptor(), tableFd = lazy->table.descriptor();
    LineCacheHeader h;
    if (readFully(tableFd, reinterpret_cast<char *>(&h), qsizetype(sizeof h), 0) != qsizetype(sizeof h)
        || memcmp(h.magic, kLineCacheMagic, sizeof h.magic) != 0 || h.headerChecksum != headerChecksum(h)
        || h.index != stamp || stamp.size > kMaxIndexFile || h.count > quint64(stamp.size) || h.lines > h.count
        || h.entriesBegin > quint64(stamp.size) || h.blocks != blockCount(h.lines)
        || quint64(tableStamp.size) != sizeof h + h.blocks * 8 + h.lines * sizeof(quint32))
        return false;
    lazy->sums.resize(size_t(h.blocks));
    const qsizetype sumBytes = qsizetype(h.blocks * 8);
    if (readFully(tableFd, reinterpret_cast<char *>(lazy->sums.data()), sumBytes, qint64(sizeof h)) != sumBytes
        || blockChecksum(reinterpret_cast<const char *>(lazy->sums.data()), sumBytes) != h.blockTableChecksum)
        return false;
    // The encoding and count, from the index's first bytes as from the whole.
    m_index.resize(qsizetype(std::min<qint64>(kHeaderBytes, stamp.size)));
    const bool headRead = readFully(fd, m_index.data(), m_index.size(), 0) == m_index.size();
    qint64 count = 0;
    const qsizetype entries = headRead ? readHeader(&count, nullptr, stamp.size) : -1;
    m_index.clear();
    if (entries < 0 || entries >= kHeaderBytes || quint64(entries) != h.entriesBegin || quint64(count) != h.count)
        return false;
    lazy->startsAt = sizeof h + h.blocks * 8;
    lazy->blocks = std::make_unique<FileBlockCache>(lazy->index, kIndexBlock, kIndexBlocksHeld);
    // Not filled in: only the blocks read take memory.
    lazy->starts.reset(new quint32[size_t(std::max<quint64>(h.lines, 1))]);
    lazy->loaded.assign(size_t(h.blocks), 0);
    m_lazy = std::move(lazy);
    m_indexStamp = stamp;
    m_lineCount = qsizetype(h.lines);
    m_entriesBegin = qint64(h.entriesBegin);
    m_count = qint64(h.count);
    m_furthest[0] = h.furthest[0];
    m_furthest[1] = h.furthest[1];
    return true;
}

// Kept for the next start; a table that cannot be written costs only the
// scan next time, and one written short is refused when read back.
void ThesaurusFile::saveLineCache(const QString &file) const
{
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return;
    LineCacheHeader h{};
    memcpy(h.magic, kLineCacheMagic, sizeof h.magic);
    h.index = m_indexStamp;
    h.entriesBegin = quint64(m_entriesBegin);
    h.count = quint64(m_count);
    h.lines = quint64(m_lines.size());
    h.furthest[0] = m_furthest[0];
    h.furthest[1] = m_furthest[1];
    h.blocks = blockCount(h.lines);
    std::vector<quint64> sums(size_t(h.blocks));
    for (quint64 b = 0; b < h.blocks; ++b) {
        const quint64 first = b * kStartsPerBlock;
        const quint64 n = std::min<quint64>(kStartsPerBlock, h.lines - first);
        sums[size_t(b)] = blockChecksum(reinterpret_cast<const char *>(m_lines.data() + first), qsizetype(n * 4));
    }
    h.blockTableChecksum = blockChecksum(reinterpret_cast<const char *>(sums.data()), qsizetype(sums.size() * 8));
    h.headerChecksum = headerChecksum(h);
    const qsizetype bytes = qsizetype(m_lines.size() * sizeof(quint32));
    QByteArray data;
    data.reserve(qsizetype(sizeof h + sums.size() * 8) + bytes);
    data.append(reinterpret_cast<const char *>(&h), sizeof h);
    data.append(reinterpret_cast<const char *>(sums.data()), qsizetype(sums.size() * 8));
    data.append(reinterpret_cast<const char *>(m_lines.data()), bytes);
    // A table that cannot be written is made again at the next opening.
    if (const ::Result<void> saved = atomicfile::writeCache(file, data); !saved)
        qCInfo(thesaurusLog, "The line table %s could not be kept: %s", qUtf8Printable(file),
               qUtf8Printable(saved.message()));
}

quint32 ThesaurusFile::lineStart(qsizetype i) const
{
    if (!m_lazy)
        return m_lines[size_t(i)];
    LazyIndex &lazy = *m_lazy;
    const size_t block = size_t(quint64(i) / kStartsPerBlock);
    if (!lazy.loaded[block]) {
        const quint64 first = block * kStartsPerBlock;
        const quint64 n = std::min<quint64>(kStartsPerBlock, quint64(m_lineCount) - first);
        char *into = reinterpret_cast<char *>(lazy.starts.get() + first);
        const qsizetype bytes = qsizetype(n * 4);
        if (readFully(lazy.table.descriptor(), into, bytes, qint64(lazy.startsAt + first * 4)) != bytes
            || blockChecksum(into, bytes) != lazy.sums[block]) {
            lazy.damaged = true;
            return ~0u;
        }
        lazy.loaded[block] = 1;
    }
    return lazy.starts[size_t(i)];
}

bool ThesaurusFile::indexLine(quint32 start, const char **begin, const char **end) const
{
    if (!m_lazy || !m_index.isEmpty()) {
        if (qsizetype(start) >= m_index.size())
            return false;
        *begin = m_index.constData() + start;
        *end = m_index.constData() + m_index.size();
        return true;
    }
    const qint64 size = m_indexStamp.size;
    if (qint64(start) >= size)
        return false;
    // What its block holds from the line's start first, more (joined with
    // the blocks after it) only for a line that goes on past it.
    FileBlockCache &blocks = *m_lazy->blocks;
    qsizetype want = 1;
    for (;;) {
        qsizetype available = 0;
        const char *p = blocks.bytes(start, want, &available);
        if (!p)
            return false;
        const char *nl = static_cast<const char *>(memchr(p, '\n', size_t(available)));
        if (nl || qint64(start) + available == size) {
            *begin = p;
            *end = nl ? nl + 1 : p + available;
            return true;
        }
        want = qsizetype(std::min<qint64>(std::max<qint64>(qint64(available) * 4, kFirstLineRead), size - start));
    }
}

void ThesaurusFile::holdIndex()
{
    if (!m_lazy || m_searchFile || !m_index.isEmpty() || m_lazy->holdTried)
        return;
    m_lazy->holdTried = true;
    QByteArray index;
    FileStamp stamp;
    // A change is left to the lookups, which find it as they read.
    if (!readWholeFile(m_idxPath, kMaxIndexFile, &index, &stamp, nullptr) || stamp != m_indexStamp)
        return;
    // A damaged piece of the table is left to the lookup that needs it,
    // which repairs the table.
    for (qsizetype i = 0; i < m_lineCount; i += qsizetype(kStartsPerBlock))
        if (lineStart(i) == ~0u)
            return;
    m_index = std::move(index);
    m_lazy->blocks.reset();
}

bool ThesaurusFile::indexUnchanged() const
{
    if (!m_lazy)
        return true;
    // Read through the blocks, every read was checked as it was made; the
    // search over the file reads without them and is checked here.
    if (m_searchFile ? fileStampOfDescriptor(m_lazy->index.descriptor()) == m_indexStamp
                     : !m_lazy->blocks || !m_lazy->blocks->changeFound())
        return true;
    m_readFoundChange = true;
    return false;
}

bool ThesaurusFile::takeWholeIndex()
{
    QByteArray index;
    FileStamp stamp;
    if (!readWholeFile(m_idxPath, kMaxIndexFile, &index, &stamp, nullptr) || stamp != m_indexStamp) {
        m_readFoundChange = true;
        return false;
    }
    m_lazy.reset();
    m_index = std::move(index);
    return true;
}

bool ThesaurusFile::readWholeIndex()
{
    if (!takeWholeIndex())
        return false;
    const qint64 furthest[2] = {m_furthest[0], m_furthest[1]};
    if (!scanIndex(nullptr) || m_furthest[0] != furthest[0] || m_furthest[1] != furthest[1]) {
        // Not the index the table was made from, although its stamp is.
        m_lines.clear();
        m_lineCount = 0;
        m_readFoundChange = true;
        return false;
    }
    saveLineCache(m_cacheFile);
    return true;
}

bool ThesaurusFile::lookupAgain() { return m_lazy && m_lazy->damaged && readWholeIndex(); }

// The index as MyThes takes it: the encoding line, the entry count, then
// "word|offset" lines up to the first empty one, at most `count` of them;
// lines without a bar are passed over.  Only where each line starts is
// kept; the headwords must be in byte order for the binary search.
qsizetype ThesaurusFile::readHeader(qint64 *countOut, QString *error, qint64 fileSize)
{
    const QString idxName = QFileInfo(m_idxPath).fileName();
    if (m_index.isEmpty()) {
        fail(error, QStringLiteral("%1 is empty: it names no encoding").arg(idxName));
        return -1;
    }
    const char *begin = m_index.constData();
    const char *end = begin + m_index.size();
    const char *pos = begin;
    LineView line;
    if (!readLine(end, &pos, &line) || QByteArrayView(line.text, line.size).trimmed().isEmpty()) {
        fail(error, QStringLiteral("%1 names no encoding").arg(idxName));
        return -1;
    }
    const QByteArray encoding(line.text, line.size);
    m_codecName = normalisedCodecName(encoding);
    if (!codecAvailable(m_codecName)) {
        fail(error, QStringLiteral("%1: unknown encoding \"%2\"").arg(idxName, QString::fromLatin1(encoding)));
        return -1;
    }
    m_encodingName = QString::fromLatin1(encoding).trimmed();
    m_codecKind = int(codecOf(m_codecName));

    if (!readLine(end, &pos, &line)) {
        fail(error, QStringLiteral("%1 has no entry count").arg(idxName));
        return -1;
    }
    bool ok = false;
    const qint64 count = leadingNumber(line.text, line.text + line.size, &ok);
    if (!ok || count <= 0) {
        fail(error, QStringLiteral("%1 has no entries").arg(idxName));
        return -1;
    }
    if (count > fileSize) {
        fail(error, QStringLiteral("%1: entry count %2 does not fit the file").arg(idxName).arg(count));
        return -1;
    }
    *countOut = count;
    return pos - begin;
}

bool ThesaurusFile::scanIndex(QString *error)
{
    qint64 count = 0;
    const qsizetype entries = readHeader(&count, error, m_index.size());
    if (entries < 0)
        return false;
    m_entriesBegin = entries;
    m_count = count;
    const QString idxName = QFileInfo(m_idxPath).fileName();
    const char *begin = m_index.constData();
    const char *end = begin + m_index.size();
    const char *pos = begin + entries;
    LineView line;
    std::vector<quint32> &lines = m_lines;
    lines.clear();
    lines.reserve(size_t(std::min<qint64>(count, m_index.size() / 2 + 1)));
    m_furthest[0] = m_furthest[1] = -1;
    std::string_view previous;
    bool lineRead = false;
    while (qint64(lines.size()) < count && (lineRead = readLine(end, &pos, &line)) && line.size > 0) {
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
        bool ok = false;
        const qint64 offset = leadingNumber(bar + 1, line.text + line.size, &ok);
        if (ok && offset > m_furthest[1]) {
            m_furthest[1] = std::min(offset, m_furthest[0]);
            m_furthest[0] = std::max(offset, m_furthest[0]);
        }
    }
    // The end of the file before the count and before an empty line: the
    // rest of the index is missing.
    if (qint64(lines.size()) < count && !lineRead)
        return fail(error, QStringLiteral("%1 is cut short: it holds %2 of the %3 entries it announces")
                               .arg(idxName)
                               .arg(lines.size())
                               .arg(count));
    lines.shrink_to_fit();
    m_lineCount = qsizetype(lines.size());
    return true;
}

Result<void> ThesaurusFile::check(const QString &idxPath, const QString &datPath)
{
    QString why;
    if (!checkOrExplain(idxPath, datPath, &why))
        return Failure{why};
    return {};
}

bool ThesaurusFile::checkOrExplain(const QString &idxPath, const QString &datPath, QString *error)
{
    auto f = openOrExplain(idxPath, datPath, error, QString(), WithoutTable::ScanIndex);
    if (!f)
        return false;
    // The meanings claimed by all entries together cannot exceed the lines
    // of the data file, which also bounds the work done here.
    qint64 budget = 0;
    // Read in large pieces: the entries follow each other in the file.
    const CheckedFile &data = f->m_data->file;
    QByteArray piece;
    char last = '\n';
    for (qint64 at = 0; at < f->m_dataSize;) {
        const qsizetype n = qsizetype(std::min<qint64>(1 << 20, f->m_dataSize - at));
        piece.resize(n);
        if (data.readAt(at, piece.data(), n) != n || !data.unchangedByDescriptor())
            return fail(error, QStringLiteral("%1 changed while it was read").arg(f->m_datName));
        const char *p = piece.constData();
        for (const char *q = p, *end = p + n; (q = static_cast<const char *>(memchr(q, '\n', size_t(end - q))));
             ++q)
            ++budget;
        last = p[n - 1];
        at += n;
    }
    if (last != '\n')
        ++budget;
    for (qsizetype i = 0; i < f->entryCount(); ++i) {
        Entry entry;
        QString reason;
        if (!f->entryAt(i, &entry, &reason) && !reason.isEmpty())
            return fail(error, reason);
        budget -= entry.count;
        if (budget < 0)
            return fail(error, QStringLiteral("%1: the entry at %2 claims %3 meanings")
                                   .arg(f->m_datName)
                                   .arg(entry.offset)
                                   .arg(entry.count));
    }
    return true;
}

qint64 ThesaurusFile::findLine(const QByteArray &word)
{
    if (m_lazy && !m_lazy->holdTried && !m_searchFile && m_lazy->blocks
        && m_lazy->blocks->reads() >= kIndexReadsBeforeHolding)
        holdIndex();
    if (m_searchFile) {
        const qint64 at = searchIndexFile(word);
        if (at != -2)
            return at;
        if (!scanAfterSearch())
            return -1;
    }
    const qsizetype at = find(word);
    return at < 0 ? -1 : qint64(lineStart(at));
}

int ThesaurusFile::openForSearch(QString *error)
{
    auto lazy = std::make_unique<LazyIndex>();
    if (!openChecked(&lazy->index, m_idxPath, error))
        return -1;
    const FileStamp stamp = lazy->index.stamp();
    // A small index is scanned in no time, and the scan checks all of it.
    if (stamp.size < kSmallestSearchedIndex)
        return 0;
    if (stamp.size > kMaxIndexFile) {
        fail(error, QStringLiteral("%1 is too large").arg(QFileInfo(m_idxPath).fileName()));
        return -1;
    }
    m_index.resize(qsizetype(std::min<qint64>(kHeaderBytes, stamp.size)));
    const bool headRead = readFully(lazy->index.descriptor(), m_index.data(), m_index.size(), 0) == m_index.size();
    const qsizetype headSize = m_index.size();
    qint64 count = 0;
    const qsizetype entries = headRead ? readHeader(&count, error, stamp.size) : 0;
    m_index.clear();
    if (entries < 0)
        return -1;
    // Header lines that do not end inside the first bytes (or a head that
    // could not be read): the whole index says what is wrong.
    if (entries <= 0 || entries >= headSize)
        return 0;
    lazy->blocks = std::make_unique<FileBlockCache>(lazy->index, kIndexBlock, kIndexBlocksHeld);
    m_lazy = std::move(lazy);
    m_searchFile = true;
    m_indexStamp = stamp;
    m_entriesBegin = entries;
    m_count = count;
    m_lineCount = 0;
    return 1;
}

qint64 ThesaurusFile::lineFrom(qint64 from, qint64 limit, const char **begin, const char **end, qint64 *next) const
{
    const qint64 size = m_indexStamp.size;
    limit = std::min(limit, size);
    qint64 start = std::max(from, m_entriesBegin);
    if (start >= limit)
        return -1;
    const int fd = m_lazy->index.descriptor();
    QByteArray &piece = m_lazy->line;
    // Where the line begins: `start` itself when the byte before it ends a
    // line, else after the next line end.
    bool found = start == m_entriesBegin;
    qint64 at = found ? start : start - 1;
    qsizetype want = 2 * kFirstLineRead;
    for (;;) {
        const qsizetype n = qsizetype(std::min<qint64>(want, size - at));
        piece.resize(n);
        if (n <= 0 || readFully(fd, piece.data(), n, at) != n)
            return -2;
        qsizetype i = 0;
        if (!found) {
            const char *nl = static_cast<const char *>(memchr(piece.constData(), '\n', size_t(n)));
            if (!nl) {
                // A long line: larger pieces, so that even a hostile one
                // costs few reads.
                at += n;
                if (at >= limit - 1)
                    return -1;
                want = std::min<qsizetype>(want * 4, kMaxLongLineRead);
                continue;
            }
            i = nl - piece.constData() + 1;
            start = at + i;
            found = true;
            if (start >= limit)
                return -1;
        }
        const char *p = piece.constData() + i;
        const char *stop = piece.constData() + n;
        const char *nl = static_cast<const char *>(memchr(p, '\n', size_t(stop - p)));
        if (nl || at + n == size) {
            const char *lineEnd = nl ? nl + 1 : stop;
            *next = start + (lineEnd - p);
            LineView line;
            readLine(lineEnd, &p, &line);
            *begin = line.text;
            *end = line.text + line.size;
            return start;
        }
        // A line longer than the piece: read again from its start, larger.
        at = start;
        want = qsizetype(std::min<qint64>(qint64(n) * 4, size - start));
    }
}

// The line before the one starting at `start` (> the first entry line):
// where it starts, or -2 when the index could not be read.
qint64 ThesaurusFile::lineBefore(qint64 start) const
{
    const int fd = m_lazy->index.descriptor();
    QByteArray &piece = m_lazy->line;
    qsizetype want = 2 * kFirstLineRead;
    for (;;) {
        const qint64 at = std::max(m_entriesBegin, start - 1 - want);
        const qsizetype n = qsizetype(start - 1 - at);
        piece.resize(n);
        if (n > 0 && readFully(fd, piece.data(), n, at) != n)
            return -2;
        const char *nl = n > 0 ? static_cast<const char *>(memrchr(piece.constData(), '\n', size_t(n))) : nullptr;
        if (nl)
            return at + (nl - piece.constData()) + 1;
        if (at == m_entriesBegin)
            return at;
        want *= 4;
    }
}

// A binary search over the bytes of the index: the middle of the range, the
// line that starts at or after it, and the range halved by its headword.
// Every headword met must lie between the two met last on either side; a
// headword found must differ from its neighbours, since of repeated ones
// MyThes takes the one its search over line numbers meets first.
qint64 ThesaurusFile::searchIndexFile(const QByteArray &word) const
{
    const std::string_view w(word.constData(), size_t(word.size()));
    qint64 lo = m_entriesBegin;
    qint64 hi = m_indexStamp.size;
    std::string below, above;
    bool haveBelow = false, haveAbove = false;
    // The headword of a line; false for a line MyThes takes as no entry or
    // as the end of the index.
    auto headOf = [](const char *b, const char *e, std::string_view *head) {
        const char *bar = b < e ? findBar(b, e) : nullptr;
        if (!bar)
            return false;
        *head = std::string_view(b, size_t(bar - b));
        return true;
    };
    const char *b = nullptr;
    const char *e = nullptr;
    qint64 next = 0;
    std::string_view head;
    while (lo < hi) {
        const qint64 mid = lo + (hi - lo) / 2;
        const qint64 s = lineFrom(mid, hi, &b, &e, &next);
        if (s == -2)
            return -2;
        if (s == -1) {
            hi = mid;
            continue;
        }
        if (!headOf(b, e, &head))
            return -2;
        if (head < w) {
            if (haveBelow && head <= below)
                return -2;
            below.assign(head);
            haveBelow = true;
            lo = next;
        } else if (head > w) {
            if (haveAbove && head >= above)
                return -2;
            above.assign(head);
            haveAbove = true;
            hi = s;
        } else {
            // Its neighbours: the next line (unless the index ends), and the
            // one before (unless it was met, ending where this one starts).
            const qint64 after = lineFrom(next, m_indexStamp.size, &b, &e, &next);
            if (after == -2)
                return -2;
            if (after >= 0 && b < e && (!headOf(b, e, &head) || head <= w))
                return -2;
            if (s > m_entriesBegin && !(haveBelow && lo == s)) {
                const qint64 before = lineBefore(s);
                if (before < 0 || lineFrom(before, s, &b, &e, &next) != before || !headOf(b, e, &head) || head >= w)
                    return -2;
            }
            return s;
        }
    }
    return -1;
}

bool ThesaurusFile::scanAfterSearch()
{
    if (!takeWholeIndex())
        return false;
    m_searchFile = false;
    QString why;
    if (!scanIndex(&why) || m_furthest[1] >= m_dataSize) {
        if (why.isEmpty())
            why = QStringLiteral("%1 is cut short: the index points past its end").arg(m_datName);
        m_refusal = why;
        m_lines.clear();
        m_lineCount = 0;
        m_index.clear();
        return false;
    }
    if (!m_cacheFile.isEmpty())
        saveLineCache(m_cacheFile);
    return true;
}

// MyThes's binary search (strcmp order), step for step, so that even an
// index with repeated headwords gives the entry MyThes gives.
qsizetype ThesaurusFile::find(const QByteArray &word) const
{
    const qsizetype nw = entryCount();
    if (nw <= 0)
        return -1;
    const char *w = word.constData();
    const size_t wn = size_t(word.size());
    auto compare = [&](qsizetype i) {
        const char *head = nullptr;
        const char *end = nullptr;
        if (!indexLine(lineStart(i), &head, &end))
            return 1; // a damaged table: lookups stay inside the index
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
// fewer lines than it claims before the end of the data; or where the data
// file changed since it was opened.  The entry is read in one piece, larger
// pieces for longer entries, never more than kMaxEntryBytes.
bool ThesaurusFile::entryAt(qsizetype at, Entry *entry, QString *reason) const
{
    return entryAtLine(lineStart(at), entry, reason);
}

bool ThesaurusFile::entryAtLine(quint32 start, Entry *entry, QString *reason) const
{
    auto idxName = [this] { return QFileInfo(m_idxPath).fileName(); };
    const char *pos = nullptr;
    const char *indexEnd = nullptr;
    if (!indexLine(start, &pos, &indexEnd))
        return fail(reason, QStringLiteral("%1: an index line lies outside it").arg(idxName()));
    LineView line;
    readLine(indexEnd, &pos, &line);
    const char *e = line.text + line.size;
    const char *bar = findBar(line.text, e);
    if (!bar)
        return fail(reason, QStringLiteral("%1: an index line has no offset").arg(idxName()));
    bool ok = false;
    const qint64 offset = leadingNumber(bar + 1, e, &ok);
    if (!ok || offset < 0 || offset >= m_dataSize)
        return fail(reason, QStringLiteral("%1: the entry \"%2\" points outside %3")
                                .arg(idxName(), decodeText(Codec(m_codecKind), m_codecName, line.text, bar - line.text),
                                     m_datName));
    entry->offset = offset;
    const qint64 left = m_dataSize - offset;
    // First what the entry's block holds from its start: most entries end
    // there.
    qsizetype want = 1;
    for (;;) {
        const char *begin = dataAt(offset, want, &want);
        if (!begin)
            return fail(reason, QStringLiteral("%1 changed since it was opened").arg(m_datName));
        // Whether the piece reaches the end of the data: lines cut there are
        // cut in the file, not by the piece.
        const bool toEnd = want == left;
        const char *end = begin + want;
        auto more = [&]() {
            if (toEnd || want >= kMaxEntryBytes)
                return false;
            want = qsizetype(
                std::min<qint64>({std::max<qint64>(qint64(want) * 4, kFirstEntryRead), qint64(kMaxEntryBytes), left}));
            return true;
        };
        const char *p = begin;
        if (!toEnd && !memchr(p, '\n', size_t(want))) {
            if (more())
                continue;
            return fail(reason, QStringLiteral("%1: the entry at %2 is too long").arg(m_datName).arg(offset));
        }
        readLine(end, &p, &line);
        e = line.text + line.size;
        bar = findBar(line.text, e);
        if (!bar)
            return false;
        const int n = cAtoi(bar + 1, e);
        if (n <= 0)
            return false;
        if (n > kMaxMeanings)
            return fail(reason,
                        QStringLiteral("%1: the entry at %2 claims %3 meanings").arg(m_datName).arg(offset).arg(n));
        entry->begin = begin;
        entry->first = p;
        entry->count = n;
        bool whole = true;
        for (int k = 0; k < n && whole; ++k) {
            const void *nl = p < end ? memchr(p, '\n', size_t(end - p)) : nullptr;
            if (nl)
                p = static_cast<const char *>(nl) + 1;
            else if (toEnd && p < end)
                p = end;
            else
                whole = false;
        }
        if (whole) {
            entry->end = p;
            return true;
        }
        if (toEnd)
            return fail(reason, QStringLiteral("%1: the entry at %2 is cut short").arg(m_datName).arg(offset));
        if (!more())
            return fail(reason, QStringLiteral("%1: the entry at %2 is too long").arg(m_datName).arg(offset));
    }
}

// The entry as MyThes's Lookup reads it: the "word|count" line, then `count`
// meaning lines "part of speech|term|term...".  The terms are taken as the
// reader hands them over: an empty field makes it repeat the rest of the
// line in every later slot, so the fields are then taken from that rest.
bool ThesaurusFile::readEntry(const QString &word, QList<QStringList> *meanings, QStringList *flat)
{
    if (meanings)
        meanings->clear();
    if (word.isEmpty())
        return false;
    QByteArray bytes;
    if (!encodeText(Codec(m_codecKind), m_codecName, word, &bytes) || bytes.isEmpty() || bytes.contains('\0'))
        return false;
    const qint64 at = findLine(bytes);
    Entry entry;
    const bool found = at >= 0 && entryAtLine(quint32(at), &entry, nullptr);
    // Read piece by piece, the index must still be the one opened.
    if (!indexUnchanged() || !found)
        return false;
    const int n = entry.count;
    const char *end = entry.end;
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
    for (;;) {
        QStringList ignored;
        const bool found = meanings ? readEntry(word, meanings, nullptr) : readEntry(word, nullptr, &ignored);
        if (!lookupAgain())
            return found;
    }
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
    for (;;) {
        out->clear();
        bool found = readEntry(word, nullptr, out);
        if (!found) {
            const QString lower = lowerCase(word, locale);
            found = lower != word && readEntry(lower, nullptr, out);
        }
        if (!lookupAgain())
            return found;
    }
}

bool ThesaurusFile::lookupAntonyms(const QString &word, const QString &locale, QStringList *antonyms)
{
    for (;;) {
        const bool found = readAntonyms(word, locale, antonyms);
        if (!lookupAgain())
            return found;
    }
}

bool ThesaurusFile::readAntonyms(const QString &word, const QString &locale, QStringList *antonyms)
{
    antonyms->clear();
    const Codec kind = Codec(m_codecKind);
    for (const QString &form : {word, lowerCase(word, locale)}) {
        QByteArray bytes;
        if (form.isEmpty() || !encodeText(kind, m_codecName, form, &bytes) || bytes.isEmpty() || bytes.contains('\0'))
            continue;
        const qint64 at = findLine(bytes);
        Entry entry;
        const bool found = at >= 0 && entryAtLine(quint32(at), &entry, nullptr);
        if (!indexUnchanged())
            return false;
        if (!found)
            continue;
        const char *end = entry.end;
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
