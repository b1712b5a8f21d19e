#include "editor/crash_journal.h"

#include "base/atomic_file.h"
#include "base/checked_file.h"
#include "base/job_runner.h"
#include "editor/editor_document.h"
#include "editor/editor_log.h"
#include "editor/rtf/rtf_document.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace crashjournal {

namespace {

const QByteArray kMagic = QByteArrayLiteral("IDEABURST-JOURNAL ");
const QString kLockName = QStringLiteral("lock");
const QString kEntrySuffix = QStringLiteral(".journal");

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QByteArray field(const QString &value) { return QUrl::toPercentEncoding(value); }
QString unfield(const QByteArray &value) { return QString::fromUtf8(QByteArray::fromPercentEncoding(value)); }

// The lock of a journal, taken without waiting: -1 while its owner runs (or
// the file cannot be opened).
int tryLock(const QString &folder)
{
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(kLockName));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The locks of found journals, let go of when the last holder goes.
struct HeldLocks
{
    std::vector<int> fds;
    HeldLocks() = default;
    HeldLocks(const HeldLocks &) = delete;
    HeldLocks &operator=(const HeldLocks &) = delete;
    ~HeldLocks()
    {
        for (int fd : fds)
            ::close(fd);
    }
};

// The entries of a journal in the order of their tabs ("1.journal", "2.journal" ...).
QStringList entryNames(const QString &folder)
{
    QStringList names = QDir(folder).entryList({QStringLiteral("*") + kEntrySuffix}, QDir::Files | QDir::Hidden);
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const qlonglong na = a.section(QLatin1Char('.'), 0, 0).toLongLong();
        const qlonglong nb = b.section(QLatin1Char('.'), 0, 0).toLongLong();
        return na != nb ? na < nb : a < b;
    });
    return names;
}

Result<QByteArray> readBounded(const QString &path, qint64 maxBytes)
{
    CheckedFile file;
    switch (file.open(path)) {
    case CheckedFile::Problem::None: break;
    case CheckedFile::Problem::NotRegular: return Result<QByteArray>::failed(QStringLiteral("it is not a regular file"));
    case CheckedFile::Problem::CannotOpen: return Result<QByteArray>::failed(file.systemReason());
    }
    if (file.size() > maxBytes)
        return Result<QByteArray>::failed(
            QStringLiteral("it is larger (%1 bytes) than a journal entry can be").arg(file.size()));
    QByteArray data(file.size(), Qt::Uninitialized);
    if (file.readAt(0, data.data(), data.size()) != data.size() || !file.unchanged())
        return Result<QByteArray>::failed(QStringLiteral("it changed while it was read"));
    return data;
}

} // namespace

QByteArray encode(const Entry &entry)
{
    QByteArray out;
    out.reserve(entry.rtf.size() + 512);
    out += kMagic + QByteArray::number(kFormatVersion) + '\n';
    out += "file " + field(entry.fileName) + '\n';
    out += "caption " + field(entry.caption) + '\n';
    out += "modified " + QByteArray(entry.modified ? "1" : "0") + '\n';
    out += "written " + QByteArray::number(entry.written.toMSecsSinceEpoch()) + '\n';
    out += "disk " + field(entry.diskStamp) + '\n';
    out += "length " + QByteArray::number(entry.rtf.size()) + '\n';
    out += "sha256 " + QCryptographicHash::hash(entry.rtf, QCryptographicHash::Sha256).toHex() + '\n';
    out += '\n';
    out += entry.rtf;
    return out;
}

