#include "base/atomic_file_core.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

constexpr char kNulProblem[] = "The name holds a NUL character, which no file name can hold";
constexpr char kUnencodableProblem[] =
    "The name holds characters that cannot be written as UTF-8, the system's encoding of file names";
constexpr char kNotUtf8Problem[] = "The name holds bytes that are not UTF-8 text, which this program cannot keep";

// The system's message for an error, as the Qt side showed it before the
// writer moved here (strerror in the process's locale).
std::string reason(int error) { return std::strerror(error); }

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

// The current folder as the system names it; empty when it cannot be had.
std::string currentFolder()
{
    std::string folder(PATH_MAX, '\0');
    for (;;) {
        if (::getcwd(folder.data(), folder.size())) {
            folder.resize(std::strlen(folder.c_str()));
            return folder;
        }
        if (errno != ERANGE)
            return std::string();
        folder.resize(folder.size() * 2);
    }
}

// A name without ".", ".." and repeated slashes, and without a slash at its
// end (the root aside), as QDir::cleanPath makes it.  As there, a ".." with
// nothing before it to take away is kept ("/../a", "../a"); the system
// reads "/.." as the root anyway.
std::string cleanName(std::string_view path)
{
    const bool absolute = !path.empty() && path[0] == '/';
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else
                parts.push_back(part);
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    if (parts.empty())
        return absolute ? "/" : ".";
    std::string clean;
    for (const std::string_view part : parts) {
        if (absolute || !clean.empty())
            clean += '/';
        clean += part;
    }
    return clean;
}

// Follows the symbolic links at the end of `path` (an absolute name) until
// it names something that is not a link, or nothing yet.  False with errno
// set when a link cannot be read or the chain is too long (a loop).
bool followLinks(std::string &path)
{
    for (int level = 0;; ++level) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0)
            return errno == ENOENT; // a new file, or the missing end of a link
        if (!S_ISLNK(st.st_mode))
            return true;
        if (level == kMaxLinks) {
            errno = ELOOP;
            return false;
        }
        std::string target(size_t(std::max<off_t>(st.st_size, 0)) + 1, '\0');
        for (;;) {
            const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
            if (n < 0)
                return false;
            if (size_t(n) < target.size()) {
                target.resize(size_t(n));
                break;
            }
            if (target.size() > PATH_MAX) {
                errno = ENAMETOOLONG;
                return false;
            }
            target.resize(target.size() * 2); // the link changed meanwhile
        }
        if (target.empty() || target[0] != '/') {
            const size_t slash = path.rfind('/');
            target.insert(0, path, 0, slash == std::string::npos ? 0 : slash + 1);
        }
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
void removeLeftovers(const std::string &folder, time_t cutoff)
{
    DIR *dir = ::opendir(folder.c_str());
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

// 32 random bits for a temporary name.  The kernel's generator, or where it
// cannot answer the clock and the process: the name only needs to differ
// from its neighbours', and O_EXCL settles any clash.
uint32_t randomBits()
{
    uint32_t bits = 0;
    if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) == ssize_t(sizeof bits))
        return bits;
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    static uint32_t counter = 0;
    return uint32_t(now.tv_nsec) ^ (uint32_t(now.tv_sec) << 20) ^ (uint32_t(::getpid()) << 8) ^ ++counter * 2654435761u;
}

// Opens a new, not yet existing file in `folder` whose name starts with the
// target's, so that a left-over from a crash is recognisable.
int createTemporary(const std::string &folder, const std::string &name, std::string &tempPath)
{
    // The whole name must stay within the system's 255 bytes.
    const size_t room = NAME_MAX - 2 - kTempDigits - (sizeof kTempSuffix - 1);
    const std::string stem = name.substr(0, room);
    for (int attempt = 0; attempt < 100; ++attempt) {
        char digits[kTempDigits + 1];
        std::snprintf(digits, sizeof digits, "%08x", unsigned(randomBits()));
        tempPath = folder + "/." + stem + '.' + digits + kTempSuffix;
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Reserves `size` bytes for the file, so that writing them cannot fail for
// want of room.  False with errno set when it cannot; EOPNOTSUPP when the
// file system has no way to reserve.
bool reserve(int fd, size_t size)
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

bool writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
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
        size -= size_t(n);
    }
    return true;
}

// The length of the UTF-8 sequence at the start of `s` as Qt's decoder
// accepts it, or 0 when it would replace the first byte.
size_t utf8SequenceLength(std::string_view s)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    size_t length;
    uint32_t min;
    uint32_t code;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        min = 0x80;
        code = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        min = 0x800;
        code = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        min = 0x10000;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (s.size() < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i) & 0x3f);
    }
    if (code < min || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return 0;
    return length;
}

} // namespace

std::string textNameProblem(std::u16string_view path)
{
    if (path.find(u'\0') != std::u16string_view::npos)
        return kNulProblem;
    // Qt's decoder drops a byte-order mark at the start of a name.
    if (!path.empty() && path[0] == 0xfeff)
        return kUnencodableProblem;
    for (size_t i = 0; i < path.size(); ++i) {
        const char16_t c = path[i];
        if (c >= 0xd800 && c <= 0xdbff && i + 1 < path.size() && path[i + 1] >= 0xdc00 && path[i + 1] <= 0xdfff)
            ++i; // a pair
        else if (c >= 0xd800 && c <= 0xdfff)
            return kUnencodableProblem;
    }
    return std::string();
}

