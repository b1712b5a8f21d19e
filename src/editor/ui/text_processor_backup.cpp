// The scheduled backups of the editor window: the schedule list liBackup,
// the timer Backup and the backup folder.
#include "editor/ui/text_processor_window.h"

#include "app/ui/busy_cursor.h"
#include "editor/backups.h"
#include "editor/ui/editor_control.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QMenu>
#include <QStringList>
#include <QTimer>

void TTextProcessorForm::CreateBackupFolder()
{
    // Made even when no schedule is chosen; a folder that cannot be made is
    // reported by the first backup that needs it.
    QDir().mkpath(FPaths.backupFolder());
}

void TTextProcessorForm::PopulateBackups()
{
    liBackup->clear();
    auto *group = new QActionGroup(liBackup);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    const QList<backups::ScheduleEntry> &entries = backups::schedule();
    for (int i = 0; i < entries.size(); ++i) {
        QAction *a = liBackup->addAction(entries.at(i).caption);
        a->setData(i);
        a->setCheckable(true);
        group->addAction(a);
    }
}

void TTextProcessorForm::SetBackup(int index)
{
    const int interval = backups::intervalMs(index);
    if (interval <= 0) {
        Backup->stop();
        return;
    }
    // The interval already in force keeps its counting.
    if (Backup->isActive() && Backup->interval() == interval)
        return;
    Backup->start(interval);
}

void TTextProcessorForm::liBackupClick(QAction *)
{
    SetBackup(listIndex(liBackup));
}

void TTextProcessorForm::BackupTimer()
{
    QString error;
    {
        BusyCursor busy;
        error = backups::writeBackup(FPaths.backupFolder(), currentTime(), Editor->document());
    }
    // The timer stays on: the next tick tries again.
    if (!error.isEmpty())
        reportError(QStringLiteral("The backup could not be saved: %1").arg(error));
}

bool TTextProcessorForm::GetFilenames(const QString &folder, QStringList &names)
{
    return backups::GetFilenames(folder, names);
}
