/*
 * Tells the program's own folders apart from installed ones by path prefix, and tests whether a
 * folder is writable by making and removing a probe file.
 */
#include "base/program_folder.h"

#include <cstdlib>

#include <unistd.h>

namespace programfolder {

bool isSystemProgramFolder(std::string_view folder)
{
    for (const char *prefix : {"/usr/", "/bin", "/sbin", "/opt/", "/snap/"})
        if (folder.starts_with(prefix))
            return true;
    return false;
}

bool isWritable(const std::string &folder)
{
    // mkstemp fills the XXXXXX in place with a unique name.
    std::string probe = folder + "/.ideaburst-write-probe-XXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

} // namespace programfolder
