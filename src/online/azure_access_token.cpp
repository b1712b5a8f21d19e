/*
 * Manages the translator's OAuth token. It builds the client-credentials form request, reads the
 * token from JSON or text replies, and keeps it with an expiry counted from a replaceable clock.
 * GetToken returns the kept token while it is valid. Otherwise it posts the form to the token URL
 * and stores "bearer " plus the new token, or clears the token when the reply holds none. Changing
 * the client ID or secret clears the token, so the next GetToken asks again; performRestRequest
 * throws on transport failures and passes HTTP error replies through.
 */
#include "online/azure_access_token.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace {

std::function<QDateTime()> &clockFunction()
{
    // One clock for the whole process, shared by every manager and token; empty means the real UTC
    // clock.
    static std::function<QDateTime()> clock;
    return clock;
}

bool holdsControlCharacters(const QString &s)
{
    for (QChar c : s) {
        // C0 controls and DEL: a CR or LF in the token would split the Authorization header line.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------- token

void TAzureTokenManager::TAzureAccessToken::Clear()
{
    Value.clear();
    // An invalid expiry makes IsValid false, whatever the value.
    FExpiry = QDateTime();
}

void TAzureTokenManager::TAzureAccessToken::SetValue(const QString &v)
{
    // Storing the same value again keeps the old expiry, so a token is not extended by being set
    // twice.
    if (v == Value)
        return;
    Value = v;
    // Set at time T, the token is valid until just before T plus 540 seconds.
    FExpiry = TAzureTokenManager::Now().addSecs(TokenLifetimeSecs);
}

bool TAzureTokenManager::TAzureAccessToken::IsValid() const
{
    // Strictly before: at the expiry moment itself the token is stale, and GetToken fetches a new
    // one.
    return !Value.isEmpty() && FExpiry.isValid() && TAzureTokenManager::Now() < FExpiry;
}

void TAzureTokenManager::TAzureAccessToken::AssignTokenToRequest(http::Request &request) const
{
    const QByteArray value = Value.toUtf8();
    // Header names compare without case, so an existing "authorization" header is overwritten
    // instead of duplicated.
    for (auto &header : request.headers) {
        if (header.first.compare("Authorization", Qt::CaseInsensitive) == 0) {
            header.second = value;
            return;
        }
    }
    // With no such header, one is appended at the end.
    request.headers.append({QByteArrayLiteral("Authorization"), value});
}

// ---------------------------------------------------------------- manager

TAzureTokenManager::TAzureTokenManager(QObject *owner, const ServicesConfig &services)
    : QObject(owner)
    , FTokenUrl(services.tokenUrl)
{
    // The client ID and secret start empty; the setters fill them in place, so the body keeps this
    // field order.
    FFormFields = {
        {QStringLiteral("client_id"), QString()},
        {QStringLiteral("client_secret"), QString()},
        {QStringLiteral("grant_type"), QStringLiteral("client_credentials")},
        {QStringLiteral("scope"), services.translatorScope()},
    };
    // The manager starts with no token.
    ClearToken();
}

TAzureTokenManager::~TAzureTokenManager() = default;

void TAzureTokenManager::SetClock(std::function<QDateTime()> clock)
{
    clockFunction() = std::move(clock);
}

QDateTime TAzureTokenManager::Now()
{
    const auto &clock = clockFunction();
    // An injected clock wins when one is set; otherwise the current UTC time is used.
    return clock ? clock() : QDateTime::currentDateTimeUtc();
}

void TAzureTokenManager::ClearToken()
{
    FToken.Clear();
}

QString TAzureTokenManager::formValue(const QString &name) const
{
    for (const auto &field : FFormFields) {
        if (field.first == name)
            return field.second;
    }
    return QString();
}

void TAzureTokenManager::setFormValue(const QString &name, const QString &value)
{
    for (auto &field : FFormFields) {
        if (field.first == name) {
            field.second = value;
            return;
        }
    }
    // An unknown name is added at the end, after the fixed fields.
    FFormFields.append({name, value});
}

QString TAzureTokenManager::GetClientID() const
{
    return formValue(QStringLiteral("client_id"));
}

void TAzureTokenManager::SetClientID(const QString &value)
{
    // The same ID keeps the token; only a change discards it.
    if (value == GetClientID())
        return;
    setFormValue(QStringLiteral("client_id"), value);
    ClearToken();
}

QString TAzureTokenManager::GetClientSecret() const
{
    return formValue(QStringLiteral("client_secret"));
}

void TAzureTokenManager::SetClientSecret(const QString &value)
{
    // As with the ID, a new secret discards the token held so far.
    if (value == GetClientSecret())
        return;
    setFormValue(QStringLiteral("client_secret"), value);
    ClearToken();
}

http::Request TAzureTokenManager::buildRequest() const
{
    http::Request request;
    request.method = "POST";
    request.url = FTokenUrl;
    request.headers = {
        {QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json, text/plain; q=0.9, text/html;q=0.8,")},
        {QByteArrayLiteral("Accept-Charset"), QByteArrayLiteral("UTF-8, *;q=0.8")},
        {QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/x-www-form-urlencoded")},
    };
    QByteArray body;
    // Fields are joined in their stored order as name=value pairs separated by '&', each name and
    // value URL-encoded, e.g. grant_type=client_credentials.
    for (const auto &field : FFormFields) {
        if (!body.isEmpty())
            body += '&';
        body += http::urlEncode(field.first) + '=' + http::urlEncode(field.second);
    }
    request.body = body;
    request.followRedirects = true;
    request.totalTimeoutMs = TokenTimeoutMs;
    return request;
}

QString TAzureTokenManager::accessTokenFromReply(const http::Response &reply)
{
    const QByteArray type = reply.mediaType();
    QString token;
    // The media type alone picks the parser; any other type yields nothing, even with a token in
    // the body.
    if (type == "application/json") {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(reply.body, &error);
        // Malformed JSON, a document that is not an object, or an access_token that is not a
        // string all give an empty result.
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            return QString();
        const QJsonValue value = doc.object().value(QStringLiteral("access_token"));
        if (!value.isString())
            return QString();
        token = value.toString();
    } else if (type == "text/plain" || type == "text/html") {
        const QString text = reply.text();
        const QString key = QStringLiteral("access_token=");
        // Only the first occurrence counts: "access_token=abc&expires_in=600" gives "abc".
        const qsizetype at = text.indexOf(key);
        if (at < 0)
            return QString();
        const qsizetype start = at + key.size();
        qsizetype end = start;
        // Reading stops at '&', CR, LF or the end of the text.
        while (end < text.size() && text.at(end) != QLatin1Char('&') && text.at(end) != QLatin1Char('\r')
               && text.at(end) != QLatin1Char('\n'))
            ++end;
        // An empty value after the key gives an empty token, which GetToken treats as none.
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

TAzureTokenManager::TAzureAccessToken TAzureTokenManager::GetToken()
{
    // A valid stored token is returned without any request.
    if (FToken.IsValid())
        return FToken;
    // The reply is kept in a member. A transport failure throws from here and leaves the stale
    // token as it was.
    FResponseAuthToken = performRestRequest(buildRequest());
    const QString token = accessTokenFromReply(FResponseAuthToken);
    if (token.isEmpty())
        FToken.Clear();
    else
        FToken.SetValue(QStringLiteral("bearer ") + token);
    return FToken;
}

// ---------------------------------------------------------------- transport

http::Response performRestRequest(const http::Request &request)
{
    http::Response response = http::perform(request);
    // Only transport failures throw; a reply with an HTTP error status, such as 401, is returned
    // for the caller to inspect.
    if (!response.transportOk)
        throw RestRequestError(QStringLiteral("REST request failed: %1").arg(response.error));
    return response;
}
