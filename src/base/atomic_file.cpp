#include "base/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace atomicfile {

namespace {

// The kernel's own limit on links followed in one path.
constexpr int kMaxLinks = 40;
// A left-over temporary file must be untouched this long before a save
// removes it; a live save writes to its own file all the time and holds it
// locked besides.
constexpr time_t kLeftoverAgeSeconds = 60;
constexpr char kTempSuffix[] = ".tmp";
constexpr int kTempDigits = 8;

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A file descriptor closed when it goes out of scope (unless released).
struct Descriptor
{
    int fd = -1;
    explicit Descriptor(int f = -1) : fd(f) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int release()
    {
        const int f = fd;
        fd = -1;
        return f;
    }
};

// Follows the symbolic links at the end of `path` (an absolute name) until
// it names something that is not a link, or nothing yet.  False with errno
// set when a link cannot be read or the chain is too long (a loop).
bool followLinks(QByteArray &path)
{
    for (int level = 0;; ++level) {
        struct stat st;
        if (::lstat(path.constData(), &st) != 0)
            return errno == ENOENT; // a new file, or the missing end of a link
        if (!S_ISLNK(st.st_mode))
            return true;
        if (level == kMaxLinks) {
            errno = ELOOP;
            return false;
        }
        QByteArray target(qMax<qsizetype>(st.st_size, 0) + 1, '\0');
        for (;;) {
            const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
            if (n < 0)
                return false;
            if (n < target.size()) {
                target.truncate(n);
                break;
            }
            if (target.size() > PATH_MAX) {
                errno = ENAMETOOLONG;
                return false;
            }
            target.resize(target.size() * 2); // the link changed meanwhile
        }
        if (!target.startsWith('/'))
            target.prepend(path.left(path.lastIndexOf('/') + 1));
        path = target;
    }
}

// ".NAME.XXXXXXXX.tmp" with a non-empty NAME and eight lower-case hex digits:
// the names createTemporary gives, and nothing else.
bool isTemporaryName(const char *name)
{
    const size_t length = std::strlen(name);
    const size_t suffix = sizeof kTempSuffix - 1;
    if (name[0] != '.' || length < 1 + 1 + 1 + kTempDigits + suffix)
        return false;
    if (std::memcmp(name + length - suffix, kTempSuffix, suffix) != 0)
        return false;
    const char *digits = name + length - suffix - kTempDigits;
    if (digits[-1] != '.')
        return false;
    for (int i = 0; i < kTempDigits; ++i) {
        const char c = digits[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

// Removes the temporary files of saves that were killed before they could
// clean up.  A file qualifies only when it bears our pattern, is a regular
// file of this user, was last written before `cutoff`, and no save holds
// its lock (a killed process holds none).  Failures are ignored: the
// clean-up is a courtesy and must never stop the save.
void removeLeftovers(const QByteArray &folder, time_t cutoff)
{
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        if (!isTemporaryName(entry->d_name) || (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN))
            continue;
        struct stat st;
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)
            || st.st_uid != ::geteuid() || st.st_mtime >= cutoff)
            continue;
        // Read and write where it can: some network file systems grant an
        // exclusive lock only on a file open for writing.
        Descriptor fd(::openat(dirFd, entry->d_name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (fd.fd < 0)
            fd.fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat opened;
        if (fd.fd < 0 || ::fstat(fd.fd, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino)
            continue;
        if (::flock(fd.fd, LOCK_EX | LOCK_NB) != 0)
            continue; // a save is writing it
        // Only the very file that was checked goes.
        struct stat now;
        if (::fstatat(dirFd, entry->d_name, &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_dev != st.st_dev
            || now.st_ino != st.st_ino || now.st_mtime >= cutoff)
            continue;
        ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

// Opens a new, not yet existing file in `folder` whose name starts with the
// target's, so that a left-over from a crash is recognisable.
int createTemporary(const QByteArray &folder, const QByteArray &name, QByteArray &tempPath)
{
    // The whole name must stay within the system's 255 bytes.
    const qsizetype room = NAME_MAX - 2 - kTempDigits - qsizetype(sizeof kTempSuffix - 1);
    const QByteArray stem = name.left(room);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = folder + "/." + stem + '.'
                   + QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(kTempDigits, '0')
                   + kTempSuffix;
        const int fd = ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Reserves `size` bytes for the file, so that writing them cannot fail for
// want of room.  False with errno set when it cannot; EOPNOTSUPP when the
// file system has no way to reserve.
bool reserve(int fd, qsizetype size)
{
    if (size == 0)
        return true;
    for (;;) {
        if (::fallocate(fd, 0, 0, off_t(size)) == 0)
            return true;
        if (errno == ENOSYS)
            errno = EOPNOTSUPP;
        if (errno != EINTR)
            return false;
    }
}

bool writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

QString nameProblem(const QString &path)
{
    if (path.contains(QChar(u'\0')))
        return QStringLiteral("The name holds a NUL character, which no file name can hold");
    if (QFile::decodeName(QFile::encodeName(path)) != path)
        return QStringLiteral("The name holds characters that cannot be written as UTF-8, the system's encoding of "
                              "file names");
    return QString();
}

QString nameProblem(const QByteArray &nativePath)
{
    if (QFile::encodeName(QFile::decodeName(nativePath)) != nativePath)
        return QStringLiteral("The name holds bytes that are not UTF-8 text, which this program cannot keep");
    return QString();
}

QString write(const QString &path, const QByteArray &data, Durability durability)
{
    if (const QString problem = nameProblem(path); !problem.isEmpty())
        return problem;
    const time_t cutoff = std::time(nullptr) - kLeftoverAgeSeconds;

    QByteArray target = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    if (!followLinks(target))
        return reason(errno);
    struct stat old;
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        return reason(EISDIR);
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash == 0 ? QByteArray("/") : target.left(slash);
    const QByteArray name = target.mid(slash + 1);

    removeLeftovers(folder, cutoff);

    QByteArray tempPath;
    Descriptor fd(createTemporary(slash == 0 ? QByteArray() : folder, name, tempPath));
    if (fd.fd < 0)
        return reason(errno);
    // The lock tells the clean-up of a concurrent save that this file is in
    // use.  It lives on a second descriptor, so that it holds until the
    // rename although the first is closed before.  Best effort: without it
    // the file's fresh time still protects it.
    const Descriptor lock(::dup(fd.fd));
    if (lock.fd >= 0)
        ::flock(lock.fd, LOCK_EX | LOCK_NB);

    auto fail = [&](int error) {
        ::unlink(tempPath.constData());
        return reason(error);
    };

    if (exists && S_ISREG(old.st_mode))
        ::fchmod(fd.fd, old.st_mode & 07777); // best effort: the owner may differ

    bool flushFile = durability == Durability::Synced;
    if (!flushFile && !reserve(fd.fd, data.size())) {
        if (errno != EOPNOTSUPP)
            return fail(errno);
        flushFile = true; // no way to reserve: the flush reports a full disk instead
    }
    if (!writeAll(fd.fd, data.constData(), data.size()))
        return fail(errno);
    if (flushFile && ::fsync(fd.fd) != 0)
        return fail(errno);
    if (::close(fd.release()) != 0)
        return fail(errno);
    if (::rename(tempPath.constData(), target.constData()) != 0)
        return fail(errno);

    if (durability != Durability::Synced)
        return QString();
    // Makes the rename itself durable.  The new file is in place already,
    // so a failure here has nothing left to undo.
    const Descriptor dirFd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.fd >= 0)
        ::fsync(dirFd.fd);
    return QString();
}

} // namespace atomicfile
