/*
 * Exercises DictdFile, the reader for a dictd index and its data file, which may be plain or
 * dictzip-compressed. Each case writes a small dictionary into a fresh temporary folder with
 * dictdfixture and opens it through DictdFile::open. It checks the returned Result before taking
 * its value, then calls define for one word or forEachEntry for all of them. The cases cover the
 * index's base-64 numbers, matching that ignores case and punctuation unless every character
 * counts, damaged files whose messages must name the file, files cut while open, and the bound on
 * how much one look-up reads.
 */
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include "meanings/dictd_file.h"
#include "meanings/dictd_fixture.h"
#include "support/test_env.h"
#include "support/test_files.h"

using dictdfixture::Entry;

namespace {

// Builds the entry for "bright" long enough to cross several 64-byte chunks: a headword line, a
// sense line and six example lines of roughly seventy bytes each. Each example line ends in its
// own number, 0 to 5, so text taken from the wrong place or read twice would not compare equal to
// this.
QByteArray longText()
{
    QByteArray t = "bright\n    adj 1: emitting or reflecting light readily or in large amounts;\n";
    for (int i = 0; i < 6; ++i)
        t += "           \"the sun was bright and hot\"; \"a bright sunlit room\" " + QByteArray::number(i) + "\n";
    return t;
}

// The fixture's six entries. "bright" and "Bright" fold to one word once letter case is ignored,
// so one look-up finds both. "ice cream" carries a blank and "re-cover" a hyphen. "aardvark" and
// "zebra" sort first and last, which the lookups rows use to reach the index's first and last
// lines.
QList<Entry> words()
{
    return {
        {"aardvark", "aardvark\n    n 1: nocturnal burrowing mammal\n"},
        {"bright", longText()},
        {"Bright", "Bright \\Bright\\, n.\n   Splendor; brightness.\n"},
        {"ice cream", "ice cream\n    n 1: frozen dessert\n"},
        {"re-cover", "re-cover\n    v 1: cover anew\n"},
        {"zebra", "zebra\n    n 1: striped equine\n"},
    };
}

// The fixture dictionary in a fresh folder: its index and data paths.
QPair<QString, QString> fixture(bool compressed, int chunkLength = 64)
{
    // Every call gets its own folder, so no row sees files another row damaged.
    const QString dir = testenv::makeTempDir();
    // The chunk length only shapes the compressed file; at 64 bytes the long "bright" entry is
    // split across several chunks.
    dictdfixture::write(dir, QStringLiteral("fx"), words(), compressed, chunkLength);
    return {dir + "/fx.index", dir + (compressed ? "/fx.dict.dz" : "/fx.dict")};
}

} // namespace

// QTest runs each private slot; a slot ending in _data fills the rows that its namesake reads with
// QFETCH.
class TestDictdFile : public QObject
{
    Q_OBJECT
private slots:
    void numbers_data();
    void numbers();
    void lookups_data();
    void lookups();
    void everyCharacterCounts();
    void damagedFiles_data();
    void damagedFiles();
    void fileCutWhileOpen();
    void lookUpIsBounded();
    void entriesOfOneChunkInAnyOrder_data();
    void entriesOfOneChunkInAnyOrder();
    void everyEntryOfALargeDictionaryIsRead();
};

// Index offsets and lengths are base-64 numbers, most significant digit first, over A–Z, a–z, 0–9,
// + and /, so "B" is 1 and "BA" is 1·64 + 0 = 64. Worked: "NaZr" is 13·64³ + 26·64² + 25·64 + 43 =
// 3407872 + 106496 + 1600 + 43 = 3516011. Eight '/' is refused as too large, so the decoder's
// bound lies below what eight digits can spell.
void TestDictdFile::numbers_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("value");
    QTest::newRow("one letter") << QByteArray("B") << true << qint64(1);
    QTest::newRow("two letters") << QByteArray("BA") << true << qint64(64);
    QTest::newRow("WordNet's bright") << QByteArray("NaZr") << true << qint64(3516011);
    QTest::newRow("last letters") << QByteArray("+/") << true << qint64(62 * 64 + 63);
    QTest::newRow("empty") << QByteArray() << false << qint64(0);
    QTest::newRow("outside the alphabet") << QByteArray("b@d") << false << qint64(0);
    QTest::newRow("a blank") << QByteArray("B A") << false << qint64(0);
    QTest::newRow("too large") << QByteArray("////////") << false << qint64(0);
}

