#pragma once
#include <QLocale>
#include <QString>

// Two-letter (ISO 639) language code of the user's locale, "de"; "en" when
// the locale has none (the C/POSIX locale counts as English).
QString systemLanguageId(const QLocale &locale = QLocale::system());

// Name of the system language with its territory, "English (United States)",
// "German (Germany)"; a locale without a territory gives the bare language
// name.  The C/POSIX locale counts as English (United States).  At most 255
// characters.
QString systemLanguageName(const QLocale &locale = QLocale::system());

// The program's version: major, minor, release, build.
struct BuildVersion
{
    quint16 major = 0, minor = 0, release = 0, build = 0;
};
BuildVersion buildVersion();
// "1.0.0.0"
QString buildInfoText();
