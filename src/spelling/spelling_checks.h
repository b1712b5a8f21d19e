#pragma once
#include <QString>
#include <QStringList>
#include <bitset>
#include <functional>
#include <optional>

#include <QColor>
#include <QFont>

class QObject;
class SynonymProvider;

// Whole-text spelling checks and the anagram search of the synonym provider,
// without any window: the dialog and the controls come in through hooks.
namespace spelling {

// Which characters form words.  By default every letter (accented and
// non-Latin ones included) and an apostrophe between two letters; a custom
// set of 8-bit codes (the provider's letterChars) can be given instead, in
// which case every character from code 256 up ends a word.
struct LetterSet
{
    std::optional<std::bitset<256>> custom;

    static LetterSet asciiLetters(); // the 52 letters A-Z and a-z
    bool isLetter(const QString &text, qsizetype index) const;
};

enum SpellingReplacement { repDefault, repUser };

// The provider's settings for the text checks and the anagram search.
struct CheckSettings
{
    LetterSet letterChars;             // default: every letter and inner apostrophes
    bool completedMessage = true;      // end with a result message
    QColor color;                      // background of the dialog's edit box and list (invalid: the palette's)
    QFont font;                        // their font
    SpellingReplacement replaceDialog = repDefault;
    std::function<void(const QString &mispeltWord, const QStringList &suggestions)> beforeCorrection;
    std::function<void(const QString &mispeltWord, const QString &correctedWord)> afterCorrection;
    std::function<void(QString &wordToCorrect)> onCorrection;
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

// Walks `text` word by word, asks the provider about each word and lets the
// hooks correct the rejected ones; corrections are applied to `text`.
// Returns the number of words changed.
int checkText(SynonymProvider &provider, QString &text, const LetterSet &letters, const TextCheckHooks &hooks);

struct AnagramResult
{
    QStringList anagrams; // in the order the orderings are produced, each once
    long long checked = 0; // every ordering counts, repeats included
    int found = 0;
};

// Tries every ordering of the (lower-cased) letters of `input` and keeps
// those the dictionary accepts.  The dictionary is asked once per distinct
// ordering.  `processEvents` runs once at the start and after each anagram.
AnagramResult anagrams(SynonymProvider &provider, const QString &input,
                       const std::function<void()> &processEvents = {});

} // namespace spelling