void TestDictdFile::numbers()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    QFETCH(qint64, value);
    // Starts at -1 so that a valid decode which never wrote the value would show; on invalid rows
    // the value is not compared.
    qint64 got = -1;
    // The text goes in as pointer and length, so the empty row hands over a size of zero.
    QCOMPARE(dictd::decodeNumber(text.constData(), text.size(), &got), valid);
    if (valid)
        QCOMPARE(got, value);
}

// Every row runs twice, against the dictzip file and the plain one, so both readers must agree. An
// empty list means the look-up succeeds but finds nothing.
void TestDictdFile::lookups_data()
{
    QTest::addColumn<bool>("compressed");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("firstLines"); // of the entries found, in order
    const QStringList bright = {"bright", "Bright \\Bright\\, n."};
    for (const bool compressed : {true, false}) {
        const char *kind = compressed ? "dz" : "plain";
        QTest::addRow("%s: two entries, letter case aside", kind) << compressed << "bright" << bright;
        QTest::addRow("%s: asked in capitals", kind) << compressed << "BRIGHT" << bright;
        QTest::addRow("%s: the first line", kind) << compressed << "aardvark" << QStringList{"aardvark"};
        QTest::addRow("%s: the last line", kind) << compressed << "zebra" << QStringList{"zebra"};
        QTest::addRow("%s: two words", kind) << compressed << "ice cream" << QStringList{"ice cream"};
        QTest::addRow("%s: hyphen left out", kind) << compressed << "recover" << QStringList{"re-cover"};
        QTest::addRow("%s: before the first", kind) << compressed << "aaa" << QStringList();
        QTest::addRow("%s: between two", kind) << compressed << "cat" << QStringList();
        QTest::addRow("%s: after the last", kind) << compressed << "zzz" << QStringList();
        QTest::addRow("%s: only punctuation", kind) << compressed << "--" << QStringList();
    }
}

void TestDictdFile::lookups()
{
    QFETCH(bool, compressed);
    QFETCH(QString, word);
    QFETCH(QStringList, firstLines);
    const auto [index, data] = fixture(compressed);
    auto opened = DictdFile::open(index, data);
    QVERIFY2(opened, qPrintable(opened.message()));
    const auto file = std::move(opened).value();
    // The fixture is written without the every-character option, so look-ups ignore letter case
    // and punctuation; that is what lets "BRIGHT" and "recover" match.
    QVERIFY(!file->comparesAllCharacters());
    // A word missing from the index is still a success with an empty list, as the rows before,
    // between and after show; only read errors make the Result fail.
    const Result<QList<QByteArray>> defined = file->define(word);
    QVERIFY2(defined, qPrintable(defined.message()));
    const QList<QByteArray> entries = defined.value();
    QStringList got;
    for (const QByteArray &e : entries)
        got << QString::fromUtf8(e.left(e.indexOf('\n')));
    QCOMPARE(got, firstLines);
    // The long entry spans several 64-byte chunks and comes back whole.
    if (word == QLatin1String("bright"))
        QCOMPARE(entries.first(), longText());
    // The name is the one the fixture writer gives a dictionary called "fx".
    QCOMPARE(file->shortName(), QStringLiteral("Fixture Dictionary fx"));
}

