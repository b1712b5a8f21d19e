/*
 * Maps a QLocale to the program's language code and display name, treating the C locale as
 * English, and formats the build version.
 */
#include "base/system_language.h"

#include "version.h"

namespace {
bool isCLocale(const QLocale &locale)
{
    return locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage;
}
} // namespace

QString systemLanguageId(const QLocale &locale)
{
    if (isCLocale(locale))
        return QStringLiteral("en");
    // Prefers the two-letter ISO 639-1 code; a language without one falls back to Qt's general
    // code, which may be three letters.
    QString code = QLocale::languageToCode(locale.language(), QLocale::ISO639Part1);
    if (code.isEmpty())
        code = QLocale::languageToCode(locale.language());
    code = code.trimmed().toLower();
    if (code.isEmpty())
        return QStringLiteral("en");
    return code;
}

QString systemLanguageName(const QLocale &locale)
{
    if (isCLocale(locale))
        return QStringLiteral("English (United States)");
    QString name = QLocale::languageToString(locale.language());
    const QLocale::Territory territory = locale.territory();
    // Without a territory only the language name remains, so "German" rather than "German
    // (Germany)".
    if (territory != QLocale::AnyTerritory)
        name += QStringLiteral(" (") + QLocale::territoryToString(territory) + QLatin1Char(')');
    return name.left(255);
}

BuildVersion buildVersion()
{
    // Adding 0 lets a version macro that is defined empty still compile, and it then reads as 0.
    return {quint16(IDEABURST_VERSION_MAJOR + 0), quint16(IDEABURST_VERSION_MINOR + 0),
            quint16(IDEABURST_VERSION_PATCH + 0), quint16(IDEABURST_VERSION_TWEAK + 0)};
}

QString buildInfoText()
{
    const BuildVersion v = buildVersion();
    return QString::asprintf("%d.%d.%d.%d", int(v.major), int(v.minor), int(v.release), int(v.build));
}
