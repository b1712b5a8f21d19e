/*
 * Obtains and caches a bearer access token for the translator by posting a client-credentials form
 * to the token URL and reading access_token out of the reply. The manager keeps the form as an
 * ordered list of name/value pairs, and changing the client id or secret clears the cached token
 * so that the next token() call requests a fresh one. token() returns the cached AccessToken while
 * its expiry, set kTokenLifetimeSecs after a new value is stored, still lies ahead of now(). now()
 * reads one process-wide clock that every manager shares and that tests can replace.
 */
#include "word_services/service_token.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace {

// A function-local static exists from first use, whatever the static initialisation order; it
// starts empty, and now() reads an empty clock as the real UTC clock.
std::function<QDateTime()> &clockFunction()
{
    static std::function<QDateTime()> clock;
    return clock;
}

bool holdsControlCharacters(const QString &s)
{
    // Code units below 0x20 (C0 controls, CR and LF included) and 0x7f (DEL) count; everything
    // above 0x7f is let through.
    for (QChar c : s) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------- token

void ServiceTokenManager::AccessToken::clear()
{
    Value.clear();
    m_expiry = QDateTime();
}

void ServiceTokenManager::AccessToken::setValue(const QString &v)
{
    if (v == Value)
        return;
    Value = v;
    // Example: with now() at 12:00:00 UTC, the token counts as valid until just before 12:09:00,
    // since 9 * 60 = 540 seconds.
    m_expiry = ServiceTokenManager::now().addSecs(kTokenLifetimeSecs);
}

bool ServiceTokenManager::AccessToken::isValid() const
{
    // A cleared token has a null expiry and fails here; the comparison is strict, so at exactly
    // the expiry instant the token is already stale.
    return !Value.isEmpty() && m_expiry.isValid() && ServiceTokenManager::now() < m_expiry;
}

void ServiceTokenManager::AccessToken::addToRequest(http::Request &request) const
{
    const QByteArray value = Value.toUtf8();
    // Names are compared case-insensitively, so an existing "authorization" entry is overwritten
    // in place rather than duplicated on a reused request; only the first match changes.
    for (auto &header : request.headers) {
        if (header.first.compare("Authorization", Qt::CaseInsensitive) == 0) {
            header.second = value;
            return;
        }
    }
    request.headers.append({QByteArrayLiteral("Authorization"), value});
}

// ---------------------------------------------------------------- manager

ServiceTokenManager::ServiceTokenManager(QObject *owner, const ServicesConfig &services)
    : QObject(owner)
    , m_tokenUrl(services.tokenUrl)
{
    // buildRequest writes the fields into the body in this order; the credentials stay empty until
    // setClientId and setClientSecret fill them.
    m_formFields = {
        {QStringLiteral("client_id"), QString()},
        {QStringLiteral("client_secret"), QString()},
        {QStringLiteral("grant_type"), QStringLiteral("client_credentials")},
        {QStringLiteral("scope"), services.translatorScope()},
    };
    clearToken();
}

ServiceTokenManager::~ServiceTokenManager() = default;

void ServiceTokenManager::setClock(std::function<QDateTime()> clock)
{
    clockFunction() = std::move(clock);
}

QDateTime ServiceTokenManager::now()
{
    const auto &clock = clockFunction();
    // An empty std::function means no test clock is installed; expiries are then taken and
    // compared in UTC.
    return clock ? clock() : QDateTime::currentDateTimeUtc();
}

void ServiceTokenManager::clearToken()
{
    m_token.clear();
}

QString ServiceTokenManager::formValue(const QString &name) const
{
    // Linear search over a handful of fields; the first field with a matching name wins.
    for (const auto &field : m_formFields) {
        if (field.first == name)
            return field.second;
    }
    return QString();
}

void ServiceTokenManager::setFormValue(const QString &name, const QString &value)
{
    for (auto &field : m_formFields) {
        if (field.first == name) {
            field.second = value;
            return;
        }
    }
    // An unknown name is appended, so it is sent after the four initial fields.
    m_formFields.append({name, value});
}

QString ServiceTokenManager::clientId() const
{
    return formValue(QStringLiteral("client_id"));
}

void ServiceTokenManager::setClientId(const QString &value)
{
    // An unchanged id returns early and keeps a still-valid token; a real change drops the token,
    // which was issued for the old credentials.
    if (value == clientId())
        return;
    setFormValue(QStringLiteral("client_id"), value);
    clearToken();
}

QString ServiceTokenManager::clientSecret() const
{
    return formValue(QStringLiteral("client_secret"));
}

void ServiceTokenManager::setClientSecret(const QString &value)
{
    if (value == clientSecret())
        return;
    setFormValue(QStringLiteral("client_secret"), value);
    clearToken();
}

http::Request ServiceTokenManager::buildRequest() const
{
    http::Request request;
    request.method = "POST";
    request.url = m_tokenUrl;
    request.headers = {
        {QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json, text/plain; q=0.9, text/html;q=0.8,")},
        {QByteArrayLiteral("Accept-Charset"), QByteArrayLiteral("UTF-8, *;q=0.8")},
        {QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/x-www-form-urlencoded")},
    };
    QByteArray body;
    // The body starts empty, so the first pair gets no leading '&'; each name and value goes
    // through http::urlEncode, giving name1=value1&name2=value2.
    for (const auto &field : m_formFields) {
        if (!body.isEmpty())
            body += '&';
        body += http::urlEncode(field.first) + '=' + http::urlEncode(field.second);
    }
    request.body = body;
    request.followRedirects = true;
    request.totalTimeoutMs = kTokenTimeoutMs;
    request.maxBodyBytes = 64 * 1024; // a token reply is a few hundred bytes
    return request;
}

QString ServiceTokenManager::accessTokenFromReply(const http::Response &reply)
{
    // The branch is chosen by an exact match on the bare media type; any other type, or none at
    // all, yields no token.
    const QByteArray type = reply.mediaType();
    QString token;
    if (type == "application/json") {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(reply.body, &error);
        // A parse error or a top level that is not an object, such as a JSON array, yields no
        // token.
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            return QString();
        const QJsonValue value = doc.object().value(QStringLiteral("access_token"));
        // A number or null access_token is refused rather than converted.
        if (!value.isString())
            return QString();
        token = value.toString();
    } else if (type == "text/plain" || type == "text/html") {
        const QString text = reply.text();
        const QString key = QStringLiteral("access_token=");
        // Only the first occurrence counts. Example: "expires=600&access_token=abc&x=1" puts start
        // just after the key, and the scan stops at the next '&', giving "abc".
        const qsizetype at = text.indexOf(key);
        if (at < 0)
            return QString();
        const qsizetype start = at + key.size();
        qsizetype end = start;
        // A key followed directly by '&', a line end or the end of the text gives an empty token,
        // which token() treats as none.
        while (end < text.size() && text.at(end) != QLatin1Char('&') && text.at(end) != QLatin1Char('\r')
               && text.at(end) != QLatin1Char('\n'))
            ++end;
        token = text.mid(start, end - start);
    } else {
        return QString();
    }
    // The token travels in a header line: a value that could break the line
    // is not a token.
    if (holdsControlCharacters(token))
        return QString();
    return token;
}

ServiceTokenManager::AccessToken ServiceTokenManager::token()
{
    // A valid cached token is returned without any network traffic.
    if (m_token.isValid())
        return m_token;
    // If the transport fails, performRestRequest throws before anything is assigned, and m_token
    // stays as it was.
    m_responseAuthToken = performRestRequest(buildRequest());
    const QString token = accessTokenFromReply(m_responseAuthToken);
    // A failed or unreadable reply clears the token, so callers get an empty Value rather than a
    // stale one.
    if (token.isEmpty())
        m_token.clear();
    else
        m_token.setValue(QStringLiteral("bearer ") + token);
    return m_token;
}

// ---------------------------------------------------------------- transport

http::Response performRestRequest(const http::Request &request)
{
    // Only a transport failure throws; a reply with an HTTP error status is returned for the
    // caller to read.
    http::Response response = http::perform(request);
    if (!response.transportOk)
        throw RestRequestError(QStringLiteral("REST request failed: %1").arg(response.error));
    return response;
}
