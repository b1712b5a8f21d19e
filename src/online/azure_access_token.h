#pragma once
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>

#include "base/app_error.h"
#include "online/http_client.h"
#include "online/services_config.h"

// Keeps the translator's OAuth access token fresh.  One manager lives as long
// as the main window; it asks the access-control service for a token when
// the stored one is missing or stale and hands copies of it to the request
// objects of azure_translate.h.
class AzureTokenManager : public QObject
{
    Q_OBJECT
public:
    // The Authorization value and the moment from which it counts as stale.
    struct AzureAccessToken
    {
        QString Value;     // "bearer " + the issued token; empty: no token
        QDateTime m_expiry; // invalid (null) when cleared

        void Clear();
        QString GetValue() const { return Value; }
        // A different value is stored and valid for TokenLifetimeSecs from
        // now; the same value changes nothing, its expiry included.
        void SetValue(const QString &v);
        // Not empty, and now is strictly before the expiry.
        bool IsValid() const;
        // Sets (or adds, at the end) the request's "Authorization" header to
        // Value, sent as it stands.
        void AssignTokenToRequest(http::Request &request) const;
    };

    static constexpr int TokenLifetimeSecs = 9 * 60;
    static constexpr int TokenTimeoutMs = 30000;

    explicit AzureTokenManager(QObject *owner = nullptr,
                                const ServicesConfig &services = ServicesConfig::defaults());
    ~AzureTokenManager() override;

    void ClearToken();
    // A copy of the stored token when it is valid; otherwise the token is
    // requested first.  The copy's Value is empty when no token could be had.
    // A transport failure raises AppError "REST request failed: <cause>".
    AzureAccessToken GetToken();
    AzureAccessToken Token() { return GetToken(); }

    QString GetClientID() const;
    void SetClientID(const QString &value);
    QString GetClientSecret() const;
    void SetClientSecret(const QString &value);

    // The form fields of the token request, in the order they are sent.
    QList<QPair<QString, QString>> formFields() const { return m_formFields; }
    QString tokenUrl() const { return m_tokenUrl; }

    // The clock that decides a token's expiry (current UTC time by default).
    // Tests replace it; an empty function restores the real clock.
    static void SetClock(std::function<QDateTime()> clock);
    static QDateTime Now();

    // Reads the access_token value of a token reply: JSON (top-level member
    // access_token) for application/json; the text after "access_token=" up
    // to the next '&' or line end for text/plain and text/html; nothing for
    // any other type.  A value holding control characters is refused.
    static QString accessTokenFromReply(const http::Response &reply);

private:
    QString formValue(const QString &name) const;
    void setFormValue(const QString &name, const QString &value);
    http::Request buildRequest() const;

    AzureAccessToken m_token;
    QString m_tokenUrl;
    QList<QPair<QString, QString>> m_formFields;
    http::Response m_responseAuthToken;
};

using AzureAccessToken = AzureTokenManager::AzureAccessToken;

// Raised when a request gets no HTTP reply at all.
class RestRequestError : public AppError
{
public:
    using AppError::AppError;
};

// Performs `request`; a transport failure raises RestRequestError
// "REST request failed: <cause>".  HTTP error statuses come back as replies.
http::Response performRestRequest(const http::Request &request);