// The last argument to write marks the dictionary as one where every character counts, and
// comparesAllCharacters reports it. Then ".22" and "22" stay two words, and "hood" does not find
// "'hood", though a punctuation-blind look-up would match both.
void TestDictdFile::everyCharacterCounts()
{
    const QString dir = testenv::makeTempDir();
    dictdfixture::write(dir, "all", {{".22", ".22\n    n 1: a caliber\n"}, {"22", "22\n    n 1: a number\n"},
                                     {"'hood", "'hood\n    n 1: a neighborhood\n"}},
                        true, 64, true);
    auto opened = DictdFile::open(dir + "/all.index", dir + "/all.dict.dz");
    QVERIFY2(opened, qPrintable(opened.message()));
    const auto file = std::move(opened).value();
    QVERIFY(file->comparesAllCharacters());
    QCOMPARE(file->define(".22").value(), QList<QByteArray>{".22\n    n 1: a caliber\n"});
    QCOMPARE(file->define("22").value(), QList<QByteArray>{"22\n    n 1: a number\n"});
    QCOMPARE(file->define("'hood").value().size(), 1);
    QVERIFY(file->define("hood").value().isEmpty());
}

// Each row names one kind of damage done to a fresh fixture. When opens is false, open itself must
// fail; otherwise open succeeds and define("bright") must fail. Either way the message must name
// the damaged file and contain messagePart.
void TestDictdFile::damagedFiles_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("opens");         // else open() fails
    QTest::addColumn<QString>("fileNamed");  // in the message
    QTest::addColumn<QString>("messagePart");
    QTest::newRow("index missing") << "index missing" << false << "fx.index" << "cannot be opened";
    QTest::newRow("data missing") << "data missing" << false << "fx.dict.dz" << "cannot be opened";
    QTest::newRow("index empty") << "index empty" << false << "fx.index" << "empty";
    QTest::newRow("data empty") << "data empty" << false << "fx.dict.dz" << "empty";
    QTest::newRow("not gzip") << "not gzip" << false << "fx.dict.dz" << "not a gzip file";
    // Clearing the extra-field flag leaves a valid gzip file that carries no dictzip table.
    QTest::newRow("gzip without table") << "no table" << false << "fx.dict.dz" << "no random-access table";
    QTest::newRow("table of version 2") << "version 2" << false << "fx.dict.dz" << "version 2";
    QTest::newRow("truncated .dz") << "truncated" << false << "fx.dict.dz" << "cut short";
    QTest::newRow("header cut") << "header cut" << false << "fx.dict.dz" << "not a gzip file";
    // The damage raises the chunk count stored in the table above what the table has room to list.
    QTest::newRow("more chunks than the table holds") << "count too big" << false << "fx.dict.dz" << "lists";
    // Open accepts a first chunk whose listed size is one byte short; the mismatch only shows once
    // that chunk is inflated.
    QTest::newRow("wrong chunk size") << "chunk size" << true << "fx.dict.dz" << "cannot be decompressed";
    QTest::newRow("chunk garbage") << "chunk garbage" << true << "fx.dict.dz" << "cannot be decompressed";
    // The offset 100000 lies beyond the end of both fixture files; the length "Z" is 25.
    QTest::newRow("index past the end (dz)") << "past end" << true << "fx.index" << "points past the end";
    QTest::newRow("index past the end (plain)") << "past end plain" << true << "fx.index" << "points past the end";
    QTest::newRow("garbage base64") << "garbage base64" << true << "fx.index" << "base-64";
    QTest::newRow("line without fields") << "no tabs" << true << "fx.index" << "without its offset";
    // "////" is 64⁴ − 1 = 16777215 bytes, which the reader refuses as the length of one entry.
    QTest::newRow("huge length") << "huge length" << true << "fx.index" << "entry of";
    // 70000 bytes with no tab, which the reader refuses as over its line-length limit.
    QTest::newRow("endless line") << "endless line" << true << "fx.index" << "longer than";
}

