#pragma once
#include "base/result.h"
#include "base/file_stamp.h"
#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// One installed thesaurus (an .idx/.dat pair).  The index is read into
// memory when the pair is opened; an entry of the data file is read, and
// checked, only when it is asked for, through the open file rather than a
// mapping: the user may replace or cut the files while the program runs,
// and a mapped file that shrinks kills the process on the next touch.  The
// blocks read are kept, within a cap, for the lookups after
// (thesaurus/file_block_cache.h).  A read is trusted only when the data file
// is still the one opened, the same inode with the same size and times,
// after the bytes were read, so an answer always comes from one consistent
// pair; once a read finds it changed, nothing more is answered from it.  Opening checks what the
// whole index must be (its encoding, its count, its order, that neither
// file is empty or cut short) and notes where each index line starts; one
// damaged entry finds nothing without taking the language down.  Lines are
// read as MyThes reads them (its binary search over the index, NUL and
// line-end handling, its field splitting), except that a line of any length
// is read whole where MyThes would cut it into pieces of its line buffer.
class ThesaurusFile
{
public:

    ~ThesaurusFile();
    ThesaurusFile(const ThesaurusFile &) = delete;
    ThesaurusFile &operator=(const ThesaurusFile &) = delete;

    // nullptr and *error set when the pair cannot be used.  With a cache
    // folder, where the index lines start is kept there after the first
    // scan, keyed by the index file's path and made for the index file as it
    // was then (device, inode, size, modification and change time).  While
    // the index is that file, it is not read at opening: a lookup reads the
    // pieces of the line table it needs, each checked against its checksum,
    // and the index lines its search visits; a lookup that finds the index
    // changed meanwhile answers nothing (readFoundChange()), and one that
    // finds the table damaged reads the whole index as without a cache,
    // and makes the table again.
    //
    // How an opening without a usable line table goes on: by scanning the
    // whole index (and keeping the table made), or, for a process that asks
    // a word or two and ends, by leaving the index unread and answering each
    // lookup by a binary search over the index file itself (the index is
    // sorted in byte order, as MyThes's own search needs), which reads as
    // little as a lookup through the table.  A search that meets lines out
    // of order, a repeated headword, or a line MyThes would not take as an
    // entry reads and scans the whole index as the other way does (keeping
    // the table), and answers from it; an index the scan refuses answers
    // nothing from then on (refusal()).  What only a scan sees is not
    // checked by the search: disorder away from its path, lines past the
    // announced count or an empty line, a data file cut after the entries
    // asked for.  An index under 16 KB is always scanned.
    enum class WithoutTable { ScanIndex, SearchIndexFile };
    static Result<std::unique_ptr<ThesaurusFile>> open(const QString &idxPath, const QString &datPath,
                                                       const QString &cacheFolder = QString(),
                                                       WithoutTable withoutTable = WithoutTable::ScanIndex);
    // A full audit: what open() checks, and every entry of the index as a
    // lookup would check it.  A failure names the first fault found.
    static Result<void> check(const QString &idxPath, const QString &datPath);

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

    // For an index opened through its line table: the index and the table
    // read whole now, each checked as a lookup checks it, so that no lookup
    // reads either (for a process that makes hundreds of lookups, such as
    // the window's GO; the opening's thread calls it, and lookups that have
    // read many blocks of the index call it themselves).  Nothing happens for
    // an index held whole already, searched in its file, changed since it
    // was opened or with a damaged table: the lookups read it as before.
    void holdIndex();

    // True once a read found the data file changed since it was opened (its
    // answer was then withheld), or when either file on disk is no longer
    // the one opened: rewritten, cut, replaced or removed.  Looks at both
    // files (two stat calls).
    bool changedOnDisk() const;
    // True once a read found the data file changed; costs nothing.
    bool readFoundChange() const { return m_readFoundChange; }

    // True while lookups search the index file (WithoutTable::SearchIndexFile
    // found no table, and no lookup needed the scan yet).
    bool searchesIndexFile() const { return m_searchFile; }
    // Why the index was refused by the scan a lookup fell back to; empty
    // while it is sound.  A refused index answers nothing.
    QString refusal() const { return m_refusal; }

