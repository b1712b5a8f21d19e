#pragma once
#include <QList>
#include <QLocale>
#include <QMetaType>
#include <QString>
#include <QStringList>

// A thesaurus language: the locale whose thesaurus and dictionary serve it
// ("en_US"), the text the thesaurus-language list shows for it ("English US
// [en]") and the word-processor language id (1033) it is known by.  The
// default value is no language: everything empty, nothing is served for it.
class Language
{
public:
    Language() = default;
    Language(const QString &locale, const QString &displayText, int wordId)
        : m_locale(locale), m_displayText(displayText), m_wordId(wordId) {}

    bool isValid() const { return !m_locale.isEmpty(); }
    const QString &locale() const { return m_locale; }
    const QString &displayText() const { return m_displayText; }
    int wordId() const { return m_wordId; }
    // The code in the display text's brackets ("en" for "English US [en]"),
    // which the translators and the online dictionary know it by; empty when
    // the text has none.
    QString code() const;

    // Two entries may share a locale (both Spanish sorts read es_ES), so a
    // language is the whole entry.
    friend bool operator==(const Language &, const Language &) = default;

private:
    QString m_locale;
    QString m_displayText;
    int m_wordId = 0;
};
Q_DECLARE_METATYPE(Language)

// The thesaurus-language table: the 62 languages of the settings tab's list
// in list order, and the Debian packages that serve their locales.
namespace langs {

// Every language of the thesaurus-language list, in list order.
const QList<Language> &languages();
// The first language of the list with this locale ("es_ES" is Spanish
// [es]), display text or word-processor language id; no language when none
// has it.
Language byLocale(const QString &locale);
Language byDisplayText(const QString &displayText);
Language byWordId(int wordId);
// The language the list starts at for a system language name: the key is
// the characters of the name before its first "(", trimmed (empty when
// there is no "("); the first language whose display text contains the key
// (case-sensitive).  No language when none matches; an empty key matches
// nothing.
Language preselected(const QString &systemLanguageName);
// The language the list starts at on a system with this locale: the entry
// of exactly that locale where the list has one ("en_US" is "English US
// [en]", "pt_BR" "Brazilian Portuguese [pt]", "sr_Latn_RS" "Serbian Latin
// [sr-Latn]"); otherwise preselected() of the locale's language name, so
// "en_IE" still lands on an English entry.  The C and POSIX locales stand
// for "en_US".  No language when neither finds one.
Language startLanguage(const QLocale &systemLocale);
// The 62 display texts in list order.
QStringList displayTexts();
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
QString textBetween(const QString &str, QChar open, QChar close);
