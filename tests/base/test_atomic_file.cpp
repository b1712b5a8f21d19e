// The one way the program writes files: all or nothing.
#include "base/atomic_file.h"
#include "support/full_disk.h"
#include "support/test_env.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

QStringList namesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Sets a file's modification time `seconds` into the past (not following links).
bool age(const QString &path, int seconds)
{
    timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

const std::pair<const char *, atomicfile::Durability> kDurabilities[] = {
    {"flushed", atomicfile::Durability::Synced},
    {"reserved", atomicfile::Durability::Reserved},
};
} // namespace

Q_DECLARE_METATYPE(atomicfile::Durability)

// The writer's calls to reserve and to flush land here (this program's own
// definitions come before the C library's), so that a test can count the
// flushes and play a file system that cannot reserve room.
namespace {
std::atomic<bool> g_cannotReserve{false};
std::atomic<int> g_flushes{0};
} // namespace

extern "C" int fallocate(int fd, int mode, off_t offset, off_t length)
{
    if (g_cannotReserve) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return int(::syscall(SYS_fallocate, fd, mode, offset, length));
}

extern "C" int fsync(int fd)
{
    ++g_flushes;
    return int(::syscall(SYS_fsync, fd));
}

class TestAtomicFile : public QObject
{
    Q_OBJECT
private slots:
    void replacesWholeFile_data()
    {
        QTest::addColumn<atomicfile::Durability>("durability");
        for (const auto &[way, durability] : kDurabilities)
            QTest::newRow(way) << durability;
    }

