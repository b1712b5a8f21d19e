#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/result.h"
#include "spelling/spelling_dictionary.h"

// The two files of one spelling dictionary.
struct DictionaryFiles
{
    QString dic;
    QString aff;
};

// A dictionary as a worker opens it for itself: its files and the words of
// the personal list, copied on the interface thread.  A Hunspell object is
// not shared between threads, so work off the interface thread (the anagram
// search) opens its own.
struct DictionaryCopy
{
    DictionaryFiles files;
    QStringList personalWords;

    // nullptr when the files are not fit to be opened.
    std::unique_ptr<SpellingDictionary> open() const;
};

struct SpellCheckerOptions
{
    // The dictionaries that may serve a locale, best first.  Asked once per
    // locale, on its first spelling question, so that a program that never
    // checks spelling never looks through the dictionary folders.
    std::function<std::vector<DictionaryFiles>(const QString &locale)> dictionariesFor;
    // The user's own word list ("Add to dictionary"), one word a line,
    // accepted by every dictionary.  Empty: none.
    QString personalWordList;
    // The folder the user may put dictionaries into (named in the message
    // about a missing dictionary).
    QString userFolder;
};

// Spelling: which words a locale's dictionary accepts, what it suggests for
// the others, and the user's own words.  Dictionaries are opened on first
// use and kept.  Used on one thread (the interface's); work elsewhere takes
// a DictionaryCopy.
class SpellChecker
{
public:
    explicit SpellChecker(SpellCheckerOptions options);
    ~SpellChecker();
    SpellChecker(const SpellChecker &) = delete;
    SpellChecker &operator=(const SpellChecker &) = delete;

    // True when a dictionary is installed for the locale.
    bool hasDictionary(const QString &locale) const;
    // The dictionary's verdict; false when no dictionary serves the locale.
    bool isCorrect(const QString &locale, const QString &word);
    // The dictionary's suggestions for a word it rejects, in its order;
    // none for an accepted word or without a dictionary.
    QStringList suggestions(const QString &locale, const QString &word);
    // The stems the locale's dictionary gives for the word (its base forms
    // by the dictionary's affix rules: "Häuser" -> "Haus"), the word itself
    // left out; none without a dictionary.
    QStringList stems(const QString &locale, const QString &word);
    // Both with one question: the verdict, and for a rejected word the
    // suggestions put into `suggestions` (cleared first) when given.
    bool check(const QString &locale, const QString &word, QStringList *suggestions);

    // "Add to dictionary": accepted by every dictionary from now on and
    // written to the personal list.
    Result<void> addToPersonalList(const QString &word);
    QStringList personalWords() const;

    // What a worker needs to open the locale's dictionary for itself; none
    // when no dictionary serving the locale can be opened.
    std::optional<DictionaryCopy> copyFor(const QString &locale);

    // The one message for a language without dictionary: names the Debian
    // package where one exists (`debianPackage`), else the files to add by
    // hand and where.  `languageName` as the user sees it.
    QString missingDictionaryMessage(const QString &locale, const QString &languageName,
                                     const QString &debianPackage) const;

private:
    struct Opened
    {
        std::shared_ptr<SpellingDictionary> dictionary; // nullptr: none could be opened
        DictionaryFiles files;
    };
    const Opened &opened(const QString &locale);

    SpellCheckerOptions m_options;
    PersonalWordList m_personalWords;
    QHash<QString, Opened> m_opened;
};
