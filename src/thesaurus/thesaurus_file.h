#pragma once
#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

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
    // The terms of the entry marked " (antonym)", annotations cut, once
    // each in entry order; the word as given, else its lower-case form.
    // False when there is no such entry or it is damaged.
    bool lookupAntonyms(const QString &word, const QString &locale, QStringList *antonyms);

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
