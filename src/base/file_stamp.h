#pragma once
#include <QString>
#include <QtGlobal>

struct stat;

// What tells one state of a file from another without reading it: a file
// replaced by another gets a new inode, one written over new times, one
// merely touched a new change time.  The caches kept beside the word data
// store stamps of their sources as they are, five 8-byte fields.
struct FileStamp
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1; // -1: the file is not there
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    bool operator==(const FileStamp &) const = default;
};

FileStamp fileStampOf(const struct stat &st);
// The file at `path` now; size -1 when it cannot be looked at.
FileStamp fileStampOf(const QString &path);
