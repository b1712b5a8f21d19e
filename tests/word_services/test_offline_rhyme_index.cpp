// The rhyme index kept between runs gives what reading the pronouncing
// dictionary gives, for every word; an index that no longer fits the files,
// or is cut or damaged, is made again and never answers wrongly.
#include <QDir>
#include <QFile>
#include <QTest>

#include "online/services_config.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "word_services/offline_rhymes.h"

#include <sys/stat.h>

namespace {

QString sample() { return testenv::dataDir() + "/rhymes/cmu_sample.out"; }
QString common() { return testenv::dataDir() + "/rhymes/common_words.dic"; }

// A dictionary with what the sample lacks: several pronunciations ending
// differently, a key shared by lines ending alike, apostrophes, names,
// lines that are not entries, and a word that is not plain.
const QByteArray kDictionary = "MNCL\n"
                               "(\"acrobat\" nil (((ae) 1) ((k r ax) 0) ((b ae t) 1)))\n"
                               "(\"bat\" nil (((b ae t) 1)))\n"
                               "(\"bats\" nil (((b ae t s) 1)))\n"
                               "(\"bhatt\" nil (((b ae t) 1)))\n"
                               "(\"cant\" nil (((k ae n t) 1)))\n"
                               "(\"cat\" nil (((k ae t) 1)))\n"
                               "(\"cat\" n (((k ae t s) 1)))\n"
                               "(\"cats\" nil (((k ae t s) 1)))\n"
                               "(\"dont\" v (((d ow n t) 1)))\n"
                               "(\"hat\" nil (((hh ae t) 1)))\n"
                               "(\"hat\" v (((hh ae t) 1) ((t ax) 0)))\n"
                               "(\"mat\n"
                               "(\"o.k.\" nil (((ow) 1) ((k ey) 1)))\n"
                               "(\"oclock\" n (((ax) 0) ((k l aa k) 1)))\n"
                               "(\"clock\" nil (((k l aa k) 1)))\n"
                               "(\"pratte\" nil (((p r ae t) 1)))\n"
                               "(\"rant\" nil (((r ae n t) 1)))\n"
                               "(\"table\" nil (((t ey) 1) ((b ax l) 0)))\n"
                               "(\"label\" nil (((l ey) 1) ((b ax l) 0)))\n"
                               "(\"way\" nil (((w ey) 1)))\n"
                               "(\"okay\" nil (((ow) 0) ((k ey) 1)))\n"
                               "(\"wont\" nil (((w ow n t) 1)))\n"
                               "((((((\n";
const QByteArray kWords = "9\nbat/S\nhat\ncan't\ncant/S\ncat's\nclock/S\ndon't\no'clock\nwon't\nway\n";

QStringList fixtureWords()
{
    return {"cat", "Cat ", "bat", "bats", "hat", "cats", "don't", "dont", "rant", "cant", "can't", "clock",
            "o'clock", "table", "label", "way", "okay", "o.k.", "pratte", "zzqx", "ca", "c\"at", "", "mat"};
}

QString freshFolder() { return testenv::makeTempDir() + "/rhyme index"; }

// The sample among `count` other entries, all in the dictionary's own
// order, so that the word's lines stand far from the file's start; with
// `moved`, that word's lines are taken out and put at the end instead.
QByteArray sampleAmongOthers(int count, const QByteArray &moved = QByteArray())
{
    QList<QByteArray> lines;
    QByteArray header;
    QList<QByteArray> movedLines;
    for (const QByteArray &line : testenv::readFile(sample()).split('\n')) {
        if (!line.startsWith("(\""))
            header += line.isEmpty() ? QByteArray() : line + '\n';
        else if (!moved.isEmpty() && line.startsWith("(\"" + moved + "\""))
            movedLines << line;
        else
            lines << line;
    }
    for (int i = 0; i < count; ++i)
        lines << "(\"filler" + QByteArray::number(100000 + i) + "\" nil (((f ih) 1) ((l er) 0)))";
    // Names, in capitals, stand among the others as in the shipped file.
    lines << "(\"Cathay\" n (((k ae) 0) ((th ey) 1)))";
    std::sort(lines.begin(), lines.end(), [](const QByteArray &a, const QByteArray &b) {
        return a.mid(2).toLower() < b.mid(2).toLower();
    });
    return header + (lines + movedLines).join('\n') + '\n';
}

QString indexFileIn(const QString &folder)
{
    const QStringList files = QDir(folder).entryList(QDir::Files);
    return files.size() == 1 ? folder + '/' + files.first() : QString();
}

// Without an index, a question answered first (from one search through
// the files) gets the same answer as reading them, and makes no index.
void compareAnsweredFirst(const QString &dictionary, const QString &words, const QString &folder,
                          const QStringList &asked, int limit = offlinerhymes::kMaxRhymes)
{
    for (const QString &w : asked) {
        const offlinerhymes::Result read = offlinerhymes::rhymesOf(w, dictionary, words, limit);
        const offlinerhymes::Result first = offlinerhymes::rhymesOf(w, dictionary, words, folder, limit,
                                                                    offlinerhymes::MissingIndex::AnswerFirst);
        QVERIFY2(first.dictionaryFound == read.dictionaryFound, qPrintable(w));
        QVERIFY2(first.wordKnown == read.wordKnown, qPrintable(w));
        QCOMPARE(first.rhymes, read.rhymes);
        QCOMPARE(first.indexMissing, read.dictionaryFound);
    }
    QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());
}

