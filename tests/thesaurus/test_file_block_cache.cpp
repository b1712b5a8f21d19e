#include <QFile>
#include <QtTest>
#include <cstdio>

#include "base/checked_file.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "thesaurus/file_block_cache.h"

namespace {

// Blocks of 64 bytes, at most four held, over a file of 1000 bytes that
// say where they lie ("0000 0005 0010 ...").
constexpr qsizetype kBlock = 64;
constexpr qsizetype kHeld = 4 * kBlock;

QByteArray numberedBytes(int size)
{
    QByteArray bytes;
    for (int i = 0; bytes.size() < size; i += 5)
        bytes += QByteArray::number(i).rightJustified(4, '0') + ' ';
    return bytes.left(size);
}

struct OpenFile
{
    QString path;
    QByteArray bytes;
    CheckedFile file;
};

void openNumbered(OpenFile *f, int size = 1000)
{
    f->path = testenv::makeTempDir() + "/data";
    f->bytes = numberedBytes(size);
    QVERIFY(testenv::writeFile(f->path, f->bytes));
    QCOMPARE(f->file.open(f->path), CheckedFile::Problem::None);
}

QByteArray bytesOf(FileBlockCache &cache, qint64 offset, qsizetype size)
{
    qsizetype available = 0;
    const char *p = cache.bytes(offset, size, &available);
    if (!p)
        return "(nothing)";
    if (available < size)
        return "(short)";
    return QByteArray(p, size);
}

} // namespace

class TestFileBlockCache : public QObject
{
    Q_OBJECT
private slots:
    void bytesAsInTheFile_data();
    void bytesAsInTheFile();
    void blockReadOnce();
    void leastRecentlyUsedGoes();
    void outsideTheFile();
    void changedWhileOpen_data();
    void changedWhileOpen();
};

// Whatever range is asked, its bytes are the file's: inside one block (with
// the rest of the block after them), over two, at the very end of the file
// (its last block short), over more blocks than the cache holds.
void TestFileBlockCache::bytesAsInTheFile_data()
{
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<qsizetype>("available"); // -1: exactly size
    QTest::newRow("first byte") << qint64(0) << qsizetype(1) << kBlock;
    QTest::newRow("inside a block") << qint64(70) << qsizetype(10) << qsizetype(128 - 70);
    QTest::newRow("a whole block") << qint64(128) << kBlock << kBlock;
    QTest::newRow("over two blocks") << qint64(120) << qsizetype(20) << qsizetype(-1);
    QTest::newRow("over three blocks") << qint64(60) << qsizetype(140) << qsizetype(-1);
    QTest::newRow("last bytes") << qint64(990) << qsizetype(10) << qsizetype(10);
    QTest::newRow("last byte") << qint64(999) << qsizetype(1) << qsizetype(1);
    QTest::newRow("into the last block") << qint64(950) << qsizetype(50) << qsizetype(-1);
    QTest::newRow("whole file") << qint64(0) << qsizetype(1000) << qsizetype(-1);
}

void TestFileBlockCache::bytesAsInTheFile()
{
    QFETCH(qint64, offset);
    QFETCH(qsizetype, size);
    QFETCH(qsizetype, available);
    OpenFile f;
    openNumbered(&f);
    if (QTest::currentTestFailed())
        return;
    FileBlockCache cache(f.file, kBlock, kHeld);
    for (int pass = 0; pass < 2; ++pass) { // read, then held
        qsizetype got = 0;
        const char *p = cache.bytes(offset, size, &got);
        QVERIFY(p);
        QCOMPARE(got, available < 0 ? size : available);
        QCOMPARE(QByteArray(p, got), f.bytes.mid(offset, got));
    }
    QVERIFY(!cache.changeFound());
}

// A block is read once; what lies in it later makes no system call.
void TestFileBlockCache::blockReadOnce()
{
    OpenFile f;
    openNumbered(&f);
    if (QTest::currentTestFailed())
        return;
    FileBlockCache cache(f.file, kBlock, kHeld);
    QCOMPARE(bytesOf(cache, 10, 5), f.bytes.mid(10, 5));
    QCOMPARE(cache.reads(), 1);
    QCOMPARE(bytesOf(cache, 40, 20), f.bytes.mid(40, 20));
    QCOMPARE(bytesOf(cache, 0, kBlock), f.bytes.left(kBlock));
    QCOMPARE(cache.reads(), 1);
    QCOMPARE(bytesOf(cache, 60, 10), f.bytes.mid(60, 10)); // the next block joins
    QCOMPARE(cache.reads(), 2);
    QCOMPARE(bytesOf(cache, 100, 10), f.bytes.mid(100, 10));
    QCOMPARE(cache.reads(), 2);
}

