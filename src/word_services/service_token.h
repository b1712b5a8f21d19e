#pragma once
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>

#include <stdexcept>
#include "online/http_client.h"
#include "online/services_config.h"

// Keeps the translator's OAuth access token fresh.  One manager lives as long
// as the main window; it asks the access-control service for a token when
// the stored one is missing or stale and hands copies of it to the request
// objects of azure_translate.h.
class ServiceTokenManager : public QObject
{
    Q_OBJECT
public:
    // The Authorization value and the moment from which it counts as stale.
    struct AccessToken
    {
        QString Value;     // "bearer " + the issued token; empty: no token
        QDateTime m_expiry; // invalid (null) when cleared

        void clear();
        QString value() const { return Value; }
        // A different value is stored and valid for kTokenLifetimeSecs from
        // now; the same value changes nothing, its expiry included.
        void setValue(const QString &v);
        // Not empty, and now is strictly before the expiry.
        bool isValid() const;
        // Sets (or adds, at the end) the request's "Authorization" header to
        // Value, sent as it stands.
        void addToRequest(http::Request &request) const;
    };

    static constexpr int kTokenLifetimeSecs = 9 * 60;
    static constexpr int kTokenTimeoutMs = 30000;

    explicit ServiceTokenManager(QObject *owner = nullptr,
                                const ServicesConfig &services = ServicesConfig::defaults());
    ~ServiceTokenManager() override;

    void clearToken();
    // A copy of the stored token when it is valid; otherwise the token is
    // requested first.  The copy's Value is empty when no token could be had.
    // A transport failure raises RestRequestError "REST request failed: <cause>".
    AccessToken token();
    

    QString clientId() const;
    void setClientId(const QString &value);
    QString clientSecret() const;
    void setClientSecret(const QString &value);

    // The form fields of the token request, in the order they are sent.
    QList<QPair<QString, QString>> formFields() const { return m_formFields; }
    QString tokenUrl() const { return m_tokenUrl; }

    // The clock that decides a token's expiry (current UTC time by default).
    // Tests replace it; an empty function restores the real clock.
    static void setClock(std::function<QDateTime()> clock);
    static QDateTime now();

    // Reads the access_token value of a token reply: JSON (top-level member
    // access_token) for application/json; the text after "access_token=" up
    // to the next '&' or line end for text/plain and text/html; nothing for
    // any other type.  A value holding control characters is refused.
    static QString accessTokenFromReply(const http::Response &reply);

private:
    QString formValue(const QString &name) const;
    void setFormValue(const QString &name, const QString &value);
    http::Request buildRequest() const;

    AccessToken m_token;
    QString m_tokenUrl;
    QList<QPair<QString, QString>> m_formFields;
    http::Response m_responseAuthToken;
};

using AccessToken = ServiceTokenManager::AccessToken;

// Raised when a request gets no HTTP reply at all.  It stays inside the
// online translator, which turns it into its own TranslationError, and the
// language list's readLanguages, which returns it as a failure.
class RestRequestError : public std::runtime_error
{
public:
    explicit RestRequestError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// Performs `request`; a transport failure raises RestRequestError
// "REST request failed: <cause>".  HTTP error statuses come back as replies.
http::Response performRestRequest(const http::Request &request);
