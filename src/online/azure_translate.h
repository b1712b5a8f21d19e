#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

#include "online/azure_access_token.h"
#include "online/http_client.h"
#include "online/services_config.h"

// The translator API's request objects.  Each holds one prepared request
// (base address, Accept headers, Authorization) and the last reply; the
// token comes from the TAzureTokenManager set as AccessToken (not owned).
// A transport failure raises RestRequestError "REST request failed: <cause>";
// HTTP error statuses are read as replies.
class TAzureTranslatorTransport : public QObject
{
    Q_OBJECT
public:
    static constexpr int ConnectTimeoutMs = 10000; // a dead host must not hang the window
    static constexpr int RequestTimeoutMs = 0;     // none

    explicit TAzureTranslatorTransport(QObject *owner = nullptr,
                                       const ServicesConfig &services = ServicesConfig::defaults());
    ~TAzureTranslatorTransport() override;

    TAzureTokenManager *AccessToken() const { return FAccessControl; }
    void SetAccessToken(TAzureTokenManager *manager) { FAccessControl = manager; }

    // The last reply's media type (lower-cased, without parameters) is
    // exactly application/xml.
    bool ResponseContentIsXML() const;
    const http::Response &lastResponse() const { return FRESTResponse; }
    QString baseUrl() const { return FBaseUrl; }

protected:
    // Fetches a token, sets the Authorization header and sends the request
    // for `resource` (path and query after the base address).
    void send(const QString &resource);
    // The last reply's body as text: decoded by its declared charset, and
    // for XML replies the text the document holds.
    QString replyText() const;

    QPointer<TAzureTokenManager> FAccessControl;
    http::Request FRESTRequest;
    http::Response FRESTResponse;

private:
    QString FBaseUrl;
};

class TAzureTranslator : public TAzureTranslatorTransport
{
    Q_OBJECT
public:
    explicit TAzureTranslator(QObject *owner = nullptr,
                              const ServicesConfig &services = ServicesConfig::defaults());

    QString SourceLanguage() const { return FSourceLanguage; }
    void SetSourceLanguage(const QString &code) { FSourceLanguage = code; }
    QString TargetLanguage() const { return FTargetLanguage; }
    void SetTargetLanguage(const QString &code) { FTargetLanguage = code; }

    // The translation of `Source`; a reply that is not XML (an error page of
    // the service) is returned as it came.
    QString Translate(const QString &Source);

private:
    QString FSourceLanguage;
    QString FTargetLanguage;
};

class TAzureTranslatorLanguages : public TAzureTranslatorTransport
{
    Q_OBJECT
public:
    explicit TAzureTranslatorLanguages(QObject *owner = nullptr,
                                       const ServicesConfig &services = ServicesConfig::defaults());

    QString CacheFilePath() const { return FCacheFilePath; }
    void SetCacheFilePath(const QString &path) { FCacheFilePath = path; }

    // Fills `Strings` with the service's language codes, sorted
    // case-insensitively.  The list is fetched once per object; with
    // AllowCache, an existing cache file is read instead of asking the
    // service.  A fetched list is written to CacheFilePath (when set; UTF-8,
    // CR LF lines, atomically; a failed write leaves the list usable).
    // Raises AppError when no list could be had.
    void AssignToString(QStringList &Strings, bool AllowCache);

    static bool readCacheFile(const QString &path, QStringList &codes);
    static bool writeCacheFile(const QString &path, const QStringList &codes);

private:
    std::optional<QStringList> FLanguages;
    QString FCacheFilePath;
};
