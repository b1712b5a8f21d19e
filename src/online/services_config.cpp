/*
 * Builds the online services settings from built-in defaults, then overrides them with non-blank
 * keys from one section of an INI file. Addresses have surrounding blanks and trailing slashes
 * removed; credentials and data paths are only trimmed. The dictionary and update addresses fall
 * back to values derived from the site address. A failure while reading discards every key read
 * and gives the defaults. The translator choice and the token scope are derived from the loaded
 * values.
 */
#include "online/services_config.h"

#include <QFileInfo>
#include <QUrl>

#include "base/ini_file.h"
#include "base/rhyme_defaults.h"
#include "online/online_log.h"

namespace {

// Addresses are kept without trailing slashes so that callers can append
// "/path" pieces without doubling the separator.
QString trimmedAddress(const QString &value)
{
    QString s = value.trimmed();
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}

} // namespace

QString ServicesConfig::defaultTokenUrl()
{
    return QStringLiteral("https://datamarket.accesscontrol.windows.net/v2/OAuth2-13");
}

QString ServicesConfig::defaultTranslatorUrl()
{
    return QStringLiteral("http://api.microsofttranslator.com/v2/Http.svc");
}

QString ServicesConfig::defaultRhymesUrl()
{
    return QString::fromLatin1(rhymedefaults::kRhymesUrl);
}

QString ServicesConfig::defaultSiteUrl()
{
    return QStringLiteral("http://www.ideaburst.com");
}

QString ServicesConfig::defaultApertiumModes()
{
    return QStringLiteral("/usr/share/apertium/modes");
}

QString ServicesConfig::defaultPronouncingDictionary()
{
    return QString::fromLatin1(rhymedefaults::kPronouncingDictionary);
}

QString ServicesConfig::defaultCommonWords()
{
    return QString::fromLatin1(rhymedefaults::kCommonWords);
}

TranslatorEngineKind ServicesConfig::translatorEngine(bool connected) const
{
    switch (translator) {
    case TranslatorSetting::Online:
        return TranslatorEngineKind::Online;
    case TranslatorSetting::Offline:
        return TranslatorEngineKind::Offline;
    case TranslatorSetting::Auto:
        break;
    }
    // With the Auto setting, the online engine needs both a live connection and both credentials;
    // a missing id or secret gives Offline even when connected.
    return connected && hasCredentials() ? TranslatorEngineKind::Online : TranslatorEngineKind::Offline;
}

ServicesConfig ServicesConfig::defaults()
{
    ServicesConfig c;
    c.apertiumModes = defaultApertiumModes();
    c.pronouncingDictionary = defaultPronouncingDictionary();
    c.commonWords = defaultCommonWords();
    c.tokenUrl = defaultTokenUrl();
    c.translatorUrl = defaultTranslatorUrl();
    c.rhymesUrl = defaultRhymesUrl();
    c.siteUrl = defaultSiteUrl();
    // Both derived addresses start from the default site, so they match the defaults that load
    // computes when no site key is set.
    c.dictionaryUrl = c.siteUrl;
    c.updateUrl = c.siteUrl + QStringLiteral("/IdeaburstUpdate.INF");
    return c;
}

ServicesConfig ServicesConfig::load(const QString &iniPath)
{
    ServicesConfig c = defaults();
    // An empty path, or a path that is not a plain file, gives the defaults without logging
    // anything.
    if (iniPath.isEmpty() || !QFileInfo(iniPath).isFile())
        return c;

    const QString section = QString::fromLatin1(Section);
    try {
        IniFile ini(iniPath);
        auto address = [&](const char *key, const QString &def) {
            const QString v = trimmedAddress(ini.readString(section, QString::fromLatin1(key), QString()));
            return v.isEmpty() ? def : v;
        };
        c.tokenUrl = address("TokenURL", c.tokenUrl);
        c.translatorUrl = address("TranslatorURL", c.translatorUrl);
        c.rhymesUrl = address("RhymesURL", c.rhymesUrl);
        c.siteUrl = address("SiteURL", c.siteUrl);
        c.dictionaryUrl = address("DictionaryURL", c.siteUrl);
        c.updateUrl = address("UpdateURL", c.siteUrl + QStringLiteral("/IdeaburstUpdate.INF"));
        // Credentials are taken as written (no trimming of inner text, but
        // surrounding blanks are never part of an id or a Base64 secret).
        c.clientId = ini.readString(section, QStringLiteral("ClientID"), QString()).trimmed();
        c.clientSecret = ini.readString(section, QStringLiteral("ClientSecret"), QString()).trimmed();
        // An unknown choice counts as "auto" rather than switching the router off.
        const QString choice = ini.readString(section, QStringLiteral("Translator"), QString()).trimmed().toLower();
        // The choice is compared after lowering, so "Online" and "ONLINE" also count.
        if (choice == QLatin1String("offline"))
            c.translator = TranslatorSetting::Offline;
        else if (choice == QLatin1String("online"))
            c.translator = TranslatorSetting::Online;
        // Paths are trimmed but keep any trailing slash, unlike addresses.
        auto path = [&](const char *key, const QString &def) {
            const QString v = ini.readString(section, QString::fromLatin1(key), QString()).trimmed();
            return v.isEmpty() ? def : v;
        };
        c.apertiumModes = path("ApertiumModes", c.apertiumModes);
        c.pronouncingDictionary = path("PronouncingDictionary", c.pronouncingDictionary);
        c.commonWords = path("CommonWords", c.commonWords);
    } catch (...) {
        // An unreadable settings file leaves the defaults in place.
        qCWarning(onlineLog).noquote() << "settings file" << iniPath << "not read:" << caughtReason();
        // Returns fresh defaults rather than c, so keys read before the failure are dropped too.
        return defaults();
    }
    return c;
}

QString ServicesConfig::translatorScope() const
{
    const QUrl url(translatorUrl);
    QString host = url.host();
    if (host.isEmpty())
        host = QUrl(defaultTranslatorUrl()).host();
    QString scope = QStringLiteral("http://") + host;
    if (url.port() != -1)
        scope += QLatin1Char(':') + QString::number(url.port());
    return scope;
}
