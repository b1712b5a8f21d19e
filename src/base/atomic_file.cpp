#include "base/atomic_file.h"

#include <QFile>

#include <string_view>

// The Qt door of the writer: names and messages are converted here, and
// atomic_file_core.cpp does every check and every step of the save.
namespace atomicfile {

namespace {

std::u16string_view utf16(const QString &text)
{
    return std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size()));
}

std::string_view bytes(const QByteArray &data) { return std::string_view(data.constData(), size_t(data.size())); }

QString message(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

QString nameProblem(const QString &path) { return message(textNameProblem(utf16(path))); }

QString nameProblem(const QByteArray &nativePath) { return message(nativeNameProblem(bytes(nativePath))); }

QString write(const QString &path, const QByteArray &data, Durability durability)
{
    if (const std::string problem = textNameProblem(utf16(path)); !problem.empty())
        return message(problem);
    return message(writeNative(bytes(QFile::encodeName(path)), bytes(data), durability));
}

} // namespace atomicfile
