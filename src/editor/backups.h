#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class QTextDocument;

// Scheduled backups of an editor document: the schedule list, the names of
// the backup files and the pruning of the backup folder.
namespace backups {

struct ScheduleEntry
{
    QString caption;
    int minutes; // 0: disabled
};

// The eight entries of the schedule list, in order.
const QList<ScheduleEntry> &schedule();

// Timer interval in milliseconds for a list index; 0 (disabled) for index 0,
// -1 (nothing selected) and any index beyond the list.
int intervalMs(int index);

// Empties `names`, then adds the names (without folder) of the files in
// `folder`, leaving out folders and hidden files; true when at least one name
// was added.
bool backupFileNames(const QString &folder, QStringList &names);

// True for names this program gives its backups: "yyyymmddhhnnss" (+ an
// optional letter when two backups fall into the same second), then
// "_<document>" (names given since backups name their document; earlier
// ones have none), then "_backup.rtf".
bool isBackupName(const QString &name);

// The document part of a backup's name ("story" of
// "20260304050607_story_backup.rtf"); empty for a name of the earlier form
// or one that is no backup name.
QString documentOfBackup(const QString &name);

// A document's name as a safe part of a file name: the name without folder
// and extension, characters a file name on some system cannot hold (/ \ : *
// ? " < > | and control characters) and leading dots replaced by "-",
// blanks at the ends dropped, at most kMaxNamePart characters (a character
// of two UTF-16 units is never cut in half).  Empty for an empty name.
constexpr int kMaxNamePart = 40;
QString backupNamePart(const QString &documentName);

// Full path for a new backup taken at `now`: "yyyymmddhhnnss_<part>_backup.rtf"
// in `folder` (part: backupNamePart(documentName); an empty one gives the
// earlier "yyyymmddhhnnss_backup.rtf"), or, when that file exists already,
// the same stamp followed by the first free letter b..z, which still sorts
// in time order.
QString nextBackupPath(const QString &folder, const QDateTime &now, const QString &documentName = QString());

// Pruning keeps `keep` backups per document: a document backed up often
// never pushes the backups of another out of the folder.  (Backups of the
// earlier form, without a document name, count as one document.)  Of each
// document with more than `keep` backups, deletes the alphabetically first
// (oldest) one, one per document and call.  Other files in the folder are
// never counted or deleted.  Returns the first deleted name, or an empty
// string.
QString prune(const QString &folder, int keep = 5);

// One backup tick: save the document atomically as a new backup, then, only
// when that succeeded, prune.
// Returns an empty string on success, otherwise the error message.
// `documentName` names the backup (see nextBackupPath).
QString writeBackup(const QString &folder, const QDateTime &now, const QTextDocument *document,
                    const QString &documentName = QString());

} // namespace backups
