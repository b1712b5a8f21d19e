#pragma once
#include <string>

// A command-line tool that loads no Qt library does what it can itself and
// becomes its helper program (exec) for the rest: ideaburst-rtf and
// ideaburst-rtf-document, ideaburst-words and ideaburst-words-lookup.  The
// helper is looked for beside the running program (the build folder, or
// bin), then in ../libexec/ideaburst beside it (an installed tree,
// wherever it was moved), then in `installedFolder` (where it was
// installed).  Plain C++, for those tools.
namespace helperprogram {

// The running program's file, from the kernel rather than argv[0], which a
// caller may set to anything; empty when it cannot be known.
std::string runningProgramFile();

// The folder part of a file name: before its last slash.
std::string folderOf(const std::string &file);

enum class FirstArgument {
    HelperPath, // argv[0] becomes the helper's file
    AsGiven,    // argv[0] stays as the user gave it
};

// Becomes the helper `name` with `argv`; returns only when none could be
// started, with the system's error number of the last failure.
int become(const char *name, const char *installedFolder, char **argv, FirstArgument first);

} // namespace helperprogram
