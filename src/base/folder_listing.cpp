/*
 * Lists a folder through its own descriptor, so that links and untyped entries are looked at
 * relative to it with fstatat and faccessat.
 */
#include "base/folder_listing.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QStringList regularFileNames(const QString &folder, const std::function<bool(const QString &name)> &accept,
                             bool readableOnly)
{
    QStringList names;
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return names;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return names;
    }
    while (const dirent *entry = ::readdir(dir)) {
        // Skips ".", ".." and every hidden name before any other work is done on them.
        if (entry->d_name[0] == '.')
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        if (accept && !accept(name))
            continue;
        // The type readdir reports saves a stat for most entries; only links and entries whose
        // type the file system leaves unknown cost one.
        bool regular = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            // Followed, as a listing of files follows a link to one.
            struct stat info;
            regular = ::fstatat(fd, entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
        }
        if (regular && (!readableOnly || ::faccessat(fd, entry->d_name, R_OK, 0) == 0))
            names << name;
    }
    ::closedir(dir); // closes fd
    // readdir returns entries in no defined order, so the list is sorted at the end.
    names.sort();
    return names;
}