void compareWithFullRead(const QString &dictionary, const QString &words, const QString &folder,
                         const QStringList &asked, int limit = offlinerhymes::kMaxRhymes)
{
    for (const QString &w : asked) {
        const offlinerhymes::Result read = offlinerhymes::rhymesOf(w, dictionary, words, limit);
        const offlinerhymes::Result indexed = offlinerhymes::rhymesOf(w, dictionary, words, folder, limit);
        QVERIFY2(indexed.dictionaryFound == read.dictionaryFound, qPrintable(w));
        QVERIFY2(indexed.wordKnown == read.wordKnown, qPrintable(w));
        QCOMPARE(indexed.rhymes, read.rhymes);
    }
}

} // namespace

class TestOfflineRhymeIndex : public QObject
{
    Q_OBJECT

private slots:
    void sameAnswersAsReadingTheDictionary_data()
    {
        QTest::addColumn<QByteArray>("dictionary");
        QTest::addColumn<QByteArray>("words");
        QTest::addColumn<int>("limit");
        QTest::newRow("fixture") << kDictionary << kWords << offlinerhymes::kMaxRhymes;
        QTest::newRow("fixture, limit 1") << kDictionary << kWords << 1;
        QTest::newRow("no word list") << kDictionary << QByteArray() << offlinerhymes::kMaxRhymes;
        QTest::newRow("sample") << testenv::readFile(sample()) << testenv::readFile(common())
                                << offlinerhymes::kMaxRhymes;
    }
    void sameAnswersAsReadingTheDictionary()
    {
        QFETCH(QByteArray, dictionary);
        QFETCH(QByteArray, words);
        QFETCH(int, limit);
        const QString dir = testenv::makeTempDir();
        QVERIFY(testenv::writeFile(dir + "/cmu.out", dictionary));
        const QString wordList = words.isEmpty() ? QString() : dir + "/words.dic";
        if (!words.isEmpty())
            QVERIFY(testenv::writeFile(wordList, words));
        const QString folder = freshFolder();
        QStringList asked = fixtureWords();
        asked << "live" << "give" << "able" << "bull" << "a.b.";
        compareAnsweredFirst(dir + "/cmu.out", wordList, folder, asked, limit);
        // The first lookup makes the index; all later ones read it.
        compareWithFullRead(dir + "/cmu.out", wordList, folder, asked, limit);
        QVERIFY(!indexFileIn(folder).isEmpty());
        compareWithFullRead(dir + "/cmu.out", wordList, folder, asked, limit);
    }

