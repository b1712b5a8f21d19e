// The scheduled backups of the editor window: the schedule list backupList,
// the timer Backup and the backup folder.
#include "editor/ui/editor_window.h"

#include "base/ui/busy_cursor.h"
#include "editor/backups.h"
#include "editor/ui/editor_control.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QMenu>
#include <QStringList>
#include <QTimer>

void EditorWindow::createBackupFolder()
{
    // Made even when no schedule is chosen; a folder that cannot be made is
    // reported by the first backup that needs it.
    QDir().mkpath(m_paths.backupFolder());
}

void EditorWindow::populateBackups()
{
    backupList->clear();
    auto *group = new QActionGroup(backupList);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    const QList<backups::ScheduleEntry> &entries = backups::schedule();
    for (int i = 0; i < entries.size(); ++i) {
        QAction *a = backupList->addAction(entries.at(i).caption);
        a->setData(i);
        a->setCheckable(true);
        group->addAction(a);
    }
}

void EditorWindow::setBackupSchedule(int index)
{
    const int interval = backups::intervalMs(index);
    if (interval <= 0) {
        backupTimer->stop();
        return;
    }
    // The interval already in force keeps its counting.
    if (backupTimer->isActive() && backupTimer->interval() == interval)
        return;
    backupTimer->start(interval);
}

void EditorWindow::backupScheduleChosen(QAction *)
{
    setBackupSchedule(listIndex(backupList));
}

void EditorWindow::writeBackup()
{
    QString error;
    {
        BusyCursor busy;
        error = backups::writeBackup(m_paths.backupFolder(), currentTime(), m_editor->document());
    }
    // The timer stays on: the next tick tries again.
    if (!error.isEmpty())
        reportError(QStringLiteral("The backup could not be saved: %1").arg(error));
}

bool EditorWindow::backupFileNames(const QString &folder, QStringList &names)
{
    return backups::backupFileNames(folder, names);
}
