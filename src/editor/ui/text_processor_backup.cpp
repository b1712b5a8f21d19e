// The scheduled backups of the editor window: the schedule list liBackup,
// the timer Backup and the backup folder.
//
// The handlers are called at creation, at the first show and by the timer;
// their bodies are still to be written.
#include "editor/ui/text_processor_window.h"

#include <QAction>
#include <QStringList>

void TTextProcessorForm::CreateBackupFolder() {}
void TTextProcessorForm::PopulateBackups() {}
void TTextProcessorForm::SetBackup(int) {}
void TTextProcessorForm::liBackupClick(QAction *) {}
void TTextProcessorForm::BackupTimer() {}

bool TTextProcessorForm::GetFilenames(const QString &, QStringList &names)
{
    names.clear();
    return false;
}
