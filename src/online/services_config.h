#pragma once
#include <QString>

// What the "Translator" key asks for.
enum class TranslatorSetting { Auto, Offline, Online };

// The translator the language router (and ideaburst-words --router) uses.
enum class TranslatorEngineKind { Offline, Online };

// The addresses and credentials of the online services.  They live in the
// plain settings file (ProgramPaths::editorSettingsFile()), section
// "Services", keys "TokenURL", "TranslatorURL", "RhymesURL", "DictionaryURL",
// "SiteURL", "UpdateURL", "ClientID", "ClientSecret", "Translator",
// "ApertiumModes", "PronouncingDictionary", "CommonWords".  A missing key (or a
// missing or unreadable file) gives the public address of the service, or the
// place where Debian installs the offline data.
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

    // Which translator the language router uses: "auto" (the default: the
    // online one when credentials are set and the machine is connected,
    // Apertium otherwise), "offline" or "online".
    TranslatorSetting translator = TranslatorSetting::Auto;
    QString apertiumModes;          // folder of Apertium's .mode files
    QString pronouncingDictionary;  // the CMU pronouncing dictionary (festlex-cmu)
    QString commonWords;            // an English word list ranking the offline rhymes

    static constexpr const char *Section = "Services";

    static QString defaultTokenUrl();      // https://datamarket.accesscontrol.windows.net/v2/OAuth2-13
    static QString defaultTranslatorUrl(); // http://api.microsofttranslator.com/v2/Http.svc
    static QString defaultRhymesUrl();     // http://rhymebrain.com/talk (base/rhyme_defaults.h)
    static QString defaultSiteUrl();       // http://www.ideaburst.com

    static QString defaultApertiumModes();         // /usr/share/apertium/modes
    static QString defaultPronouncingDictionary(); // festlex-cmu's cmudict-0.4.out (base/rhyme_defaults.h)
    static QString defaultCommonWords();           // hunspell-en-us's en_US.dic (base/rhyme_defaults.h)

    bool hasCredentials() const { return !clientId.isEmpty() && !clientSecret.isEmpty(); }
    // The one choice of the translator, for the window and the tools alike:
    // the setting, and for "auto" the credentials and `connected` (the
    // start's connection test).
    TranslatorEngineKind translatorEngine(bool connected) const;
    bool useOnlineTranslator(bool connected) const
    {
        return translatorEngine(connected) == TranslatorEngineKind::Online;
    }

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
