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
// optional letter when two backups fall into the same second) + "_backup.rtf".
bool isBackupName(const QString &name);

// Full path for a new backup taken at `now`: "yyyymmddhhnnss_backup.rtf" in
// `folder`, or, when that file exists already, the same stamp followed by
// the first free letter b..z, which still sorts in time order.
QString nextBackupPath(const QString &folder, const QDateTime &now);

// When the folder holds more than `keep` backups, deletes the alphabetically
// first of them (one per call).  Other files in the folder are never counted
// or deleted.  Returns the deleted name, or an empty string.
QString prune(const QString &folder, int keep = 5);

// One backup tick: save the document atomically as a new backup, then, only
// when that succeeded, prune.
// Returns an empty string on success, otherwise the error message.
QString writeBackup(const QString &folder, const QDateTime &now, const QTextDocument *document);

} // namespace backups
