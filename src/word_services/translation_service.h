#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

#include "base/result.h"

#include "word_services/service_token.h"
#include "online/http_client.h"
#include "online/services_config.h"

// The translator API's request objects.  Each holds one prepared request
// (base address, Accept headers, Authorization) and the last reply; the
// token comes from the ServiceTokenManager set as tokenManager (not owned).
// A transport failure raises RestRequestError "REST request failed: <cause>";
// HTTP error statuses are read as replies.
class TranslationServiceTransport : public QObject
{
    Q_OBJECT
public:
    static constexpr int kConnectTimeoutMs = 10000; // a dead host must not hang the window
    // A host that accepts the connection and never answers costs this much,
    // not the rest of the session.
    static constexpr int kRequestTimeoutMs = 20000;
    // Translations and language lists are a few kilobytes.
    static constexpr qsizetype kMaxReplyBytes = 1024 * 1024;

    explicit TranslationServiceTransport(QObject *owner = nullptr,
                                       const ServicesConfig &services = ServicesConfig::defaults());
    ~TranslationServiceTransport() override;

    ServiceTokenManager *tokenManager() const { return m_accessControl; }
    void setTokenManager(ServiceTokenManager *manager) { m_accessControl = manager; }

    // The last reply's media type (lower-cased, without parameters) is
    // exactly application/xml.
    bool replyIsXml() const;
    const http::Response &lastResponse() const { return m_response; }
    QString baseUrl() const { return m_baseUrl; }
    // Total time-out of each request (kRequestTimeoutMs unless changed).
    void setTotalTimeoutMs(int ms) { m_request.totalTimeoutMs = ms; }

protected:
    // Fetches a token, sets the Authorization header and sends the request
    // for `resource` (path and query after the base address).
    void send(const QString &resource);
    // The last reply's body as text: decoded by its declared charset, and
    // for XML replies the text the document holds.
    QString replyText() const;

    QPointer<ServiceTokenManager> m_accessControl;
    http::Request m_request;
    http::Response m_response;

private:
    QString m_baseUrl;
};

class TranslationServiceClient : public TranslationServiceTransport
{
    Q_OBJECT
public:
    explicit TranslationServiceClient(QObject *owner = nullptr,
                              const ServicesConfig &services = ServicesConfig::defaults());

    QString sourceLanguage() const { return m_sourceLanguage; }
    void setSourceLanguage(const QString &code) { m_sourceLanguage = code; }
    QString targetLanguage() const { return m_targetLanguage; }
    void setTargetLanguage(const QString &code) { m_targetLanguage = code; }

    // The translation of `Source`; a reply that is not XML (an error page of
    // the service) is returned as it came.
    QString translate(const QString &source);

private:
    QString m_sourceLanguage;
    QString m_targetLanguage;
};

class TranslationServiceLanguages : public TranslationServiceTransport
{
    Q_OBJECT
public:
    explicit TranslationServiceLanguages(QObject *owner = nullptr,
                                       const ServicesConfig &services = ServicesConfig::defaults());

    QString cacheFilePath() const { return m_cacheFilePath; }
    void setCacheFilePath(const QString &path) { m_cacheFilePath = path; }

    // The service's language codes, sorted
    // case-insensitively.  The list is fetched once per object; with
    // AllowCache, an existing cache file is read instead of asking the
    // service.  A fetched list is written to cacheFilePath (when set; UTF-8,
    // CR LF lines, atomically; a failed write leaves the list usable).
    // Fails when no list could be had ("REST request failed: <cause>" when
    // the service did not answer).
    Result<QStringList> readLanguages(bool allowCache);

    static bool readCacheFile(const QString &path, QStringList &codes);
    static bool writeCacheFile(const QString &path, const QStringList &codes);

private:
    std::optional<QStringList> m_languages;
    QString m_cacheFilePath;
};
