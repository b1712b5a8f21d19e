#include "base/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace atomicfile {

namespace {

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Opens a new, not yet existing file in `folder` whose name starts with the
// target's, so that a left-over from a crash is recognisable.
int createTemporary(const QString &folder, const QString &name, QByteArray &tempPath)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = QDir(folder).filePath(
            QStringLiteral(".%1.%2.tmp").arg(name).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        tempPath = QFile::encodeName(candidate);
        const int fd = ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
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

QString write(const QString &path, const QByteArray &data)
{
    QString target = QFileInfo(path).absoluteFilePath();
    const QFileInfo info(target);
    if (info.isSymLink()) {
        const QString resolved = info.symLinkTarget();
        if (!resolved.isEmpty())
            target = resolved;
    }
    const QFileInfo targetInfo(target);
    if (targetInfo.isDir())
        return reason(EISDIR);

    QByteArray tempPath;
    const int fd = createTemporary(targetInfo.absolutePath(), targetInfo.fileName(), tempPath);
    if (fd < 0)
        return reason(errno);

    auto fail = [&](int error, bool open) {
        if (open)
            ::close(fd);
        ::unlink(tempPath.constData());
        return reason(error);
    };

    const QByteArray nativeTarget = QFile::encodeName(target);
    struct stat old;
    if (::stat(nativeTarget.constData(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777); // best effort: the owner may differ

    if (!writeAll(fd, data.constData(), data.size()))
        return fail(errno, true);
    if (::fsync(fd) != 0)
        return fail(errno, true);
    if (::close(fd) != 0)
        return fail(errno, false);
    if (::rename(tempPath.constData(), nativeTarget.constData()) != 0)
        return fail(errno, false);

    // Makes the rename itself durable.  The new file is in place already,
    // so a failure here has nothing left to undo.
    const QByteArray nativeFolder = QFile::encodeName(targetInfo.absolutePath());
    const int dirFd = ::open(nativeFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return QString();
}

} // namespace atomicfile
