/*
 * Makes the rhyme index in a detached copy of the running program, and answers the hidden argument
 * that copy is started with.
 */
#include "word_services/rhyming/index_in_background.h"

#include "word_services/rhyming/rhyme_engine.h"

#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

namespace rhyming {

namespace {
constexpr char kMakeIndexArgument[] = "--make-rhyme-index";
} // namespace

void makeIndexInBackground(const std::string &dictionaryFile, const std::string &commonWordsFile,
                           const std::string &indexFolder)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::string self = "/proc/self/exe", mode = kMakeIndexArgument, dictionary = dictionaryFile,
                words = commonWordsFile, folder = indexFolder;
    // The child gets /proc/self/exe, the flag and the three paths: the five arguments
    // indexMakerStatus checks for.
    char *const argv[] = {self.data(), mode.data(), dictionary.data(), words.data(), folder.data(), nullptr};
    posix_spawn_file_actions_t outputs;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&outputs);
    posix_spawnattr_init(&attributes);
    // The child's descriptors 0, 1 and 2 all open /dev/null read-write, so it neither reads nor
    // writes the terminal.
    for (int fd = 0; fd <= 2; ++fd)
        posix_spawn_file_actions_addopen(&outputs, fd, "/dev/null", O_RDWR, 0);
    // POSIX_SPAWN_SETSID puts the child in a new session of its own.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t child = 0;
    const int failed = posix_spawn(&child, self.c_str(), &outputs, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&outputs);
    posix_spawnattr_destroy(&attributes);
    // posix_spawn returns a nonzero error number on failure; the index is then made here, blocking
    // the caller.
    if (failed)
        makeIndex(dictionaryFile, commonWordsFile, indexFolder);
}

std::optional<int> indexMakerStatus(int argc, char **argv)
{
    // Any other argument count or first argument gives nullopt, so the caller goes on with its
    // normal start.
    if (argc != 5 || std::strcmp(argv[1], kMakeIndexArgument) != 0)
        return std::nullopt;
    return makeIndex(argv[2], argv[3], argv[4]) ? 0 : 1;
}

} // namespace rhyming
