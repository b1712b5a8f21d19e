#include "word_services/language_router.h"

#include <QScopeGuard>

#include <optional>

#include "word_services/apertium.h"
#include "word_services/bilingual_dictionary_translator.h"
#include "word_services/offline_translator.h"
#include "word_services/service_token.h"
#include "word_services/translation_service.h"
#include "online/background_job.h"
#include "word_services/online_translator.h"
#include "online/responsive_wait.h"
#include "online/services_config.h"

namespace {
int indexOf(const QStringList &codes, const QString &code, Qt::CaseSensitivity sensitivity)
{
    for (int i = 0; i < codes.size(); ++i)
        if (codes.at(i).compare(code, sensitivity) == 0)
            return i;
    return -1;
}

QStringList codesOf(const QList<TargetLanguage> &targets)
{
    QStringList codes;
    for (const TargetLanguage &target : targets)
        codes << target.code;
    return codes;
}
} // namespace

LanguageRouter::LanguageRouter(Setup setup, QObject *parent)
    : QObject(parent), m_setup(std::move(setup)), m_jobs(std::make_unique<BackgroundJobs>(this))
{
}

// The jobs go first: a language list arriving later is dropped.
LanguageRouter::~LanguageRouter() { m_jobs.reset(); }

void LanguageRouter::start(bool online)
{
    const ServicesConfig services = ServicesConfig::load(m_setup.settingsFile);
    delete m_engine.data();

    if (services.useOnlineTranslator(online)) {
        if (!m_tokens)
            m_tokens = new ServiceTokenManager(this, services);
        m_tokens->setClientSecret(services.clientSecret);
        m_tokens->setClientId(services.clientId);
        auto *engine = new OnlineTranslator(services, m_tokens, this);
        if (m_setup.translationTimeoutMs > 0)
            engine->setTimeoutMs(m_setup.translationTimeoutMs);
        m_engine = engine;
        // The language list comes from the service; nothing is sent while
        // the machine is offline.
        if (online)
            loadOnlineLanguages();
    } else {
        auto *apertium = new ApertiumTranslator(services.apertiumModes);
        if (m_setup.translationTimeoutMs > 0)
            apertium->setTimeoutMs(m_setup.translationTimeoutMs);
        auto *dictionaries = new BilingualDictionaryTranslator(m_setup.dictionaryFolders, m_setup.thesaurusFolder);
        if (m_setup.translationTimeoutMs > 0)
            dictionaries->setTimeoutMs(m_setup.translationTimeoutMs);
        // The dictionaries serve where Apertium has no pair.
        m_engine = new OfflineTranslator(apertium, dictionaries, this);
        emit languagesChanged();
    }
}

void LanguageRouter::loadOnlineLanguages()
{
    const ServicesConfig services = ServicesConfig::load(m_setup.settingsFile);
    const QString cacheFile = m_setup.languagesCacheFile;
    QPointer<TranslatorEngine> engine = m_engine;
    m_jobs->run(
        [services, cacheFile]() -> std::optional<QStringList> {
            // A token manager of its own: the router's serves translations
            // on another thread meanwhile.
            try {
                ServiceTokenManager tokens(nullptr, services);
                tokens.setClientSecret(services.clientSecret);
                tokens.setClientId(services.clientId);
                TranslationServiceLanguages languages(nullptr, services);
                languages.setTokenManager(&tokens);
                languages.setCacheFilePath(cacheFile);
                QStringList codes;
                languages.readLanguages(codes, false);
                return codes;
            } catch (...) {
                return std::nullopt;
            }
        },
        [this, engine](std::optional<QStringList> codes) {
            // No list (service error, non-XML reply, no reply): the lists
            // stay empty.  A changed engine has lists of its own.
            if (!codes || !engine || engine != m_engine)
                return;
            if (auto *online = qobject_cast<OnlineTranslator *>(m_engine))
                online->setLanguages(*codes);
            emit languagesChanged();
        });
}

ServiceTokenManager *LanguageRouter::tokenManager() const { return m_tokens; }

QString LanguageRouter::routerToolTip() const
{
    if (!m_engine)
        return QString();
    QString tip = QStringLiteral("Translator: ") + m_engine->name();
    if (auto *offline = qobject_cast<OfflineTranslator *>(m_engine)) {
        tip += QStringLiteral(", %1 language pairs installed").arg(offline->apertium()->pairs().size());
        if (const qsizetype dictionaries = offline->dictionaries()->pairs().size())
            tip += QStringLiteral(", %1 bilingual dictionaries").arg(dictionaries);
    }
    return tip;
}

QString LanguageRouter::routerToolTip(const QString &from, const QString &to) const
{
    QString tip = routerToolTip();
    if (!m_engine || from.isEmpty() || to.isEmpty())
        return tip;
    const QString missing = m_engine->missingPairMessage(from, to);
    if (!missing.isEmpty())
        tip += QLatin1Char('\n') + missing;
    return tip;
}

QString LanguageRouter::translatorText() const
{
    return QStringLiteral("Language router's translator : ") + (m_engine ? m_engine->name() : QString());
}