    // The answer to a first question, from one pass through the files,
    // is the one the index gives later, whatever the word and wherever its
    // lines stand; an index that is damaged is not believed meanwhile.
    void answeredFirstAsTheIndexAnswers_data()
    {
        QTest::addColumn<QByteArray>("dictionary");
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("damagedIndex");
        QTest::addColumn<bool>("known");
        QTest::addColumn<QStringList>("expected");
        const QByteArray small = testenv::readFile(sample());
        const QByteArray large = sampleAmongOthers(3000);
        const QStringList catRhymes = {"bat", "hat", "acrobat", "bhatt"};
        QTest::newRow("one rhyme") << small << "give" << false << true << QStringList{"live"};
        QTest::newRow("many rhymes") << small << "cat" << false << true << catRhymes;
        QTest::newRow("several pronunciations") << small << "live" << false << true << QStringList{"five", "give"};
        QTest::newRow("not in the dictionary") << small << "zzqx" << false << false << QStringList();
        QTest::newRow("damaged index") << small << "cat" << true << true << catRhymes;
        QTest::newRow("deep in a long file") << large << "cat" << false << true << catRhymes;
        QTest::newRow("many rhymes, long file") << large << "table" << false << true
                                                << QStringList{"able", "cable", "label"};
        QTest::newRow("not in a long file") << large << "catz" << false << false << QStringList();
        // Lines ending otherwise than the shipped file's are parsed, not
        // passed over by their last bytes.
        QByteArray crlf = large;
        crlf.replace("\n", "\r\n");
        QTest::newRow("carriage returns, long file") << crlf << "table" << false << true
                                                     << QStringList{"able", "cable", "label"};
        QTest::newRow("damaged index, long file") << large << "live" << true << true << QStringList{"five", "give"};
        QTest::newRow("lines out of order") << sampleAmongOthers(3000, "cat") << "cat" << false << true << catRhymes;
        QTest::newRow("word list spelling") << kDictionary << "clock" << false << true << QStringList{"o'clock"};
    }
    void answeredFirstAsTheIndexAnswers()
    {
        QFETCH(QByteArray, dictionary);
        QFETCH(QString, word);
        QFETCH(bool, damagedIndex);
        QFETCH(bool, known);
        QFETCH(QStringList, expected);
        const QString dir = testenv::makeTempDir(), folder = freshFolder();
        const QString file = dir + "/cmu.out";
        QVERIFY(testenv::writeFile(file, dictionary));
        const QString words = dictionary == kDictionary ? dir + "/words.dic" : common();
        if (dictionary == kDictionary)
            QVERIFY(testenv::writeFile(words, kWords));
        if (damagedIndex) {
            QVERIFY(offlinerhymes::makeIndex(file, words, folder));
            const QString index = indexFileIn(folder);
            QByteArray bad = testenv::readFile(index);
            QVERIFY(bad.size() > 100);
            bad[20] = char(bad[20] ^ 0x40);
            QVERIFY(testenv::writeFile(index, bad));
        }
        const offlinerhymes::Result first = offlinerhymes::rhymesOf(word, file, words, folder, offlinerhymes::kMaxRhymes,
                                                                    offlinerhymes::MissingIndex::AnswerFirst);
        QVERIFY(first.dictionaryFound);
        QVERIFY(first.indexMissing);
        QCOMPARE(first.wordKnown, known);
        QCOMPARE(first.rhymes, expected);
        QVERIFY(offlinerhymes::makeIndex(file, words, folder));
        const offlinerhymes::Result indexed = offlinerhymes::rhymesOf(word, file, words, folder);
        QVERIFY(!indexed.indexMissing);
        QCOMPARE(indexed.wordKnown, known);
        QCOMPARE(indexed.rhymes, expected);
    }

