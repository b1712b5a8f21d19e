#include "word_services/rhymes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include "online/http_client.h"
#include "online/web_fetch.h"
#include "word_services/word_services_log.h"

QString rhymesRequestUrl(const QString &base, const QString &word, const QString &lang)
{
    return base + QStringLiteral("?function=getRhymes&word=") + QString::fromLatin1(http::urlEncode(word))
           + QStringLiteral("&lang=") + QString::fromLatin1(http::urlEncode(lang));
}

namespace {

// A word the reply's bytes could not give as text: the decoder put a
// replacement sign where invalid UTF-8 stood, a JSON escape left half a
// surrogate pair, or a control character came with it.  Such a word would
// be shown garbled, so it is not shown at all.
bool unreadable(const QString &word)
{
    if (!word.isValidUtf16())
        return true;
    for (const QChar c : word)
        if (c == QChar::ReplacementCharacter || c.category() == QChar::Other_Control)
            return true;
    return false;
}

} // namespace

QStringList parseRhymesReply(const QString &body)
{
    QStringList words;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return words;
    const QJsonArray results = doc.array();
    for (const QJsonValue &result : results) {
        if (words.size() >= kMaxRhymesTaken)
            break;
        if (!result.isObject())
            continue;
        const QJsonValue word = result.toObject().value(QStringLiteral("word"));
        if (!word.isString())
            continue;
        const QString text = word.toString();
        if (!text.trimmed().isEmpty() && !unreadable(text))
            words.append(text);
    }
    return words;
}

bool rhymesReplyIsBlank(const QString &body)
{
    return body.trimmed().isEmpty();
}

QString rhymesLanguage(bool router, const QString &from, const QString &to)
{
    return router ? to : from;
}

QString fetchRhymesReply(const QString &url)
{
    http::Request request = webfetch::pageRequest(url);
    request.maxBodyBytes = kMaxRhymesReplyBytes;
    try {
        const http::Response reply = http::perform(request);
        if (webfetch::succeeded(reply))
            return reply.text();
    } catch (...) {
        // No reply is a blank one: the offline dictionary answers instead.
        qCWarning(wordServicesLog).noquote() << "rhyme service" << url << "gave no answer:"
                                             << caughtReason();
    }
    return QString();
}
