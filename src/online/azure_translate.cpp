/*
 * Sends GET requests to the translator service. A shared transport fills in the Authorization
 * header from the token manager before each request, and its subclasses build the Translate and
 * GetLanguagesForTranslate resources. Reply text is read as plain text or, for XML, through the
 * XML helper. The language list is kept in memory once loaded. When a cache path is set, it is
 * also kept in a file of one code per line, which later calls read instead of asking the service.
 */
#include "online/azure_translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/app_error.h"
#include "base/atomic_file.h"
#include "online/azure_xml.h"

namespace {

const QByteArray kAccept = QByteArrayLiteral("application/json;q=0.9,text/plain;q=0.9,text/html");
const QByteArray kAcceptCharset = QByteArrayLiteral("UTF-8");

} // namespace

// ---------------------------------------------------------------- transport

AzureTranslatorTransport::AzureTranslatorTransport(QObject *owner, const ServicesConfig &services)
    : QObject(owner)
    , m_baseUrl(services.translatorUrl)
{
    // Trailing slashes are removed so that send's single '/' never doubles, e.g. a base ending
    // "/v2//" becomes "/v2".
    while (m_baseUrl.endsWith(QLatin1Char('/')))
        m_baseUrl.chop(1);
    m_request.method = "GET";
    // The empty Authorization slot is filled by the token of each send.
    m_request.headers = {
        {QByteArrayLiteral("Accept"), kAccept},
        {QByteArrayLiteral("Accept-Charset"), kAcceptCharset},
        {QByteArrayLiteral("Authorization"), QByteArray()},
    };
    m_request.followRedirects = true;
    m_request.connectTimeoutMs = ConnectTimeoutMs;
    m_request.totalTimeoutMs = RequestTimeoutMs;
    m_request.maxBodyBytes = MaxReplyBytes;
}

AzureTranslatorTransport::~AzureTranslatorTransport() = default;

bool AzureTranslatorTransport::ResponseContentIsXML() const
{
    return m_response.mediaType() == "application/xml";
}

void AzureTranslatorTransport::send(const QString &resource)
{
    // Without a token manager nothing can be sent.
    if (!m_accessControl)
        throw AppError(QStringLiteral("The translation service is not available."));
    // GetToken may request a new token, and throws when that request gets no reply.
    const AzureAccessToken token = m_accessControl->GetToken();
    token.AssignTokenToRequest(m_request);
    m_request.url = m_baseUrl + QLatin1Char('/') + resource;
    // The old reply is dropped first, so if performRestRequest throws, no stale reply is read
    // afterwards.
    m_response = http::Response();
    m_response = performRestRequest(m_request);
}

QString AzureTranslatorTransport::replyText() const
{
    if (!ResponseContentIsXML())
        return m_response.text();
    // A declared charset decides; otherwise the document's own declaration
    // (or UTF-8) does.
    if (!m_response.charset().isEmpty())
        return AzureXmlHelper::XMLToString(m_response.text());
    return AzureXmlHelper::XMLBytesToString(m_response.body);
}

// ---------------------------------------------------------------- translator

AzureTranslator::AzureTranslator(QObject *owner, const ServicesConfig &services)
    : AzureTranslatorTransport(owner, services)
{
}

QString AzureTranslator::Translate(const QString &Source)
{
    // The text and both language codes are URL-encoded, so a space or '&' in the text cannot break
    // the query.
    const QString resource = QStringLiteral("Translate?text=") + QString::fromLatin1(http::urlEncode(Source))
                             + QStringLiteral("&from=") + QString::fromLatin1(http::urlEncode(m_sourceLanguage))
                             + QStringLiteral("&to=") + QString::fromLatin1(http::urlEncode(m_targetLanguage));
    send(resource);
    return replyText();
}

// ---------------------------------------------------------------- languages

AzureTranslatorLanguages::AzureTranslatorLanguages(QObject *owner, const ServicesConfig &services)
    : AzureTranslatorTransport(owner, services)
{
}

bool AzureTranslatorLanguages::readCacheFile(const QString &path, QStringList &codes)
{
    QFile file(path);
    // A missing or unreadable file returns false and leaves codes untouched.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(file.readAll());
    codes.clear();
    // Both CRLF and LF line ends are accepted, and blank lines are skipped.
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        line = line.trimmed();
        if (!line.isEmpty())
            codes.append(line);
    }
    return true;
}

bool AzureTranslatorLanguages::writeCacheFile(const QString &path, const QStringList &codes)
{
    const QFileInfo info(path);
    // The folder is created first; if that fails, nothing is written.
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    QByteArray data;
    for (const QString &code : codes)
        data += code.toUtf8() + "\r\n";
    // An empty result from atomicfile::write counts as success.
    return atomicfile::write(path, data).isEmpty();
}

void AzureTranslatorLanguages::AssignToString(QStringList &Strings, bool AllowCache)
{
    // The file is read only when no list is held yet and the caller allows the cache. Once a list
    // is held, later calls send nothing.
    if (!m_languages && AllowCache && !m_cacheFilePath.isEmpty() && QFileInfo(m_cacheFilePath).isFile()) {
        QStringList cached;
        if (readCacheFile(m_cacheFilePath, cached))
            m_languages = cached;
    }
    if (!m_languages) {
        send(QStringLiteral("GetLanguagesForTranslate"));
        // A reply that is not XML leaves the list unset, and the call ends in the error below.
        if (ResponseContentIsXML()) {
            QStringList codes;
            if (!m_response.charset().isEmpty())
                AzureXmlHelper::XMLToStrings(m_response.text(), codes, true);
            else
                AzureXmlHelper::XMLBytesToStrings(m_response.body, codes, true);
            m_languages = codes;
            // The cache is a convenience: a folder that refuses the file
            // costs the next start a request, not this one its list.
            if (!m_cacheFilePath.isEmpty())
                writeCacheFile(m_cacheFilePath, codes);
        }
    }
    // Reached without a list when the cache gave none and the reply was not XML.
    if (!m_languages)
        throw AppError(QStringLiteral("The translator's language list could not be loaded."));
    // The caller's list is replaced, not appended to.
    Strings = *m_languages;
}
