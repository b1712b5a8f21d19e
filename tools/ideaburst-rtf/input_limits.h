#pragma once
// What the converter and its helper program read: a regular file of at
// most kMaxInputBytes.  A device (/dev/zero) would give bytes without end
// and a pipe could keep the converter waiting for a writer for ever, so
// neither is read; the limit is far above any document the editor opens.
#include <cstdint>
#include <string>
#include <sys/stat.h>

inline constexpr std::int64_t kMaxInputBytes = 256 * 1024 * 1024;

// The reason `st` (of the input `path`, as the user named it) is not read,
// in the converter's words; empty when it may be.
inline std::string inputProblem(const std::string &path, const struct stat &st)
{
    if (S_ISDIR(st.st_mode))
        return "Cannot open \"" + path + "\": file to open is a directory";
    if (!S_ISREG(st.st_mode))
        return "Cannot open \"" + path + "\": it is not a regular file (a device, pipe or socket); only files are converted";
    if (st.st_size > kMaxInputBytes)
        return "Cannot read \"" + path + "\": it is larger than 256 MiB, more than a document the converter reads";
    return std::string();
}

// The same for a name: empty when the name cannot be looked at (opening
// it then says why).
inline std::string inputProblem(const std::string &path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return std::string();
    return inputProblem(path, st);
}
