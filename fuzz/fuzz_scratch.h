#pragma once
// What the fuzz targets that read files share: a scratch folder made once per
// run and removed when the run ends, and a whole-file write whose failure is
// the fuzzing machine's trouble rather than a finding.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdlib>
#include <unistd.h>

namespace fuzzscratch {

// A new folder under the temporary folder, named after the target; it goes
// when the run ends, as libFuzzer and the replay end it.
inline QString makeFolder(const char *target)
{
    static QString folder;
    QByteArray pattern = QDir::tempPath().toLocal8Bit() + '/' + target + ".XXXXXX";
    if (!mkdtemp(pattern.data()))
        std::abort();
    folder = QString::fromLocal8Bit(pattern);
    std::atexit([] { QDir(folder).removeRecursively(); });
    return folder;
}

inline void writeWhole(const QString &path, const char *data, qsizetype size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data, size) != size)
        std::abort();
}

} // namespace fuzzscratch
