#pragma once
#include <QString>
#include <QUrl>

// The online dictionary page of a word.

// With the language router on: the first two characters of the target
// language code, lower-cased ("zh-CHS" gives "zh").  Off: the code in
// brackets of the thesaurus-language entry, unchanged ("Serbian (Latin)
// [sr-Latn]" gives "sr-Latn"; an entry without brackets gives "").
QString dictionaryLanguage(bool router, const QString &toLanguageText, const QString &thesaurusLanguageText);

// site + "/dictionaries/" + language + "/lookup.php?word=" + the word,
// URL-encoded.
QUrl dictionaryUrl(const QString &site, const QString &language, const QString &word);
