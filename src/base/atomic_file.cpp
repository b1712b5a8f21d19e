#include "base/atomic_file.h"
#include "base/std_strings.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

// The Qt door of the writer: names and messages are converted here, and
// atomic_file_core.cpp does every check and every step of the save.
namespace atomicfile {

using stdstrings::bytesOf;
using stdstrings::fromUtf8;
using stdstrings::utf16Of;

QString nameProblem(const QString &path) { return fromUtf8(textNameProblem(utf16Of(path))); }

QString nameProblem(const QByteArray &nativePath) { return fromUtf8(nativeNameProblem(bytesOf(nativePath))); }

void sweepLeftovers(const QString &folder) { sweepLeftovers(bytesOf(QFile::encodeName(folder))); }

Result<void> write(const QString &path, const QByteArray &data, Durability durability, ReadOnlyTarget readOnly,
                   Leftovers leftovers)
{
    if (const std::string problem = textNameProblem(utf16Of(path)); !problem.empty())
        return Result<void>::failed(fromUtf8(problem));
    const std::string why = writeNative(bytesOf(QFile::encodeName(path)), bytesOf(data), durability, readOnly, leftovers);
    if (!why.empty())
        return Result<void>::failed(fromUtf8(why));
    return {};
}

namespace {
bool isOwn(const struct stat &st)
{
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & S_IRUSR) && (st.st_mode & S_IWUSR);
}
} // namespace

bool isOwnCacheFile(const QString &path)
{
    struct stat st{};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && isOwn(st);
}

Result<void> writeCache(const QString &path, const QByteArray &data)
{
    if (const std::string problem = textNameProblem(utf16Of(path)); !problem.empty())
        return Result<void>::failed(fromUtf8(problem));
    const QByteArray name = QFile::encodeName(path);
    struct stat st{};
    if (::lstat(name.constData(), &st) == 0 && !isOwn(st) && !S_ISDIR(st.st_mode) && ::unlink(name.constData()) != 0)
        return Result<void>::failed(fromUtf8(std::strerror(errno)));
    // Nothing but our own regular file (or nothing) is left at the name, so
    // the writer follows no link; a file replaced meanwhile by a link is
    // caught by the writer's own checks at the end of the chain.
    const std::string why =
        writeNative(bytesOf(name), bytesOf(data), Durability::Reserved, ReadOnlyTarget::Replace);
    if (!why.empty())
        return Result<void>::failed(fromUtf8(why));
    return {};
}

} // namespace atomicfile
