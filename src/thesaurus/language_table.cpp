/*
 * Holds the thesaurus-language table and a package table keyed by locale, and answers lookups into
 * them. languages() builds the Language list once from kEntries; byLocale, byDisplayText, byWordId
 * and preselected all scan it through firstLanguage, so the first matching row in table order wins
 * and a miss gives a default Language. startLanguage() turns a system QLocale into a row, falling
 * back to matching the system language name. The package functions scan kDebianPackages, where a
 * null pointer marks a package the archive lacks.
 */
#include "thesaurus/language_table.h"

#include "base/system_language.h"

// "Simplified Chinese [zh-CHS]" gives "zh-CHS"; "Basque", without brackets, and "Byelorussian []"
// give an empty code.
QString Language::code() const { return textBetween(m_displayText, QLatin1Char('['), QLatin1Char(']')); }

namespace langs {
namespace {

// One row of the thesaurus-language list, in list order.
struct Entry
{
    const char *display; // "Danish [da]"
    const char *locale;  // "da_DK": the thesaurus and dictionary that serve it
    int wordId;          // 1030
};

// Two rows share the locale es_ES; byLocale finds "Spanish [es]" because it comes first.
const Entry kEntries[] = {
    {"Danish [da]", "da_DK", 1030},
    {"German [de]", "de_DE", 1031},
    {"Swiss German [de]", "de_CH", 2055},
    {"English AUS [en]", "en_AU", 3081},
    {"English UK [en]", "en_GB", 2057},
    {"English US [en]", "en_US", 1033},
    {"English Canadian [en]", "en_CA", 4105},
    {"English NewZealand [en]", "en_NZ", 5129},
    {"English SouthAfrica [en]", "en_ZA", 7177},
    {"Spanish [es]", "es_ES", 1034},
    {"French [fr]", "fr_FR", 1036},
    {"French Canadian [fr]", "fr_CA", 3084},
    {"Italian [it]", "it_IT", 1040},
    {"Dutch [nl]", "nl_NL", 1043},
    {"Norwegian Bokmol [no]", "nb_NO", 1044},
    {"Norwegian Nynorsk [no]", "nn_NO", 2068},
    {"Brazilian Portuguese [pt]", "pt_BR", 1046},
    {"Portuguese [pt]", "pt_PT", 2070},
    {"Finnish [fi]", "fi_FI", 1035},
    {"Swedish [sv]", "sv_SE", 1053},
    {"Catalan [ca]", "ca_ES", 1027},
    {"Greek [el]", "el_GR", 1032},
    {"Turkish [tr]", "tr_TR", 1055},
    {"Russian [ru]", "ru_RU", 1049},
    {"Czech [cs]", "cs_CZ", 1029},
    {"Hungarian [hu]", "hu_HU", 1038},
    {"Polish [pl]", "pl_PL", 1045},
    {"Slovenian [sl]", "sl_SI", 1060},
    {"Basque", "eu_ES", 1069},
    {"Malaysian [ms]", "ms_MY", 1086},
    {"Japanese [ja]", "ja_JP", 1041},
    {"Korean [ko]", "ko_KR", 1042},
    {"Simplified Chinese [zh-CHS]", "zh_CN", 2052},
    {"Traditional Chinese [zh-CHT]", "zh_TW", 1028},
    {"Swiss French [fr]", "fr_CH", 4108},
    {"Sesotho", "st_ZA", 1072},
    {"Tsonga", "ts_ZA", 1073},
    {"Tswana", "tn_ZA", 1074},
    {"Venda", "ve_ZA", 1075},
    {"Xhosa", "xh_ZA", 1076},
    {"Zulu", "zu_ZA", 1077},
    {"Afrikaans", "af_ZA", 1078},
    {"Arabic [ar]", "ar_SA", 1025},
    {"Hebrew [he]", "he_IL", 1037},
    {"Slovak [sk]", "sk_SK", 1051},
    {"Farsi", "fa_IR", 1065},
    {"Romanian [ro]", "ro_RO", 1048},
    {"Croatian [hr]", "hr_HR", 1050},
    {"Ukrainian [uk]", "uk_UA", 1058},
    {"Byelorussian []", "be_BY", 1059},
    {"Estonian [et]", "et_EE", 1061},
    {"Latvian [lv]", "lv_LV", 1062},
    {"Macedonian", "mk_MK", 1071},
    {"Serbian Latin [sr-Latn]", "sr_Latn_RS", 2074},
    {"Serbian Cyrillic [sr-Cyrl]", "sr_RS", 3098},
    {"Icelandic", "is_IS", 1039},
    {"Belgian French [fr]", "fr_BE", 2060},
    {"Belgian Dutch [nl]", "nl_BE", 2067},
    {"Bulgarian [bg]", "bg_BG", 1026},
    {"Mexican Spanish [es]", "es_MX", 2058},
    {"Spanish Modern Sort [es]", "es_ES", 3082},
    {"Swiss Italian [it]", "it_CH", 2064},
};

} // namespace

const QList<Language> &languages()
{
    // A function-local static, built on the first call only; C++ makes that first initialisation
    // thread-safe, and the const list never changes afterwards.
    static const QList<Language> list = [] {
        QList<Language> out;
        for (const Entry &e : kEntries)
            out << Language(QString::fromLatin1(e.locale), QString::fromUtf8(e.display), e.wordId);
        return out;
    }();
    return list;
}

namespace {
// Scans the table in order and returns the first row that matches accepts, or a
// default-constructed Language when none does, which callers such as startLanguage() tell by
// isValid().
template <typename Matches>
Language firstLanguage(Matches matches)
{
    for (const Language &l : languages())
        if (matches(l))
            return l;
    return Language();
}
} // namespace

Language byLocale(const QString &locale)
{
    // An exact, case-sensitive match, unlike packagesOf(): "de_de" finds nothing here.
    return firstLanguage([&locale](const Language &l) { return l.locale() == locale; });
}

Language byDisplayText(const QString &displayText)
{
    return firstLanguage([&displayText](const Language &l) { return l.displayText() == displayText; });
}

Language byWordId(int wordId)
{
    return firstLanguage([wordId](const Language &l) { return l.wordId() == wordId; });
}

QStringList displayTexts()
{
    QStringList out;
    for (const Language &l : languages())
        out << l.displayText();
    return out;
}

// Takes the text before the first '(' of the name, trimmed, and returns the first row whose
// display text contains it: "German (Germany)" gives the key "German", and "German [de]" precedes
// "Swiss German [de]". A name without '(' or with nothing before it gives a default Language.
Language preselected(const QString &systemLanguageName)
{
    const qsizetype paren = systemLanguageName.indexOf(QLatin1Char('('));
    if (paren < 0)
        return Language();
    const QString key = systemLanguageName.left(paren).trimmed();
    if (key.isEmpty())
        return Language();
    return firstLanguage([&key](const Language &l) { return l.displayText().contains(key); });
}

Language startLanguage(const QLocale &systemLocale)
{
    // C and AnyLanguage carry no language code to build a locale name from, so they get en_US.
    const QLocale::Language language = systemLocale.language();
    if (language == QLocale::C || language == QLocale::AnyLanguage)
        return byLocale(QStringLiteral("en_US"));
    // The table writes a script only where it tells two entries apart
    // ("sr_Latn_RS" beside "sr_RS"), so the name with the script is tried
    // before the plain one.
    const QString code = QLocale::languageToCode(language);
    const QString territory = QLocale::territoryToCode(systemLocale.territory());
    const QString script = QLocale::scriptToCode(systemLocale.script());
    const QString under = QStringLiteral("_");
    // Every table locale has a territory, so without one no locale name can match and only the
    // name match below is left.
    if (!territory.isEmpty()) {
        // Serbian in Latin script in Serbia tries "sr_Latn_RS" first; German in Germany with
        // script Latn tries "de_Latn_DE", finds nothing, then "de_DE".
        if (!script.isEmpty())
            if (const Language l = byLocale(code + under + script + under + territory); l.isValid())
                return l;
        if (const Language l = byLocale(code + under + territory); l.isValid())
            return l;
    }
    return preselected(systemLanguageName(systemLocale));
}

namespace {

// What Debian 12 (bookworm) ships, checked with apt-cache: one row per
// locale of the table, the thesaurus package then the dictionary package,
// nullptr where the archive has none.  Several locales share a package
// (mythes-en-us serves every English but Australian; hunspell-no both
// Norwegian forms).
struct Packages
{
    const char *locale;
    const char *thesaurus;
    const char *dictionary;
};

// Each locale has one row here, so the first match packagesOf() finds is the only one; column()
// scans the whole table.
const Packages kDebianPackages[] = {
    {"da_DK", "mythes-da", "hunspell-da"},
    {"de_DE", "mythes-de", "hunspell-de-de"},
    {"de_CH", "mythes-de-ch", "hunspell-de-ch"},
    {"en_AU", "mythes-en-au", "hunspell-en-au"},
    {"en_GB", "mythes-en-us", "hunspell-en-gb"},
    {"en_US", "mythes-en-us", "hunspell-en-us"},
    {"en_CA", "mythes-en-us", "hunspell-en-ca"},
    {"en_NZ", "mythes-en-us", "hunspell-en-gb"},
    {"en_ZA", "mythes-en-us", "hunspell-en-za"},
    {"es_ES", "mythes-es", "hunspell-es"},
    {"es_MX", "mythes-es", "hunspell-es"},
    {"fr_FR", "mythes-fr", "hunspell-fr"},
    {"fr_CA", "mythes-fr", "hunspell-fr"},
    {"fr_CH", "mythes-fr", "hunspell-fr"},
    {"fr_BE", "mythes-fr", "hunspell-fr"},
    {"it_IT", "mythes-it", "hunspell-it"},
    {"it_CH", "mythes-it", "hunspell-it"},
    {"nl_NL", nullptr, "hunspell-nl"},
    {"nl_BE", nullptr, "hunspell-nl"},
    {"nb_NO", "mythes-no", "hunspell-no"},
    {"nn_NO", "mythes-no", "hunspell-no"},
    {"pt_BR", "mythes-pt-br", "hunspell-pt-br"},
    {"pt_PT", "mythes-pt-pt", "hunspell-pt-pt"},
    {"fi_FI", nullptr, nullptr},
    {"sv_SE", "mythes-sv", "hunspell-sv"},
    {"ca_ES", "mythes-ca", "hunspell-ca"},
    {"el_GR", nullptr, "hunspell-el"},
    {"tr_TR", nullptr, "hunspell-tr"},
    {"ru_RU", "mythes-ru", "hunspell-ru"},
    {"cs_CZ", "mythes-cs", "hunspell-cs"},
    {"hu_HU", "mythes-hu", "hunspell-hu"},
    {"pl_PL", "mythes-pl", "hunspell-pl"},
    {"sl_SI", "mythes-sl", "hunspell-sl"},
    {"eu_ES", nullptr, "hunspell-eu"},
    {"ms_MY", nullptr, nullptr},
    {"ja_JP", nullptr, nullptr},
    {"ko_KR", nullptr, "hunspell-ko"},
    {"zh_CN", nullptr, nullptr},
    {"zh_TW", nullptr, nullptr},
    {"st_ZA", nullptr, nullptr},
    {"ts_ZA", nullptr, nullptr},
    {"tn_ZA", nullptr, nullptr},
    {"ve_ZA", nullptr, nullptr},
    {"xh_ZA", nullptr, nullptr},
    {"zu_ZA", nullptr, nullptr},
    {"af_ZA", nullptr, "hunspell-af"},
    {"ar_SA", "mythes-ar", "hunspell-ar"},
    {"he_IL", nullptr, "hunspell-he"},
    {"sk_SK", "mythes-sk", "hunspell-sk"},
    {"fa_IR", nullptr, nullptr},
    {"ro_RO", "mythes-ro", "hunspell-ro"},
    {"hr_HR", nullptr, "hunspell-hr"},
    {"uk_UA", "mythes-uk", "hunspell-uk"},
    {"be_BY", nullptr, "hunspell-be"},
    {"et_EE", nullptr, "myspell-et"},
    {"lv_LV", "mythes-lv", "hunspell-lv"},
    {"mk_MK", nullptr, nullptr},
    {"sr_Latn_RS", nullptr, "hunspell-sr"},
    {"sr_RS", nullptr, "hunspell-sr"},
    {"is_IS", "mythes-is", "hunspell-is"},
    {"bg_BG", "mythes-bg", "hunspell-bg"},
};

// Case-insensitive, so "EN_us" finds the en_US row; a locale with no row gives nullptr, which both
// package-of-locale functions turn into an empty string.
const Packages *packagesOf(const QString &locale)
{
    for (const Packages &p : kDebianPackages)
        if (locale.compare(QLatin1String(p.locale), Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

// Takes a pointer to a Packages member so one loop serves both columns; it skips null entries and
// keeps each name once, in order of first appearance, so the thesaurus column lists mythes-en-us
// once for its five English rows.
QStringList column(const char *Packages::*field)
{
    QStringList out;
    for (const Packages &p : kDebianPackages)
        if (p.*field && !out.contains(QLatin1String(p.*field)))
            out << QString::fromLatin1(p.*field);
    return out;
}

} // namespace

QString thesaurusPackageOfLocale(const QString &locale)
{
    const Packages *p = packagesOf(locale);
    // Empty both when the locale has no row and when its row has no thesaurus package, as for
    // nl_NL.
    return p && p->thesaurus ? QString::fromLatin1(p->thesaurus) : QString();
}

QString dictionaryPackageOfLocale(const QString &locale)
{
    const Packages *p = packagesOf(locale);
    // The same for the dictionary: fi_FI has a row but no package, so it gives an empty string.
    return p && p->dictionary ? QString::fromLatin1(p->dictionary) : QString();
}

QStringList debianThesaurusPackages() { return column(&Packages::thesaurus); }
QStringList debianDictionaryPackages() { return column(&Packages::dictionary); }

} // namespace langs

// Uses the first open and the first close character: "Danish [da]" has '[' at 7 and ']' at 10, so
// mid(8, 2) gives "da". A missing character, or a close before the open, gives an empty string.
QString textBetween(const QString &str, QChar open, QChar close)
{
    const qsizetype a = str.indexOf(open);
    const qsizetype b = str.indexOf(close);
    if (a < 0 || b < 0 || b < a)
        return QString();
    return str.mid(a + 1, b - a - 1);
}
