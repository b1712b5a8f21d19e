#include "editor/backups.h"

#include "editor/rtf/rtf_document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace backups {

const QList<ScheduleEntry> &schedule()
{
    static const QList<ScheduleEntry> entries = {
        {QStringLiteral("Disabled "), 0},
        {QStringLiteral("5 min."), 5},
        {QStringLiteral("10 min."), 10},
        {QStringLiteral("30 min."), 30},
        {QStringLiteral("30 min."), 30},
        {QStringLiteral("40 min."), 40},
        {QStringLiteral("50 min."), 50},
        {QStringLiteral("60 min."), 60},
    };
    return entries;
}

int intervalMs(int index)
{
    if (index <= 0 || index >= schedule().size())
        return 0;
    return schedule().at(index).minutes * 60 * 1000;
}

bool backupFileNames(const QString &folder, QStringList &names)
{
    names.clear();
    const QDir dir(folder);
    names = dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    return !names.isEmpty();
}

bool isBackupName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^\\d{14}[b-z]?_backup\\.rtf$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(name).hasMatch();
}

QString nextBackupPath(const QString &folder, const QDateTime &now)
{
    const QString stamp = now.toString(QStringLiteral("yyyyMMddHHmmss"));
    const QDir dir(folder);
    QString path = dir.filePath(stamp + QStringLiteral("_backup.rtf"));
    for (char letter = 'b'; QFileInfo::exists(path) && letter <= 'z'; ++letter)
        path = dir.filePath(stamp + QLatin1Char(letter) + QStringLiteral("_backup.rtf"));
    return path;
}

QString prune(const QString &folder, int keep)
{
    QStringList names;
    backupFileNames(folder, names);
    QStringList ours;
    for (const QString &n : std::as_const(names))
        if (isBackupName(n))
            ours << n;
    if (ours.size() <= keep)
        return QString();
    std::sort(ours.begin(), ours.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    const QString victim = ours.first();
    QFile::remove(QDir(folder).filePath(victim)); // a failed deletion is ignored
    return victim;
}

QString writeBackup(const QString &folder, const QDateTime &now, const QTextDocument *document)
{
    // The oldest backup goes only once the new one is safely on the disk;
    // the new one plus the five before it stay.
    QDir().mkpath(folder);
    const QString error = docio::save(nextBackupPath(folder, now), document);
    if (error.isEmpty())
        prune(folder, 6);
    return error;
}

} // namespace backups
