#pragma once
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "thesaurus/spelling_dictionary.h"
#include "thesaurus/thesaurus_file.h"
#include "thesaurus/word_data_files.h"

// The word source: thesauri and spelling dictionaries of the data folders,
// chosen per locale, loaded lazily, with a cache of synonym lists.  A
// thesaurus whose files are replaced or cut while the program runs is
// noticed and opened again (its cache dropped); a locale whose thesaurus
// could not be opened is tried again once its files change.
class WordSource
{
public:
    // indexCacheFolder: where the thesauri keep their line tables between
    // runs (empty: nowhere, every opening scans its index).
    WordSource(const QStringList &thesaurusFolders, const QStringList &dictionaryFolders,
               const QString &indexCacheFolder = QString());
    ~WordSource();

    bool hasAnyThesaurus() const { return !m_thesauri.empty(); }
    // The thesaurus of exactly this locale when installed, otherwise the first
    // (by file name) of the same language; loads it on first use, and opens
    // it again when its files changed since.  False when none can be used.
    bool hasThesaurus(const QString &locale);
    // Why the last load for this locale failed (empty when it did not).
    QString loadError(const QString &locale) const { return m_loadErrors.value(locale); }
    // The thesaurus file that serves the locale (loads it); nullptr when none.
    // Valid until the next call that may open the files again (any lookup).
    ThesaurusFile *thesaurus(const QString &locale);

    // How long lookups trust that the files have not changed before they look
    // again (hasThesaurus always looks).  Reads stay sound in between: a
    // read of a changed data file is refused, not answered.
    static constexpr int kRecheckMs = 1000;

    // Clears `out`, then appends the synonyms of every meaning in order;
    // returns the found flag.  Results are cached per thesaurus and word.
    bool synonyms(const QString &locale, const QString &word, QStringList &out);
    // The same without the cache, meaning by meaning.
    bool meanings(const QString &locale, const QString &word, QList<QStringList> *meanings);

    // Hunspell's verdict; suggestions in Hunspell's order when rejected.
    // False when no dictionary serves the locale.
    bool checkSpelling(const QString &locale, const QString &word, QStringList *suggestions);
    bool hasDictionary(const QString &locale) const;
    // The user's word list: read when a dictionary opens, its words added to
    // that dictionary.  addPersonalWord adds a word to every open dictionary
    // and writes the list; returns empty or why the list was not written.
    void setPersonalDictionaryFile(const QString &path) { m_personalWords = PersonalWordList(path); }
    QString addPersonalWord(const QString &word);

    int cachedWords() const;
    void clearCache();

    const std::vector<WordDataFile> &thesaurusFiles() const { return m_thesauri; }

private:
    struct Cached
    {
        bool found = false;
        QStringList synonyms;
    };
    struct LoadedThesaurus
    {
        std::unique_ptr<ThesaurusFile> file;
        QHash<QString, Cached> cache;
        QString key;
        QElapsedTimer lastCheck;
    };
    // A locale whose load failed: the files it tried, as they were then.
    struct FailedLoad
    {
        QList<ThesaurusFile::FileStamp> stamps;
        QElapsedTimer lastCheck;
    };
    enum class Recheck { No, WhenDue, Now };
    LoadedThesaurus *loadedThesaurus(const QString &locale, Recheck recheck);
    // True when `timer` was never started, `now` is set, or kRecheckMs have
    // passed; then restarts it.
    static bool checkDue(QElapsedTimer &timer, bool now);
    QList<ThesaurusFile::FileStamp> candidateStamps(const QString &locale) const;
    void forget(LoadedThesaurus *t);
    SpellingDictionary *loadedDictionary(const QString &locale);

    std::vector<WordDataFile> m_thesauri;
    const std::vector<WordDataFile> &dictionaries() const;

    QStringList m_dictionaryFolders;
    QString m_indexCacheFolder;
    mutable std::vector<WordDataFile> m_dictionaries;
    mutable bool m_dictionariesScanned = false;
    // locale -> the loaded thesaurus (nullptr once it failed).
    QHash<QString, LoadedThesaurus *> m_byLocale;
    QHash<QString, QString> m_loadErrors;
    QHash<QString, FailedLoad> m_failedLoads;
    // canonical idx path -> loaded thesaurus (several locales may share one).
    QHash<QString, std::shared_ptr<LoadedThesaurus>> m_loaded;
    QHash<QString, std::shared_ptr<SpellingDictionary>> m_dictionariesByLocale;
    PersonalWordList m_personalWords;
};