    void installedDictionarySample()
    {
        // Every 97th word of the dictionary Debian's festlex-cmu installs.
        const ServicesConfig services = ServicesConfig::defaults();
        QFile f(services.pronouncingDictionary);
        if (!f.open(QIODevice::ReadOnly))
            QSKIP("the pronouncing dictionary is not installed");
        QStringList asked;
        int n = 0;
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith("(\"") && n++ % 97 == 0)
                asked << QString::fromUtf8(line.mid(2, line.indexOf('"', 2) - 2));
        QVERIFY(asked.size() > 1000);
        const QString folder = freshFolder();
        compareAnsweredFirst(services.pronouncingDictionary, services.commonWords, folder, asked.mid(0, 60));
        QVERIFY(offlinerhymes::makeIndex(services.pronouncingDictionary, services.commonWords, folder));
        QVERIFY(!indexFileIn(folder).isEmpty());
        compareWithFullRead(services.pronouncingDictionary, services.commonWords, folder, asked);
    }

    // What changes under the index: it is made again from the files as they
    // are now, and the answers follow the files.
    void staleIndex_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("dictionary replaced") << "dictionary replaced";
        QTest::newRow("dictionary written over") << "dictionary written over";
        QTest::newRow("word list written over") << "word list written over";
        QTest::newRow("word list removed") << "word list removed";
    }
    void staleIndex()
    {
        QFETCH(QString, change);
        const QString dir = testenv::makeTempDir(), folder = freshFolder();
        const QString dictionary = dir + "/cmu.out", words = dir + "/words.dic";
        QVERIFY(testenv::writeFile(dictionary, "(\"cat\" nil (((k ae t) 1)))\n(\"bat\" nil (((b ae t) 1)))\n"
                                               "(\"zat\" nil (((z ae t) 1)))\n"));
        QVERIFY(testenv::writeFile(words, "1\nzat\n"));
        QCOMPARE(offlinerhymes::rhymesOf("cat", dictionary, words, folder).rhymes, (QStringList{"zat", "bat"}));
        QCOMPARE(offlinerhymes::rhymesOf("cat", dictionary, words, folder).rhymes, (QStringList{"zat", "bat"}));
        QStringList expected;
        if (change == "dictionary replaced") {
            QVERIFY(testenv::writeFile(dir + "/new.out", "(\"cat\" nil (((k ae t) 1)))\n(\"hat\" nil (((hh ae t) 1)))\n"));
            QVERIFY(QFile::remove(dictionary));
            QVERIFY(QFile::rename(dir + "/new.out", dictionary));
            expected = QStringList{"hat"};
        } else if (change == "dictionary written over") {
            QFile f(dictionary); // same size, same inode
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.seek(29)); // the "b" of "bat"
            QCOMPARE(f.write("m"), 1);
            f.close();
            expected = QStringList{"zat", "mat"};
        } else if (change == "word list written over") {
            QVERIFY(testenv::writeFile(words, "1\nbat\n"));
            expected = QStringList{"bat", "zat"};
        } else {
            QVERIFY(QFile::remove(words));
            expected = QStringList{"bat", "zat"};
        }
        QCOMPARE(offlinerhymes::rhymesOf("cat", dictionary, words, folder).rhymes, expected);
        QCOMPARE(offlinerhymes::rhymesOf("cat", dictionary, words, folder).rhymes, expected);
        QCOMPARE(offlinerhymes::rhymesOf("cat", dictionary, words, folder).rhymes,
                 offlinerhymes::rhymesOf("cat", dictionary, words).rhymes);
        // The index of the files as they were is gone: one index is left.
        QVERIFY(!indexFileIn(folder).isEmpty());
    }

    // An index cut short, filled with garbage, or with one byte changed
    // anywhere: the answers stay right, and the index is made again.
    void damagedIndex_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("empty") << "empty";
        QTest::newRow("cut short") << "cut short";
        QTest::newRow("only the header") << "only the header";
        QTest::newRow("garbage") << "garbage";
        QTest::newRow("byte in the header") << "byte in the header";
        QTest::newRow("byte in the body") << "byte in the body";
        QTest::newRow("last byte") << "last byte";
        QTest::newRow("longer") << "longer";
        QTest::newRow("a folder") << "a folder";
    }
    void damagedIndex()
    {
        QFETCH(QString, damage);
        const QString dir = testenv::makeTempDir(), folder = freshFolder();
        const QString dictionary = dir + "/cmu.out", words = dir + "/words.dic";
        QVERIFY(testenv::writeFile(dictionary, kDictionary));
        QVERIFY(testenv::writeFile(words, kWords));
        const QStringList asked = fixtureWords();
        compareWithFullRead(dictionary, words, folder, {"cat"});
        const QString index = indexFileIn(folder);
        QVERIFY(!index.isEmpty());
        const QByteArray sound = testenv::readFile(index);
        QVERIFY(sound.size() > 200);
        QByteArray bad = sound;
        if (damage == "empty")
            bad.clear();
        else if (damage == "cut short")
            bad.chop(1);
        else if (damage == "only the header")
            bad.truncate(100);
        else if (damage == "garbage")
            bad.fill('\xff');
        else if (damage == "byte in the header")
            bad[20] = char(bad[20] ^ 0x40);
        else if (damage == "byte in the body")
            bad[bad.size() / 2] = char(bad[bad.size() / 2] ^ 0x01);
        else if (damage == "last byte")
            bad[bad.size() - 1] = char(bad[bad.size() - 1] ^ 0x01);
        else if (damage == "longer")
            bad.append("more");
        if (damage == "a folder") {
            QVERIFY(QFile::remove(index));
            QVERIFY(QDir().mkpath(index));
            compareWithFullRead(dictionary, words, folder, asked);
            return; // cannot be replaced by a file: the files are read each time
        }
        QVERIFY(testenv::writeFile(index, bad));
        compareWithFullRead(dictionary, words, folder, asked);
        QCOMPARE(testenv::readFile(index), sound); // made again
        compareWithFullRead(dictionary, words, folder, asked);
    }

    void foreignIndexIsReplacedOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("link to the user's file") << "link";
        QTest::newRow("mode 000") << "unreadable";
    }

    // The index is the program's own file: a link at its name is replaced,
    // not followed (the user's file it points at stays as it was), and an
    // index its owner may not read is made again with the usual mode.  Once,
    // not at every lookup.
    void foreignIndexIsReplacedOnce()
    {
        QFETCH(QString, kind);
        const QString dir = testenv::makeTempDir(), folder = freshFolder();
        const QString dictionary = dir + "/cmu.out", words = dir + "/words.dic";
        QVERIFY(testenv::writeFile(dictionary, kDictionary));
        QVERIFY(testenv::writeFile(words, kWords));
        compareWithFullRead(dictionary, words, folder, {"cat"});
        const QString index = indexFileIn(folder);
        QVERIFY(!index.isEmpty());
        const QByteArray sound = testenv::readFile(index);
        const QString users = dir + "/users file";
        if (kind == "link") {
            // A sound index as the user's file, so that only the link gives it away.
            QVERIFY(testenv::writeFile(users, sound));
            QVERIFY(QFile::remove(index));
            QVERIFY(QFile::link(users, index));
        } else {
            QCOMPARE(::chmod(QFile::encodeName(index).constData(), 0), 0);
        }
        struct stat userBefore{};
        if (kind == "link")
            QCOMPARE(::stat(QFile::encodeName(users).constData(), &userBefore), 0);

        compareWithFullRead(dictionary, words, folder, fixtureWords());
        struct stat healed{};
        QCOMPARE(::lstat(QFile::encodeName(index).constData(), &healed), 0);
        QVERIFY(S_ISREG(healed.st_mode));
        const mode_t mask = ::umask(0);
        ::umask(mask);
        QCOMPARE(healed.st_mode & 07777, mode_t(0666 & ~mask));
        QCOMPARE(testenv::readFile(index), sound);
        if (kind == "link") {
            struct stat userAfter{};
            QCOMPARE(::stat(QFile::encodeName(users).constData(), &userAfter), 0);
            QCOMPARE(userAfter.st_ino, userBefore.st_ino);
            QCOMPARE(userAfter.st_mtim.tv_nsec, userBefore.st_mtim.tv_nsec);
            QCOMPARE(testenv::readFile(users), sound);
        }

        // Healed once: the next lookups use it as it is.
        compareWithFullRead(dictionary, words, folder, fixtureWords());
        struct stat later{};
        QCOMPARE(::lstat(QFile::encodeName(index).constData(), &later), 0);
        QCOMPARE(later.st_ino, healed.st_ino);
        QCOMPARE(later.st_mtim.tv_nsec, healed.st_mtim.tv_nsec);
    }

    void missingSource()
    {
        const QString folder = freshFolder();
        offlinerhymes::Result r =
            offlinerhymes::rhymesOf("cat", QStringLiteral("/nonexistent/cmudict"), common(), folder);
        QVERIFY(!r.dictionaryFound);
        QVERIFY(!r.wordKnown);
        QVERIFY(r.rhymes.isEmpty());
        QVERIFY(!QFileInfo::exists(folder));
        // An index made while the dictionary was there does not outlive it.
        const QString dir = testenv::makeTempDir();
        QVERIFY(testenv::writeFile(dir + "/cmu.out", kDictionary));
        QVERIFY(offlinerhymes::rhymesOf("cat", dir + "/cmu.out", common(), folder).dictionaryFound);
        QVERIFY(offlinerhymes::rhymesOf("cat", dir + "/cmu.out", common(), folder).dictionaryFound);
        QVERIFY(QFile::remove(dir + "/cmu.out"));
        r = offlinerhymes::rhymesOf("cat", dir + "/cmu.out", common(), folder);
        QVERIFY(!r.dictionaryFound);
        QVERIFY(r.rhymes.isEmpty());
        // An empty dictionary is none.
        QVERIFY(testenv::writeFile(dir + "/cmu.out", QByteArray()));
        QVERIFY(!offlinerhymes::rhymesOf("cat", dir + "/cmu.out", common(), folder).dictionaryFound);
    }

    void indexFolderNotWritable()
    {
        // A file where the folder should be: every lookup reads the files.
        const QString blocker = testenv::makeTempDir() + "/index";
        QVERIFY(testenv::writeFile(blocker, "not a folder"));
        compareWithFullRead(sample(), common(), blocker, fixtureWords());
        QCOMPARE(testenv::readFile(blocker), QByteArray("not a folder"));
    }
};

QTEST_MAIN(TestOfflineRhymeIndex)
#include "test_offline_rhyme_index.moc"
