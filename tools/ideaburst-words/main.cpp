// ideaburst-words: the "GO" word lists, rhymes, meanings and opposites of
// words on the command line (see the usage in lookup/main.cpp and
// man/ideaburst-words.1).
//
// This program loads no Qt library.  A rhyme question
//   ideaburst-words --rhymes WORD [--lang CODE] [--settings FILE]
// is answered here, from the offline pronouncing dictionary through the
// Qt-free rhyme engine (word_services/rhyming/), when it is certain that
// the full program would answer it the same way from there: the language
// is English, the settings are plain ASCII text, the rhyme service's host
// has no address, and the dictionary has rhymes for the word.  Everything
// else -- every other command, every option, every failure and its
// message -- is the work of the full program, ideaburst-words-lookup,
// which this one becomes (exec, the very same arguments), found beside it
// or in the program's libexec folder.  A rhyme question then costs little
// more than starting a small process and reading the index.

#include "base/atomic_file_core.h"
#include "base/helper_program.h"
#include "front_handover.h"
#include "plain_settings.h"
#include "word_services/rhyming/index_in_background.h"
#include "word_services/rhyming/rhyme_engine.h"
#include "word_services/rhyming/service_host.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Becomes the full program with the same arguments; returns only when it
// could not be started, with the status to exit with.
int handOver(char **argv)
{
    static const char kName[] = "ideaburst-words-lookup";
    if (const std::string self = helperprogram::runningProgramFile(); !self.empty())
        ::setenv(kFrontFileVariable, self.c_str(), 1);
    // argv[0] stays as given: the full program names its per-user folders
    // after it, as it always has.
    const int error = helperprogram::become(kName, IB_TOOL_LIBEXEC_DIR, argv, helperprogram::FirstArgument::AsGiven);
    std::fprintf(stderr, "ideaburst-words: cannot start %s: %s\n", kName, std::strerror(error));
    return 1;
}

// The rhyme question, when the arguments are only --rhymes WORD, --lang
// CODE and --settings FILE, read as the full program reads them (a value
// after its option or after "=", the last of an option counting).
struct RhymeQuestion
{
    std::string word;
    std::string language = "en";
    std::optional<std::string> settingsFile;
};

std::optional<RhymeQuestion> rhymeQuestionOf(int argc, char **argv)
{
    RhymeQuestion question;
    bool rhymes = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (!a.starts_with("--") || a == "--")
            return std::nullopt; // a phrase, a short option, the end of options
        std::string_view name = a, value;
        const size_t eq = a.find('=');
        if (eq != std::string_view::npos && eq > 0) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            return std::nullopt;
        }
        if (name == "--rhymes") {
            question.word = std::string(value);
            rhymes = true;
        } else if (name == "--lang") {
            question.language = std::string(value);
        } else if (name == "--settings") {
            // The full program refuses a settings file that is not a file,
            // and reads a name as text: its bytes must be UTF-8.
            const std::string file(value);
            struct stat st;
            if (!atomicfile::nativeNameProblem(file).empty() || ::stat(file.c_str(), &st) != 0
                || !S_ISREG(st.st_mode))
                return std::nullopt;
            question.settingsFile = file;
        } else {
            return std::nullopt;
        }
    }
    if (!rhymes)
        return std::nullopt;
    return question;
}

// What the offline dictionary serves: English, or no language named.
bool english(std::string_view language)
{
    return language.empty()
           || (language.size() >= 2 && (language[0] | 0x20) == 'e' && (language[1] | 0x20) == 'n');
}

// The rhymes, when this program surely answers as the full one would; false
// when the full program must answer.
bool answered(const RhymeQuestion &question, int *status)
{
    if (!english(question.language))
        return false;
    const std::optional<std::string> spelled = rhyming::plainSpellingOf(question.word);
    if (!spelled || spelled->empty())
        return false;
    std::optional<std::string> settings = question.settingsFile;
    if (!settings)
        settings = plainsettings::programSettingsFile(helperprogram::folderOf(helperprogram::runningProgramFile()));
    if (!settings)
        return false;
    const std::optional<plainsettings::RhymeServices> services = plainsettings::rhymeServicesOf(*settings);
    const std::optional<std::string> indexFolder = plainsettings::rhymeIndexFolder();
    if (!services || !indexFolder)
        return false;
    // The service is asked first; only when it surely cannot answer does
    // the dictionary answer alone.
    const std::optional<std::string> host = plainsettings::plainHostOf(services->rhymesUrl);
    if (!host || rhyming::serviceHostMayAnswer(*host))
        return false;
    const rhyming::Answer answer =
        rhyming::rhymesOf(*spelled, services->pronouncingDictionary, services->commonWords, *indexFolder,
                          rhyming::kMaxRhymes, rhyming::MissingIndex::AnswerFirst);
    if (!answer.dictionaryFound || !answer.wordKnown || answer.rhymes.empty())
        return false; // a failure, said by the full program in its words
    std::fputs("ideaburst-words: rhymes from the CMU Pronouncing Dictionary (offline)\n", stderr);
    std::string text;
    for (const std::string &rhyme : answer.rhymes)
        (text += rhyme) += '\n';
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (answer.indexMissing)
        rhyming::makeIndexInBackground(services->pronouncingDictionary, services->commonWords, *indexFolder);
    *status = 0;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (const std::optional<int> status = rhyming::indexMakerStatus(argc, argv))
        return *status;
    const std::optional<RhymeQuestion> question = rhymeQuestionOf(argc, argv);
    int status = 0;
    if (!question || !answered(*question, &status))
        return handOver(argv);
    // The words went to a buffer; whether they reached standard output is
    // known only once it is flushed.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int error = errno;
        std::fprintf(stderr, "ideaburst-words: cannot write the output: %s\n", std::strerror(error ? error : EIO));
        return status == 0 ? 1 : status;
    }
    return status;
}