Result<Entry> decode(const QByteArray &data)
{
    const auto damaged = [](const QString &why) {
        return Result<Entry>::failed(QStringLiteral("it is damaged (%1)").arg(why));
    };
    if (!data.startsWith(kMagic))
        return damaged(QStringLiteral("it is not a journal entry"));
    qsizetype at = data.indexOf('\n');
    if (at < 0)
        return damaged(QStringLiteral("it is cut short"));
    bool numeric = false;
    const int version = data.mid(kMagic.size(), at - kMagic.size()).toInt(&numeric);
    if (!numeric)
        return damaged(QStringLiteral("its format is not named"));
    if (version != kFormatVersion)
        return Result<Entry>::failed(
            QStringLiteral("it was written by another version of the program (format %1, this one reads %2)")
                .arg(version)
                .arg(kFormatVersion));
    ++at;
    Entry entry;
    qint64 length = -1;
    QByteArray sha;
    bool sawWritten = false;
    // The header: a few short lines, then an empty one.
    for (int lines = 0;; ++lines) {
        const qsizetype end = data.indexOf('\n', at);
        if (end < 0 || lines > 32)
            return damaged(QStringLiteral("its header is cut short"));
        const QByteArray line = data.mid(at, end - at);
        at = end + 1;
        if (line.isEmpty())
            break;
        const qsizetype space = line.indexOf(' ');
        const QByteArray key = space < 0 ? line : line.left(space);
        const QByteArray value = space < 0 ? QByteArray() : line.mid(space + 1);
        if (key == "file")
            entry.fileName = unfield(value);
        else if (key == "caption")
            entry.caption = unfield(value);
        else if (key == "modified")
            entry.modified = value == "1";
        else if (key == "written") {
            bool ok = false;
            const qint64 ms = value.toLongLong(&ok);
            if (!ok)
                return damaged(QStringLiteral("its time is not a number"));
            entry.written = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
            sawWritten = true;
        } else if (key == "disk")
            entry.diskStamp = unfield(value);
        else if (key == "length") {
            bool ok = false;
            length = value.toLongLong(&ok);
            if (!ok)
                length = -1;
        } else if (key == "sha256")
            sha = QByteArray::fromHex(value);
    }
    if (length < 0 || sha.isEmpty() || !sawWritten)
        return damaged(QStringLiteral("its header is incomplete"));
    if (data.size() - at != length)
        return damaged(QStringLiteral("its text is cut short"));
    entry.rtf = data.mid(at);
    if (QCryptographicHash::hash(entry.rtf, QCryptographicHash::Sha256) != sha)
        return damaged(QStringLiteral("its text does not match its checksum"));
    return entry;
}

Found findOrphans(const QString &root, const QString &ownFolder, qint64 maxEntryBytes)
{
    Found found;
    auto locks = std::make_shared<HeldLocks>();
    static const QRegularExpression journalName(QStringLiteral("^\\d+-\\d+$"));
    const QDir rootDir(root);
    const QString own = QFileInfo(ownFolder).fileName();
    QStringList journals = rootDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : std::as_const(journals)) {
        if (name == own || !journalName.match(name).hasMatch())
            continue;
        const QString folder = rootDir.filePath(name);
        const int fd = tryLock(folder);
        if (fd < 0)
            continue; // its copy still runs (or it is not ours to take)
        int kept = 0;
        for (const QString &entryName : entryNames(folder)) {
            const QString path = QDir(folder).filePath(entryName);
            Result<QByteArray> data = readBounded(path, maxEntryBytes);
            Result<Entry> entry = data ? decode(*data) : Result<Entry>::failed(data.message());
            if (entry) {
                found.entries << entry.value();
                ++kept;
                continue;
            }
            const QString aside = rootDir.filePath(name + QLatin1Char('-') + entryName + QStringLiteral(".damaged"));
            QFile::remove(aside);
            const bool moved = QFile::rename(path, aside);
            found.setAside << QStringLiteral("Unsaved work kept from an earlier run could not be read: %1. It was "
                                             "set aside as \"%2\".")
                                  .arg(entry.message(), QDir::toNativeSeparators(moved ? aside : path));
            if (!moved)
                qCWarning(editorLog) << "journal entry could not be set aside:" << path;
        }
        if (kept == 0) {
            ::close(fd);
            if (const Result<void> removed = removeFolder(folder); !removed)
                qCWarning(editorLog).noquote() << "empty journal not removed:" << removed.message();
            continue;
        }
        locks->fds.push_back(fd);
        found.folders << folder;
    }
    found.locks = locks;
    return found;
}

