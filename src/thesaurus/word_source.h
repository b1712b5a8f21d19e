#pragma once
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "spelling/spelling_dictionary.h"
#include "thesaurus/thesaurus_file.h"
#include "thesaurus/word_data_files.h"
#include "thesaurus/word_hash.h"

// The word source: thesauri and spelling dictionaries of the data folders,
// chosen per locale, loaded lazily, with a cache of synonym lists.  A
// thesaurus whose files are replaced or cut while the program runs is
// noticed and opened again (its cache dropped); a locale whose thesaurus
// could not be opened is tried again once its files change.
//
// The thesaurus side (hasThesaurus, loadError, the openings, synonyms,
// meanings, antonyms, the cache) may be asked from GO's worker while the
// interface thread asks too: each such call holds the source's lock for its
// length.  The spelling side is the interface thread's alone.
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
    QString loadError(const QString &locale) const;
    // Starts opening the thesaurus of the locale on a thread of its own, so
    // that the first lookup finds it open.  Nothing happens when it is open
    // already, being opened, or not installed.  The lookup that needs it
    // before it is done waits for the rest of that opening instead of doing
    // it again; it takes the opened file only when neither file has changed
    // since, and opens the pair itself otherwise.  An index opened through
    // its line table is read whole there too (ThesaurusFile::holdIndex), so
    // that GO's lookups read no index.
    void openInBackground(const QString &locale);
    static constexpr int kMaxBackgroundOpenings = 2;
    // True while an opening started by openInBackground has not finished.
    bool isOpeningInBackground() const;

    // The thesaurus file that serves the locale (loads it); nullptr when none.
    // Valid until the next call that may open the files again (any lookup),
    // so only for a caller that is the source's sole user (the tools).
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
    // Clears `out`, then appends the terms the thesaurus marks as the word's
    // antonyms, in entry order; returns the found flag.
    bool antonyms(const QString &locale, const QString &word, QStringList &out);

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

    // For a process that asks a word or two and ends (the command-line
    // tool): a thesaurus without its line table in the cache folder answers
    // by a search over its index file instead of scanning the index first
    // (ThesaurusFile::WithoutTable::SearchIndexFile).  Off by default: the
    // window scans on its pool, keeps the table in memory and in the cache,
    // and checks the whole index on the way.
    void setSearchIndexWithoutTable(bool search) { m_searchWithoutTable = search; }

private:
    struct Cached
    {
        bool found = false;
        QStringList synonyms;
    };
    struct LoadedThesaurus
    {
        std::unique_ptr<ThesaurusFile> file;
        QHash<WordKey, Cached> cache;
        QString key;
        QElapsedTimer lastCheck;
    };
    // A locale whose load failed: the files it tried, as they were then.
    struct FailedLoad
    {
        QList<FileStamp> stamps;
        QElapsedTimer lastCheck;
    };
    // What an opening on the program's pool hands over, once `finished`.
    struct Opened
    {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::unique_ptr<ThesaurusFile> file;
        QString error;
        bool isFinished()
        {
            const std::lock_guard<std::mutex> lock(mutex);
            return finished;
        }
    };
    // The key of a thesaurus pair: its index file with links resolved, so
    // that locales whose files are links to one pair share it.
    static QString pairKey(const WordDataFile &file);
    // The file an opening on another thread made for the pair of `key`,
    // after waiting for it to finish; nullptr when none was started, it
    // failed, or the files changed since.
    std::unique_ptr<ThesaurusFile> takeOpenedInBackground(const QString &key);
    enum class Recheck { No, WhenDue, Now };
    LoadedThesaurus *loadedThesaurus(const QString &locale, Recheck recheck);
    // True when `timer` was never started, `now` is set, or kRecheckMs have
    // passed; then restarts it.
    static bool checkDue(QElapsedTimer &timer, bool now);
    QList<FileStamp> candidateStamps(const QString &locale) const;
    void forget(LoadedThesaurus *t);
    // After a lookup: a thesaurus whose index the lookup's scan refused
    // fails as its opening would have, its reason kept as the load error.
    // True when it was refused.
    bool refusedByLookup(const QString &locale, LoadedThesaurus *t);
    SpellingDictionary *loadedDictionary(const QString &locale);

    // Held by every call of the thesaurus side (recursive: they call each
    // other).
    mutable std::recursive_mutex m_mutex;
    std::vector<WordDataFile> m_thesauri;
    const std::vector<WordDataFile> &dictionaries() const;

    QStringList m_dictionaryFolders;
    QString m_indexCacheFolder;
    bool m_searchWithoutTable = false;
    mutable std::vector<WordDataFile> m_dictionaries;
    mutable bool m_dictionariesScanned = false;
    // locale -> the loaded thesaurus (nullptr once it failed).
    QHash<QString, LoadedThesaurus *> m_byLocale;
    QHash<QString, QString> m_loadErrors;
    QHash<QString, FailedLoad> m_failedLoads;
    // canonical idx path -> loaded thesaurus (several locales may share one).
    QHash<QString, std::shared_ptr<LoadedThesaurus>> m_loaded;
    QHash<QString, std::shared_ptr<SpellingDictionary>> m_dictionariesByLocale;
    // Openings under way on the program's pool, by pair key.  The job works
    // on nothing but its own ThesaurusFile and hands it over here; it shares
    // only its Opened with the source, which may go first.
    std::unordered_map<QString, std::shared_ptr<Opened>> m_backgroundOpenings;
    PersonalWordList m_personalWords;
};
