/*
 * The Backup list of an editor window holds one checkable entry per schedule entry and sits beside
 * an action that opens the backups folder. The constructor builds both and connects the document's
 * backupDue signal to writeBackup, so the document's timer decides when a backup is written and
 * this object only writes it and reports a failure. populate fills the list, checks the given
 * index and puts the same index in force on the document; scheduleIndex reads the checked entry
 * back.
 */
#include "editor/ui/editor_backup_menu.h"

#include "base/ui/busy_cursor.h"
#include "editor/backups.h"
#include "editor/editor_document.h"
#include "editor/ui/editor_commands.h"
#include "editor/ui/editor_glyphs.h"
#include "editor/ui/editor_window.h"

#include <QAction>
#include <QActionGroup>
#include <QDesktopServices>
#include <QDir>
#include <QMenu>

EditorBackupMenu::EditorBackupMenu(EditorWindow &window, EditorDocument *document, const QString &folder)
    : QObject(&window), m_window(window), m_document(document), m_folder(folder)
{
    // The menu and the folder action are children of the window, so the window deletes them.
    m_list = new QMenu(QStringLiteral("Backup"), &window);
    m_list->setObjectName(QStringLiteral("backupList"));
    QAction *a = m_list->menuAction();
    a->setObjectName(QStringLiteral("backupListAction"));
    a->setToolTip(QStringLiteral("Backup"));
    a->setIcon(editorglyphs::glyph(QStringLiteral("backup")));
    connect(document, &EditorDocument::backupDue, this, &EditorBackupMenu::writeBackup);
    m_openFolder = new QAction(QStringLiteral("Open backups folder"), &window);
    m_openFolder->setObjectName(QStringLiteral("openBackupsFolderAction"));
    m_openFolder->setStatusTip(QStringLiteral("Show the backups in the file manager"));
    connect(m_openFolder, &QAction::triggered, this, &EditorBackupMenu::openFolder);
}

QAction *EditorBackupMenu::listAction() const { return m_list->menuAction(); }

void EditorBackupMenu::populate(int scheduleIndex)
{
    // Clearing first keeps a repeated populate from adding the entries twice.
    m_list->clear();
    auto *group = new QActionGroup(m_list);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    const QList<backups::ScheduleEntry> &entries = backups::schedule();
    for (int i = 0; i < entries.size(); ++i) {
        QAction *a = m_list->addAction(entries.at(i).caption);
        // Each entry captures its own index, so choosing it sets the document's schedule straight
        // to that position in backups::schedule().
        connect(a, &QAction::triggered, this, [this, i] { m_document->setBackupSchedule(i); });
        a->setCheckable(true);
        group->addAction(a);
    }
    // The check mark and the document's schedule both come from the same index, keeping the list
    // and the schedule in force in step.
    editorcommands::selectListIndex(m_list, scheduleIndex);
    m_document->setBackupSchedule(scheduleIndex);
}

void EditorBackupMenu::openFolder()
{
    // mkpath also succeeds when the folder already exists, so only a folder that cannot be made
    // stops here.
    if (!QDir().mkpath(m_folder)) {
        editorcommands::reportError(&m_window, QStringLiteral("The backups folder \"%1\" cannot be made.")
                                                   .arg(QDir::toNativeSeparators(m_folder)));
        return;
    }
    const QUrl url = QUrl::fromLocalFile(QDir(m_folder).absolutePath());
    // An opener set through setFolderOpener takes the place of the desktop service.
    const bool opened = m_opener ? m_opener(url) : QDesktopServices::openUrl(url);
    if (!opened)
        editorcommands::reportError(&m_window, QStringLiteral("The backups folder \"%1\" cannot be opened.")
                                                   .arg(QDir::toNativeSeparators(m_folder)));
}

int EditorBackupMenu::scheduleIndex() const { return editorcommands::listIndex(m_list); }

void EditorBackupMenu::writeBackup()
{
    QString error;
    {
        // The inner block ends the busy cursor before any error message is shown.
        BusyCursor busy;
        error = m_document->writeBackup(m_window.currentTime());
    }
    // The timer stays on: the next tick tries again.
    if (!error.isEmpty())
        editorcommands::reportError(&m_window, QStringLiteral("The backup could not be saved: %1").arg(error));
}
