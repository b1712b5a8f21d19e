/*
 * Maps each information view to its site path, cache name and shipped page, and holds the text
 * handling the cache needs: choosing a charset to decode fetched or local pages and to encode them
 * again, finding <img> sources with a regular expression, and rewriting them to local picture
 * files. imageSources is the one scanner behind both pictureSources, which lists its decoded
 * values, and replacePictureSources, which substitutes at its recorded spans, so both see the same
 * images. Cache copies are written through atomicfile::writeCache once their folder exists.
 */
#include "online/page_cache.h"

#include "base/atomic_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUrl>
#include <QRegularExpression>

namespace pages {

const QList<PageInfo> &allPages()
{
    // Entries with an empty cacheName (the support page and the three banners) are never cached.
    static const QList<PageInfo> list = {
        {"infoView", "/index.html", "index.html", ":/pages/index.html"},
        {"helpView", "/mainhelp.html", "mainhelp.html", ":/pages/help.html"},
        {"aboutView", "/mainabout.html", "mainabout.html", ":/pages/about.html"},
        {"contactsView", "/maincontact.html", "maincontact.html", ":/pages/contact.html"},
        {"settingsView", "/mainsettings.html", "mainsettings.html", ":/pages/settings.html"},
        {"supportView", "/support.html", "", ":/pages/support.html"},
        {"helpBanner", "/help.html", "", ":/pages/banner_help.html"},
        {"aboutBanner", "/about.html", "", ":/pages/banner_about.html"},
        {"contactBanner", "/contact.html", "", ":/pages/banner_contact.html"},
    };
    return list;
}

const PageInfo *pageOf(const QString &browser)
{
    // The pointer returned points into the static list, so it stays valid for the whole run.
    for (const PageInfo &p : allPages())
        if (browser == QLatin1String(p.browser))
            return &p;
    return nullptr;
}

QString pageAddress(const QString &siteUrl, const QString &languageCode, const QString &pagePath)
{
    QString base = siteUrl.trimmed();
    // Every trailing slash goes and the code is trimmed: siteUrl "S//" with " de " and
    // "/index.html" gives "S/l/de/index.html".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QString code = languageCode.trimmed().isEmpty() ? QStringLiteral("en") : languageCode.trimmed();
    return base + QStringLiteral("/l/") + code + pagePath;
}

QString cacheFile(const QString &cacheFolder, const QString &cacheName)
{
    return QDir(cacheFolder).filePath(cacheName);
}

Result<void> writeCacheCopy(const QString &fileName, const QByteArray &html)
{
    // Text of whitespace only counts as empty too.
    if (html.trimmed().isEmpty())
        return Result<void>::failed(QStringLiteral("Nothing to save"));
    const QFileInfo info(fileName);
    if (!QDir().mkpath(info.absolutePath()))
        return Result<void>::failed(QStringLiteral("Cannot create the folder %1").arg(info.absolutePath()));
    return atomicfile::writeCache(fileName, html);
}

bool isWebAddress(const QString &text)
{
    const QString t = text.trimmed();
    return t.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || t.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

namespace {
QString declaredCharset(const QString &html)
{
    static const QRegularExpression meta(
        QStringLiteral("<meta[^>]*charset\\s*=\\s*[\"']?([A-Za-z0-9_\\-:.]+)"),
        QRegularExpression::CaseInsensitiveOption);
    // Only the first 4096 characters are searched; the value ends at the first character that is
    // not a letter, a digit or one of _-:.
    const QRegularExpressionMatch m = meta.match(html.left(4096));
    return m.hasMatch() ? m.captured(1) : QString();
}

QByteArray charsetOfContentType(const QByteArray &contentType)
{
    for (QByteArray part : contentType.split(';')) {
        part = part.trimmed();
        // The parameter name matches in any case, while the value keeps its case and loses
        // surrounding quotes: charset="UTF-8" gives UTF-8.
        if (part.toLower().startsWith("charset=")) {
            QByteArray value = part.mid(8).trimmed();
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
                value = value.mid(1, value.size() - 2);
            return value;
        }
    }
    return QByteArray();
}
} // namespace

QString decodePage(const QByteArray &bytes, const QByteArray &contentType)
{
    QByteArray charset = charsetOfContentType(contentType);
    if (charset.isEmpty())
        charset = declaredCharset(QString::fromLatin1(bytes.left(4096))).toLatin1();
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        // An unknown charset or a decoding error falls back to UTF-8 for the whole body.
        if (decoder.isValid()) {
            const QString text = decoder.decode(bytes);
            if (!decoder.hasError())
                return text;
        }
    }
    return QString::fromUtf8(bytes);
}

QByteArray encodePage(const QString &html)
{
    const QString charset = declaredCharset(html);
    if (!charset.isEmpty()) {
        QStringEncoder encoder(charset.toLatin1().constData());
        // Falls back to UTF-8 when Qt has no codec for the charset or a character cannot be held
        // in it.
        if (encoder.isValid()) {
            const QByteArray bytes = encoder.encode(html);
            if (!encoder.hasError())
                return bytes;
        }
    }
    return html.toUtf8();
}

QString readLocalPage(const QString &pathOrUrl, bool *ok)
{
    if (ok)
        *ok = false;
    QString path = pathOrUrl.trimmed();
    // A "qrc:/pages/a.html" address becomes the resource path ":/pages/a.html".
    if (path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        path = QUrl(path).toLocalFile();
    else if (path.startsWith(QLatin1String("qrc:/")))
        path = path.mid(3);
    if (path.isEmpty())
        return QString();
    QFile file(path);
    constexpr qint64 maxSize = 16 * 1024 * 1024;
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxSize)
        return QString();
    // Reading one byte past the limit also catches a file that holds more than the size checked
    // above.
    const QByteArray bytes = file.read(maxSize + 1);
    if (bytes.size() > maxSize || file.error() != QFileDevice::NoError)
        return QString();
    // An empty but readable file sets ok and returns an empty string, so ok, not emptiness, tells
    // success.
    if (ok)
        *ok = true;
    return decodePage(bytes);
}

namespace {
// <img ... src=VALUE ...>: the value quoted with " or ', or bare; the
// attributes before it are skipped whole, so alt="src=x" is no source.
const QRegularExpression &imageSourcePattern()
{
    // The negative look-ahead ends the loop over attributes at src; one of the three groups
    // captures the value, according to its quoting.
    static const QRegularExpression re(
        QStringLiteral("<img\\b(?:\\s+(?!src\\b)[^\\s=>/]+(?:\\s*=\\s*(?:\"[^\"]*\"|'[^']*'|[^\\s>\"']*))?)*"
                       "\\s+src\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>\"']+))"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

struct SourceSpan
{
    qsizetype start = 0;
    qsizetype length = 0;
    QString value; // decoded
};

// &amp; is replaced last, so "&amp;lt;" becomes "&lt;", not "<".
QString decodeReferences(QString s)
{
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&#39;"), QLatin1String("'"));
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return s.trimmed();
}

QList<SourceSpan> imageSources(const QString &html)
{
    QList<SourceSpan> out;
    auto it = imageSourcePattern().globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        for (int g = 1; g <= 3; ++g) {
            // Exactly one group matched; start and length cover the raw text before decoding, so a
            // replacement covers the encoded form.
            if (m.capturedStart(g) >= 0) {
                out.append(SourceSpan{m.capturedStart(g), m.capturedLength(g), decodeReferences(m.captured(g))});
                break;
            }
        }
    }
    return out;
}
} // namespace

QStringList pictureSources(const QString &html, int limit)
{
    QStringList out;
    for (const SourceSpan &s : imageSources(html)) {
        // The limit counts distinct non-empty sources only, so duplicates and empty src values do
        // not use it up; a limit of 0 gives none.
        if (out.size() >= limit)
            break;
        if (!s.value.isEmpty() && !out.contains(s.value))
            out << s.value;
    }
    return out;
}

QString replacePictureSources(const QString &html, const QHash<QString, QString> &replacements)
{
    QString out = html;
    const QList<SourceSpan> spans = imageSources(html);
    // From the end, so the earlier positions stay valid.
    for (auto it = spans.crbegin(); it != spans.crend(); ++it) {
        const auto found = replacements.constFind(it->value);
        if (found != replacements.constEnd())
            out.replace(it->start, it->length, found.value().toHtmlEscaped());
    }
    return out;
}

QString pictureFileName(const QString &address)
{
    // The first 20 hex digits of the SHA-1 of the UTF-8 address, so the same address always maps
    // to the same file name.
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha1).toHex().left(20));
    // The suffix comes from the path alone, lower-cased, so a query is ignored: "a/B.PNG?x=1" ends
    // in ".png", and an unknown or missing suffix gives ".img".
    const QString suffix = QFileInfo(QUrl(address).path()).suffix().toLower();
    static const QStringList known = {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                      QStringLiteral("gif"), QStringLiteral("bmp"), QStringLiteral("svg"),
                                      QStringLiteral("webp"), QStringLiteral("ico")};
    return known.contains(suffix) ? hash + QLatin1Char('.') + suffix : hash + QStringLiteral(".img");
}

QString picturesFolderName(const QString &cacheFileName)
{
    // completeBaseName drops only the last suffix: "a.b.html" gives "a.b_files".
    return QFileInfo(cacheFileName).completeBaseName() + QStringLiteral("_files");
}

} // namespace pages
