#pragma once
#include <sys/stat.h>

// What tells one state of a file from another without reading it: a file
// replaced by another gets a new inode, one written over new times, one
// merely touched a new change time.  The caches kept beside the word data
// store stamps of their sources as they are, five 8-byte fields.  Plain C++
// (no Qt type), so that a tool that loads no Qt library compares them as
// the program does; file_stamp.h adds the stamp of a file named in Qt text.
struct FileStamp
{
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = -1; // -1: the file is not there
    long long modifiedNs = 0;
    long long changedNs = 0;
    bool operator==(const FileStamp &) const = default;
};

inline FileStamp fileStampOf(const struct stat &st)
{
    FileStamp s;
    s.device = (unsigned long long)(st.st_dev);
    s.inode = (unsigned long long)(st.st_ino);
    s.size = (long long)(st.st_size);
    s.modifiedNs = (long long)(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.changedNs = (long long)(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return s;
}