void TestDictdFile::damagedFiles()
{
    QFETCH(QString, damage);
    QFETCH(bool, opens);
    QFETCH(QString, fileNamed);
    QFETCH(QString, messagePart);
    // Only this row uses the uncompressed fixture; every other row damages the dictzip file, whose
    // name the rows expect in the message.
    const bool plain = damage == QLatin1String("past end plain");
    auto [index, data] = fixture(!plain);
    QByteArray idx = testenv::readFile(index);
    QByteArray dz = testenv::readFile(data);
    // Searching for "\nbright\t" skips the line of "Bright", which starts with a capital. It works
    // because "aardvark" comes first, so this line never starts the file; the +1 steps past the
    // newline.
    const qsizetype brightLine = idx.indexOf("\nbright\t") + 1;
    // brightEnd is the newline that ends the line. replaceBrightLine swaps only the line's text
    // and keeps that newline, so the lines around it stay intact.
    const qsizetype brightEnd = idx.indexOf('\n', brightLine);
    auto replaceBrightLine = [&](const QByteArray &line) { idx.replace(brightLine, brightEnd - brightLine, line); };
    // In a gzip file with an extra field, bytes 10 and 11 hold that field's length, low byte first
    // (RFC 1952). Byte 3 is the flag byte, and 0x04 in it is the extra-field flag.
    const int xlen = (uchar(dz.at(10)) | (uchar(dz.at(11)) << 8));
    // The first chunk's compressed bytes begin past the fixed header, the extra field and the
    // stored name. "chunk garbage" overwrites 40 bytes starting 64 bytes into them, so the header
    // still parses but inflating fails.
    const qsizetype firstChunk = 12 + xlen + 13; // after the file name
    if (damage == "index missing")
        QFile::remove(index);
    else if (damage == "data missing")
        QFile::remove(data);
    else if (damage == "index empty")
        idx.clear();
    else if (damage == "data empty")
        dz.clear();
    else if (damage == "not gzip")
        dz = "bright\nnot compressed at all, but named .dz\n";
    else if (damage == "no table")
        dz[3] = char(dz.at(3) & ~0x04);
    else if (damage == "version 2")
        dz[16] = 2;
    else if (damage == "truncated")
        dz.truncate(dz.size() / 2);
    else if (damage == "header cut")
        dz.truncate(11);
    else if (damage == "count too big")
        dz[20] = char(0x7f);
    else if (damage == "chunk size") // the first chunk said one byte shorter
        dz[22] = char(dz.at(22) - 1);
    else if (damage == "chunk garbage")
        for (int i = 0; i < 40; ++i)
            dz[firstChunk + 64 + i] = char(0xff);
    else if (damage == "past end" || damage == "past end plain")
        replaceBrightLine("bright\t" + dictdfixture::number(100000) + "\tZ");
    else if (damage == "garbage base64")
        replaceBrightLine("bright\tb@d\tBA");
    else if (damage == "no tabs")
        replaceBrightLine("bright");
    else if (damage == "huge length")
        replaceBrightLine("bright\tA\t////");
    else if (damage == "endless line")
        replaceBrightLine("bright" + QByteArray(70000, 'x'));
    // A removed file stays removed; writing it back would undo the rows for missing files.
    if (QFile::exists(index))
        testenv::writeFile(index, idx);
    if (QFile::exists(data))
        testenv::writeFile(data, dz);

    QString error;
    auto opened = DictdFile::open(index, data);
    if (!opens) {
        QVERIFY(!opened);
        error = opened.message();
    } else {
        QVERIFY2(opened, qPrintable(opened.message()));
        // The damage lies in the entries of "bright"; "bright" and the
        // chunk behind it find nothing and say why.
        const Result<QList<QByteArray>> entries = opened.value()->define("bright");
        QVERIFY(!entries);
        error = entries.message();
    }
    QVERIFY2(error.contains(fileNamed), qPrintable(error));
    QVERIFY2(error.contains(messagePart), qPrintable(error));
}

