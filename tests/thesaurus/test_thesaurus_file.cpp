#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>
#include <functional>
#include <sys/stat.h>

#include "support/test_env.h"
#include "support/test_files.h"
#include "thesaurus/language_table.h"
#include "thesaurus/synonym_provider.h"
#include "thesaurus/thesaurus_file.h"
#include "thesaurus/word_list_generator.h"
#include "thesaurus/word_source.h"

namespace {

const QString kBase = QStringLiteral("th_en_US_v2");

// The thesaurus pair kBase in `dir`.
QString idxIn(const QString &dir)
{
    return dir + '/' + kBase + ".idx";
}

QString datIn(const QString &dir)
{
    return dir + '/' + kBase + ".dat";
}

// Writes `data` and its index as the pair; false when a file cannot be
// written.
bool writePair(const QString &idx, const QString &dat, const QByteArray &data)
{
    return testenv::writeFile(dat, data) && testenv::writeFile(idx, testenv::thesaurusIndexOf(data));
}

// A provider of the thesauri in `dir` alone, with a line cache of its own.
WordSourceOptions optionsFor(const QString &dir)
{
    WordSourceOptions o;
    o.thesaurusFolders = {dir};
    o.indexCacheFolder = testenv::makeTempDir();
    return o;
}

// Data of `words` entries "word|1" + "(noun)|<word>-synonym".
QByteArray dataOf(const QList<QByteArray> &words)
{
    QByteArray dat = "UTF-8\n";
    for (const QByteArray &w : words)
        dat += w + "|1\n(noun)|" + w + "-synonym\n";
    return dat;
}

const QList<QByteArray> kOldWords = {"apple", "banana", "cherry", "damson", "elder", "fig", "grape", "hazel"};
const QList<QByteArray> kNewWords = {"kiwi", "lime"};

// Writes in place, as cp does over an existing file: the inode stays, the
// file is cut to nothing and written again.
void rewriteInPlace(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Writes beside the file, then renames over it: a new inode.
void replaceByRename(const QString &path, const QByteArray &bytes)
{
    QVERIFY(testenv::writeFile(path + ".new", bytes));
    QVERIFY(::rename(QFile::encodeName(path + ".new").constData(), QFile::encodeName(path).constData()) == 0);
}

ino_t inodeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Bytes this process has read through system calls so far.
qint64 bytesReadSoFar()
{
    QFile f(QStringLiteral("/proc/self/io"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// A thesaurus of `count` words "w00000", "w00001", ...: its index is
// hundreds of kilobytes, its line table spans many blocks.
QList<QByteArray> manyWords(int count)
{
    QList<QByteArray> words;
    for (int i = 0; i < count; ++i)
        words << "w" + QByteArray::number(i).rightJustified(5, '0');
    return words;
}

// The most address space the process has held so far (VmPeak), in KiB.
qint64 peakAddressSpaceKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmPeak:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

QString cacheFileIn(const QString &folder)
{
    const QStringList tables = QDir(folder).entryList(QDir::Files);
    return tables.size() == 1 ? folder + '/' + tables.first() : QString();
}

// The message for a thesaurus that cannot be read names the problem.
void verifyMessageNames(SynonymProvider &provider, const Language &language, const QString &problem)
{
    const QString m = provider.missingThesaurusMessage(language);
    QVERIFY2(m.contains("cannot be read") && m.contains(problem), qPrintable(m));
}

// No answer for `word`, and nothing left in the list.
void verifyNoAnswer(SynonymProvider &provider, const QString &word)
{
    QStringList out{"left over"};
    QVERIFY(!provider.lookUpSynonyms(word, out));
    QVERIFY(out.isEmpty());
}

// The pair replaced by the new words: they answer, and nothing of the old
// ones is left in the cache of answers.
void verifyNewVersionAnswers(SynonymProvider &provider)
{
    QStringList out;
    QVERIFY(provider.lookUpSynonyms("lime", out));
    QCOMPARE(out, QStringList{"lime-synonym"});
    verifyNoAnswer(provider, "apple");
}

// Data of `words` (in the data's own encoding), each with the synonym
// "<word>-synonym" and, for a second meaning, the antonym "not-<word>".
QByteArray dataWithAntonymsOf(const QByteArray &encoding, const QList<QByteArray> &words)
{
    QByteArray dat = encoding + "\n";
    for (const QByteArray &w : words)
        dat += w + "|2\n(noun)|" + w + "-synonym\n(adj)|not-" + w + " (antonym)\n";
    return dat;
}

// What the thesaurus answers for `word` in every way of asking.
struct Answers
{
    bool found = false;
    QStringList synonyms;
    bool meaningsFound = false;
    QList<QStringList> meanings;
    bool antonymsFound = false;
    QStringList antonyms;
    bool operator==(const Answers &) const = default;
};

Answers answersOf(ThesaurusFile &file, const QString &word)
{
    Answers a;
    a.found = file.lookupAll(word, "en_US", &a.synonyms);
    a.meaningsFound = file.lookup(word, "en_US", &a.meanings);
    a.antonymsFound = file.lookupAntonyms(word, "en_US", &a.antonyms);
    return a;
}

} // namespace

class TestThesaurusFile : public QObject
{
    Q_OBJECT
private slots:
    void filesChangedWhileOpen_data();
    void filesChangedWhileOpen();
    void filesChangedAfterOpeningAhead_data();
    void filesChangedAfterOpeningAhead();
    void cutWhileGoRuns();
    void damagedIndexTable_data();
    void damagedIndexTable();
    void tableOfAnotherIndex();
    void foreignTableIsReplacedOnce_data();
    void foreignTableIsReplacedOnce();
    void openingWithTableReadsOnlyWhatLookupsNeed();
    void damagedBlockFoundByALookup();
    void emptyOrCutFiles_data();
    void emptyOrCutFiles();
    void longEntryReadWhole();
    void entriesAcrossBlocks_data();
    void entriesAcrossBlocks();
    void changedWhileOpenAnswersNothingMore_data();
    void changedWhileOpenAnswersNothingMore();
    void heldIndexReadOnce_data();
    void heldIndexReadOnce();
    void firstLookupSearchesTheIndexFile_data();
    void firstLookupSearchesTheIndexFile();
    void searchMeetingWhatOnlyAScanJudges_data();
    void searchMeetingWhatOnlyAScanJudges();
};

// A thesaurus in the per-user folder replaced or cut while the program
// runs: no read ever faults, a read of the changed file is refused rather
// than answered from the wrong place, and the next look at the files (GO
// looks every time) opens them again or names the problem.
void TestThesaurusFile::filesChangedWhileOpen_data()
{
    using Change = std::function<void(const QString &idx, const QString &dat)>;
    QTest::addColumn<Change>("change");
    // Empty: the new words answer; otherwise the message names this.
    QTest::addColumn<QString>("problem");
    const QByteArray newDat = dataOf(kNewWords);
    QTest::newRow("data cut to nothing")
        << Change([](const QString &, const QString &dat) { QVERIFY(QFile::resize(dat, 0)); })
        << "th_en_US_v2.dat is empty";
    QTest::newRow("data cut in half")
        << Change([](const QString &, const QString &dat) { QVERIFY(QFile::resize(dat, QFileInfo(dat).size() / 2)); })
        << "th_en_US_v2.dat is cut short";
    QTest::newRow("index cut in half")
        << Change([](const QString &idx, const QString &) { QVERIFY(QFile::resize(idx, QFileInfo(idx).size() / 2)); })
        << "th_en_US_v2.idx is cut short";
    QTest::newRow("copied over, same inode, shorter")
        << Change([newDat](const QString &idx, const QString &dat) {
               const ino_t before = inodeOf(dat);
               rewriteInPlace(dat, newDat);
               rewriteInPlace(idx, testenv::thesaurusIndexOf(newDat));
               QCOMPARE(inodeOf(dat), before);
           })
        << "";
    QTest::newRow("copied over, data only")
        << Change([newDat](const QString &, const QString &dat) { rewriteInPlace(dat, newDat); })
        << "th_en_US_v2.dat is cut short";
    QTest::newRow("renamed over")
        << Change([newDat](const QString &idx, const QString &dat) {
               const ino_t before = inodeOf(dat);
               replaceByRename(dat, newDat);
               replaceByRename(idx, testenv::thesaurusIndexOf(newDat));
               QVERIFY(inodeOf(dat) != before);
           })
        << "";
    QTest::newRow("removed")
        << Change([](const QString &idx, const QString &dat) { QVERIFY(QFile::remove(dat) && QFile::remove(idx)); })
        << "";
}

void TestThesaurusFile::filesChangedWhileOpen()
{
    using Change = std::function<void(const QString &idx, const QString &dat)>;
    QFETCH(Change, change);
    QFETCH(QString, problem);
    const QString dir = testenv::makeTempDir();
    const QString idx = idxIn(dir), dat = datIn(dir);
    const QByteArray oldDat = dataOf(kOldWords);
    QVERIFY(writePair(idx, dat, oldDat));
    SynonymProvider provider(nullptr, optionsFor(dir));
    const Language english = langs::byLocale("en_US");
    provider.setLanguage(english);
    QStringList out;
    QVERIFY(provider.lookUpSynonyms("apple", out));
    QCOMPARE(out, QStringList{"apple-synonym"});

    change(idx, dat);
    if (QTest::currentTestFailed())
        return;
    // Lookups right after the change, before anything looked at the files:
    // each answers from the pair as opened, or nothing; never a fault.
    for (const QByteArray &w : kOldWords + kNewWords) {
        provider.lookUpSynonyms(QString::fromLatin1(w), out);
        for (const QString &s : std::as_const(out))
            QCOMPARE(s, QString::fromLatin1(w) + "-synonym");
    }
    // What GO does first: look at the files.
    const bool usable = provider.hasThesaurus(english);
    const bool removed = !QFileInfo::exists(dat);
    QCOMPARE(usable, problem.isEmpty() && !removed);
    if (removed) {
        verifyNoAnswer(provider, "apple");
        return;
    }
    if (!problem.isEmpty()) {
        verifyMessageNames(provider, english, problem);
        verifyNoAnswer(provider, "apple");
        // A sound copy put back is used at the next look, without a restart.
        replaceByRename(dat, oldDat);
        replaceByRename(idx, testenv::thesaurusIndexOf(oldDat));
        QVERIFY(provider.hasThesaurus(english));
        QVERIFY(provider.lookUpSynonyms("hazel", out));
        QCOMPARE(out, QStringList{"hazel-synonym"});
        return;
    }
    verifyNewVersionAnswers(provider);
}

// The pair opened on its own thread while the user types, then replaced or
// cut before the first lookup takes it: the lookups answer from the files as
// they are then, or name the problem, as if nothing had been opened ahead.
void TestThesaurusFile::filesChangedAfterOpeningAhead_data()
{
    filesChangedWhileOpen_data();
}

void TestThesaurusFile::filesChangedAfterOpeningAhead()
{
    using Change = std::function<void(const QString &idx, const QString &dat)>;
    QFETCH(Change, change);
    QFETCH(QString, problem);
    const QString dir = testenv::makeTempDir();
    const QString idx = idxIn(dir), dat = datIn(dir);
    const QByteArray oldDat = dataOf(kOldWords);
    QVERIFY(writePair(idx, dat, oldDat));
    SynonymProvider provider(nullptr, optionsFor(dir));
    const Language english = langs::byLocale("en_US");
    provider.setLanguage(english);
    provider.openThesaurusInBackground(english);
    QTRY_VERIFY(!provider.isOpeningThesaurus());

    change(idx, dat);
    if (QTest::currentTestFailed())
        return;
    const bool removed = !QFileInfo::exists(dat);
    // What GO does first: look at the files.
    QCOMPARE(provider.hasThesaurus(english), problem.isEmpty() && !removed);
    if (!problem.isEmpty())
        verifyMessageNames(provider, english, problem);
    if (!problem.isEmpty() || removed) {
        verifyNoAnswer(provider, "apple");
        return;
    }
    verifyNewVersionAnswers(provider);
}

// The thesaurus cut while GO runs: the words already found stay, what is
// found after the cut comes from the pair as it was (a piece read before)
// or is nothing, and GO ends with the message that names the file.
void TestThesaurusFile::cutWhileGoRuns()
{
    const QString dir = testenv::makeTempDir();
    const QString dat = datIn(dir);
    QVERIFY(writePair(idxIn(dir), dat, dataOf(kOldWords)));
    WordSourceOptions o;
    o.thesaurusFolders = {dir};
    SynonymProvider provider(nullptr, o);
    GoRequest request;
    request.phrase = "apple hazel";
    request.thesaurusLanguage = langs::byLocale("en_US");
    GoHooks hooks;
    int completed = 0;
    hooks.columnStarted = [&](int number, const QString &) {
        if (number == 1)
            QVERIFY(QFile::resize(dat, 0));
    };
    hooks.columnCompleted = [&](const QList<ColumnWord> &words) {
        const QString expected = QStringList{"apple", "hazel"}.at(completed++) + "-synonym";
        QCOMPARE(words.size(), 1);
        QCOMPARE(words.first().text, expected);
    };
    const GoOutcome outcome = WordListGenerator(provider).run(request, hooks);
    QVERIFY(completed >= 1);
    QVERIFY2(outcome.message.contains("cannot be read") && outcome.message.contains("th_en_US_v2.dat is empty"),
             qPrintable(outcome.message));
}

// The table of index lines kept between runs is used only when it belongs
// to the index as it is now: any other table is thrown away and made again
// from the index, and no word goes missing.
void TestThesaurusFile::damagedIndexTable_data()
{
    using Damage = std::function<QByteArray(QByteArray table)>;
    QTest::addColumn<Damage>("damage");
    const qsizetype starts = kOldWords.size() * 4; // the line starts end the table
    QTest::newRow("flipped byte in a start") << Damage([](QByteArray t) {
        t[t.size() - 4] = char(t.at(t.size() - 4) ^ 0x01);
        return t;
    });
    QTest::newRow("flipped byte in the header") << Damage([](QByteArray t) {
        t[9] = char(t.at(9) ^ 0x40);
        return t;
    });
    QTest::newRow("entries shifted by one") << Damage([starts](QByteArray t) {
        const QByteArray table = t.right(starts);
        return t.left(t.size() - starts) + table.left(4) + table.left(starts - 4);
    });
    QTest::newRow("cut short") << Damage([](QByteArray t) { return t.left(t.size() - 4); });
    QTest::newRow("garbage") << Damage([](QByteArray t) { return QByteArray(t.size(), '\xff'); });
    QTest::newRow("empty") << Damage([](QByteArray) { return QByteArray(); });
}

void TestThesaurusFile::damagedIndexTable()
{
    using Damage = std::function<QByteArray(QByteArray table)>;
    QFETCH(Damage, damage);
    const QString dir = testenv::makeTempDir(), cache = testenv::makeTempDir();
    const QString idx = idxIn(dir), dat = datIn(dir);
    const QByteArray data = dataOf(kOldWords);
    QVERIFY(writePair(idx, dat, data));
    {
        const auto made = ThesaurusFile::open(idx, dat, cache);
        QVERIFY2(made, qPrintable(made.message()));
    }
    const QString table = cacheFileIn(cache);
    QVERIFY(!table.isEmpty());
    const QByteArray sound = testenv::readFile(table);
    QVERIFY(testenv::writeFile(table, damage(sound)));

    auto opened = ThesaurusFile::open(idx, dat, cache);
    QVERIFY2(opened, qPrintable(opened.message()));
    auto file = std::move(opened).value();
    QCOMPARE(file->entryCount(), kOldWords.size());
    QStringList out;
    for (const QByteArray &w : kOldWords) {
        QVERIFY2(file->lookupAll(QString::fromLatin1(w), "en_US", &out), w.constData());
        QCOMPARE(out, QStringList{QString::fromLatin1(w) + "-synonym"});
    }
    QCOMPARE(testenv::readFile(table), sound); // made again
}

void TestThesaurusFile::foreignTableIsReplacedOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("link to the user's file") << "link";
    QTest::newRow("mode 000") << "unreadable";
}

// The table is the program's own file: a link at its name is replaced, not
// followed (the user's file it points at stays as it was), and a table its
// owner may not read is made again with the usual mode -- once.
void TestThesaurusFile::foreignTableIsReplacedOnce()
{
    QFETCH(QString, kind);
    const QString dir = testenv::makeTempDir(), cache = testenv::makeTempDir();
    const QString idx = idxIn(dir), dat = datIn(dir);
    QVERIFY(writePair(idx, dat, dataOf(kOldWords)));
    QVERIFY(ThesaurusFile::open(idx, dat, cache));
    const QString table = cacheFileIn(cache);
    QVERIFY(!table.isEmpty());
    const QByteArray sound = testenv::readFile(table);
    const QString users = dir + "/users file";
    if (kind == "link") {
        QVERIFY(testenv::writeFile(users, sound)); // a sound table: only the link gives it away
        QVERIFY(QFile::remove(table));
        QVERIFY(QFile::link(users, table));
    } else {
        QCOMPARE(::chmod(QFile::encodeName(table).constData(), 0), 0);
    }
    struct stat userBefore{};
    if (kind == "link")
        QCOMPARE(::stat(QFile::encodeName(users).constData(), &userBefore), 0);

    QVERIFY(ThesaurusFile::open(idx, dat, cache));
    struct stat healed{};
    QCOMPARE(::lstat(QFile::encodeName(table).constData(), &healed), 0);
    QVERIFY(S_ISREG(healed.st_mode));
    const mode_t mask = ::umask(0);
    ::umask(mask);
    QCOMPARE(healed.st_mode & 07777, mode_t(0666 & ~mask));
    QCOMPARE(testenv::readFile(table), sound);
    if (kind == "link") {
        struct stat userAfter{};
        QCOMPARE(::stat(QFile::encodeName(users).constData(), &userAfter), 0);
        QCOMPARE(userAfter.st_ino, userBefore.st_ino);
        QCOMPARE(userAfter.st_mtim.tv_nsec, userBefore.st_mtim.tv_nsec);
        QCOMPARE(testenv::readFile(users), sound);
    }

    auto opened = ThesaurusFile::open(idx, dat, cache);
    QVERIFY(opened);
    QStringList out;
    QVERIFY(opened.value()->lookupAll(QString::fromLatin1(kOldWords.first()), "en_US", &out));
    struct stat later{};
    QCOMPARE(::lstat(QFile::encodeName(table).constData(), &later), 0);
    QCOMPARE(later.st_ino, healed.st_ino); // used as it is, not made again
}

// Another index of the same size, entry count and time at the same path:
// the table of the old one is not taken for it.
void TestThesaurusFile::tableOfAnotherIndex()
{
    const QString dir = testenv::makeTempDir(), cache = testenv::makeTempDir();
    const QString idx = idxIn(dir), dat = datIn(dir);
    const QByteArray first = "UTF-8\napple|1\n(noun)|fruit\npear|1\n(noun)|pome\n";
    const QByteArray second = "UTF-8\nfig|1\n(noun)|sweet\nquince|1\n(noun)|hard\n";
    QCOMPARE(testenv::thesaurusIndexOf(first).size(), testenv::thesaurusIndexOf(second).size());
    QVERIFY(writePair(idx, dat, first));
    {
        const auto made = ThesaurusFile::open(idx, dat, cache);
        QVERIFY2(made, qPrintable(made.message()));
    }
    const QByteArray firstTable = testenv::readFile(cacheFileIn(cache));
    const QDateTime time = QFileInfo(idx).lastModified();

    QVERIFY(writePair(idx, dat, second));
    QFile index(idx);
    QVERIFY(index.open(QIODevice::ReadWrite));
    QVERIFY(index.setFileTime(time, QFileDevice::FileModificationTime));
    index.close();
    QCOMPARE(QFileInfo(idx).lastModified(), time);
    for (int run = 0; run < 2; ++run) { // the table made again, then read back
        auto opened = ThesaurusFile::open(idx, dat, cache);
        QVERIFY2(opened, qPrintable(opened.message()));
        auto file = std::move(opened).value();
        QStringList out;
        QVERIFY(file->lookupAll("quince", "en_US", &out));
        QCOMPARE(out, QStringList{"hard"});
        QVERIFY(file->lookupAll("fig", "en_US", &out));
        QCOMPARE(out, QStringList{"sweet"});
        QVERIFY(testenv::readFile(cacheFileIn(cache)) != firstTable);
    }
}

// With its line table in the cache, a thesaurus opens without reading its
// index, and a lookup reads a few pieces of the table and of the index.
void TestThesaurusFile::openingWithTableReadsOnlyWhatLookupsNeed()
{
    const QString dir = testenv::makeTempDir(), cache = testenv::makeTempDir();
    const QString idx = idxIn(dir), dat = datIn(dir);
    const QList<QByteArray> words = manyWords(20000);
    const QByteArray data = dataOf(words);
    QVERIFY(writePair(idx, dat, data));
    QVERIFY(QFileInfo(idx).size() > 200000);
    { // makes the table
        const auto made = ThesaurusFile::open(idx, dat, cache);
        QVERIFY2(made, qPrintable(made.message()));
    }

    const qint64 before = bytesReadSoFar();
    QVERIFY(before >= 0);
    auto opened = ThesaurusFile::open(idx, dat, cache);
    QVERIFY2(opened, qPrintable(opened.message()));
    auto file = std::move(opened).value();
    QCOMPARE(file->entryCount(), words.size());
    QStringList out;
    for (const QByteArray &w : {words.first(), words.at(12345), words.last()}) {
        QVERIFY2(file->lookupAll(QString::fromLatin1(w), "en_US", &out), w.constData());
        QCOMPARE(out, QStringList{QString::fromLatin1(w) + "-synonym"});
    }
    QVERIFY(!file->lookupAll("w1234", "en_US", &out));
    QVERIFY(!file->lookupAll("zzz", "en_US", &out));
    const qint64 read = bytesReadSoFar() - before;
    QVERIFY2(read < 100000, qPrintable(QStringLiteral("%1 bytes read").arg(read)));
    QVERIFY(!file->readFoundChange());
}

// A piece of the table damaged on disk after it was made: the lookup that
// needs it reads the index whole and answers right, and the table is made
// again.
void TestThesaurusFile::damagedBlockFoundByALookup()
{
    const QString dir = testenv::makeTempDir(), cache = testenv::makeTempDir();
    const QString idx = idxIn(dir), dat = datIn(dir);
    const QList<QByteArray> words = manyWords(5000);
    const QByteArray data = dataOf(words);
    QVERIFY(writePair(idx, dat, data));
    {
        const auto made = ThesaurusFile::open(idx, dat, cache);
        QVERIFY2(made, qPrintable(made.message()));
    }
    const QString table = cacheFileIn(cache);
    const QByteArray sound = testenv::readFile(table);
    QByteArray damaged = sound;
    // A start of the last words' block now points at another line.
    const qsizetype last = damaged.size() - 4;
    const QByteArray other = damaged.mid(last - 4, 4);
    damaged.replace(last, 4, other);
    QVERIFY(testenv::writeFile(table, damaged));

    auto opened = ThesaurusFile::open(idx, dat, cache);
    QVERIFY2(opened, qPrintable(opened.message()));
    auto file = std::move(opened).value();
    QStringList out;
    for (const QByteArray &w : {words.last(), words.first(), words.at(words.size() - 2), words.at(2500)}) {
        QVERIFY2(file->lookupAll(QString::fromLatin1(w), "en_US", &out), w.constData());
        QCOMPARE(out, QStringList{QString::fromLatin1(w) + "-synonym"});
    }
    QVERIFY(!file->readFoundChange());
    QCOMPARE(testenv::readFile(table), sound);
}

void TestThesaurusFile::emptyOrCutFiles_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<int>("keep"); // bytes kept; -1: half
    QTest::addColumn<QString>("reason");
    QTest::newRow("data empty") << "dat" << 0 << "th_en_US_v2.dat is empty";
    QTest::newRow("data cut in half") << "dat" << -1 << "th_en_US_v2.dat is cut short";
    QTest::newRow("index empty") << "idx" << 0 << "th_en_US_v2.idx is empty";
    QTest::newRow("index cut in half") << "idx" << -1 << "th_en_US_v2.idx is cut short";
    QTest::newRow("index cut after its count") << "idx" << 8 << "th_en_US_v2.idx is cut short";
}

void TestThesaurusFile::emptyOrCutFiles()
{
    QFETCH(QString, which);
    QFETCH(int, keep);
    QFETCH(QString, reason);
    const QString dir = testenv::makeTempDir();
    const QString idx = idxIn(dir), dat = datIn(dir);
    const QByteArray data = dataOf(kOldWords);
    QVERIFY(writePair(idx, dat, data));
    const QString cut = which == "dat" ? dat : idx;
    QVERIFY(QFile::resize(cut, keep < 0 ? QFileInfo(cut).size() / 2 : keep));

    QString error;
    // Nothing is taken on trust from what the files claim: no buffer larger
    // than the files is ever asked for (an empty file once asked for 2 GiB).
    const qint64 peakBefore = peakAddressSpaceKb();
    error = ThesaurusFile::open(idx, dat).message();
    QVERIFY(!error.isEmpty());
    QVERIFY2(error.startsWith(reason), qPrintable(error));
    error = ThesaurusFile::open(idx, dat, testenv::makeTempDir()).message();
    QVERIFY(!error.isEmpty());
    QVERIFY2(error.startsWith(reason), qPrintable(error));
    QVERIFY2(peakAddressSpaceKb() - peakBefore < 256 * 1024,
             qPrintable(QString::number(peakAddressSpaceKb() - peakBefore)));
    WordSourceOptions o;
    o.thesaurusFolders = {dir};
    SynonymProvider provider(nullptr, o);
    const Language english = langs::byLocale("en_US");
    QVERIFY(!provider.hasThesaurus(english));
    verifyMessageNames(provider, english, reason);
}

// An entry longer than the first piece read is read whole.
void TestThesaurusFile::longEntryReadWhole()
{
    QByteArray dat = "UTF-8\nbig|300\n";
    for (int i = 0; i < 300; ++i)
        dat += "(noun)|term" + QByteArray::number(i) + "|" + QByteArray(200, 'x') + "\n";
    dat += "small|1\n(noun)|little\n";
    const QString dir = testenv::makeTempDir();
    const QString idx = idxIn(dir), dat_ = datIn(dir);
    QVERIFY(writePair(idx, dat_, dat));
    QString error;
    auto opened = ThesaurusFile::open(idx, dat_);
    QVERIFY2(opened, qPrintable(opened.message()));
    auto file = std::move(opened).value();
    QList<QStringList> meanings;
    QVERIFY(file->lookupExact("big", &meanings));
    QCOMPARE(meanings.size(), 300);
    QCOMPARE(meanings.last().first(), QString("term299"));
    QVERIFY(file->lookupExact("small", &meanings));
    QCOMPARE(meanings, QList<QStringList>{QStringList{"little"}});
    error = ThesaurusFile::check(idx, dat_).message();
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

// Data whose entry "bridge" starts a few bytes before the end of the first
// block of 4 KB that lookups keep, and ends after it; "zulu" ends the file,
// with or without a line end.
QByteArray dataAcrossBlocks(bool lastLineEnd)
{
    QByteArray dat = "UTF-8\nalpha|1\n(noun)|";
    dat += QByteArray(4096 - 10 - dat.size() - 1, 'a') + '\n';
    dat += "bridge|2\n(noun)|span|crossing\n(verb)|link|join\n";
    for (int i = 0; i < 300; ++i)
        dat += "m" + QByteArray::number(i).rightJustified(3, '0') + "|1\n(noun)|middle" + QByteArray::number(i) + "\n";
    dat += "zulu|2\n(noun)|letter\n(noun)|last-word";
    if (lastLineEnd)
        dat += '\n';
    return dat;
}

void TestThesaurusFile::entriesAcrossBlocks_data()
{
    QTest::addColumn<bool>("lastLineEnd");
    QTest::addColumn<QString>("opening");
    for (const bool end : {true, false}) {
        const QString ends = end ? ", last line ended" : ", last line open";
        QTest::newRow(qPrintable("index scanned" + ends)) << end << "scanned";
        QTest::newRow(qPrintable("through the line table" + ends)) << end << "table";
        QTest::newRow(qPrintable("index held" + ends)) << end << "held";
        QTest::newRow(qPrintable("index file searched" + ends)) << end << "searched";
    }
}

// An entry over two blocks of the data, the entry that ends the file and
// the one that begins it are read whole, however the index is read, and
// read again from the blocks kept.
void TestThesaurusFile::entriesAcrossBlocks()
{
    QFETCH(bool, lastLineEnd);
    QFETCH(QString, opening);
    const QByteArray data = dataAcrossBlocks(lastLineEnd);
    const qsizetype bridge = data.indexOf("bridge|");
    QVERIFY(bridge < 4096 && data.indexOf("(verb)|link") > 4096);
    const QString dir = testenv::makeTempDir(), tables = testenv::makeTempDir();
    const QString idx = idxIn(dir), dat = datIn(dir);
    QVERIFY(writePair(idx, dat, data));
    QVERIFY(ThesaurusFile::open(idx, dat, tables)); // makes the table
    auto opened = opening == "scanned" ? ThesaurusFile::open(idx, dat)
        : opening == "searched"
        ? ThesaurusFile::open(idx, dat, testenv::makeTempDir(), ThesaurusFile::WithoutTable::SearchIndexFile)
        : ThesaurusFile::open(idx, dat, tables);
    QVERIFY2(opened, qPrintable(opened.message()));
    auto file = std::move(opened).value();
    if (opening == "held")
        file->holdIndex();
    for (int pass = 0; pass < 2; ++pass) {
        QList<QStringList> meanings;
        QVERIFY(file->lookupExact("bridge", &meanings));
        QCOMPARE(meanings, (QList<QStringList>{{"span", "crossing"}, {"link", "join"}}));
        QVERIFY(file->lookupExact("zulu", &meanings));
        QCOMPARE(meanings, (QList<QStringList>{{"letter"}, {"last-word"}}));
        QVERIFY(file->lookupExact("alpha", &meanings));
        QCOMPARE(meanings.size(), 1);
        const qsizetype synonym = data.indexOf("(noun)|") + 7;
        QCOMPARE(meanings.first().first(), QString(data.indexOf('\n', synonym) - synonym, 'a'));
        QStringList all;
        QVERIFY(file->lookupAll("m150", "en_US", &all));
        QCOMPARE(all, QStringList{"middle150"});
        QVERIFY(!file->lookupAll("bridges", "en_US", &all));
    }
    QVERIFY(!file->readFoundChange());
    const QString checked = ThesaurusFile::check(idx, dat).message();
    QVERIFY2(checked.isEmpty(), qPrintable(checked));
}

void TestThesaurusFile::changedWhileOpenAnswersNothingMore_data()
{
    using Change = std::function<void(const QString &idx, const QString &dat)>;
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("problem"); // the message at the next look; empty: the new words answer
    QTest::newRow("data cut in half")
        << Change([](const QString &, const QString &dat) { QVERIFY(QFile::resize(dat, QFileInfo(dat).size() / 2)); })
        << "th_en_US_v2.dat is cut short";
    QTest::newRow("data grown in place") << Change([](const QString &, const QString &dat) {
        QFile f(dat);
        QVERIFY(f.open(QIODevice::Append));
        QCOMPARE(f.write("\n"), 1);
    }) << "";
    QTest::newRow("pair renamed over") << Change([](const QString &idx, const QString &dat) {
        const QByteArray newDat = dataOf(manyWords(2000) + kNewWords);
        replaceByRename(dat, newDat);
        replaceByRename(idx, testenv::thesaurusIndexOf(newDat));
    }) << "";
}

// The data changed while the thesaurus is open: the lookup whose block was
// not read yet finds it and answers nothing, and from then on no lookup
// answers, not even one whose block was read before (the words may have
// moved); the next look at the files opens them again or names the problem.
void TestThesaurusFile::changedWhileOpenAnswersNothingMore()
{
    using Change = std::function<void(const QString &idx, const QString &dat)>;
    QFETCH(Change, change);
    QFETCH(QString, problem);
    const QList<QByteArray> words = manyWords(2000);
    const QString dir = testenv::makeTempDir();
    const QString idx = idxIn(dir), dat = datIn(dir);
    QVERIFY(writePair(idx, dat, dataOf(words)));
    auto opened = ThesaurusFile::open(idx, dat);
    QVERIFY2(opened, qPrintable(opened.message()));
    auto file = std::move(opened).value();
    QStringList out;
    QVERIFY(file->lookupAll("w00000", "en_US", &out));
    QVERIFY(file->lookupAll("w00001", "en_US", &out));

    change(idx, dat);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!file->lookupAll("w01990", "en_US", &out));
    QVERIFY(out.isEmpty());
    QVERIFY(file->readFoundChange());
    QVERIFY(file->changedOnDisk());
    for (const char *w : {"w00000", "w00001", "w01000"}) {
        QVERIFY2(!file->lookupAll(w, "en_US", &out), w);
        QList<QStringList> meanings;
        QVERIFY2(!file->lookup(w, "en_US", &meanings), w);
        QVERIFY(meanings.isEmpty());
    }

    WordSourceOptions o;
    o.thesaurusFolders = {dir};
    SynonymProvider provider(nullptr, o);
    const Language english = langs::byLocale("en_US");
    QCOMPARE(provider.hasThesaurus(english), problem.isEmpty());
    if (!problem.isEmpty()) {
        verifyMessageNames(provider, english, problem);
        return;
    }
    QVERIFY(provider.lookUpSynonyms("w01990", out));
    QCOMPARE(out, QStringList{"w01990-synonym"});
}

void TestThesaurusFile::heldIndexReadOnce_data()
{
    QTest::addColumn<bool>("indexChanged");
    QTest::newRow("index as opened") << false;
    QTest::newRow("index changed before") << true;
}

// An index opened through its line table and held: it is read whole once,
// every word answers as through the scanned index and lookups read no more
// of it.  An index changed since it was opened is not held: the lookups
// find the change and answer nothing.
void TestThesaurusFile::heldIndexReadOnce()
{
    QFETCH(bool, indexChanged);
    const QList<QByteArray> words = manyWords(20000);
    const QString dir = testenv::makeTempDir(), tables = testenv::makeTempDir();
    const QString idx = idxIn(dir), dat = datIn(dir);
    QVERIFY(writePair(idx, dat, dataOf(words)));
    const qint64 indexSize = QFileInfo(idx).size();
    auto scanned = ThesaurusFile::open(idx, dat, tables);
    QVERIFY2(scanned, qPrintable(scanned.message()));
    auto opened = ThesaurusFile::open(idx, dat, tables);
    QVERIFY2(opened, qPrintable(opened.message()));
    auto file = std::move(opened).value();
    if (indexChanged) {
        QFile f(idx);
        QVERIFY(f.open(QIODevice::Append));
        QCOMPARE(f.write("zzz|0\n"), 6);
    }
    QList<QStringList> expected;
    for (int i = 0; i < words.size(); i += 97) {
        expected << QStringList();
        QVERIFY(scanned.value()->lookupAll(QString::fromLatin1(words.at(i)), "en_US", &expected.last()));
    }
    const qint64 before = bytesReadSoFar();
    file->holdIndex();
    const qint64 held = bytesReadSoFar() - before;
    QStringList out;
    for (int i = 0; i < words.size(); i += 97) {
        const bool found = file->lookupAll(QString::fromLatin1(words.at(i)), "en_US", &out);
        QCOMPARE(found, !indexChanged);
        if (found)
            QCOMPARE(out, expected.at(i / 97));
    }
    QCOMPARE(file->readFoundChange(), indexChanged);
    if (indexChanged)
        return;
    QVERIFY2(held >= indexSize, qPrintable(QString::number(held)));
    // The lookups read data blocks of 4 KB, and nothing of the index.
    const qint64 lookups = bytesReadSoFar() - before - held;
    QVERIFY2(lookups <= (words.size() / 97 + 1) * 4096, qPrintable(QString::number(lookups)));
}

// Without its line table, a thesaurus opened for a search over its index
// file answers every word as the same thesaurus through its table does:
// the first and the last headword, words of other letters in the index's
// own encoding (sorted by their bytes there), a capitalised word found in
// lower case, and words that are not there (before the first, between,
// after the last).  Nothing is read whole and no table is written.
void TestThesaurusFile::firstLookupSearchesTheIndexFile_data()
{
    QTest::addColumn<QByteArray>("encoding");
    QTest::newRow("UTF-8") << QByteArray("UTF-8");
    QTest::newRow("ISO8859-1") << QByteArray("ISO8859-1");
}

void TestThesaurusFile::firstLookupSearchesTheIndexFile()
{
    QFETCH(QByteArray, encoding);
    auto encoded = [&](const QString &w) { return encoding == "UTF-8" ? w.toUtf8() : w.toLatin1(); };
    QList<QByteArray> words = manyWords(3000);
    const QStringList special = {"Aachen", "aardvark", "café", "zoë", "éclair", "über"};
    for (const QString &w : special)
        words << encoded(w);
    const QString dir = testenv::makeTempDir();
    const QString idx = idxIn(dir), dat = datIn(dir);
    QVERIFY(writePair(idx, dat, dataWithAntonymsOf(encoding, words)));
    const QByteArray index = testenv::readFile(idx);
    QVERIFY(index.size() > 32 * 1024);
    // The first and the last headword of the index.
    QVERIFY(index.contains("\nAachen|"));
    QVERIFY(index.trimmed().split('\n').last().startsWith(encoded("über") + '|'));

    const QString tables = testenv::makeTempDir();
    QVERIFY(ThesaurusFile::open(idx, dat, tables)); // makes the table
    auto warmOpened = ThesaurusFile::open(idx, dat, tables);
    QVERIFY2(warmOpened, qPrintable(warmOpened.message()));
    auto warm = std::move(warmOpened).value();

    const QString noTables = testenv::makeTempDir();
    auto firstOpened = ThesaurusFile::open(idx, dat, noTables, ThesaurusFile::WithoutTable::SearchIndexFile);
    QVERIFY2(firstOpened, qPrintable(firstOpened.message()));
    auto first = std::move(firstOpened).value();
    QVERIFY(first->searchesIndexFile());
    QCOMPARE(first->encodingName(), QString::fromLatin1(encoding));

    const QStringList present = {"Aachen", "aardvark", "café", "CAFÉ", "Zoë", "éclair", "über", "w00000",
                                 "w01500", "w02999"};
    const QStringList absent = {"AAA", "Aachener", "caf", "w015", "w030000", "zzz", "übera", "ÿ", "a|b"};
    for (const QString &w : present + absent) {
        const Answers expected = answersOf(*warm, w);
        QCOMPARE(expected.found, present.contains(w));
        const Answers got = answersOf(*first, w);
        QVERIFY2(got == expected, qPrintable(w));
    }
    QCOMPARE(answersOf(*first, "über").synonyms, QStringList{"über-synonym"});
    QCOMPARE(answersOf(*first, "CAFÉ").antonyms, QStringList{"not-café"});
    QVERIFY(first->searchesIndexFile());
    QVERIFY(!first->readFoundChange());
    QVERIFY(QDir(noTables).entryList(QDir::Files).isEmpty());
}

// What the search cannot judge on its own is left to the scan: an index
// out of order is refused with the scan's reason (where an opening that
// scans refuses it), a headword the index holds twice gives the entry
// MyThes's search over line numbers gives; both as through a word source.
void TestThesaurusFile::searchMeetingWhatOnlyAScanJudges_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("out of order") << "reversed";
    QTest::newRow("a headword twice") << "repeated";
}

void TestThesaurusFile::searchMeetingWhatOnlyAScanJudges()
{
    QFETCH(QString, fault);
    const QList<QByteArray> words = manyWords(3000);
    const QString dir = testenv::makeTempDir();
    const QString idx = idxIn(dir), dat = datIn(dir);
    const QByteArray data = dataWithAntonymsOf("UTF-8", words);
    QVERIFY(writePair(idx, dat, data));
    QList<QByteArray> lines = testenv::readFile(idx).split('\n');
    QVERIFY(lines.last().isEmpty());
    lines.removeLast();
    const QByteArray encodingLine = lines.takeFirst();
    const QByteArray header = encodingLine + '\n' + lines.takeFirst() + '\n';
    const qsizetype at = lines.indexOf(QByteArray("w01500|") + lines.at(1500).mid(7));
    QCOMPARE(at, 1500);
    if (fault == "reversed") {
        std::reverse(lines.begin(), lines.end());
    } else {
        // "w01500" also names the entry of "w01501", on the line after it.
        lines.insert(1501, "w01500|" + lines.at(1501).mid(7));
        lines.removeAt(1502);
    }
    QVERIFY(testenv::writeFile(idx, header + lines.join('\n') + '\n'));

    const QString tables = testenv::makeTempDir();
    const auto scanned = ThesaurusFile::open(idx, dat, tables);
    auto searchedOpened = ThesaurusFile::open(idx, dat, testenv::makeTempDir(),
                                              ThesaurusFile::WithoutTable::SearchIndexFile);
    QVERIFY2(searchedOpened, qPrintable(searchedOpened.message()));
    auto searched = std::move(searchedOpened).value();
    QVERIFY(searched->searchesIndexFile());
    for (const QByteArray &w : {QByteArray("w01500"), QByteArray("w01501"), QByteArray("w00007")}) {
        const Answers got = answersOf(*searched, QString::fromLatin1(w));
        if (fault == "reversed") {
            QVERIFY(!scanned);
            QVERIFY2(scanned.message().contains("is not sorted"), qPrintable(scanned.message()));
            QVERIFY2(got == Answers(), w.constData());
            QCOMPARE(searched->refusal(), scanned.message());
        } else {
            QVERIFY2(scanned, qPrintable(scanned.message()));
            QVERIFY2(got == answersOf(*scanned.value(), QString::fromLatin1(w)), w.constData());
            // The line of "w01501" now holds "w01500".
            QCOMPARE(got.found, w != "w01501");
            QVERIFY(searched->refusal().isEmpty());
        }
        QVERIFY(!searched->searchesIndexFile());
    }

    // A word source that searches first answers as one that scans.
    WordSource scanning({dir}, {}, testenv::makeTempDir());
    WordSource searching({dir}, {}, testenv::makeTempDir());
    searching.setSearchIndexWithoutTable(true);
    QStringList expected, got;
    const bool expectedFound = scanning.synonyms("en_US", "w01500", expected);
    QCOMPARE(searching.synonyms("en_US", "w01500", got), expectedFound);
    QCOMPARE(got, expected);
    QCOMPARE(searching.loadError("en_US"), scanning.loadError("en_US"));
    QCOMPARE(searching.hasThesaurus("en_US"), scanning.hasThesaurus("en_US"));
    QCOMPARE(expectedFound, fault == "repeated");
}

QTEST_GUILESS_MAIN(TestThesaurusFile)
#include "test_thesaurus_file.moc"
