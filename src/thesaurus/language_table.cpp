#include "thesaurus/language_table.h"

#include <QHash>

namespace langs {
namespace {
const Language kTable[EnumCount] = {
    {"", "wdLanguageNone", 0},
    {"", "wdNoProofing", 1024},
    {"Danish [da]", "wdDanish", 1030},
    {"German [de]", "wdGerman", 1031},
    {"Swiss German [de]", "wdSwissGerman", 2055},
    {"English AUS [en]", "wdEnglishAUS", 3081},
    {"English UK [en]", "wdEnglishUK", 2057},
    {"English US [en]", "wdEnglishUS", 1033},
    {"English Canadian [en]", "wdEnglishCanadian", 4105},
    {"English NewZealand [en]", "wdEnglishNewZealand", 5129},
    {"English SouthAfrica [en]", "wdEnglishSouthAfrica", 7177},
    {"Spanish [es]", "wdSpanish", 1034},
    {"French [fr]", "wdFrench", 1036},
    {"French Canadian [fr]", "wdFrenchCanadian", 3084},
    {"Italian [it]", "wdItalian", 1040},
    {"Dutch [nl]", "wdDutch", 1043},
    {"Norwegian Bokmol [no]", "wdNorwegianBokmol", 1044},
    {"Norwegian Nynorsk [no]", "wdNorwegianNynorsk", 2068},
    {"Brazilian Portuguese [pt]", "wdBrazilianPortuguese", 1046},
    {"Portuguese [pt]", "wdPortuguese", 2070},
    {"Finnish [fi]", "wdFinnish", 1035},
    {"Swedish [sv]", "wdSwedish", 1053},
    {"Catalan [ca]", "wdCatalan", 1027},
    {"Greek [el]", "wdGreek", 1032},
    {"Turkish [tr]", "wdTurkish", 1055},
    {"Russian [ru]", "wdRussian", 1049},
    {"Czech [cs]", "wdCzech", 1029},
    {"Hungarian [hu]", "wdHungarian", 1038},
    {"Polish [pl]", "wdPolish", 1045},
    {"Slovenian [sl]", "wdSlovenian", 1060},
    {"Basque", "wdBasque", 1069},
    {"Malaysian [ms]", "wdMalaysian", 1086},
    {"Japanese [ja]", "wdJapanese", 1041},
    {"Korean [ko]", "wdKorean", 1042},
    {"Simplified Chinese [zh-CHS]", "wdSimplifiedChinese", 2052},
    {"Traditional Chinese [zh-CHT]", "wdTraditionalChinese", 1028},
    {"Swiss French [fr]", "wdSwissFrench", 4108},
    {"Sesotho", "wdSesotho", 1072},
    {"Tsonga", "wdTsonga", 1073},
    {"Tswana", "wdTswana", 1074},
    {"Venda", "wdVenda", 1075},
    {"Xhosa", "wdXhosa", 1076},
    {"Zulu", "wdZulu", 1077},
    {"Afrikaans", "wdAfrikaans", 1078},
    {"Arabic [ar]", "wdArabic", 1025},
    {"Hebrew [he]", "wdHebrew", 1037},
    {"Slovak [sk]", "wdSlovak", 1051},
    {"Farsi", "wdFarsi", 1065},
    {"Romanian [ro]", "wdRomanian", 1048},
    {"Croatian [hr]", "wdCroatian", 1050},
    {"Ukrainian [uk]", "wdUkrainian", 1058},
    {"Byelorussian []", "wdByelorussian", 1059},
    {"Estonian [et]", "wdEstonian", 1061},
    {"Latvian [lv]", "wdLatvian", 1062},
    {"Macedonian", "wdMacedonian", 1071},
    {"Serbian Latin [sr-Latn]", "wdSerbianLatin", 2074},
    {"Serbian Cyrillic [sr-Cyrl]", "wdSerbianCyrillic", 3098},
    {"Icelandic", "wdIcelandic", 1039},
    {"Belgian French [fr]", "wdBelgianFrench", 2060},
    {"Belgian Dutch [nl]", "wdBelgianDutch", 2067},
    {"Bulgarian [bg]", "wdBulgarian", 1026},
    {"Mexican Spanish [es]", "wdMexicanSpanish", 2058},
    {"Spanish Modern Sort [es]", "wdSpanishModernSort", 3082},
    {"Swiss Italian [it]", "wdSwissItalian", 2064},
};

// Windows locale id -> locale name of the thesaurus/dictionary files.
const QHash<int, QString> &localeTable()
{
    static const QHash<int, QString> table = {
        {1030, "da_DK"}, {1031, "de_DE"}, {2055, "de_CH"}, {3081, "en_AU"}, {2057, "en_GB"},
        {1033, "en_US"}, {4105, "en_CA"}, {5129, "en_NZ"}, {7177, "en_ZA"}, {1034, "es_ES"},
        {1036, "fr_FR"}, {3084, "fr_CA"}, {1040, "it_IT"}, {1043, "nl_NL"}, {1044, "nb_NO"},
        {2068, "nn_NO"}, {1046, "pt_BR"}, {2070, "pt_PT"}, {1035, "fi_FI"}, {1053, "sv_SE"},
        {1027, "ca_ES"}, {1032, "el_GR"}, {1055, "tr_TR"}, {1049, "ru_RU"}, {1029, "cs_CZ"},
        {1038, "hu_HU"}, {1045, "pl_PL"}, {1060, "sl_SI"}, {1069, "eu_ES"}, {1086, "ms_MY"},
        {1041, "ja_JP"}, {1042, "ko_KR"}, {2052, "zh_CN"}, {1028, "zh_TW"}, {4108, "fr_CH"},
        {1072, "st_ZA"}, {1073, "ts_ZA"}, {1074, "tn_ZA"}, {1075, "ve_ZA"}, {1076, "xh_ZA"},
        {1077, "zu_ZA"}, {1078, "af_ZA"}, {1025, "ar_SA"}, {1037, "he_IL"}, {1051, "sk_SK"},
        {1065, "fa_IR"}, {1048, "ro_RO"}, {1050, "hr_HR"}, {1058, "uk_UA"}, {1059, "be_BY"},
        {1061, "et_EE"}, {1062, "lv_LV"}, {1071, "mk_MK"}, {2074, "sr_Latn_RS"}, {3098, "sr_RS"},
        {1039, "is_IS"}, {2060, "fr_BE"}, {2067, "nl_BE"}, {1026, "bg_BG"}, {2058, "es_MX"},
        {3082, "es_ES"}, {2064, "it_CH"},
    };
    return table;
}
} // namespace

const Language &byEnumerator(int ordinal)
{
    if (ordinal < 0 || ordinal >= EnumCount)
        return kTable[0];
    return kTable[ordinal];
}

int enumeratorOfListPosition(int position)
{
    return (position >= 0 && position < ListCount) ? position + 2 : -1;
}

int listPositionOfEnumerator(int ordinal)
{
    return (ordinal >= 2 && ordinal < EnumCount) ? ordinal - 2 : -1;
}

int wordIdOf(int ordinal) { return byEnumerator(ordinal).wordId; }

QStringList displayTexts()
{
    QStringList out;
    out.reserve(ListCount);
    for (int i = 2; i < EnumCount; ++i)
        out << QString::fromUtf8(kTable[i].display);
    return out;
}

int preselectedListPosition(const QString &systemLanguageName)
{
    const qsizetype paren = systemLanguageName.indexOf(QLatin1Char('('));
    if (paren < 0)
        return -1;
    const QString key = systemLanguageName.left(paren).trimmed();
    if (key.isEmpty())
        return -1;
    const QStringList texts = displayTexts();
    for (int i = 0; i < texts.size(); ++i)
        if (texts.at(i).contains(key))
            return i;
    return -1;
}

QString localeOfWordId(int wordId) { return localeTable().value(wordId); }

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

const Packages *packagesOf(const QString &locale)
{
    for (const Packages &p : kDebianPackages)
        if (locale.compare(QLatin1String(p.locale), Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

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
    return p && p->thesaurus ? QString::fromLatin1(p->thesaurus) : QString();
}

QString dictionaryPackageOfLocale(const QString &locale)
{
    const Packages *p = packagesOf(locale);
    return p && p->dictionary ? QString::fromLatin1(p->dictionary) : QString();
}

QStringList debianThesaurusPackages() { return column(&Packages::thesaurus); }
QStringList debianDictionaryPackages() { return column(&Packages::dictionary); }

} // namespace langs

QString ExtractText(const QString &str, QChar open, QChar close)
{
    const qsizetype a = str.indexOf(open);
    const qsizetype b = str.indexOf(close);
    if (a < 0 || b < 0 || b < a)
        return QString();
    return str.mid(a + 1, b - a - 1);
}
