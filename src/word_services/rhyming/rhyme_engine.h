#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The offline English rhymes themselves, in plain C++ with no Qt: file
// names are the system's bytes, words UTF-8.  The rhyme window and
// ideaburst-words reach them through offline_rhymes.h (the Qt door); the
// command-line front of ideaburst-words calls them directly, so that a
// rhyme question loads no Qt library.  What the rhymes are, how they are
// ranked and how the index works is said in offline_rhymes.h.
namespace rhyming {

// At most this many rhymes are taken.
inline constexpr int kMaxRhymes = 1000;

struct Answer
{
    bool dictionaryFound = false; // the pronouncing dictionary could be read
    bool wordKnown = false;       // the word has an entry in it
    std::vector<std::string> rhymes; // best first, the word itself left out
    // The answer came from a search through the files, and the index is
    // still to be made (makeIndex).
    bool indexMissing = false;
};

// What a look-up does when the index is missing or stale.
enum class MissingIndex {
    MakeFirst,   // make it, then answer from it
    AnswerFirst, // answer from one search through the files; make it later
};

// The word as the dictionary spells it, from the word trimmed and in lower
// case (UTF-8): without its apostrophes (', U+2019, U+02BC).
std::string withoutApostrophes(std::string_view lowerCaseWord);

// The same from the word as typed, where bytes alone can tell it: blanks
// around it taken off, ASCII letters in lower case.  None when the word
// holds other text than ASCII and those apostrophes (its lower case and
// blanks are then Unicode's, which the Qt door knows).
std::optional<std::string> plainSpellingOf(std::string_view typedWord);

// The rhymes of `spelled` (as the dictionary spells it) from reading the
// two files; `commonWordsFile` may be empty.  Safe to call from any thread.
Answer rhymesOf(std::string_view spelled, const std::string &dictionaryFile, const std::string &commonWordsFile,
                int limit = kMaxRhymes);

// The same through the index kept in `indexFolder` (offline_rhymes.h).
Answer rhymesOf(std::string_view spelled, const std::string &dictionaryFile, const std::string &commonWordsFile,
                const std::string &indexFolder, int limit = kMaxRhymes,
                MissingIndex missing = MissingIndex::MakeFirst);

// Makes the index of the two files in `indexFolder` unless a sound one is
// there; false when there is none and it cannot be written.
bool makeIndex(const std::string &dictionaryFile, const std::string &commonWordsFile, const std::string &indexFolder);

// Where what the engine passes over on purpose is told (an index that
// could not be written or removed); unset: nowhere.  Set once, before the
// first look-up: the Qt door logs it under the word services' category.
void setWarningSink(void (*sink)(const std::string &message));

} // namespace rhyming
