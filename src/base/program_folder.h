#pragma once
#include <string>
#include <string_view>

// Whether the running program's own folder holds its files (settings,
// data), as a portable copy's does: the rule ProgramPaths follows, in plain
// C++ so that the front of ideaburst-words, which loads no Qt library,
// finds the settings where the program does.  Folders are the system's
// bytes.
namespace programfolder {

// Folders of installed programs: writable for root, but never a place for
// one user's settings (an installed copy started as root would otherwise
// write its files next to every other program).
bool isSystemProgramFolder(std::string_view folder);

// Whether a file can be made in the folder (a probe file is made and
// removed).
bool isWritable(const std::string &folder);

// Both: not a system folder, and writable.
inline bool holdsOwnFiles(const std::string &folder) { return !isSystemProgramFolder(folder) && isWritable(folder); }

} // namespace programfolder
