#pragma once
#include <QString>
#include <QStringList>

// The thesaurus-language table: the 64 Word languages of the provider's
// Language enumeration (the first two have no list entry), the display texts
// of the settings tab's list in list order, the Word language id of each and
// the locale whose thesaurus stands for it.
namespace langs {

struct Language
{
    const char *display;     // text of the thesaurus-language list ("Danish [da]")
    const char *enumerator;  // "wdDanish"
    int wordId;              // Word language id (1030)
};

// Number of entries of the thesaurus-language list.
constexpr int ListCount = 62;
// Number of enumerators (list position p is enumerator p + 2).
constexpr int EnumCount = 64;

// Enumerator ordinals with a name of their own in the code.
enum Enumerator : int {
    wdLanguageNone = 0,
    wdNoProofing = 1,
    wdDanish = 2,
    wdGerman = 3,
    wdEnglishUS = 7,
    wdIcelandic = 57,
    wdSwissItalian = 63,
};

// Entry by enumerator ordinal (0..63).
const Language &byEnumerator(int ordinal);
// Enumerator ordinal of list position p (p + 2); -1 for an invalid position.
int enumeratorOfListPosition(int position);
// List position of an enumerator ordinal (ordinal - 2), -1 for the two unlisted ones.
int listPositionOfEnumerator(int ordinal);
// Word language id of an enumerator ordinal.
int wordIdOf(int ordinal);
// The 62 display texts in list order.
QStringList displayTexts();
// The preselection walk: key := the characters of the system language name
// before its first "(", trimmed (empty when there is no "("); the first list
// position whose display text contains key (case-sensitive) is the result,
// -1 when none matches (an empty key matches nothing).
int preselectedListPosition(const QString &systemLanguageName);
// The locale (e.g. "en_US") whose thesaurus and dictionary stand for a Word
// language id; empty when the id is unknown.
QString localeOfWordId(int wordId);
// The Debian 12 packages that serve a locale of the table: its MyThes
// thesaurus ("de_CH" -> "mythes-de-ch", "en_GB" -> "mythes-en-us") and its
// Hunspell dictionary ("en_GB" -> "hunspell-en-gb").  Empty when Debian
// ships none for the language (Dutch has no thesaurus, Japanese neither) and
// for an empty or unknown locale.
QString thesaurusPackageOfLocale(const QString &locale);
QString dictionaryPackageOfLocale(const QString &locale);
// Every package of the two columns, once each, in table order: what the
// set-up installs.
QStringList debianThesaurusPackages();
QStringList debianDictionaryPackages();

} // namespace langs

// The text strictly between the first `open` and the first `close`
// character, when `open` occurs and lies before `close`; otherwise empty.
QString ExtractText(const QString &str, QChar open, QChar close);
