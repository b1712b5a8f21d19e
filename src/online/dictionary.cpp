#include "online/dictionary.h"

#include "online/http_client.h"
#include "thesaurus/language_table.h"

QString dictionaryLanguage(bool router, const QString &cbbtoText, const QString &cbb2Text)
{
    if (router)
        return cbbtoText.left(2).toLower();
    return ExtractText(cbb2Text, QLatin1Char('['), QLatin1Char(']'));
}

QUrl dictionaryUrl(const QString &site, const QString &language, const QString &word)
{
    QString base = site;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QByteArray address = base.toUtf8() + "/dictionaries/" + QUrl::toPercentEncoding(language)
                               + "/lookup.php?word=" + http::urlEncode(word);
    return QUrl::fromEncoded(address);
}
