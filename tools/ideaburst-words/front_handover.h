#pragma once

// What ideaburst-words (the Qt-free front) tells its helper
// ideaburst-words-lookup when it becomes it: the environment variable
// naming the front's own file, by which the helper finds the program's
// files (its settings beside the program, when that folder is writable)
// as the front would, wherever the helper itself is installed.
inline constexpr char kFrontFileVariable[] = "IDEABURST_WORDS_PROGRAM";
