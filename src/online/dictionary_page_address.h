#pragma once
#include <QString>
#include <QUrl>

// The address of a word's page in the online dictionary (the web site's,
// not the dictd files or the bilingual dictionaries read offline).

// With the language router on: the first two characters of the target
// language code, lower-cased ("zh-CHS" gives "zh").  Off: the code of the
// thesaurus language as the caller read it from its entry ("Serbian
// (Latin) [sr-Latn]" gives "sr-Latn"; an entry without one gives ""),
// unchanged.
QString dictionaryPageLanguage(bool router, const QString &toLanguageText, const QString &thesaurusLanguageCode);

// site + "/dictionaries/" + language + "/lookup.php?word=" + the word,
// URL-encoded.
QUrl dictionaryPageUrl(const QString &site, const QString &language, const QString &word);
