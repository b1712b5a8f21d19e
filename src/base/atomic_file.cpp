/*
 * Qt-facing wrappers over the core writer: a QString path is checked as UTF-16 text, then turned
 * into the system's bytes with QFile::encodeName, data becomes plain bytes, and the core's UTF-8
 * message comes back as a QString.
 */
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
    // The name is checked as text before encodeName, because a lone surrogate has no UTF-8 form
    // and the bytes passed on would no longer show it.
    if (const std::string problem = textNameProblem(utf16Of(path)); !problem.empty())
        return Result<void>::failed(fromUtf8(problem));
    const std::string why = writeNative(bytesOf(QFile::encodeName(path)), bytesOf(data), durability, readOnly, leftovers);
    // An empty message from the core means success; any other is its reason, returned as a failed
    // Result.
    if (!why.empty())
        return Result<void>::failed(fromUtf8(why));
    return {};
}

bool isOwnCacheFile(const QString &path) { return isOwnCacheFileNative(bytesOf(QFile::encodeName(path))); }

Result<void> writeCache(const QString &path, const QByteArray &data)
{
    if (const std::string problem = textNameProblem(utf16Of(path)); !problem.empty())
        return Result<void>::failed(fromUtf8(problem));
    const std::string why = writeCacheNative(bytesOf(QFile::encodeName(path)), bytesOf(data));
    if (!why.empty())
        return Result<void>::failed(fromUtf8(why));
    return {};
}

} // namespace atomicfile