std::string nativeNameProblem(std::string_view nativePath)
{
    if (nativePath.find('\0') != std::string_view::npos)
        return kNulProblem;
    // Qt's decoder drops a byte-order mark at the start of a name.
    if (nativePath.substr(0, 3) == "\xef\xbb\xbf")
        return kNotUtf8Problem;
    for (size_t i = 0; i < nativePath.size();) {
        const size_t length = utf8SequenceLength(nativePath.substr(i));
        if (length == 0)
            return kNotUtf8Problem;
        i += length;
    }
    return std::string();
}

std::string absoluteName(std::string_view nativePath)
{
    if (nativePath.empty())
        return std::string();
    std::string name;
    if (nativePath[0] != '/')
        name = currentFolder();
    if (nativePath != ".") {
        if (!name.empty() && name.back() != '/')
            name += '/';
        name += nativePath;
    }
    if (name.empty() || name == "/")
        return name;
    // Without a current folder (it was removed) the name stays relative.
    const bool folder = !name.empty() && name.back() == '/';
    std::string clean = cleanName(name);
    if (folder)
        clean += '/';
    return clean;
}

bool makeFolders(const std::string &nativeFolder)
{
    struct stat st;
    if (::stat(nativeFolder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return true;
        errno = ENOTDIR;
        return false;
    }
    const size_t slash = nativeFolder.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !makeFolders(nativeFolder.substr(0, slash)))
        return false;
    if (::mkdir(nativeFolder.c_str(), 0777) == 0)
        return true;
    // Made meanwhile by another program: fine when it is a folder.
    if (errno == EEXIST && ::stat(nativeFolder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return true;
        errno = ENOTDIR;
    }
    return false;
}

void sweepLeftovers(std::string_view nativeFolder)
{
    removeLeftovers(std::string(nativeFolder.empty() ? std::string_view(".") : nativeFolder),
                    std::time(nullptr) - kLeftoverAgeSeconds);
}

std::string writeNative(std::string_view nativePath, std::string_view data, Durability durability,
                        ReadOnlyTarget readOnly, Leftovers leftovers)
{
    if (std::string problem = nativeNameProblem(nativePath); !problem.empty())
        return problem;
    const time_t cutoff = std::time(nullptr) - kLeftoverAgeSeconds;

    std::string target = absoluteName(nativePath);
    if (!followLinks(target))
        return reason(errno);
    struct stat old;
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        return reason(EISDIR);
    if (exists && S_ISFIFO(old.st_mode))
        return kFifoProblem;
    if (exists && (S_ISCHR(old.st_mode) || S_ISBLK(old.st_mode)))
        return kDeviceProblem;
    if (exists && S_ISSOCK(old.st_mode))
        return kSocketProblem;
    if (exists && !S_ISREG(old.st_mode))
        return reason(EINVAL);
    // The mode is looked at as well as access(): the superuser may write
    // anything, but a file without write permission was made so on purpose.
    if (exists && readOnly == ReadOnlyTarget::Refuse
        && ((old.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0))
        return kReadOnlyProblem;
    const size_t slash = target.rfind('/');
    const std::string folder = slash == 0 ? std::string("/") : target.substr(0, slash == std::string::npos ? 0 : slash);
    const std::string name = target.substr(slash == std::string::npos ? 0 : slash + 1);

    if (leftovers == Leftovers::Sweep)
        removeLeftovers(folder, cutoff);

    std::string tempPath;
    Descriptor fd(createTemporary(slash == 0 ? std::string() : folder, name, tempPath));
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
        ::unlink(tempPath.c_str());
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
    if (!writeAll(fd.fd, data.data(), data.size()))
        return fail(errno);
    if (flushFile && ::fsync(fd.fd) != 0)
        return fail(errno);
    if (::close(fd.release()) != 0)
        return fail(errno);
    if (::rename(tempPath.c_str(), target.c_str()) != 0)
        return fail(errno);

    if (durability != Durability::Synced)
        return std::string();
    // Makes the rename itself durable.  The new file is in place already,
    // so a failure here has nothing left to undo.
    const Descriptor dirFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.fd >= 0)
        ::fsync(dirFd.fd);
    return std::string();
}

namespace {
bool isOwn(const struct stat &st)
{
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & S_IRUSR) && (st.st_mode & S_IWUSR);
}
} // namespace

bool isOwnCacheFileNative(std::string_view nativePath)
{
    const std::string name(nativePath);
    struct stat st{};
    return ::lstat(name.c_str(), &st) == 0 && isOwn(st);
}

std::string writeCacheNative(std::string_view nativePath, std::string_view data)
{
    if (std::string problem = nativeNameProblem(nativePath); !problem.empty())
        return problem;
    const std::string name(nativePath);
    struct stat st{};
    if (::lstat(name.c_str(), &st) == 0 && !isOwn(st) && !S_ISDIR(st.st_mode) && ::unlink(name.c_str()) != 0)
        return reason(errno);
    // Nothing but our own regular file (or nothing) is left at the name, so
    // the writer follows no link; a file replaced meanwhile by a link is
    // caught by the writer's own checks at the end of the chain.
    return writeNative(nativePath, data, Durability::Reserved, ReadOnlyTarget::Replace);
}

} // namespace atomicfile
