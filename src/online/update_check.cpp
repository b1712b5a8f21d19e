/*
 * Decides whether a newer version has been published. checkForUpdate fetches the update
 * information over http or https with short time-outs and hands the text to parseUpdateInfo.
 * parseUpdateInfo reads Version, URL and Notes from the [Update] section and compares the version
 * with the program's. Each failure gives a default UpdateInfo, in which reached and newer are both
 * false.
 */
#include "online/update_check.h"

#include "online/online_log.h"
#include "online/web_fetch.h"

#include "version.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

QVersionNumber programVersion()
{
    return QVersionNumber({IDEABURST_VERSION_MAJOR, IDEABURST_VERSION_MINOR, IDEABURST_VERSION_PATCH,
                           IDEABURST_VERSION_TWEAK});
}

namespace {
// Up to four whole numbers joined by dots, each 0..65535.
bool readVersion(const QString &text, QVersionNumber *out)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.isEmpty() || parts.size() > 4)
        return false;
    QList<int> numbers;
    for (const QString &part : parts) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok, 10);
        // A sign is accepted by toInt, so "-1" is refused only by the range check; "1..2" fails on
        // its empty part.
        if (!ok || n < 0 || n > 65535 || part.trimmed().isEmpty())
            return false;
        numbers.append(n);
    }
    while (numbers.size() < 4)
        numbers.append(0);
    *out = QVersionNumber(numbers);
    return true;
}

QString unquote(QString v)
{
    v = v.trimmed();
    // Only one pair of matching quotes at both ends is removed: "a" in double quotes gives a,
    // while a text opened by a quote and not closed stays as written.
    if (v.size() >= 2 && ((v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
                          || (v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))))
        v = v.mid(1, v.size() - 2);
    return v;
}
} // namespace

UpdateInfo parseUpdateInfo(const QString &iniText, const QVersionNumber &versionOfProgram)
{
    QString version, url, notes;
    bool inSection = false;
    const QStringList lines = iniText.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (QString line : lines) {
        line = line.trimmed();
        // A leading byte-order mark is not removed by trimmed(), so it is dropped here to keep it
        // from hiding a header or key.
        if (line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            // Case is ignored. A header without a closing bracket, or any other name, ends the
            // section, so keys count only between [Update] and the next header.
            inSection = close > 0 && line.mid(1, close - 1).trimmed().compare(QLatin1String("Update"), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Lines without "=", or with an empty key, are skipped.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = unquote(line.mid(eq + 1));
        // The first occurrence of a key counts, as the ini routines do.
        if (key.compare(QLatin1String("Version"), Qt::CaseInsensitive) == 0 && version.isNull())
            version = value;
        else if (key.compare(QLatin1String("URL"), Qt::CaseInsensitive) == 0 && url.isNull())
            url = value;
        else if (key.compare(QLatin1String("Notes"), Qt::CaseInsensitive) == 0 && notes.isNull())
            notes = value;
    }

    UpdateInfo info;
    QVersionNumber published;
    // A missing, empty or unreadable Version gives the empty result, whatever URL and Notes say.
    if (version.isEmpty() || !readVersion(version, &published))
        return info;
    info.reached = true;
    info.version = version.trimmed();
    info.newer = QVersionNumber::compare(published.normalized(), versionOfProgram.normalized()) > 0;
    const QUrl link(url.trimmed(), QUrl::StrictMode);
    const QString scheme = link.scheme().toLower();
    // The link is kept only when it is well formed, has a host and is http or https, so url can be
    // empty while newer is true.
    if (link.isValid() && !link.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        info.url = link.toString();
    // The two characters backslash and n in the notes become a line break.
    info.notes = QString(notes).replace(QLatin1String("\\n"), QLatin1String("\n"));
    return info;
}

UpdateInfo checkForUpdate(const QString &updateUrl, const QVersionNumber &versionOfProgram)
{
    const QUrl address(updateUrl.trimmed());
    const QString scheme = address.scheme().toLower();
    // An address of any other scheme, or an invalid one, returns at once without a request.
    if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    http::Request request = webfetch::pageRequest(address.toString());
    // These replace the page defaults of 10 s and 30 s.
    request.connectTimeoutMs = 5000;
    request.totalTimeoutMs = 10000;
    try {
        const http::Response reply = http::perform(request);
        // A reply of more than 1048576 bytes is treated like a failed one.
        if (!webfetch::succeeded(reply) || reply.body.size() > 1024 * 1024)
            return {};
        return parseUpdateInfo(reply.text(), versionOfProgram);
    } catch (...) {
        qCWarning(onlineLog).noquote() << "update check failed:" << caughtReason();
        return {};
    }
}
