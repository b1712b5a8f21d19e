// The scheduled backups of the editor window: the schedule list backupList;
// the timer and the writing belong to the document.
#include "editor/ui/editor_window.h"

#include "base/ui/busy_cursor.h"
#include "editor/backups.h"
#include "editor/editor_document.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

void EditorWindow::populateBackups()
{
    backupList->clear();
    auto *group = new QActionGroup(backupList);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    const QList<backups::ScheduleEntry> &entries = backups::schedule();
    for (int i = 0; i < entries.size(); ++i) {
        QAction *a = backupList->addAction(entries.at(i).caption);
        connect(a, &QAction::triggered, this, [this, i] { chooseBackupSchedule(i); });
        a->setCheckable(true);
        group->addAction(a);
    }
}

void EditorWindow::chooseBackupSchedule(int index) { m_document->setBackupSchedule(index); }

void EditorWindow::writeBackup()
{
    QString error;
    {
        BusyCursor busy;
        error = m_document->writeBackup(currentTime());
    }
    // The timer stays on: the next tick tries again.
    if (!error.isEmpty())
        reportError(QStringLiteral("The backup could not be saved: %1").arg(error));
}
