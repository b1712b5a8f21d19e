#pragma once
#include <QString>
#include <QStringList>
#include <bitset>
#include <functional>
#include <optional>

// Whole-text spelling checks and the anagram search, without any window:
// the dictionary, the dialog and the controls come in through functions.
namespace spelling {

// The dictionary's verdict on a word; for a rejected word its suggestions
// go into `suggestions` when given.
using WordCheck = std::function<bool(const QString &word, QStringList *suggestions)>;

// Which characters form words.  By default every letter (accented and
// non-Latin ones included) and an apostrophe between two letters; a custom
// set of 8-bit codes (the checks' letterChars setting) can be given instead, in
// which case every character from code 256 up ends a word.
struct LetterSet
{
    std::optional<std::bitset<256>> custom;

    static LetterSet asciiLetters(); // the 52 letters A-Z and a-z
    bool isLetter(const QString &text, qsizetype index) const;
};

struct TextCheckHooks
{
    // Raised for every rejected word with the dictionary's suggestions.
    std::function<void(const QString &word, const QStringList &suggestions)> beforeCorrection;
    // The correction of a rejected word, or nothing to leave it (Ignore).
    std::function<std::optional<QString>(const QString &word, const QStringList &suggestions)> correct;
    // Raised when a correction differs from the word.
    std::function<void(const QString &word, const QString &corrected)> afterCorrection;
    // Shows the word being corrected (0-based start, length) in a control.
    std::function<void(int start, int length)> showWord;
    // Puts a correction into a control (0-based start, length of the old word).
    std::function<void(int start, int length, const QString &replacement)> replaceWord;
};

// Walks `text` word by word, asks `check` about each word and lets the
// hooks correct the rejected ones; corrections are applied to `text`.
// Returns the number of words changed.
int checkText(const WordCheck &check, QString &text, const LetterSet &letters, const TextCheckHooks &hooks);

struct AnagramResult
{
    QStringList anagrams; // in the order the orderings are produced, each once
    long long checked = 0; // every ordering counts, repeats included
    int found = 0;
    bool cancelled = false; // stopped before every ordering was tried
};

// Tries every ordering of the (lower-cased) letters of `input` and keeps
// those `accepts` (the dictionary) accepts.  The dictionary is asked once
// per distinct ordering.  `cancelled` is read between orderings; once it
// says so, the search stops with what it found so far.  Meant for a worker:
// eight letters are 40,320 orderings.
AnagramResult anagrams(const std::function<bool(const QString &word)> &accepts, const QString &input,
                       const std::function<bool()> &cancelled = {});

} // namespace spelling