// The blocks held stay within the cap: the one used least recently goes,
// the ones used since stay.
void TestFileBlockCache::leastRecentlyUsedGoes()
{
    OpenFile f;
    openNumbered(&f);
    if (QTest::currentTestFailed())
        return;
    FileBlockCache cache(f.file, kBlock, kHeld);
    for (int block : {0, 1, 2, 3})
        QCOMPARE(bytesOf(cache, block * kBlock, 1), f.bytes.mid(block * kBlock, 1));
    QCOMPARE(cache.reads(), 4);
    QCOMPARE(bytesOf(cache, 0, 1), f.bytes.left(1)); // block 0 used again
    QCOMPARE(bytesOf(cache, 4 * kBlock, 1), f.bytes.mid(4 * kBlock, 1)); // block 1 goes
    QCOMPARE(cache.reads(), 5);
    QCOMPARE(bytesOf(cache, 0, 1), f.bytes.left(1));
    QCOMPARE(bytesOf(cache, 2 * kBlock, 1), f.bytes.mid(2 * kBlock, 1));
    QCOMPARE(cache.reads(), 5);
    QCOMPARE(bytesOf(cache, kBlock, 1), f.bytes.mid(kBlock, 1));
    QCOMPARE(cache.reads(), 6);
    // A range over more blocks than half the cache is read straight and
    // pushes none of them out.
    QCOMPARE(bytesOf(cache, 300, 400), f.bytes.mid(300, 400));
    QCOMPARE(cache.reads(), 7);
    QCOMPARE(bytesOf(cache, kBlock, 1), f.bytes.mid(kBlock, 1));
    QCOMPARE(cache.reads(), 7);
}

// A range outside the file as opened is refused without taking the file
// for changed.
void TestFileBlockCache::outsideTheFile()
{
    OpenFile f;
    openNumbered(&f);
    if (QTest::currentTestFailed())
        return;
    FileBlockCache cache(f.file, kBlock, kHeld);
    QCOMPARE(bytesOf(cache, 995, 10), QByteArray("(nothing)"));
    QCOMPARE(bytesOf(cache, 1000, 1), QByteArray("(nothing)"));
    QCOMPARE(bytesOf(cache, -1, 2), QByteArray("(nothing)"));
    QCOMPARE(bytesOf(cache, 10, 0), QByteArray("(nothing)"));
    QVERIFY(!cache.changeFound());
    QCOMPARE(cache.reads(), 0);
    QCOMPARE(bytesOf(cache, 995, 5), f.bytes.right(5));
}

// The file changed while open: cut short, written to in place (even where
// the cache still holds the bytes asked for), or replaced by another file
// under its name (the file opened is unlinked, so its change time moves;
// the thesaurus looks at the name and opens the new one).  The read that
// meets the change finds it, and from then on nothing of either file is
// answered, not even from the blocks read before.
enum class Change { Cut, Grown, Replaced };

void TestFileBlockCache::changedWhileOpen_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<qint64>("readAfter"); // the read that meets the change
    QTest::newRow("cut short") << Change::Cut << qint64(600);
    QTest::newRow("written to in place") << Change::Grown << qint64(300);
    QTest::newRow("replaced under its name") << Change::Replaced << qint64(500);
}

void TestFileBlockCache::changedWhileOpen()
{
    QFETCH(Change, change);
    QFETCH(qint64, readAfter);
    OpenFile f;
    openNumbered(&f);
    if (QTest::currentTestFailed())
        return;
    FileBlockCache cache(f.file, kBlock, kHeld);
    QCOMPARE(bytesOf(cache, 0, 10), f.bytes.left(10));
    switch (change) {
    case Change::Cut:
        QVERIFY(QFile::resize(f.path, 500));
        // Held: no read, so nothing can see the cut yet.
        QCOMPARE(bytesOf(cache, 20, 10), f.bytes.mid(20, 10));
        break;
    case Change::Grown: {
        QFile out(f.path);
        QVERIFY(out.open(QIODevice::Append));
        QCOMPARE(out.write("more"), 4);
        break;
    }
    case Change::Replaced:
        QVERIFY(testenv::writeFile(f.path + ".new", QByteArray(2000, 'x')));
        QCOMPARE(std::rename(QFile::encodeName(f.path + ".new").constData(), QFile::encodeName(f.path).constData()),
                 0);
        QVERIFY(!f.file.unchanged());
        break;
    }
    QCOMPARE(bytesOf(cache, readAfter, 10), QByteArray("(nothing)"));
    QVERIFY(cache.changeFound());
    QCOMPARE(bytesOf(cache, 0, 10), QByteArray("(nothing)"));
    QCOMPARE(bytesOf(cache, 100, 10), QByteArray("(nothing)"));
}

QTEST_GUILESS_MAIN(TestFileBlockCache)
#include "test_file_block_cache.moc"
