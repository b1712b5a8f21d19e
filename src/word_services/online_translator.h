#pragma once
#include <QPointer>
#include <QStringList>

#include "online/services_config.h"
#include "word_services/translator.h"

class ServiceTokenManager;

// The online translator (the client of azure_translate.h) behind the
// translator interface.  Its language list arrives later, fetched off the
// interface thread; until then both lists are empty and a translation still
// goes out with the codes it is given.
class OnlineTranslator : public TranslatorEngine
{
    Q_OBJECT
public:
    // `tokens` is the main window's token manager (not owned).
    OnlineTranslator(const ServicesConfig &services, ServiceTokenManager *tokens, QObject *parent = nullptr);

    QString name() const override { return QStringLiteral("Microsoft Translator (online)"); }
    bool isOnline() const override { return true; }
    QStringList sourceLanguages() const override { return m_languages; }
    QList<TargetLanguage> targetsOf(const QString &from) const override;
    QString missingPairMessage(const QString &from, const QString &to) const override;
    QString translate(const QString &text, const QString &from, const QString &to) override;

    void setLanguages(const QStringList &codes) { m_languages = codes; }
    // Total time-out of one translation request; 0: the client's own.
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

    // The sentence a user reads when the service gives no reply; the
    // technical detail follows it.
    static QString unreachableMessage(const QString &detail);

private:
    ServicesConfig m_services;
    QPointer<ServiceTokenManager> m_tokens;
    QStringList m_languages;
    int m_timeoutMs = 0;
};