// A look-up first succeeds, then the data file is shrunk in place with QFile::resize, so the same
// file stays under the open handle. isCurrent must notice the change, and define must fail with a
// message that names the file.
void TestDictdFile::fileCutWhileOpen()
{
    const auto [index, data] = fixture(true);
    auto opened = DictdFile::open(index, data);
    QVERIFY2(opened, qPrintable(opened.message()));
    const auto file = std::move(opened).value();
    QCOMPARE(file->define("zebra").value().size(), 1);
    QVERIFY(file->isCurrent());
    // Cut in place, under the open descriptor.
    QFile cut(data);
    QVERIFY(cut.resize(cut.size() / 3));
    QVERIFY(!file->isCurrent());
    const auto bright = file->define("bright");
    QVERIFY(!bright);
    QVERIFY2(bright.message().contains("fx.dict.dz changed while open"), qPrintable(bright.message()));
    // Cutting the index to 10 bytes as well makes even "zebra", found before, fail with a
    // non-empty message.
    QFile index2(index);
    QVERIFY(index2.resize(10));
    const auto zebra = file->define("zebra");
    QVERIFY(!zebra);
    QVERIFY(!zebra.message().isEmpty());
}

// A small dictzip file whose index files one word hundreds of times, each
// entry a megabyte: a look-up reads and inflates at most 8 MiB, hands back
// what fits and logs that the rest was left out.
void TestDictdFile::lookUpIsBounded()
{
    const QString dir = testenv::makeTempDir();
    constexpr qint64 kEntryBytes = 1024 * 1024;
    constexpr int kFiled = 200;
    // A megabyte of one letter compresses to well under 64 KiB, so the file on disk stays small
    // while the index claims 200 MB of entries.
    const QByteArray plain(kEntryBytes, 'a');
    const QByteArray packed = dictdfixture::dictzip(plain, 60000);
    QVERIFY(packed.size() < 64 * 1024);
    QByteArray index;
    // Every index line points at offset 0 with the same length, so all 200 entries are the same
    // megabyte read again.
    for (int i = 0; i < kFiled; ++i)
        index += "word\t" + dictdfixture::number(0) + '\t' + dictdfixture::number(kEntryBytes) + '\n';
    QVERIFY(testenv::writeFile(dir + "/big.dict.dz", packed));
    QVERIFY(testenv::writeFile(dir + "/big.index", index));

    auto opened = DictdFile::open(dir + "/big.index", dir + "/big.dict.dz");
    QVERIFY2(opened, qPrintable(opened.message()));
    // Reaching the limit logs a warning; ignoreMessage marks it as expected and keeps it out of
    // the output.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("one look-up reads|look-up reached its limit"));
    const Result<QList<QByteArray>> defined = opened.value()->define(QStringLiteral("word"));
    QVERIFY2(defined, qPrintable(defined.message()));
    qint64 total = 0;
    for (const QByteArray &entry : *defined) {
        QCOMPARE(entry.size(), kEntryBytes);
        total += entry.size();
    }
    QVERIFY(!defined->isEmpty());
    // 8 MiB leaves room for at most eight whole one-megabyte entries, so fewer than the 200 filed
    // can come back.
    QVERIFY2(total <= 8 * 1024 * 1024, qPrintable(QString::number(total)));
    QVERIFY(defined->size() < kFiled);
}

// A chunk is inflated only as far as a look-up needs it: a later look-up of
// an entry further into a kept chunk, one nearer its start, and a reading
// of every entry all get their entries whole, in whatever order they come.
void TestDictdFile::entriesOfOneChunkInAnyOrder_data()
{
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<int>("chunkLength");
    // 4096 bytes holds the whole fixture in one chunk; 100 spreads it over several, and the long
    // "bright" entry over more than one.
    QTest::newRow("first to last, one chunk") << QStringList{"aardvark", "bright", "ice cream", "zebra"} << 4096;
    QTest::newRow("last to first, one chunk") << QStringList{"zebra", "re-cover", "bright", "aardvark"} << 4096;
    QTest::newRow("middle first, small chunks") << QStringList{"ice cream", "aardvark", "zebra", "bright"} << 100;
}

