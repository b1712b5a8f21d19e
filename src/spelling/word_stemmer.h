#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "spelling/spell_checker.h"

class SpellingDictionary;

// The base forms a locale's spelling dictionary gives for a word ("Häuser"
// -> "Haus"), for work off the interface thread: GO's worker asks it for a
// word its thesaurus lacks.  The spell checker belongs to the interface
// thread and a Hunspell object may not be used by two threads at once, so
// this keeps dictionaries of its own, one per locale, opened on the first
// question for that locale and kept, every question serialised.
//
// Opening a dictionary takes a while (de_DE: about half a second), so
// it never happens on the interface thread: asked there, a locale not open
// yet gives no stems.
class WordStemmer
{
public:
    // The dictionaries that may serve a locale, best first; called under the
    // stemmer's lock, once per locale, on the thread that asks first.
    using DictionariesFor = std::function<std::vector<DictionaryFiles>(const QString &locale)>;

    explicit WordStemmer(DictionariesFor dictionariesFor);
    ~WordStemmer();
    WordStemmer(const WordStemmer &) = delete;
    WordStemmer &operator=(const WordStemmer &) = delete;

    // The stems of the word by the locale's dictionary, the word itself left
    // out (SpellingDictionary::stems); none without a dictionary that can be
    // opened, which is logged once.  Safe from any thread.
    QStringList stems(const QString &locale, const QString &word);
    // Opens the locale's dictionary now, so that a first question need not
    // wait for it; nothing on the interface thread.
    void prepare(const QString &locale);

    // How many locales this stemmer has tried to open a dictionary for (an
    // opening that found none counts too).
    int openings() const;

private:
    static bool onInterfaceThread();
    std::shared_ptr<SpellingDictionary> dictionaryOf(const QString &locale);

    mutable std::mutex m_mutex;
    DictionariesFor m_dictionariesFor;
    // nullptr: no dictionary of the locale could be opened.
    QHash<QString, std::shared_ptr<SpellingDictionary>> m_opened;
};