Result<void> removeFolder(const QString &folder)
{
    QDir dir(folder);
    if (!dir.exists())
        return {};
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (!dir.remove(name))
            return Result<void>::failed(QStringLiteral("\"%1\" cannot be removed").arg(dir.filePath(name)));
    if (!QDir().rmdir(folder))
        return Result<void>::failed(QStringLiteral("\"%1\" cannot be removed").arg(folder));
    return {};
}

QString ageText(const QDateTime &written, const QDateTime &now)
{
    const qint64 seconds = std::max<qint64>(0, written.secsTo(now));
    const auto count = [](qint64 n, const char *unit) {
        return QStringLiteral("%1 %2%3 ago").arg(n).arg(QLatin1String(unit)).arg(n == 1 ? "" : "s");
    };
    if (seconds < 60)
        return QStringLiteral("just now");
    if (seconds < 3600)
        return count(seconds / 60, "minute");
    if (seconds < 48 * 3600)
        return count(seconds / 3600, "hour");
    return count(seconds / 86400, "day");
}

} // namespace crashjournal

// ------------------------------------------------------------------ the journal of this copy

CrashJournal::CrashJournal(Options options, QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_closedFlag(std::make_shared<std::atomic_bool>(false))
{
    m_folderName = QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid()).arg(
        QDateTime::currentMSecsSinceEpoch());
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("journalTimer"));
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &CrashJournal::startRound);
}