    QString encodingName() const { return m_encodingName; }
    QString idxPath() const { return m_idxPath; }
    // Headwords in the index.
    qsizetype entryCount() const { return m_lineCount; }

private:
    // The work of open() and check(), which say why in *error where they fail.
    static std::unique_ptr<ThesaurusFile> openOrExplain(const QString &idxPath, const QString &datPath,
                                                        QString *error, const QString &cacheFolder,
                                                        WithoutTable withoutTable);
    static bool checkOrExplain(const QString &idxPath, const QString &datPath, QString *error);
    ThesaurusFile() = default;
    struct DataFile;
    struct Entry
    {
        // The entry's bytes as read, from its "word|count" line on; valid
        // until the next read.
        const char *begin = nullptr;
        const char *end = nullptr;
        const char *first = nullptr; // its first meaning line
        int count = 0;               // meaning lines
        qint64 offset = 0;           // where it starts in the data file
    };
    struct LazyIndex;
    bool scanIndex(QString *error);
    // The header lines of the index (encoding, count), from m_index, which
    // holds the whole index or its first bytes (`fileSize`: the index's
    // size): where its entry lines begin, or -1 with the reason.
    qsizetype readHeader(qint64 *count, QString *error, qint64 fileSize);
    // The index opened through its line table in the cache, not read; false
    // when the table is missing, made for another state of the index, or
    // damaged.
    bool openLazily(const QString &cacheFile);
    // The index opened for lookups by a search over the file: only its
    // header lines are read.  -1 (and *error) when the header is faulty, 0
    // when the index cannot be searched so (it is then read whole), 1 done.
    int openForSearch(QString *error);
    // The binary search over the index file: where the line of `word` starts
    // (-1: not there); -2 when the search met something only a scan of the
    // whole index can judge (lines out of order, a repeated headword, an
    // empty line or one without a bar) or the index could not be read.
    qint64 searchIndexFile(const QByteArray &word) const;
    // The index line whose first byte lies at or after `from` and before
    // `limit`: its start, and its bytes as readLine takes them (line end
    // removed, cut at a NUL) in [*begin, *end), and where the next line
    // starts (*next).  -1 when no line starts there, -2 when the file could
    // not be read.
    qint64 lineFrom(qint64 from, qint64 limit, const char **begin, const char **end, qint64 *next) const;
    qint64 lineBefore(qint64 start) const;
    void saveLineCache(const QString &file) const;
    // The whole index read again in place of the pieces read so far; false
    // (and m_readFoundChange) when it is no longer the index opened.
    bool takeWholeIndex();
    // After a lookup that found a piece of the cached table damaged: the
    // whole index read and scanned as without a cache, the table made
    // again.  False when the index changed since it was opened (then noted).
    bool readWholeIndex();
    // The index as opened: read it whole again when a lookup through the
    // table found it damaged, and say whether the lookup must be made again.
    bool lookupAgain();
    // Where index line `i` starts (~0u when its piece of the table is damaged).
    quint32 lineStart(qsizetype i) const;
    // The index line starting at `start`: its bytes up to and with its line
    // end (or to the end of the index) lie in [*begin, *end), valid until the
    // next call.  False when `start` lies outside the index or the line
    // cannot be read.
    bool indexLine(quint32 start, const char **begin, const char **end) const;
    // False (and the change noted) when the index read piece by piece is no
    // longer the file opened; always true for an index read whole.
    bool indexUnchanged() const;
    qsizetype find(const QByteArray &word) const;
    // Where the index line of `word` starts, in whichever way the index is
    // open; -1 when it is not there.  An index searched in its file that
    // must be scanned is scanned here first.
    qint64 findLine(const QByteArray &word);
    // The index read whole and scanned, after a search over the file met
    // what only the scan can judge; false (and refusal() set, or the change
    // noted) when it cannot be used.
    bool scanAfterSearch();
    // The entry that index entry `at` points to, read and checked: false
    // with the reason when it cannot be read (`reason` may be null).
    bool entryAt(qsizetype at, Entry *entry, QString *reason) const;
    // The same for the index line starting at byte `start`.
    bool entryAtLine(quint32 start, Entry *entry, QString *reason) const;
    // At least `size` bytes of the data file from `offset` (which lie inside
    // it as opened), from the blocks read before when they hold them; valid
    // until the next read.  nullptr when the file changed since it was opened
    // (then noted, and every later read refused).  *available: how many
    // bytes follow in the piece.
    const char *dataAt(qint64 offset, qsizetype size, qsizetype *available) const;
    bool readEntry(const QString &word, QList<QStringList> *meanings, QStringList *flat);
    bool readAntonyms(const QString &word, const QString &locale, QStringList *antonyms);
    QString lowerCase(const QString &word, const QString &locale);

    QByteArray m_index; // the whole index, unless it is read through the table (m_lazy)
    std::unique_ptr<LazyIndex> m_lazy;
    FileStamp m_indexStamp;
    qsizetype m_lineCount = 0;
    qint64 m_entriesBegin = 0;
    qint64 m_count = 0;
    QString m_cacheFile;
    std::unique_ptr<DataFile> m_data;
    qint64 m_dataSize = 0;
    // Where each entry line of the index starts, in index order (empty when
    // the index is read through the table).
    std::vector<quint32> m_lines;
    // The two largest data offsets the index points at: a data file that
    // ends before both of them lost its end.
    qint64 m_furthest[2] = {-1, -1};
    mutable bool m_readFoundChange = false;
    // Lookups search the index file (m_lazy holds it, without a table).
    bool m_searchFile = false;
    QString m_refusal;
    QString m_encodingName;
    QByteArray m_codecName;
    int m_codecKind = 0;
    QString m_idxPath;
    QString m_datPath;
    QString m_datName;
    QString m_localeName; // the locale m_locale was made for
    QLocale m_locale;
    bool m_localeSet = false;
};
