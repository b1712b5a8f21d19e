/*
 * Serves byte ranges of a file from fixed-size blocks held in memory, evicting the least recently
 * used once the cap is reached. bytes() maps a range to block numbers and asks block(), which
 * finds a held block through m_slotOf or reads one into a new or reused place, keeping the use
 * order as a doubly linked list through each Block's newer and older. After any real read
 * stillTheFileOpened() checks the file; a change sets m_changed and drops every block, and all
 * later calls return nullptr.
 */
#include "thesaurus/file_block_cache.h"

#include "base/checked_file.h"

#include <algorithm>
#include <cstring>

namespace {
// Slots are numbered in 16 bits.
constexpr size_t kMostBlocks = 0xfffe;
} // namespace

// A block is at least 16 bytes and the cap lies between 2 and kMostBlocks: maxBytes 1048576 and
// blockSize 4096 give 256 blocks.
FileBlockCache::FileBlockCache(const CheckedFile &file, qsizetype blockSize, qsizetype maxBytes)
    : m_file(file), m_blockSize(std::max<qsizetype>(blockSize, 16)),
      m_maxBlocks(std::clamp<size_t>(size_t(maxBytes / m_blockSize), 2, kMostBlocks))
{
}

FileBlockCache::~FileBlockCache() = default;

void FileBlockCache::dropAll()
{
    m_blocks.clear();
    m_slotOf.clear();
    m_joined.clear();
    m_newest = m_oldest = -1;
}

// Taking out the newest or oldest block moves m_newest or m_oldest to its neighbour; taking out
// the only block leaves both at -1.
void FileBlockCache::unlink(int place)
{
    Block &b = m_blocks[size_t(place)];
    if (b.newer >= 0)
        m_blocks[size_t(b.newer)].older = b.older;
    else
        m_newest = b.older;
    if (b.older >= 0)
        m_blocks[size_t(b.older)].newer = b.newer;
    else
        m_oldest = b.newer;
    b.newer = b.older = -1;
}

// The block must be unlinked first; it becomes the newest, and the oldest too when the list was
// empty.
void FileBlockCache::putFirst(int place)
{
    Block &b = m_blocks[size_t(place)];
    b.newer = -1;
    b.older = m_newest;
    if (m_newest >= 0)
        m_blocks[size_t(m_newest)].newer = place;
    m_newest = place;
    if (m_oldest < 0)
        m_oldest = place;
}

bool FileBlockCache::stillTheFileOpened()
{
    if (m_file.unchangedByDescriptor())
        return true;
    m_changed = true;
    dropAll();
    return false;
}

FileBlockCache::Block *FileBlockCache::block(qint64 number, bool *read)
{
    const qint64 fileSize = m_file.size();
    if (m_slotOf.empty())
        m_slotOf.assign(size_t((fileSize + m_blockSize - 1) / m_blockSize), 0);
    quint16 &slot = m_slotOf[size_t(number)];
    if (slot != 0) {
        const int place = slot - 1;
        if (place != m_newest) {
            unlink(place);
            putFirst(place);
        }
        return &m_blocks[size_t(place)];
    }
    int place = int(m_blocks.size());
    if (size_t(place) < m_maxBlocks) {
        m_blocks.emplace_back();
        m_blocks.back().data.reset(new char[size_t(m_blockSize)]);
    } else {
        // The least recently used goes; its memory takes the new block.
        place = m_oldest;
        unlink(place);
        // The evicted number loses its slot, so asking for it again rereads it.
        m_slotOf[size_t(m_blocks[size_t(place)].number)] = 0;
    }
    Block &b = m_blocks[size_t(place)];
    const qint64 start = number * m_blockSize;
    // The last block may be short: block 2 of a 10000-byte file holds 10000 - 8192 = 1808 bytes.
    b.size = qsizetype(std::min<qint64>(m_blockSize, fileSize - start));
    b.number = -1;
    ++m_reads;
    *read = true;
    if (readFully(m_file.descriptor(), b.data.get(), b.size, start) != b.size) {
        // Cut since it was opened: the caller drops everything.
        m_changed = true;
        return nullptr;
    }
    b.number = number;
    putFirst(place);
    slot = quint16(place + 1);
    return &b;
}

bool FileBlockCache::readDirect(qint64 offset, qsizetype size)
{
    m_joined.resize(size);
    ++m_reads;
    if (readFully(m_file.descriptor(), m_joined.data(), size, offset) != size) {
        m_changed = true;
        return false;
    }
    return true;
}

const char *FileBlockCache::bytes(qint64 offset, qsizetype size, qsizetype *available)
{
    if (m_changed || !m_file.isOpen() || size <= 0 || offset < 0 || offset > m_file.size() - size)
        return nullptr;
    const qint64 first = offset / m_blockSize;
    const qint64 last = (offset + size - 1) / m_blockSize;
    bool read = false;
    if (first == last) {
        Block *b = block(first, &read);
        if (!b) {
            dropAll();
            return nullptr;
        }
        // A held block was checked when it was read, so only a fresh read needs the check.
        if (read && !stillTheFileOpened())
            return nullptr;
        const qsizetype at = qsizetype(offset - first * m_blockSize);
        *available = b->size - at;
        return b->data.get() + at;
    }
    // Over several blocks: copied together.  A range larger than half of
    // what the cache may hold is read straight, so that it neither pushes
    // out the blocks lookups come back to nor its own first blocks.
    if (size_t(last - first + 1) > m_maxBlocks / 2) {
        if (!readDirect(offset, size)) {
            dropAll();
            return nullptr;
        }
        read = true;
    } else {
        m_joined.resize(size);
        qsizetype done = 0;
        for (qint64 n = first; n <= last; ++n) {
            Block *b = block(n, &read);
            if (!b) {
                dropAll();
                return nullptr;
            }
            const qint64 blockStart = n * m_blockSize;
            // Only the first block is entered mid-way, and the last is cut to what remains of
            // size.
            const qsizetype from = qsizetype(std::max<qint64>(offset, blockStart) - blockStart);
            const qsizetype take = std::min(b->size - from, size - done);
            memcpy(m_joined.data() + done, b->data.get() + from, size_t(take));
            done += take;
        }
    }
    // read is true if any block came from the file, so one check covers the whole joined copy.
    if (read && !stillTheFileOpened())
        return nullptr;
    *available = size;
    return m_joined.constData();
}
