#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class Hunspell;

// Reading MyThes thesaurus entries: which terms of a meaning line count as
// synonyms.
namespace thesaurus_terms {

// True for a term marked " (antonym)", in any letter case.
bool isAntonym(const QString &term);
// The term without its trailing annotations in parentheses:
// "Haus (Hauptform) (Oberbegriff)" -> "Haus".  An annotation at the start
// of a term stays: "(eingeschossiges) Haus" is kept whole.
QString stripAnnotations(const QString &term);
// The synonyms of one meaning from the terms after its part-of-speech field:
// antonyms left out, annotations stripped, empty terms dropped; order kept.
QStringList synonymsOfMeaning(const QStringList &terms);
// "th_en_US_v2.idx" -> "en_US"; empty when the name is not a thesaurus index.
QString localeOfThesaurusFile(const QString &fileName);
// "en_US.dic" -> "en_US"; empty when the name is not a dictionary.
QString localeOfDictionaryFile(const QString &fileName);

} // namespace thesaurus_terms

// One installed thesaurus (an .idx/.dat pair), read straight from the files
// mapped read-only.  Opening checks what the whole index must be (its
// encoding, its count, its order) and notes where each index line starts;
// an entry of the data file is read, and checked, only when it is asked
// for, so one damaged entry finds nothing without taking the language down.
// Every read stays inside the mapping.  Lines are read as MyThes reads them
// (its binary search over the index, NUL and line-end handling, its field
// splitting), except that a line of any length is read whole where MyThes
// would cut it into pieces of its line buffer.
class ThesaurusFile
{
public:
    ~ThesaurusFile();
    ThesaurusFile(const ThesaurusFile &) = delete;
    ThesaurusFile &operator=(const ThesaurusFile &) = delete;

    // nullptr and *error set when the pair cannot be used.  With a cache
    // folder, where the index lines start is kept there after the first
    // scan, keyed by the index file's path, size and time, and read back
    // instead of scanning again.
    static std::unique_ptr<ThesaurusFile> open(const QString &idxPath, const QString &datPath,
                                               QString *error, const QString &cacheFolder = QString());
    // A full audit: what open() checks, and every entry of the index as a
    // lookup would check it.  False with the first fault found.
    static bool check(const QString &idxPath, const QString &datPath, QString *error);

    // The meanings of the entry for exactly this text, each as its synonym
    // list; false when there is no such entry or it is damaged.
    bool lookupExact(const QString &word, QList<QStringList> *meanings);
    // The word as given, else its lower-case form; empty text finds nothing.
    bool lookup(const QString &word, const QString &locale, QList<QStringList> *meanings);
    // The same with the synonyms of all meanings appended to one list.
    bool lookupAll(const QString &word, const QString &locale, QStringList *synonyms);

    QString encodingName() const { return m_encodingName; }
    QString idxPath() const { return m_idxPath; }
    // Headwords in the index.
    qsizetype entryCount() const { return m_lineCount; }

private:
    ThesaurusFile() = default;
    struct Mapping;
    struct EntryLines
    {
        const char *first = nullptr; // the first meaning line
        int count = 0;               // meaning lines
    };
    bool scanIndex(QString *error);
    // The header lines of the index (encoding, count): where its entry lines
    // begin, or nullptr with the reason.
    const char *readHeader(qint64 *count, QString *error);
    bool loadLineCache(const QString &file, const char *entriesBegin, qint64 count);
    void saveLineCache(const QString &file, qint64 count) const;
    qsizetype find(const QByteArray &word) const;
    // The entry that index entry `at` points to, checked: false with the
    // reason when it cannot be read (`reason` may be null).
    bool entryAt(qsizetype at, EntryLines *entry, QString *reason) const;
    bool readEntry(const QString &word, QList<QStringList> *meanings, QStringList *flat) const;
    QString lowerCase(const QString &word, const QString &locale);

    std::unique_ptr<Mapping> m_indexMap;
    std::unique_ptr<Mapping> m_dataMap;
    const char *m_index = nullptr;
    qsizetype m_indexSize = 0;
    const char *m_data = nullptr;
    qsizetype m_dataSize = 0;
    // Where each entry line of the index starts, in index order: in
    // m_scannedLines after a scan, in the mapped table read back otherwise.
    const quint32 *m_lines = nullptr;
    qsizetype m_lineCount = 0;
    std::vector<quint32> m_scannedLines;
    std::unique_ptr<Mapping> m_tableMap;
    QString m_encodingName;
    QByteArray m_codecName;
    int m_codecKind = 0;
    QString m_idxPath;
    QString m_datName;
    QString m_localeName; // the locale m_locale was made for
    QLocale m_locale;
    bool m_localeSet = false;
};

// One candidate data file found in the data folders.
struct WordDataFile
{
    QString locale;   // "en_US"
    QString path;     // .idx (thesaurus) or .dic (dictionary)
    QString partner;  // .dat (thesaurus) or .aff (dictionary)
    QString fileName; // for the ordering
    int folderIndex = 0;
};

// The word source: thesauri and spelling dictionaries of the data folders,
// chosen per locale, loaded lazily and once, with a cache of synonym lists.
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
    // (by file name) of the same language; loads it on first use.  False when
    // none can be used.
    bool hasThesaurus(const QString &locale);
    // Why the last load for this locale failed (empty when it did not).
    QString loadError(const QString &locale) const { return m_loadErrors.value(locale); }
    // The thesaurus file that serves the locale (loads it); nullptr when none.
    ThesaurusFile *thesaurus(const QString &locale);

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
    void setPersonalDictionaryFile(const QString &path) { m_personalFile = path; }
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
    };
    struct LoadedDictionary;

    LoadedThesaurus *loadedThesaurus(const QString &locale);
    LoadedDictionary *loadedDictionary(const QString &locale);

    std::vector<WordDataFile> m_thesauri;
    const std::vector<WordDataFile> &dictionaries() const;

    QStringList m_dictionaryFolders;
    QString m_indexCacheFolder;
    mutable std::vector<WordDataFile> m_dictionaries;
    mutable bool m_dictionariesScanned = false;
    // locale -> the loaded thesaurus (nullptr once it failed).
    QHash<QString, LoadedThesaurus *> m_byLocale;
    QHash<QString, QString> m_loadErrors;
    // canonical idx path -> loaded thesaurus (several locales may share one).
    QHash<QString, std::shared_ptr<LoadedThesaurus>> m_loaded;
    QHash<QString, std::shared_ptr<LoadedDictionary>> m_dictionariesByLocale;
    QString m_personalFile;
    QStringList personalWords() const;
    void addToSpeller(LoadedDictionary &d, const QString &word) const;
};