void TestDictdFile::entriesOfOneChunkInAnyOrder()
{
    QFETCH(QStringList, order);
    QFETCH(int, chunkLength);
    const auto [index, data] = fixture(true, chunkLength);
    auto opened = DictdFile::open(index, data);
    QVERIFY2(opened, qPrintable(opened.message()));
    const auto file = std::move(opened).value();
    auto textOf = [](const QString &word) {
        for (const Entry &e : words())
            if (e.headword == word.toUtf8())
                return e.text;
        return QByteArray();
    };
    for (const QString &word : order) {
        const Result<QList<QByteArray>> defined = file->define(word);
        QVERIFY2(defined, qPrintable(defined.message()));
        // The check is contains rather than equality, since "bright" also brings back "Bright".
        QVERIFY2(defined.value().contains(textOf(word)), qPrintable(word));
    }
    QList<QByteArray> all;
    // The callback returns true to go on with the walk. 1 << 20 is 1 MiB, far above the fixture's
    // size.
    const Result<void> read = file->forEachEntry(
        [&all](const QByteArray &, const QByteArray &entry) {
            all << entry;
            return true;
        },
        1 << 20);
    QVERIFY2(read, qPrintable(read.message()));
    // Every fixture entry must come back whole even after the look-ups above have inflated parts
    // of the same chunks.
    for (const Entry &e : words())
        QVERIFY2(all.contains(e.text), e.headword.constData());
}

QTEST_GUILESS_MAIN(TestDictdFile)
#include "test_dictd_file.moc"

// Reading every entry of a dictionary larger than one look-up may read
// reaches the last entry: each entry counts as a look-up of its own.
void TestDictdFile::everyEntryOfALargeDictionaryIsRead()
{
    const QString dir = testenv::makeTempDir();
    constexpr int kChunk = 60000;
    constexpr int kEntries = 200; // 12 MB of text, over one look-up's 8 MB
    QByteArray plain, index;
    for (int i = 0; i < kEntries; ++i) {
        // Numbers 1000 to 1199 keep every headword at four digits, so text order matches numeric
        // order and word1199 is last.
        const QByteArray headword = "word" + QByteArray::number(1000 + i);
        QByteArray text = headword + '\n';
        // Padding makes each entry exactly kChunk bytes, so entry i starts at i·60000, at the
        // start of its own chunk.
        text += QByteArray(kChunk - text.size(), 'a');
        // The offset is taken before the entry is appended, so it is where this entry starts.
        index += headword + '\t' + dictdfixture::number(plain.size()) + '\t' + dictdfixture::number(text.size()) + '\n';
        plain += text;
    }
    QVERIFY(testenv::writeFile(dir + "/large.dict.dz", dictdfixture::dictzip(plain, kChunk)));
    QVERIFY(testenv::writeFile(dir + "/large.index", index));
    auto opened = DictdFile::open(dir + "/large.index", dir + "/large.dict.dz");
    QVERIFY2(opened, qPrintable(opened.message()));
    int visited = 0;
    QByteArray last;
    const Result<void> walked = opened.value()->forEachEntry(
        [&](const QByteArray &headword, const QByteArray &entry) {
            ++visited;
            last = headword;
            // Returning false would stop the walk, so an entry read from the wrong place ends it
            // early and visited falls short of 200.
            return entry.startsWith(headword);
        },
        qint64(kEntries) * kChunk);
    QVERIFY2(walked, qPrintable(walked.message()));
    QCOMPARE(visited, kEntries);
    // Reaching word1199 shows the walk went past the 8 MB that one look-up may read.
    QCOMPARE(last, QByteArray("word1199"));
}
