/*
 * Builds the address of a word's page in the online dictionary from a site, a language code taken
 * from the router or the thesaurus, and the URL-encoded word.
 */
#include "online/dictionary_page_address.h"

#include "online/http_client.h"

QString dictionaryPageLanguage(bool router, const QString &toLanguageText, const QString &thesaurusLanguageCode)
{
    if (router)
        return toLanguageText.left(2).toLower();
    return thesaurusLanguageCode;
}

QUrl dictionaryPageUrl(const QString &site, const QString &language, const QString &word)
{
    // Trailing slashes are removed first, so "site/" and "site" give the same address.
    QString base = site;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QByteArray address = base.toUtf8() + "/dictionaries/" + QUrl::toPercentEncoding(language)
                               + "/lookup.php?word=" + http::urlEncode(word);
    return QUrl::fromEncoded(address);
}