QString LanguageRouter::translatorToolTip()
{
    return QStringLiteral("Chosen by Translator=auto|offline|online in the \"Services\" section of ideaburst.ini");
}

QStringList LanguageRouter::sourceLanguages() const { return m_engine ? m_engine->sourceLanguages() : QStringList(); }

int LanguageRouter::initialSourceIndex() const
{
    const QStringList sources = sourceLanguages();
    // The online list starts at the system language when a thesaurus entry
    // names it (none chosen when it is not offered).
    if (usesOnlineTranslator() && m_setup.systemLanguageCode) {
        const QString &code = *m_setup.systemLanguageCode;
        return code.isEmpty() ? -1 : indexOf(sources, code, Qt::CaseSensitive);
    }
    return indexOf(sources, QStringLiteral("en"), Qt::CaseInsensitive);
}

bool LanguageRouter::targetsFollowSource() const { return m_engine && !m_engine->isOnline(); }

QList<TargetLanguage> LanguageRouter::targetsOf(const QString &from) const
{
    return m_engine ? m_engine->targetsOf(from) : QList<TargetLanguage>();
}

int LanguageRouter::targetIndex(const QList<TargetLanguage> &targets, const QString &previous) const
{
    const QStringList codes = codesOf(targets);
    if (!targetsFollowSource())
        return indexOf(codes, QStringLiteral("fr"), Qt::CaseInsensitive);
    // The choice stays when the new source offers it; otherwise French, as
    // with the online list, else the first offered.
    int index = indexOf(codes, previous, Qt::CaseSensitive);
    if (index < 0)
        index = indexOf(codes, QStringLiteral("fr"), Qt::CaseSensitive);
    if (index < 0 && !codes.isEmpty())
        index = 0;
    return index;
}

QString LanguageRouter::pivotToolTip(const QString &pivot)
{
    return QStringLiteral("Translated through %1 (%2)").arg(ApertiumTranslator::languageName(pivot), pivot);
}

QString LanguageRouter::engineNameFor(const QString &from, const QString &to) const
{
    if (auto *offline = qobject_cast<OfflineTranslator *>(m_engine))
        if (TranslatorEngine *engine = offline->engineFor(from, to))
            return engine->name();
    return m_engine ? m_engine->name() : QString();
}

QString LanguageRouter::targetMark(const TargetLanguage &target)
{
    if (!target.pivot.isEmpty())
        return QStringLiteral("(via ") + target.pivot + QLatin1Char(')');
    if (!target.engine.isEmpty())
        return QLatin1Char('(') + target.engine + QLatin1Char(')');
    return QString();
}

QString LanguageRouter::targetToolTip(const TargetLanguage &target)
{
    if (!target.pivot.isEmpty())
        return pivotToolTip(target.pivot);
    if (!target.engine.isEmpty())
        return QStringLiteral("Translated word by word with the bilingual dictionary to %1 (%2)")
            .arg(ApertiumTranslator::languageName(target.code), target.code);
    return QString();
}

void LanguageRouter::warmUp(const QString &from, const QString &to)
{
    if (auto *offline = qobject_cast<OfflineTranslator *>(m_engine))
        if (offline->engineFor(from, to) == offline->apertium())
            offline->apertium()->warmUpInBackground(from, to);
}

QString LanguageRouter::noTranslatorMessage()
{
    return QStringLiteral("The language router has no translator. Install the Debian packages \"apertium\" and "
                          "\"apertium-eng-spa\" (sudo apt install apertium apertium-eng-spa).");
}

QString LanguageRouter::problem(const QString &from, const QString &to) const
{
    if (!m_engine)
        return noTranslatorMessage();
    if (from.isEmpty() || to.isEmpty()) {
        if (m_engine->isOnline() && m_engine->sourceLanguages().isEmpty())
            return QStringLiteral("The online translator's languages have not arrived (yet): the language router "
                                  "cannot translate. Check the network connection, or use the offline translator "
                                  "(Translator=offline in the \"Services\" section of ideaburst.ini).");
        if (!m_engine->isOnline() && m_engine->sourceLanguages().isEmpty())
            return m_engine->missingPairMessage(QStringLiteral("en"), QStringLiteral("es"));
        return QStringLiteral("Choose the languages to translate from and to in the language router's lists first.");
    }
    return m_engine->missingPairMessage(from, to);
}

QString LanguageRouter::translate(const QString &text, const QString &from, const QString &to)
{
    if (!m_engine)
        throw TranslationError(noTranslatorMessage());
    const QString missing = m_engine->missingPairMessage(from, to);
    if (!missing.isEmpty())
        throw TranslationError(missing);
    if (m_translating)
        throw TranslationError(QStringLiteral("A translation is already under way; try again when it is done."));
    m_translating = true;
    const auto running = qScopeGuard([this] { m_translating = false; });
    // The engine stays alive while the worker uses it: it is only replaced
    // by start(), which no translation runs into.
    TranslatorEngine *engine = m_engine;
    return runWhileResponsive([engine, text, from, to] { return engine->translate(text, from, to); });
}

void LanguageRouter::releaseTokenManager() { delete m_tokens.data(); }
