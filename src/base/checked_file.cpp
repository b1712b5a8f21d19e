/*
 * Opens data files read-only and refuses anything but a regular file, keeping the stat stamp taken
 * at opening. readAt bounds every read by that stamp's size and treats a short read as a file cut
 * shorter since. unchanged compares a fresh stamp, taken through the descriptor and through the
 * name, with the kept one. A move hands the descriptor over and leaves the source at -1, so only
 * one object ever closes it.
 */
#include "base/checked_file.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

FileStamp fileStampOfDescriptor(int fd)
{
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return FileStamp();
    return fileStampOf(st);
}

CheckedFile::CheckedFile(CheckedFile &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)), m_stamp(other.m_stamp),
      m_reason(std::move(other.m_reason))
{
}

CheckedFile &CheckedFile::operator=(CheckedFile &&other) noexcept
{
    if (this != &other) {
        close();
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
        m_stamp = other.m_stamp;
        m_reason = std::move(other.m_reason);
    }
    return *this;
}

CheckedFile::Problem CheckedFile::open(const QString &path)
{
    close();
    m_path = path;
    m_reason.clear();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        m_reason = QString::fromLocal8Bit(strerror(errno));
        return Problem::CannotOpen;
    }
    struct stat st;
    // The stat is taken on the opened descriptor rather than the name, so the type check and the
    // stamp describe the file actually opened.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        m_reason = QStringLiteral("not a regular file");
        ::close(fd);
        return Problem::NotRegular;
    }
    m_fd = fd;
    m_stamp = fileStampOf(st);
    return Problem::None;
}

void CheckedFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_stamp = FileStamp();
}

qint64 CheckedFile::readAt(qint64 offset, char *into, qint64 size) const
{
    if (m_fd < 0 || offset < 0 || size < 0 || offset > this->size())
        return -1;
    // Example: stamp size 100, offset 90, 20 asked give want 10; if only 7 come back the file
    // shrank, so the result is -1.
    const qint64 want = std::min(size, this->size() - offset);
    const qint64 got = readFully(m_fd, into, want, offset);
    return got == want ? got : -1;
}

bool CheckedFile::unchanged() const
{
    return unchangedByDescriptor() && fileStampOf(m_path) == m_stamp;
}
