#include "editor/backups.h"

#include "editor/rtf/rtf_document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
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

namespace {
// stamp, letter, "_" document, "_backup.rtf"
const QRegularExpression &backupPattern()
{
    static const QRegularExpression re(QStringLiteral("^(\\d{14})([b-z]?)(?:_(.+))?_backup\\.rtf$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}
} // namespace

bool isBackupName(const QString &name) { return backupPattern().match(name).hasMatch(); }

QString documentOfBackup(const QString &name)
{
    const QRegularExpressionMatch m = backupPattern().match(name);
    return m.hasMatch() ? m.captured(3) : QString();
}

QString backupNamePart(const QString &documentName)
{
    QString name = documentName;
    // A file's name without its folder and extension; a caption ("File 1") as it is.
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0)
        name = name.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        name.truncate(dot);
    static const QString unsafe = QStringLiteral("/\\:*?\"<>|");
    for (QChar &c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || unsafe.contains(c))
            c = QLatin1Char('-');
    name = name.trimmed();
    qsizetype lead = 0;
    while (lead < name.size() && name.at(lead) == QLatin1Char('.'))
        ++lead;
    name = QString(lead, QLatin1Char('-')) + name.mid(lead);
    if (name.size() > kMaxNamePart) {
        qsizetype cut = kMaxNamePart;
        if (name.at(cut - 1).isHighSurrogate())
            --cut;
        name.truncate(cut);
        name = name.trimmed();
    }
    return name;
}

QString nextBackupPath(const QString &folder, const QDateTime &now, const QString &documentName)
{
    const QString stamp = now.toString(QStringLiteral("yyyyMMddHHmmss"));
    const QString part = backupNamePart(documentName);
    const QString tail = (part.isEmpty() ? QString() : QLatin1Char('_') + part) + QStringLiteral("_backup.rtf");
    const QDir dir(folder);
    QString path = dir.filePath(stamp + tail);
    for (char letter = 'b'; QFileInfo::exists(path) && letter <= 'z'; ++letter)
        path = dir.filePath(stamp + QLatin1Char(letter) + tail);
    return path;
}

QString prune(const QString &folder, int keep)
{
    QStringList names;
    backupFileNames(folder, names);
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    // Each document's backups, oldest first; the earlier, unnamed ones are one.
    QMap<QString, QStringList> byDocument;
    for (const QString &n : std::as_const(names))
        if (isBackupName(n))
            byDocument[documentOfBackup(n).toCaseFolded()] << n;
    QString first;
    for (const QStringList &ours : std::as_const(byDocument)) {
        if (ours.size() <= keep)
            continue;
        const QString victim = ours.first();
        QFile::remove(QDir(folder).filePath(victim)); // a failed deletion is ignored
        if (first.isEmpty())
            first = victim;
    }
    return first;
}

QString writeBackup(const QString &folder, const QDateTime &now, const QTextDocument *document,
                    const QString &documentName)
{
    // The oldest backup goes only once the new one is safely on the disk;
    // the new one plus the five before it stay.
    QDir().mkpath(folder);
    const QString error = docio::save(nextBackupPath(folder, now, documentName), document);
    if (error.isEmpty())
        prune(folder, 6);
    return error;
}

} // namespace backups