CrashJournal::~CrashJournal()
{
    // Not a clean close: the entries stay for the next start, which may
    // take them once the lock is let go of here.
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

QString CrashJournal::entryPath(int id) const
{
    return QDir(m_folder).filePath(QString::number(id) + crashjournal::kEntrySuffix);
}

void CrashJournal::watch(EditorDocument *document, std::function<QString()> caption)
{
    const int id = m_nextId++;
    m_watched.insert(id, Watched{document, std::move(caption), {}});
    follow(id);
    connect(document, &EditorDocument::documentReplaced, this, [this, id] {
        follow(id);
        markChanged(id);
    });
    connect(document, &EditorDocument::modifiedChanged, this, [this, id](bool modified) {
        markChanged(id);
        // Saved or discarded: the entry goes at once, not after a pause.
        if (!modified && !m_roundRunning)
            m_timer->start(0);
    });
    connect(document, &QObject::destroyed, this, [this, id] {
        m_watched.remove(id);
        m_changed.insert(id); // its entry goes
        m_timer->start(0);
    });
    if (document->isModified())
        markChanged(id);
}

void CrashJournal::follow(int id)
{
    Watched &w = m_watched[id];
    disconnect(w.textChanges);
    if (w.document && w.document->textDocument())
        w.textChanges = connect(w.document->textDocument(), &QTextDocument::contentsChanged, this,
                                [this, id] { markChanged(id); });
}

void CrashJournal::markChanged(int id)
{
    if (m_closed)
        return;
    m_changed.insert(id);
    if (m_roundRunning)
        return; // the round's end starts the next one
    if (!m_changedSince.isValid())
        m_changedSince.start();
    // A pause in the typing writes; continuous typing still writes once the
    // oldest change waiting is maxDelayMs old.  Turning a long document into
    // RTF takes a while (some 70 ms at 20,000 paragraphs): the waits grow
    // with that time, so that the snapshots never take more than a tenth of
    // the typing, nor come the moment a short pause ends.
    const qint64 pause = std::max<qint64>(m_options.pauseMs, 3 * m_snapshotMs);
    const qint64 maxDelay = std::max<qint64>(m_options.maxDelayMs, 10 * m_snapshotMs);
    const qint64 left = std::max<qint64>(0, maxDelay - m_changedSince.elapsed());
    m_timer->start(int(std::min<qint64>(pause, left)));
}

Result<void> CrashJournal::makeFolder()
{
    if (!m_folder.isEmpty())
        return {};
    // Made under a hidden name and renamed once locked, so that another
    // copy looking for journals never meets this one unlocked.
    const QDir root(m_options.root);
    if (!QDir().mkpath(m_options.root))
        return Result<void>::failed(QStringLiteral("the folder \"%1\" cannot be made").arg(m_options.root));
    const QString hidden = root.filePath(QStringLiteral(".new-") + m_folderName);
    const QString final = root.filePath(m_folderName);
    if (::mkdir(QFile::encodeName(hidden).constData(), 0700) != 0 && errno != EEXIST)
        return Result<void>::failed(crashjournal::systemReason(errno));
    const int fd = crashjournal::tryLock(hidden);
    if (fd < 0) {
        const int error = errno;
        return Result<void>::failed(QStringLiteral("its lock cannot be taken: %1").arg(crashjournal::systemReason(error)));
    }
    if (::rename(QFile::encodeName(hidden).constData(), QFile::encodeName(final).constData()) != 0) {
        const int error = errno;
        ::close(fd);
        return Result<void>::failed(crashjournal::systemReason(error));
    }
    m_lockFd = fd;
    m_folder = final;
    return {};
}

void CrashJournal::dropFolder()
{
    if (m_folder.isEmpty())
        return;
    // The lock goes last, so that no other copy takes the folder while
    // there is still something in it.
    if (const Result<void> removed = crashjournal::removeFolder(m_folder); !removed)
        qCWarning(editorLog).noquote() << "journal not removed:" << removed.message();
    if (m_lockFd >= 0)
        ::close(m_lockFd);
    m_lockFd = -1;
    m_folder.clear();
    m_onDisk.clear();
}

void CrashJournal::startRound()
{
    if (m_closed || m_roundRunning || (m_changed.isEmpty() && m_adopted.isEmpty()))
        return;
    m_changedSince.invalidate();
    const QSet<int> changed = std::exchange(m_changed, {});
    QList<Task> tasks;
    bool anyWrite = false;
    QElapsedTimer snapshot;
    snapshot.start();
    for (int id : changed) {
        const auto it = m_watched.constFind(id);
        EditorDocument *document = it == m_watched.constEnd() ? nullptr : it->document.data();
        if (document && document->isModified()) {
            // The RTF is made here, on the interface thread that owns the
            // text, once per pause in the typing; the disk waits on a worker.
            crashjournal::Entry entry;
            entry.fileName = document->fileName();
            entry.caption = it->caption ? it->caption() : document->title();
            entry.modified = true;
            entry.written = m_options.clock ? m_options.clock() : QDateTime::currentDateTimeUtc();
            entry.diskStamp = document->diskStampText();
            entry.rtf = rtf::write(document->textDocument());
            tasks << Task{id, QString(), crashjournal::encode(entry)};
            anyWrite = true;
        } else if (m_onDisk.contains(id)) {
            tasks << Task{id, QString(), QByteArray()};
        }
    }
    if (anyWrite)
        m_snapshotMs = snapshot.elapsed();
    if (tasks.isEmpty() && m_adopted.isEmpty())
        return;
    if (anyWrite) {
        if (const Result<void> made = makeFolder(); !made) {
            finishRound(Result<RoundOutcome>::failed(made.message()));
            return;
        }
    }
    for (Task &t : tasks)
        t.path = entryPath(t.id);
    QStringList adopted;
    std::vector<std::shared_ptr<void>> adoptedLocks;
    for (const crashjournal::Found &f : std::as_const(m_adopted)) {
        adopted << f.folders;
        adoptedLocks.push_back(f.locks);
    }
    m_roundRunning = true;
    jobs::run(
        this,
        [tasks, adopted, adoptedLocks, closed = m_closedFlag]() -> Result<RoundOutcome> {
            RoundOutcome outcome;
            QStringList failures;
            for (const Task &t : tasks) {
                if (closed->load())
                    break;
                if (t.data.isEmpty()) {
                    if (QFile::remove(t.path) || !QFileInfo::exists(t.path))
                        outcome.removed << t.id;
                    else
                        failures << QStringLiteral("\"%1\" cannot be removed").arg(t.path);
                    continue;
                }
                if (const Result<void> w = atomicfile::write(t.path, t.data, atomicfile::Durability::Synced); w)
                    outcome.written << t.id;
                else
                    failures << w.message();
                // The program closed cleanly while this was written: what
                // was just written must not outlive the journal.
                if (closed->load())
                    QFile::remove(t.path);
            }
            // The journals restored from go only once their documents are
            // kept here: a crash now still finds them in one place or the other.
            if (failures.isEmpty() && !closed->load())
                for (const QString &folder : adopted)
                    if (const Result<void> r = crashjournal::removeFolder(folder); !r)
                        failures << r.message();
            outcome.failure = failures.join(QStringLiteral("; "));
            return outcome;
        },
        [this, adoptedCount = m_adopted.size()](Result<RoundOutcome> outcome) {
            if (outcome && outcome->failure.isEmpty())
                m_adopted.remove(0, std::min<qsizetype>(adoptedCount, m_adopted.size()));
            finishRound(outcome);
        });
}

void CrashJournal::finishRound(const Result<RoundOutcome> &outcome)
{
    m_roundRunning = false;
    QString failure = outcome ? outcome->failure : outcome.message();
    if (outcome) {
        for (int id : outcome->written)
            m_onDisk.insert(id);
        for (int id : outcome->removed)
            m_onDisk.remove(id);
    }
    if (!m_closed && m_onDisk.isEmpty() && m_changed.isEmpty())
        dropFolder(); // nothing unsaved left: no journal
    if (failure.isEmpty()) {
        m_failing = false;
    } else {
        qCWarning(editorLog).noquote() << "journal round failed:" << failure;
        if (!m_failing) {
            m_failing = true;
            emit writeFailed(QStringLiteral("Unsaved work cannot be kept safe against a crash in \"%1\": %2. "
                                            "Save your documents.")
                                 .arg(QDir::toNativeSeparators(m_options.root), failure));
        }
    }
    emit roundFinished();
    if (!m_changed.isEmpty() && !m_closed) {
        m_changedSince.start();
        m_timer->start(0);
    }
}

void CrashJournal::closeCleanly()
{
    if (m_closed)
        return;
    m_closed = true;
    m_closedFlag->store(true);
    m_timer->stop();
    m_changed.clear();
    dropFolder();
    // A round under way removes what it writes after this (it reads the flag).
}

void CrashJournal::adopt(const crashjournal::Found &found)
{
    if (found.folders.isEmpty())
        return;
    m_adopted << found;
    if (!m_roundRunning)
        m_timer->start(m_options.pauseMs);
}

void CrashJournal::discard(const crashjournal::Found &found)
{
    if (found.folders.isEmpty())
        return;
    jobs::run(
        this,
        [folders = found.folders, locks = found.locks]() -> Result<void> {
            QStringList failures;
            for (const QString &folder : folders)
                if (const Result<void> r = crashjournal::removeFolder(folder); !r)
                    failures << r.message();
            if (!failures.isEmpty())
                return Result<void>::failed(failures.join(QStringLiteral("; ")));
            return {};
        },
        [](Result<void> removed) {
            if (!removed)
                qCWarning(editorLog).noquote() << "discarded journal not removed:" << removed.message();
        });
}

bool CrashJournal::isIdle() const { return !m_roundRunning && m_changed.isEmpty() && m_adopted.isEmpty(); }
