/*
 * Builds the address of a word's page in the online dictionary: dictionaryLanguage picks the
 * language code from the router's target language or from the thesaurus entry, and dictionaryUrl
 * joins it with the site and the encoded word.
 */
#include "online/dictionary.h"

#include "online/http_client.h"
#include "thesaurus/language_table.h"

QString dictionaryLanguage(bool router, const QString &toLanguageText, const QString &thesaurusLanguageText)
{
    if (router)
        return toLanguageText.left(2).toLower();
    return textBetween(thesaurusLanguageText, QLatin1Char('['), QLatin1Char(']'));
}

QUrl dictionaryUrl(const QString &site, const QString &language, const QString &word)
{
    QString base = site;
    // Trailing slashes are dropped so a site given with or without them yields one address without
    // a double slash.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QByteArray address = base.toUtf8() + "/dictionaries/" + QUrl::toPercentEncoding(language)
                               + "/lookup.php?word=" + http::urlEncode(word);
    return QUrl::fromEncoded(address);
}