    void replacesWholeFile()
    {
        QFETCH(atomicfile::Durability, durability);
        const QString dir = testenv::makeTempDir();
        const QString path = dir + "/notes.txt";
        QCOMPARE(atomicfile::write(path, QByteArray(5000, 'a'), durability).message(), QString());
        QCOMPARE(atomicfile::write(path, "short", durability).message(), QString());
        QCOMPARE(readFile(path), QByteArray("short"));
        QCOMPARE(atomicfile::write(path, "", durability).message(), QString());
        QCOMPARE(readFile(path), QByteArray());
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"notes.txt"});
    }

    void fullDiskKeepsOldFile_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<atomicfile::Durability>("durability");
        for (const auto &[way, durability] : kDurabilities) {
            QTest::addRow("%s, one byte", way) << 1 << durability;
            QTest::addRow("%s, less than a buffer", way) << 9457 << durability;
            QTest::addRow("%s, several buffers", way) << 200000 << durability;
        }
    }

    void fullDiskKeepsOldFile()
    {
        QFETCH(int, size);
        QFETCH(atomicfile::Durability, durability);
        FullDisk disk;
        disk.put("doc.rtf", "earlier");
        disk.fill();
        const QString error = atomicfile::write(disk.path("doc.rtf"), QByteArray(size, 'n'), durability).message();
        disk.release();
        qInfo("full disk made with a %s", qPrintable(disk.how()));
        QVERIFY(!error.isEmpty());
        QVERIFY2(error == QStringLiteral("No space left on device") || error == QStringLiteral("File too large"),
                 qPrintable(error));
        QCOMPARE(readFile(disk.path("doc.rtf")), QByteArray("earlier"));
        QCOMPARE(disk.files(), QStringList{"doc.rtf"});
    }

    void keepsPermissions()
    {
        const QString path = testenv::makeTempDir() + "/private.ini";
        QCOMPARE(atomicfile::write(path, "a").message(), QString());
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(atomicfile::write(path, "b").message(), QString());
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);
    }

    void followsSymbolicLink()
    {
        const QString dir = testenv::makeTempDir();
        QCOMPARE(atomicfile::write(dir + "/real.txt", "old").message(), QString());
        QVERIFY(QFile::link(dir + "/real.txt", dir + "/link.txt"));
        QCOMPARE(atomicfile::write(dir + "/link.txt", "new").message(), QString());
        QVERIFY(QFileInfo(dir + "/link.txt").isSymLink());
        QCOMPARE(readFile(dir + "/real.txt"), QByteArray("new"));
    }

    // link -> a/mid -> ../b/real: the file at the end gets the text, the
    // links stay links.
    void followsEveryLevelOfLinks()
    {
        const QString dir = testenv::makeTempDir();
        QVERIFY(QDir(dir).mkpath("a") && QDir(dir).mkpath("b"));
        QCOMPARE(atomicfile::write(dir + "/b/real.rtf", "old").message(), QString());
        QCOMPARE(::symlink("../b/real.rtf", QFile::encodeName(dir + "/a/mid.rtf").constData()), 0);
        QCOMPARE(::symlink("a/mid.rtf", QFile::encodeName(dir + "/link.rtf").constData()), 0);
        QCOMPARE(atomicfile::write(dir + "/link.rtf", "new").message(), QString());
        QVERIFY(QFileInfo(dir + "/link.rtf").isSymLink());
        QVERIFY(QFileInfo(dir + "/a/mid.rtf").isSymLink());
        QCOMPARE(readFile(dir + "/b/real.rtf"), QByteArray("new"));
        QCOMPARE(namesIn(dir + "/a"), QStringList{"mid.rtf"});
        QCOMPARE(namesIn(dir + "/b"), QStringList{"real.rtf"});
    }

    void linkLoopIsAnError()
    {
        const QString dir = testenv::makeTempDir();
        QCOMPARE(::symlink("two", QFile::encodeName(dir + "/one").constData()), 0);
        QCOMPARE(::symlink("one", QFile::encodeName(dir + "/two").constData()), 0);
        QCOMPARE(atomicfile::write(dir + "/one", "x").message(), QStringLiteral("Too many levels of symbolic links"));
        QCOMPARE(namesIn(dir), (QStringList{"one", "two"}));
        QVERIFY(QFileInfo(dir + "/one").isSymLink() && QFileInfo(dir + "/two").isSymLink());
    }

    // A save killed in the middle (here by its file-size limit, SIGXFSZ)
    // leaves its temporary file; the next save in the folder removes it once
    // it is a minute old.
    void nextSaveRemovesWhatAKilledSaveLeft()
    {
        const QString dir = testenv::makeTempDir();
        const QString path = dir + "/doc.rtf";
        QCOMPARE(atomicfile::write(path, "earlier").message(), QString());
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ::signal(SIGXFSZ, SIG_DFL); // the full-disk tests ignore it
            rlimit none{0, 0};
            ::setrlimit(RLIMIT_CORE, &none);
            rlimit small{4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &small);
            atomicfile::write(path, QByteArray(1 << 20, 'k')).message();
            ::_exit(0); // not reached: the write past the limit kills the process
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
        const QStringList left = namesIn(dir).filter(QRegularExpression(R"(^\.doc\.rtf\.[0-9a-f]{8}\.tmp$)"));
        QCOMPARE(left.size(), 1);
        QCOMPARE(readFile(path), QByteArray("earlier"));

        QCOMPARE(atomicfile::write(path, "fresh").message(), QString());
        QCOMPARE(namesIn(dir), (QStringList{left.first(), "doc.rtf"})); // too fresh to go
        QVERIFY(age(dir + "/" + left.first(), 120));
        QCOMPARE(atomicfile::write(path, "later").message(), QString());
        QCOMPARE(namesIn(dir), QStringList{"doc.rtf"});
        QCOMPARE(readFile(path), QByteArray("later"));
    }

    // Only our own abandoned files go: not a file a running save holds (two
    // copies of the program saving at once), not a fresh one, not another
    // user's kind of name, not a folder or link.
    void removesOnlyAbandonedTemporaryFiles()
    {
        const QString dir = testenv::makeTempDir();
        const QStringList kept = {
            ".doc.rtf.0123abcd.tmp.keep", ".doc.rtf.0123ABCD.tmp", "doc.rtf.0123abcd.tmp", ".0123abcd.tmp",
            ".doc.rtf.0123abc.tmp", ".doc.rtf0123abcd.tmp", ".other.txt.89abcdef.tmp", // the last one is locked
        };
        for (const QString &name : kept)
            QVERIFY(testenv::writeFile(dir + "/" + name, "mine"));
        QVERIFY(QDir(dir).mkdir(".folder.0123abcd.tmp"));
        QCOMPARE(::symlink("doc.rtf", QFile::encodeName(dir + "/.link.0123abcd.tmp").constData()), 0);
        QVERIFY(testenv::writeFile(dir + "/.fresh.rtf.00000000.tmp", "in the making"));
        QVERIFY(testenv::writeFile(dir + "/.doc.rtf.fedcba98.tmp", "abandoned"));
        QVERIFY(testenv::writeFile(dir + "/.notes.txt.00c0ffee.tmp", "abandoned"));
        for (const QString &name : namesIn(dir))
            if (!name.startsWith(".fresh"))
                QVERIFY(age(dir + "/" + name, 3600));
        const int held = ::open(QFile::encodeName(dir + "/.other.txt.89abcdef.tmp").constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(held >= 0);
        QCOMPARE(::flock(held, LOCK_EX), 0);

        QCOMPARE(atomicfile::write(dir + "/doc.rtf", "saved").message(), QString());
        ::close(held);
        QStringList expected = kept;
        expected << ".folder.0123abcd.tmp" << ".link.0123abcd.tmp" << ".fresh.rtf.00000000.tmp" << "doc.rtf";
        expected.sort();
        QCOMPARE(namesIn(dir), expected);
        for (const QString &name : kept)
            QCOMPARE(readFile(dir + "/" + name), QByteArray("mine"));
    }

    // A name the system would get as other bytes than the program means is
    // refused, never written under another name.
    void refusesNameItCannotKeep_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("NUL") << QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b.rtf");
        QTest::newRow("lone surrogate") << QStringLiteral("a") + QChar(0xD800) + QStringLiteral(".rtf");
    }

    void refusesNameItCannotKeep()
    {
        QFETCH(QString, name);
        const QString dir = testenv::makeTempDir();
        const QString error = atomicfile::write(dir + "/" + name, "text").message();
        QVERIFY2(error.startsWith("The name holds"), qPrintable(error));
        QCOMPARE(namesIn(dir), QStringList());
    }

    void keepsNameBytes()
    {
        const QString dir = testenv::makeTempDir();
        const QByteArray name = "caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x93\x9d.rtf"; // "café — 📝.rtf"
        QCOMPARE(atomicfile::nameProblem(name), QString());
        QCOMPARE(atomicfile::write(dir + "/" + QFile::decodeName(name), "text").message(), QString());
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(dir).append('/').append(name).constData(), &st), 0);
        QCOMPARE(atomicfile::nameProblem(QByteArray("caf\xe9.rtf")),
                 QStringLiteral("The name holds bytes that are not UTF-8 text, which this program cannot keep"));
    }

    // Flushed: the file, then its folder.  Reserved: no waiting for the
    // disk, unless the file system cannot reserve; then the file is flushed
    // so that a lack of room still shows before the rename.
    void flushesOnlyWhatTheDurabilityAsks_data()
    {
        QTest::addColumn<atomicfile::Durability>("durability");
        QTest::addColumn<bool>("cannotReserve");
        QTest::addColumn<int>("flushes");
        QTest::newRow("flushed") << atomicfile::Durability::Synced << false << 2;
        QTest::newRow("reserved") << atomicfile::Durability::Reserved << false << 0;
        QTest::newRow("reserved, no way to reserve") << atomicfile::Durability::Reserved << true << 1;
    }

    void flushesOnlyWhatTheDurabilityAsks()
    {
        QFETCH(atomicfile::Durability, durability);
        QFETCH(bool, cannotReserve);
        QFETCH(int, flushes);
        const QString path = testenv::makeTempDir() + "/out.txt";
        QCOMPARE(atomicfile::write(path, "earlier", durability).message(), QString());
        g_flushes = 0;
        g_cannotReserve = cannotReserve;
        const QString error = atomicfile::write(path, QByteArray(5000, 'n'), durability).message();
        g_cannotReserve = false;
        QCOMPARE(error, QString());
        QCOMPARE(g_flushes.load(), flushes);
        QCOMPARE(readFile(path), QByteArray(5000, 'n'));
    }

    void missingFolderIsAnError()
    {
        const QString dir = testenv::makeTempDir();
        QCOMPARE(atomicfile::write(dir + "/no/such.txt", "x").message(), QStringLiteral("No such file or directory"));
        QCOMPARE(atomicfile::write(dir, "x").message(), QStringLiteral("Is a directory"));
    }

    void refusesWhatIsNotARegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("named pipe") << "fifo" << QString::fromLatin1(atomicfile::kFifoProblem);
        QTest::newRow("socket") << "socket" << QString::fromLatin1(atomicfile::kSocketProblem);
        QTest::newRow("folder") << "folder" << QStringLiteral("Is a directory");
    }

    // A save through a link that ends at a pipe, a socket (as a device
    // would) or a folder is refused, and what is there stays what it was:
    // never a regular file put in its place.
    void refusesWhatIsNotARegularFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        const QString dir = testenv::makeTempDir();
        const QString target = dir + "/target";
        const QByteArray native = QFile::encodeName(target);
        int socketFd = -1;
        if (kind == "fifo") {
            QCOMPARE(::mkfifo(native.constData(), 0644), 0);
        } else if (kind == "socket") {
            socketFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            QVERIFY(size_t(native.size()) < sizeof address.sun_path);
            std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
            QCOMPARE(::bind(socketFd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
        } else {
            QVERIFY(QDir().mkdir(target));
        }
        QVERIFY(QFile::link(target, dir + "/doc.txt"));
        for (const atomicfile::Durability durability : {atomicfile::Durability::Synced, atomicfile::Durability::Reserved})
            QCOMPARE(atomicfile::write(dir + "/doc.txt", "text", durability).message(), message);
        QCOMPARE(atomicfile::write(target, "text").message(), message);
        struct stat st{};
        QCOMPARE(::lstat(native.constData(), &st), 0);
        QVERIFY(kind == "fifo" ? S_ISFIFO(st.st_mode) : kind == "socket" ? S_ISSOCK(st.st_mode) : S_ISDIR(st.st_mode));
        QVERIFY(QFileInfo(dir + "/doc.txt").isSymLink());
        QCOMPARE(namesIn(dir), (QStringList{"doc.txt", "target"}));
        if (socketFd >= 0)
            ::close(socketFd);
    }

    // A read-only file (mode 0444) was made so to keep it: a save refuses it,
    // even for the superuser, unless the caller says it may be replaced.
    void refusesAReadOnlyFile()
    {
        const QString dir = testenv::makeTempDir();
        const QString path = dir + "/kept.txt";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write("mine"), 4);
        f.close();
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0444), 0);
        QVERIFY(QFile::link(path, dir + "/link.txt"));
        QCOMPARE(atomicfile::write(path, "new").message(), QString::fromLatin1(atomicfile::kReadOnlyProblem));
        QCOMPARE(atomicfile::write(dir + "/link.txt", "new").message(), QString::fromLatin1(atomicfile::kReadOnlyProblem));
        QVERIFY(QString::fromLatin1(atomicfile::kReadOnlyProblem).contains("is read-only"));
        QCOMPARE(readFile(path), QByteArray("mine"));
        QCOMPARE(namesIn(dir), (QStringList{"kept.txt", "link.txt"}));

        QCOMPARE(atomicfile::write(path, "new", atomicfile::Durability::Synced, atomicfile::ReadOnlyTarget::Replace)
                     .message(),
                 QString());
        QCOMPARE(readFile(path), QByteArray("new"));
        struct stat st{};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0444));
    }

    // A cache file is the program's own: a link at its name is replaced, not
    // followed, so the user's file it pointed at stays as it was.
    void cacheReplacesALinkNotItsTarget()
    {
        const QString dir = testenv::makeTempDir();
        const QString users = dir + "/letter.txt";
        QFile f(users);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write("the user's letter"), 17);
        f.close();
        const QString cache = dir + "/words.idx";
        QVERIFY(QFile::link(users, cache));
        QVERIFY(!atomicfile::isOwnCacheFile(cache));

        const Result<void> written = atomicfile::writeCache(cache, "index");
        QVERIFY2(written, qPrintable(written.message()));
        QCOMPARE(readFile(users), QByteArray("the user's letter"));
        QVERIFY(!QFileInfo(cache).isSymLink());
        QCOMPARE(readFile(cache), QByteArray("index"));
        QVERIFY(atomicfile::isOwnCacheFile(cache));
    }

    // A cache file its owner may not read (mode 000) is replaced by one with
    // the mode a new file gets, not written again with 000.
    void unreadableCacheIsReplacedWithOurMode()
    {
        const QString dir = testenv::makeTempDir();
        const QString cache = dir + "/words.idx";
        QFile f(cache);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write("old"), 3);
        f.close();
        QCOMPARE(::chmod(QFile::encodeName(cache).constData(), 0), 0);
        QVERIFY(!atomicfile::isOwnCacheFile(cache));

        QVERIFY(atomicfile::writeCache(cache, "fresh"));
        const mode_t mask = ::umask(0);
        ::umask(mask);
        struct stat st{};
        QCOMPARE(::lstat(QFile::encodeName(cache).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0666 & ~mask));
        QVERIFY(atomicfile::isOwnCacheFile(cache));
        QCOMPARE(readFile(cache), QByteArray("fresh"));
        QCOMPARE(namesIn(dir), QStringList{"words.idx"});
    }
};

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "test_atomic_file.moc"
