/*
 * Implements the translator's REST clients on a shared transport. Each object keeps one prepared
 * GET request whose Authorization header is refreshed from the token manager before every send,
 * and it keeps the last reply for the subclasses to read. TranslationServiceClient builds a
 * Translate query from the text and its language pair and returns the reply's text, unwrapped from
 * XML when the reply is XML. TranslationServiceLanguages fetches the language codes, keeps them
 * for the object's lifetime and mirrors them into an optional cache file with one code per line,
 * which can stand in for the request.
 */
#include "word_services/translation_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/atomic_file.h"
#include "word_services/service_xml.h"

namespace {

// Sent with every request; replyText later decides how to read the body by the media type the
// service actually returns.
const QByteArray kAccept = QByteArrayLiteral("application/json;q=0.9,text/plain;q=0.9,text/html");
const QByteArray kAcceptCharset = QByteArrayLiteral("UTF-8");

} // namespace

// ---------------------------------------------------------------- transport

TranslationServiceTransport::TranslationServiceTransport(QObject *owner, const ServicesConfig &services)
    : QObject(owner)
    , m_baseUrl(services.translatorUrl)
{
    // Stripping trailing slashes lets send() join with exactly one '/': a base of "a/b//" becomes
    // "a/b", and resource "X" then gives "a/b/X".
    while (m_baseUrl.endsWith(QLatin1Char('/')))
        m_baseUrl.chop(1);
    m_request.method = "GET";
    // The empty Authorization entry is there so that addToRequest overwrites it in place on each
    // send instead of appending another.
    m_request.headers = {
        {QByteArrayLiteral("Accept"), kAccept},
        {QByteArrayLiteral("Accept-Charset"), kAcceptCharset},
        {QByteArrayLiteral("Authorization"), QByteArray()},
    };
    m_request.followRedirects = true;
    m_request.connectTimeoutMs = kConnectTimeoutMs;
    m_request.totalTimeoutMs = kRequestTimeoutMs;
    m_request.maxBodyBytes = kMaxReplyBytes;
}

TranslationServiceTransport::~TranslationServiceTransport() = default;

bool TranslationServiceTransport::replyIsXml() const
{
    return m_response.mediaType() == "application/xml";
}

void TranslationServiceTransport::send(const QString &resource)
{
    // A manager that was never set, or was destroyed (QPointer then reads null), is reported with
    // the same exception type as a transport failure, so callers need a single catch.
    if (!m_accessControl)
        throw RestRequestError(QStringLiteral("The translation service is not available."));
    // token() may itself make a network request and throw RestRequestError before this request is
    // sent.
    const AccessToken token = m_accessControl->token();
    token.addToRequest(m_request);
    m_request.url = m_baseUrl + QLatin1Char('/') + resource;
    // The previous reply is dropped first, so if performRestRequest throws, m_response holds an
    // empty reply and not the last one.
    m_response = http::Response();
    m_response = performRestRequest(m_request);
}

QString TranslationServiceTransport::replyText() const
{
    // A reply that is not XML, such as an error page, is returned decoded as it came.
    if (!replyIsXml())
        return m_response.text();
    // A declared charset decides; otherwise the document's own declaration
    // (or UTF-8) does.
    if (!m_response.charset().isEmpty())
        return ServiceXml::xmlToString(m_response.text());
    return ServiceXml::xmlBytesToString(m_response.body);
}

// ---------------------------------------------------------------- translator

TranslationServiceClient::TranslationServiceClient(QObject *owner, const ServicesConfig &services)
    : TranslationServiceTransport(owner, services)
{
}

QString TranslationServiceClient::translate(const QString &source)
{
    // Each parameter is URL-encoded on its own and then widened byte for byte with fromLatin1.
    const QString resource = QStringLiteral("Translate?text=") + QString::fromLatin1(http::urlEncode(source))
                             + QStringLiteral("&from=") + QString::fromLatin1(http::urlEncode(m_sourceLanguage))
                             + QStringLiteral("&to=") + QString::fromLatin1(http::urlEncode(m_targetLanguage));
    send(resource);
    return replyText();
}

// ---------------------------------------------------------------- languages

TranslationServiceLanguages::TranslationServiceLanguages(QObject *owner, const ServicesConfig &services)
    : TranslationServiceTransport(owner, services)
{
}

bool TranslationServiceLanguages::readCacheFile(const QString &path, QStringList &codes)
{
    QFile file(path);
    // A missing or unreadable file returns false and leaves codes untouched.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(file.readAll());
    codes.clear();
    // LF and CR LF line ends are both accepted, and blank lines and surrounding whitespace are
    // dropped; for example, "de\r\n en \r\n\r\n" yields ["de", "en"].
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        line = line.trimmed();
        if (!line.isEmpty())
            codes.append(line);
    }
    return true;
}

bool TranslationServiceLanguages::writeCacheFile(const QString &path, const QStringList &codes)
{
    const QFileInfo info(path);
    // The folder is created first; mkpath also succeeds when it already exists.
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    QByteArray data;
    for (const QString &code : codes)
        data += code.toUtf8() + "\r\n";
    return atomicfile::write(path, data).ok();
}

Result<QStringList> TranslationServiceLanguages::readLanguages(bool allowCache)
{
    // The cache is consulted only while no list is held; an unreadable cache file falls through to
    // the service.
    if (!m_languages && allowCache && !m_cacheFilePath.isEmpty() && QFileInfo(m_cacheFilePath).isFile()) {
        QStringList cached;
        if (readCacheFile(m_cacheFilePath, cached))
            m_languages = cached;
    }
    if (!m_languages) {
        try {
            // A transport failure ends the call with its message; m_languages stays empty, so a
            // later call tries again.
            send(QStringLiteral("GetLanguagesForTranslate"));
        } catch (const RestRequestError &e) {
            return Result<QStringList>::failed(e.message());
        }
        // A reply that is not XML leaves m_languages empty, so this call fails below and a later
        // one asks again.
        if (replyIsXml()) {
            QStringList codes;
            if (!m_response.charset().isEmpty())
                ServiceXml::xmlToStrings(m_response.text(), codes, true);
            else
                ServiceXml::xmlBytesToStrings(m_response.body, codes, true);
            // Even an empty list from an XML reply is kept and returned by later calls without
            // another request.
            m_languages = codes;
            // The cache is a convenience: a folder that refuses the file
            // costs the next start a request, not this one its list.
            if (!m_cacheFilePath.isEmpty())
                writeCacheFile(m_cacheFilePath, codes);
        }
    }
    if (!m_languages)
        return Result<QStringList>::failed(QStringLiteral("The translator's language list could not be loaded."));
    return *m_languages;
}
