/*
 * Takes the stamp of a named file with stat, which follows symbolic links.
 */
#include "base/file_stamp.h"

#include <QFile>

#include <sys/stat.h>

FileStamp fileStampOf(const QString &path)
{
    struct stat st;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return FileStamp();
    return fileStampOf(st);
}
