#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <mutex>
#include <optional>

#include "base/checked_file.h"

// WordNet's own database (Debian's wordnet-base, /usr/share/wordnet): the
// sorted index of every word with its senses most used first, the synsets
// with their glosses and pointers, the exception lists of irregular forms
// and the tag counts of the senses.  Lookups search the sorted files where
// they lie (a few reads of a few kilobytes each), so a short process pays
// for what it asks and no more; only the forms of a base (the exception
// lists read backwards) need a list read whole, on its first use.  Every file may be missing, cut or garbage:
// what cannot be read is simply not found.  Safe to share between threads
// (every call holds the database's lock).
class WordNetDatabase
{
public:
    enum class WordClass { Noun, Verb, Adjective, Adverb };
    static constexpr std::array<WordClass, 4> kWordClasses = {WordClass::Noun, WordClass::Verb,
                                                              WordClass::Adjective, WordClass::Adverb};

    // One meaning: the words that share it, what it means, how it is used.
    struct Synset
    {
        WordClass wordClass = WordClass::Noun;
        qint64 offset = -1;
        bool satellite = false; // an adjective that leans on a head (WordNet's "s")
        int lexicographerFile = 0;
        QStringList words;      // blanks for WordNet's underscores, no position marks
        QList<int> lexicalIds;  // one per word
        QString gloss;
        QStringList examples;
        struct Pointer
        {
            QString symbol;     // "!" antonym, "&" similar to (a satellite's head), ...
            WordClass wordClass = WordClass::Noun;
            qint64 offset = 0;
            int sourceWord = 0; // 1-based; 0: the whole synset
            int targetWord = 0;
        };
        QList<Pointer> pointers;
    };

    // A base form and the class of word in which the database holds it.
    struct BaseForm
    {
        QString lemma;
        WordClass wordClass;
        friend bool operator==(const BaseForm &, const BaseForm &) = default;
    };

    explicit WordNetDatabase(const QString &folder);
    ~WordNetDatabase();
    WordNetDatabase(const WordNetDatabase &) = delete;
    WordNetDatabase &operator=(const WordNetDatabase &) = delete;

    static QString systemFolder(); // /usr/share/wordnet
    // One database per folder for the whole program, opened on first use;
    // nullptr for an empty folder.
    static std::shared_ptr<WordNetDatabase> shared(const QString &folder);

    const QString &folder() const { return m_folder; }
    // True when the folder holds an index of nouns.
    bool isInstalled();

    // The "n", "verb", "adjective" of a class, as the definitions name it.
    static QString partOfSpeechName(WordClass wordClass);
    // The class of such a name; none for another name.
    static std::optional<WordClass> wordClassNamed(const QString &partOfSpeech);

    // True when the index holds the word in that class (letter case and
    // blanks as WordNet files them: "ice cream" is "ice_cream").
    bool contains(const QString &word, WordClass wordClass);
    // The word's senses in that class, most used first; empty when it is
    // not there.
    QList<qint64> senseOffsets(const QString &word, WordClass wordClass);
    std::optional<Synset> synset(WordClass wordClass, qint64 offset);
    // How often the word's sense was met in the tagged texts (cntlist.rev);
    // 0 when never or unknown.
    int tagCount(const QString &word, const Synset &synset);

    // WordNet's own way to a word's base forms (morphy): the word itself
    // where the index has it, its irregular forms' bases from the exception
    // lists, then the endings taken off by the rules of each class, kept
    // only where the index has the result.  Irregular and indexed forms
    // first, each lemma with its class once.
    QList<BaseForm> baseForms(const QString &word);
    // The lemmas of baseForms() other than the word itself, once each.
    QStringList otherBaseForms(const QString &word);

    // The direct opposites of the word in its senses of that class, most
    // used sense first: the antonym pointers that start at the word itself.
    // A satellite adjective ("huge") has none of its own: when the word has
    // no direct opposite in the class at all, its heads' opposites stand
    // for them ("large" -> "small").
    QStringList antonyms(const QString &word, WordClass wordClass);
    // The irregular forms of the exception lists: the bases of `word`
    // ("went" -> "go"), and the forms of a base ("go" -> "gone", "went"),
    // blanks for underscores.
    QStringList exceptionBases(const QString &word, WordClass wordClass);
    QStringList irregularForms(const QString &base, WordClass wordClass);
    // The direct opposites of the word in one of its senses.
    QStringList directAntonyms(const QString &word, const Synset &synset);

private:
    class SortedFile;
    SortedFile *index(WordClass wordClass);
    SortedFile *counts();
    SortedFile *exceptionFile(WordClass wordClass);
    CheckedFile *data(WordClass wordClass);
    const QHash<QString, QStringList> &exceptions(WordClass wordClass);

    QString m_folder;
    std::recursive_mutex m_mutex;
    std::array<std::unique_ptr<SortedFile>, 4> m_indexes;
    std::unique_ptr<SortedFile> m_counts;
    std::array<std::unique_ptr<SortedFile>, 4> m_exceptionFiles;
    std::array<std::unique_ptr<CheckedFile>, 4> m_data;
    std::array<std::optional<QHash<QString, QStringList>>, 4> m_exceptions;
    std::array<std::optional<QHash<QString, QStringList>>, 4> m_irregularForms;
};

// The spellings a lookup may try besides the word as typed: with blanks
// for hyphens and hyphens for blanks ("ice-cream", "ice cream"), with the
// ligatures written out or joined ("coeur", "cœur").  The word itself is
// not among them.
QStringList spellingVariants(const QString &word);
