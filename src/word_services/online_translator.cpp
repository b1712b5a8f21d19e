/*
 * Fits the online translation service to the TranslatorEngine interface. The language list in
 * m_languages gives the same targets for every source, and missingPairMessage rejects only codes
 * absent from a loaded list. Each translate builds its own TranslationServiceClient from the
 * services config, the token manager and the time-out. A RestRequestError is turned into a
 * TranslationError whose message points to the offline translator.
 */
#include "word_services/online_translator.h"

#include "word_services/service_token.h"
#include "word_services/translation_service.h"
#include "word_services/service_xml.h"

OnlineTranslator::OnlineTranslator(const ServicesConfig &services, ServiceTokenManager *tokens, QObject *parent)
    : TranslatorEngine(parent)
    , m_services(services)
    , m_tokens(tokens)
{
}

QList<TargetLanguage> OnlineTranslator::targetsOf(const QString &from) const
{
    // Every source is offered the whole list, so `from` plays no part; each target's other two
    // fields stay empty.
    Q_UNUSED(from);
    QList<TargetLanguage> targets;
    for (const QString &code : m_languages)
        targets << TargetLanguage{code, QString(), QString()};
    return targets;
}

QString OnlineTranslator::missingPairMessage(const QString &from, const QString &to) const
{
    // The service is asked with whatever codes are chosen (an empty code
    // included); only a loaded list can tell that a language is not offered.
    if (m_languages.isEmpty() || from.isEmpty() || to.isEmpty())
        return QString();
    for (const QString &code : {from, to})
        if (!m_languages.contains(code))
            return QStringLiteral("The online translator does not offer the language \"%1\".").arg(code);
    return QString();
}

QString OnlineTranslator::unreachableMessage(const QString &detail)
{
    return QStringLiteral("The online translator could not be reached. Check the network connection, or use "
                          "the offline translator (Translator=offline in the \"Services\" section of "
                          "ideaburst.ini).\n\nDetail: ")
           + detail;
}

QString OnlineTranslator::translate(const QString &text, const QString &from, const QString &to)
{
    if (!m_tokens)
        throw TranslationError(QStringLiteral("The online translator is not set up."));
    // The client is built on each call, so the languages and time-out set below belong to this
    // translation alone.
    TranslationServiceClient translator(nullptr, m_services);
    translator.setSourceLanguage(from);
    translator.setTargetLanguage(to);
    translator.setTokenManager(m_tokens);
    // A time-out of 0 or less leaves the client's own.
    if (m_timeoutMs > 0)
        translator.setTotalTimeoutMs(m_timeoutMs);
    try {
        const QString result = translator.translate(text);
        const http::Response &reply = translator.lastResponse();
        // An XML reply nested past ServiceXml's bound is refused even though a result was read
        // from it.
        if (translator.replyIsXml() && !ServiceXml::withinDepthBound(reply.body))
            throw TranslationError(QStringLiteral("The online translator sent a reply that cannot be read (nested "
                                                  "too deeply); nothing was translated."));
        return result;
    } catch (const RestRequestError &e) {
        throw TranslationError(unreachableMessage(e.message()));
    }
}
