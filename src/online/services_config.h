#pragma once
#include <QString>

// The addresses and credentials of the online services.  They live in the
// plain settings file (ProgramPaths::editorSettingsFile()), section
// "Services", keys "TokenURL", "TranslatorURL", "RhymesURL", "DictionaryURL",
// "SiteURL", "UpdateURL", "ClientID", "ClientSecret".  A missing key (or a
// missing or unreadable file) gives the public address of the service.
// Addresses are kept without a trailing '/'.
struct ServicesConfig
{
    QString tokenUrl;      // access-control token endpoint (full address)
    QString translatorUrl; // translator API base address (…/v2/Http.svc)
    QString rhymesUrl;     // rhyme service address (the query is appended)
    QString dictionaryUrl; // site holding "/dictionaries/<lang>/lookup.php"
    QString siteUrl;       // the maker's web site (information pages)
    QString updateUrl;     // update information file
    QString clientId;      // translator credentials (may be empty)
    QString clientSecret;

    static constexpr const char *Section = "Services";

    static QString defaultTokenUrl();      // https://datamarket.accesscontrol.windows.net/v2/OAuth2-13
    static QString defaultTranslatorUrl(); // http://api.microsofttranslator.com/v2/Http.svc
    static QString defaultRhymesUrl();     // http://rhymebrain.com/talk
    static QString defaultSiteUrl();       // http://www.ideaburst.com

    // The built-in defaults, without reading any file.
    static ServicesConfig defaults();

    // Reads the "Services" section of `iniPath`; missing or blank keys give
    // the defaults (DictionaryURL defaults to SiteURL, UpdateURL to
    // SiteURL + "/IdeaburstUpdate.INF").  Never throws.
    static ServicesConfig load(const QString &iniPath);

    // The translator's base address as sent in the token request's scope
    // field: "http://" + the translator's host (with its port when one is
    // given explicitly), no path.
    QString translatorScope() const;
};
