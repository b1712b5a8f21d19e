#include "online/azure_translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "app/app_error.h"
#include "online/azure_xml.h"

namespace {

const QByteArray kAccept = QByteArrayLiteral("application/json;q=0.9,text/plain;q=0.9,text/html");
const QByteArray kAcceptCharset = QByteArrayLiteral("UTF-8");

} // namespace

// ---------------------------------------------------------------- transport

TAzureTranslatorTransport::TAzureTranslatorTransport(QObject *owner, const ServicesConfig &services)
    : QObject(owner)
    , FBaseUrl(services.translatorUrl)
{
    while (FBaseUrl.endsWith(QLatin1Char('/')))
        FBaseUrl.chop(1);
    FRESTRequest.method = "GET";
    FRESTRequest.headers = {
        {QByteArrayLiteral("Accept"), kAccept},
        {QByteArrayLiteral("Accept-Charset"), kAcceptCharset},
        {QByteArrayLiteral("Authorization"), QByteArray()},
    };
    FRESTRequest.followRedirects = true;
    FRESTRequest.connectTimeoutMs = ConnectTimeoutMs;
    FRESTRequest.totalTimeoutMs = RequestTimeoutMs;
}

TAzureTranslatorTransport::~TAzureTranslatorTransport() = default;

bool TAzureTranslatorTransport::ResponseContentIsXML() const
{
    return FRESTResponse.mediaType() == "application/xml";
}

void TAzureTranslatorTransport::send(const QString &resource)
{
    if (!FAccessControl)
        throw AppError(QStringLiteral("The translation service is not available."));
    const TAzureAccessToken token = FAccessControl->GetToken();
    token.AssignTokenToRequest(FRESTRequest);
    FRESTRequest.url = FBaseUrl + QLatin1Char('/') + resource;
    FRESTResponse = http::Response();
    FRESTResponse = performRestRequest(FRESTRequest);
}

QString TAzureTranslatorTransport::replyText() const
{
    if (!ResponseContentIsXML())
        return FRESTResponse.text();
    // A declared charset decides; otherwise the document's own declaration
    // (or UTF-8) does.
    if (!FRESTResponse.charset().isEmpty())
        return TAzureXMLHelper::XMLToString(FRESTResponse.text());
    return TAzureXMLHelper::XMLBytesToString(FRESTResponse.body);
}

// ---------------------------------------------------------------- translator

TAzureTranslator::TAzureTranslator(QObject *owner, const ServicesConfig &services)
    : TAzureTranslatorTransport(owner, services)
{
}

QString TAzureTranslator::Translate(const QString &Source)
{
    const QString resource = QStringLiteral("Translate?text=") + QString::fromLatin1(http::urlEncode(Source))
                             + QStringLiteral("&from=") + QString::fromLatin1(http::urlEncode(FSourceLanguage))
                             + QStringLiteral("&to=") + QString::fromLatin1(http::urlEncode(FTargetLanguage));
    send(resource);
    return replyText();
}

// ---------------------------------------------------------------- languages

TAzureTranslatorLanguages::TAzureTranslatorLanguages(QObject *owner, const ServicesConfig &services)
    : TAzureTranslatorTransport(owner, services)
{
}

bool TAzureTranslatorLanguages::readCacheFile(const QString &path, QStringList &codes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(file.readAll());
    codes.clear();
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        line = line.trimmed();
        if (!line.isEmpty())
            codes.append(line);
    }
    return true;
}

bool TAzureTranslatorLanguages::writeCacheFile(const QString &path, const QStringList &codes)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray data;
    for (const QString &code : codes)
        data += code.toUtf8() + "\r\n";
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void TAzureTranslatorLanguages::AssignToString(QStringList &Strings, bool AllowCache)
{
    if (!FLanguages && AllowCache && !FCacheFilePath.isEmpty() && QFileInfo(FCacheFilePath).isFile()) {
        QStringList cached;
        if (readCacheFile(FCacheFilePath, cached))
            FLanguages = cached;
    }
    if (!FLanguages) {
        send(QStringLiteral("GetLanguagesForTranslate"));
        if (ResponseContentIsXML()) {
            QStringList codes;
            if (!FRESTResponse.charset().isEmpty())
                TAzureXMLHelper::XMLToStrings(FRESTResponse.text(), codes, true);
            else
                TAzureXMLHelper::XMLBytesToStrings(FRESTResponse.body, codes, true);
            FLanguages = codes;
            // The cache is a convenience: a folder that refuses the file
            // costs the next start a request, not this one its list.
            if (!FCacheFilePath.isEmpty())
                writeCacheFile(FCacheFilePath, codes);
        }
    }
    if (!FLanguages)
        throw AppError(QStringLiteral("The translator's language list could not be loaded."));
    Strings = *FLanguages;
}
