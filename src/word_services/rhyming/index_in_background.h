#pragma once
#include <optional>
#include <string>

// The rhyme index made after a first answer, in a process of its own that
// outlives the asker (as version control tools run their upkeep), so that
// a first question from the command line costs one search through the
// dictionary and not the making of its index.  The process is the running
// program started afresh (/proc/self/exe) with a hidden first argument,
// "--make-rhyme-index DICTIONARY WORDS FOLDER", in its own session, its
// outputs on /dev/null: a fork of this one would carry whatever another
// thread held at that moment.  Both programs of ideaburst-words (the
// Qt-free front and its helper) answer that argument.
namespace rhyming {

// Starts the process; where it cannot be started, the index is made here.
// Standard output and error are flushed first.
void makeIndexInBackground(const std::string &dictionaryFile, const std::string &commonWordsFile,
                           const std::string &indexFolder);

// For the hidden argument: makes the index and gives the exit status (0
// made, 1 not); none for any other arguments.
std::optional<int> indexMakerStatus(int argc, char **argv);

} // namespace rhyming
