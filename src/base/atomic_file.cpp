#include "base/atomic_file.h"
#include "base/std_strings.h"

#include <QFile>

// The Qt door of the writer: names and messages are converted here, and
// atomic_file_core.cpp does every check and every step of the save.
namespace atomicfile {

using stdstrings::bytesOf;
using stdstrings::fromUtf8;
using stdstrings::utf16Of;

QString nameProblem(const QString &path) { return fromUtf8(textNameProblem(utf16Of(path))); }

QString nameProblem(const QByteArray &nativePath) { return fromUtf8(nativeNameProblem(bytesOf(nativePath))); }

QString write(const QString &path, const QByteArray &data, Durability durability)
{
    if (const std::string problem = textNameProblem(utf16Of(path)); !problem.empty())
        return fromUtf8(problem);
    return fromUtf8(writeNative(bytesOf(QFile::encodeName(path)), bytesOf(data), durability));
}

} // namespace atomicfile
