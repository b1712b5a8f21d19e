#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QElapsedTimer>

#include <atomic>
#include <functional>
#include <memory>

#include "base/result.h"

class EditorDocument;
class QTimer;

// The journal of unsaved work: what every editor holds that is not on the
// disk yet, kept so that a crash, a kill or a power cut loses at most the
// last moment of typing.
//
// Each running copy of the program keeps its own journal, a folder
// "<pid>-<start ms>" of the journal root holding one file per document with
// unsaved changes and a file "lock" it holds locked (flock) for as long as
// it runs.  The kernel lets go of that lock when the process ends, however
// it ends; so at the next start a journal whose lock can be taken belongs to
// a copy that is gone, and its documents are offered back, while the live
// journal of another running copy stays untouched.
namespace crashjournal {

// The format of an entry; an entry of another version is set aside, never
// read as if it were this one.
constexpr int kFormatVersion = 1;
// The largest entry read back: far beyond any document with its pictures,
// small enough that a damaged length cannot take the memory of the machine.
constexpr qint64 kMaxEntryBytes = 256LL * 1024 * 1024;

// One document's unsaved state.
struct Entry
{
    QString fileName;   // where it was saved or opened from; empty: never saved
    QString caption;    // the tab's caption, "File 2" for a document never saved
    bool modified = true;
    QDateTime written;  // when the entry was taken
    QString diskStamp;  // what the document knew of its file (EditorDocument::diskStampText)
    QByteArray rtf;     // the text with its formatting, as our RTF
};

QByteArray encode(const Entry &entry);
// Fails with a reason the user can read for data that is not an entry, one
// cut short or changed (its checksum), or one of another format version.
Result<Entry> decode(const QByteArray &data);

// The journals of copies that are gone, held locked while the user decides,
// so that no other copy starting meanwhile offers them too.
struct Found
{
    QList<Entry> entries;    // in the order of their tabs, journal by journal
    QStringList folders;     // the journals they came from
    QStringList setAside;    // a message for each entry that could not be read
    std::shared_ptr<void> locks; // released when the last copy of this goes
};

// Looks through `root` for journals whose owner is gone (`ownFolder` is
// skipped).  An entry that cannot be read (damaged, cut short, too large,
// another version) is renamed "<journal>-<entry>.damaged" in `root`, with a
// message in setAside; a journal left without entries is removed.  Does file
// work: for a worker thread.
Found findOrphans(const QString &root, const QString &ownFolder, qint64 maxEntryBytes = kMaxEntryBytes);

// Removes a journal folder: its entries, its lock, the folder.
Result<void> removeFolder(const QString &folder);

// "3 minutes ago", "just now", "2 hours ago", "5 days ago".
QString ageText(const QDateTime &written, const QDateTime &now);

} // namespace crashjournal

// Keeps the journal of this copy: watches documents and writes their
// unsaved state a short moment after typing stops (at most `maxDelayMs`
// after the first change not yet written, however long the typing goes
// on; for a document so long that its RTF takes more than a fifth of that,
// ten times that time).  The text is turned into RTF on the interface thread when the moment
// comes (never at a key press); the writing goes to a worker, one round at a
// time, through the atomic writer.
class CrashJournal : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        QString root;          // the folder of all journals
        int pauseMs = 700;     // quiet time after the last change
        int maxDelayMs = 2000; // the most typing that can be lost
        std::function<QDateTime()> clock; // unset: the current time
    };

    explicit CrashJournal(Options options, QObject *parent = nullptr);
    ~CrashJournal() override;

    // The pause and the longest delay (tests write at once).
    void setTiming(int pauseMs, int maxDelayMs)
    {
        m_options.pauseMs = pauseMs;
        m_options.maxDelayMs = maxDelayMs;
    }
    void setClock(std::function<QDateTime()> clock) { m_options.clock = std::move(clock); }

    // This copy's journal; made, with its lock, at the first entry.
    QString folder() const { return m_folder; }
    QString root() const { return m_options.root; }

    // Journals the document while it lives.  `caption` says what the
    // document is called (its tab's caption) when an entry is taken.
    void watch(EditorDocument *document, std::function<QString()> caption);

    // The program closes with every document saved or its changes
    // discarded: the journal goes, and nothing more is written.
    void closeCleanly();
    bool isClosed() const { return m_closed; }

    // The found documents were restored into this copy's editors: their old
    // journals go once this journal holds them (after its next round).
    void adopt(const crashjournal::Found &found);
    // The user discarded the found documents: their journals go now.
    void discard(const crashjournal::Found &found);

    // Nothing waiting to be written and no round under way.
    bool isIdle() const;
    // The entries this journal holds on the disk.
    int entryCount() const { return int(m_onDisk.size()); }

signals:
    // A round of writing ended (well or not).
    void roundFinished();
    // Writing failed after it had worked (or at the first try): told once,
    // not at every key press, until a round works again.
    void writeFailed(const QString &message);

private:
    struct Watched
    {
        QPointer<EditorDocument> document;
        std::function<QString()> caption;
        QMetaObject::Connection textChanges;
    };
    struct Task
    {
        int id = 0;
        QString path;
        QByteArray data; // empty: remove the entry
    };
    struct RoundOutcome
    {
        QList<int> written;
        QList<int> removed;
        QString failure;
    };

    void follow(int id);
    void markChanged(int id);
    void startRound();
    void finishRound(const Result<RoundOutcome> &outcome);
    Result<void> makeFolder();
    void dropFolder();
    QString entryPath(int id) const;

    Options m_options;
    QString m_folder;      // this copy's journal, made at the first entry
    QString m_folderName;
    int m_lockFd = -1;
    bool m_closed = false;
    bool m_roundRunning = false;
    bool m_failing = false;
    int m_nextId = 1;
    QHash<int, Watched> m_watched;
    QSet<int> m_changed;   // entries to write or remove at the next round
    QSet<int> m_onDisk;    // entries written and not removed
    QElapsedTimer m_changedSince;
    qint64 m_snapshotMs = 0; // how long the last round took to turn its documents into RTF
    QTimer *m_timer = nullptr;
    std::shared_ptr<std::atomic_bool> m_closedFlag;
    QList<crashjournal::Found> m_adopted;
};
