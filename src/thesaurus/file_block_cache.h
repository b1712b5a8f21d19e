#pragma once
#include <QByteArray>
#include <QtGlobal>

#include <memory>
#include <vector>

class CheckedFile;

// The blocks of a file open through CheckedFile that lookups have read,
// kept so that the next lookup in the same block makes no system call: a
// thesaurus lookup touches a few hundred bytes, and a GO makes hundreds of
// them.  Each block is read once, whole (the last one up to the size the
// file had when opened), and trusted only when the file is still the one
// opened after the read, as CheckedFile's reads are; the least recently
// used block goes once the blocks held reach the cap.  Once a read finds
// the file cut or changed, every block is dropped and every later call
// answers nothing: a changed file never answers from what was kept of it.
class FileBlockCache
{
public:
    // `file` must stay open, unmoved, as long as this cache is used.
    FileBlockCache(const CheckedFile &file, qsizetype blockSize, qsizetype maxBytes);
    ~FileBlockCache();
    FileBlockCache(const FileBlockCache &) = delete;
    FileBlockCache &operator=(const FileBlockCache &) = delete;

    // The bytes [offset, offset + size) of the file as opened, in one piece,
    // valid until the next call; `size` > 0 and the range inside the file.
    // *available (>= size): how many bytes from `offset` the piece holds --
    // to the end of the block when the range lies in one.  nullptr when the
    // range lies outside the file, the read fails, or the file changed.
    const char *bytes(qint64 offset, qsizetype size, qsizetype *available);

    // True once a read found the file cut or changed since it was opened.
    bool changeFound() const { return m_changed; }
    qsizetype blockSize() const { return m_blockSize; }
    // Reads of the file made so far (system calls; the thesaurus holds its
    // index whole once its lookups have made many).
    qint64 reads() const { return m_reads; }

private:
    struct Block
    {
        qint64 number = -1;
        qsizetype size = 0;
        std::unique_ptr<char[]> data;
        // Neighbours in the order of use (places in m_blocks, -1: none).
        int newer = -1;
        int older = -1;
    };
    // The block `number`, read when it is not held (*read set then);
    // nullptr when it cannot be read whole.
    Block *block(qint64 number, bool *read);
    // Reads [offset, offset + size) straight into m_joined.
    bool readDirect(qint64 offset, qsizetype size);
    // Checked after reading: false (and everything dropped) when the file is
    // no longer the one opened.
    bool stillTheFileOpened();
    void dropAll();
    // The order of use: the block at `place` taken out, or put first.
    void unlink(int place);
    void putFirst(int place);

    const CheckedFile &m_file;
    const qsizetype m_blockSize;
    const size_t m_maxBlocks;
    std::vector<Block> m_blocks;
    // Block number -> its place in m_blocks + 1 (0: not held); made at the
    // first read, one entry a block of the file.
    std::vector<quint16> m_slotOf;
    int m_newest = -1; // the block used last
    int m_oldest = -1; // the block that goes next
    QByteArray m_joined; // a range over several blocks, copied together
    qint64 m_reads = 0;
    bool m_changed = false;
};
