/*
 * Finds the running program's folder from /proc/self/exe and replaces the process with a named
 * helper. Candidates are tried in turn: beside the program, in a libexec folder relative to it,
 * then in the installed folder.
 */
#include "base/helper_program.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <unistd.h>

namespace helperprogram {

std::string runningProgramFile()
{
    char resolved[PATH_MAX];
    // realpath resolves the link to the actual file; on failure the empty result makes become skip
    // the two relative candidates.
    return ::realpath("/proc/self/exe", resolved) ? std::string(resolved) : std::string();
}

std::string folderOf(const std::string &file)
{
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

int become(const char *name, const char *installedFolder, char **argv, FirstArgument first)
{
    const std::string folder = folderOf(runningProgramFile());
    std::string candidates[3];
    int count = 0;
    if (!folder.empty()) {
        candidates[count++] = folder + '/' + name;
        candidates[count++] = folder + "/../libexec/ideaburst/" + name;
    }
    candidates[count++] = std::string(installedFolder) + '/' + name;
    int lastError = ENOENT;
    for (int i = 0; i < count; ++i) {
        if (first == FirstArgument::HelperPath)
            argv[0] = candidates[i].data();
        ::execv(candidates[i].c_str(), argv);
        // A missing file is expected for the early candidates, so ENOENT never overwrites a more
        // telling error such as EACCES.
        if (errno != ENOENT)
            lastError = errno;
    }
    return lastError;
}

} // namespace helperprogram
