/*
 * Chooses a translator engine from the settings file, builds it and keeps it as a shared pointer
 * that start() swaps under a mutex, then answers the language lists' questions (sources, targets,
 * indexes, marks, tool tips, problems) by asking that engine. For the online engine the language
 * list is fetched on a job, and the reply is applied only if the engine it was asked for is still
 * the current one. Translations go through beginTranslation(), which hands out the engine and
 * raises a shared flag so that only one runs at a time. translate() and translateAsync() lower
 * that flag again once the engine has answered or thrown.
 */
#include "word_services/language_router.h"

#include <optional>

#include "base/job_runner.h"
#include "online/services_config.h"
#include "word_services/apertium.h"
#include "word_services/bilingual_dictionary_translator.h"
#include "word_services/offline_translator.h"
#include "word_services/online_translator.h"
#include "word_services/service_token.h"
#include "word_services/translation_service.h"
#include "word_services/translator_choice.h"
#include "word_services/word_services_log.h"

namespace {
// Linear search that returns the first position whose code compares equal under `sensitivity`, or
// -1 when none does (an empty list included).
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

LanguageRouter::LanguageRouter(Setup setup, QObject *parent) : QObject(parent), m_setup(std::move(setup)) {}

// A language list arriving later is dropped: the job runner delivers nothing
// to a router that is gone.
LanguageRouter::~LanguageRouter() = default;

// Reads the settings again on every call, so a changed Translator= setting takes effect at the
// next start. The token manager is made only once and kept as the router's child, but it gets the
// client id and secret anew each time. The new engine replaces the old one under the mutex, and a
// translation job that still holds the old engine keeps it alive until it is done.
void LanguageRouter::start(bool online)
{
    const ServicesConfig services = ServicesConfig::load(m_setup.settingsFile);
    const TranslatorEngineKind kind = services.translatorEngine(online);
    if (kind == TranslatorEngineKind::Online) {
        if (!m_tokens)
            m_tokens = new ServiceTokenManager(this, services);
        m_tokens->setClientSecret(services.clientSecret);
        m_tokens->setClientId(services.clientId);
    }
    TranslatorOptions options;
    options.dictionaryFolders = m_setup.dictionaryFolders;
    options.thesaurusFolder = m_setup.thesaurusFolder;
    options.thesaurusLookup = m_setup.thesaurusLookup;
    options.timeoutMs = m_setup.translationTimeoutMs;
    // For an offline kind `m_tokens` may still be unset, because it is made only for the online
    // kind.
    std::shared_ptr<TranslatorEngine> engine = makeTranslator(kind, services, m_tokens, options);
    {
        std::lock_guard<std::mutex> lock(m_engineMutex);
        m_engine = std::move(engine);
    }
    if (kind == TranslatorEngineKind::Online) {
        // The language list comes from the service; nothing is sent while
        // the machine is offline.
        if (online)
            loadOnlineLanguages();
    } else {
        // Offline engines know their languages as soon as they are built, so the lists can be
        // refilled at once.
        emit languagesChanged();
    }
}

// The engine is captured as a weak pointer, so a pending reply neither keeps a replaced engine
// alive nor fills the lists of the engine that replaced it.
void LanguageRouter::loadOnlineLanguages()
{
    const ServicesConfig services = ServicesConfig::load(m_setup.settingsFile);
    const QString cacheFile = m_setup.languagesCacheFile;
    std::weak_ptr<TranslatorEngine> engine = m_engine;
    jobs::run(
        this,
        [services, cacheFile]() {
            // A token manager of its own: the router's serves translations
            // on another thread meanwhile.
            ServiceTokenManager tokens(nullptr, services);
            tokens.setClientSecret(services.clientSecret);
            tokens.setClientId(services.clientId);
            TranslationServiceLanguages languages(nullptr, services);
            languages.setTokenManager(&tokens);
            languages.setCacheFilePath(cacheFile);
            return languages.readLanguages(false);
        },
        [this, engine](Result<QStringList> codes) {
            // No list (service error, non-XML reply, no reply): the lists
            // stay empty.  A changed engine has lists of its own.
            if (!codes) {
                qCWarning(wordServicesLog).noquote() << "the online translator's languages did not arrive:"
                                                     << codes.message();
                return;
            }
            // A start() since the request has put another engine in place, or dropped this one, so
            // these codes belong to none of the lists shown.
            if (engine.expired() || engine.lock() != m_engine)
                return;
            // Only an OnlineTranslator takes a language list, and the signal is sent even if the
            // cast fails.
            if (auto *online = qobject_cast<OnlineTranslator *>(m_engine.get()))
                online->setLanguages(*codes);
            emit languagesChanged();
        });
}

ServiceTokenManager *LanguageRouter::tokenManager() const { return m_tokens; }

// Gives the engine's name, and for the offline translator its Apertium pair count and, only when
// nonzero, its dictionary count, e.g. "Translator: X, 12 language pairs installed, 3 bilingual
// dictionaries". It is empty when there is no engine.
QString LanguageRouter::routerToolTip() const
{
    if (!m_engine)
        return QString();
    QString tip = QStringLiteral("Translator: ") + m_engine->name();
    if (auto *offline = qobject_cast<OfflineTranslator *>(m_engine.get())) {
        tip += QStringLiteral(", %1 language pairs installed").arg(offline->apertium()->pairs().size());
        if (const qsizetype dictionaries = offline->dictionaries()->pairs().size())
            tip += QStringLiteral(", %1 bilingual dictionaries").arg(dictionaries);
    }
    return tip;
}

// The pair's missing message goes on a line of its own, and only when both codes are chosen and
// the engine reports one.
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

// With the online engine and a system language given, an empty code means no preselection (-1),
// and any other code is matched exactly. Otherwise "en" is sought case-insensitively, and the
// result is -1 when it is absent.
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

// The online list ignores `previous` and goes to "fr" in any case. Offline, for codes ["de","es"]
// and previous "it", neither "it" nor "fr" is found, so index 0 ("de") is chosen. The result is -1
// only for an empty list.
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
    if (auto *offline = qobject_cast<OfflineTranslator *>(m_engine.get()))
        if (TranslatorEngine *engine = offline->engineFor(from, to))
            return engine->name();
    return m_engine ? m_engine->name() : QString();
}

// "dictionary" is returned only when the offline translator routes this pair to its bilingual
// dictionaries. Every other offline case, including an engine that is not an OfflineTranslator, is
// marked "Apertium".
QString LanguageRouter::engineMarkFor(const QString &from, const QString &to) const
{
    if (!m_engine)
        return QString();
    if (m_engine->isOnline())
        return QStringLiteral("online");
    if (auto *offline = qobject_cast<OfflineTranslator *>(m_engine.get()))
        if (offline->engineFor(from, to) == offline->dictionaries())
            return QStringLiteral("dictionary");
    return QStringLiteral("Apertium");
}

QString LanguageRouter::noteFor(const QString &from, const QString &to) const
{
    return m_engine ? m_engine->noteFor(from, to) : QString();
}

// A pivot takes precedence over a named engine when a target has both.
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

// Only a pair served by Apertium is prepared ahead. Dictionary pairs and online engines do nothing
// here.
void LanguageRouter::warmUp(const QString &from, const QString &to)
{
    if (auto *offline = qobject_cast<OfflineTranslator *>(m_engine.get()))
        if (offline->engineFor(from, to) == offline->apertium())
            offline->apertium()->warmUpInBackground(from, to);
}

QString LanguageRouter::noTranslatorMessage()
{
    return QStringLiteral("The language router has no translator. Install the Debian packages \"apertium\" and "
                          "\"apertium-eng-spa\" (sudo apt install apertium apertium-eng-spa).");
}

// Checks run in this order: no engine, then unchosen languages (an online list not yet arrived, or
// an offline engine with no source at all, reported as the missing English–Spanish pair), then the
// chosen pair's own missing message.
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

// Copies the engine under the mutex, so a concurrent start() cannot replace it mid-call. The pair
// check comes before the flag, so a refused pair never raises it. On success the flag stays
// raised, and the caller must lower it once the engine has answered.
Result<std::shared_ptr<TranslatorEngine>> LanguageRouter::beginTranslation(const QString &from, const QString &to)
{
    std::shared_ptr<TranslatorEngine> engine;
    {
        std::lock_guard<std::mutex> lock(m_engineMutex);
        engine = m_engine;
    }
    if (!engine)
        return Failure{noTranslatorMessage()};
    const QString missing = engine->missingPairMessage(from, to);
    if (!missing.isEmpty())
        return Failure{missing};
    // exchange() returns the previous value, so a second caller sees true and is refused without
    // touching the flag the first caller holds.
    if (m_translating->exchange(true))
        return Failure{QStringLiteral("A translation is already under way; try again when it is done.")};
    return engine;
}

// Turns a TranslationError or any std::exception into a Failure carrying its message. Other thrown
// types pass through uncaught.
Result<QString> LanguageRouter::translateWith(TranslatorEngine &engine, const QString &text, const QString &from,
                                              const QString &to)
{
    try {
        return engine.translate(text, from, to);
    } catch (const TranslationError &e) {
        return Failure{e.message()};
    } catch (const std::exception &e) {
        return Failure{QString::fromUtf8(e.what())};
    }
}

// Runs on the caller's thread, and the flag comes down only after the engine has returned or its
// error has been converted.
Result<QString> LanguageRouter::translate(const QString &text, const QString &from, const QString &to)
{
    Result<std::shared_ptr<TranslatorEngine>> engine = beginTranslation(from, to);
    if (!engine)
        return engine.failure();
    Result<QString> outcome = translateWith(**engine, text, from, to);
    *m_translating = false;
    return outcome;
}

// Both outcomes reach `done` through `context`: a refusal as a queued call, and a translation
// through the job runner's reply.
void LanguageRouter::translateAsync(const QString &text, const QString &from, const QString &to, QObject *context,
                                    std::function<void(Result<QString>)> done)
{
    Result<std::shared_ptr<TranslatorEngine>> engine = beginTranslation(from, to);
    if (!engine) {
        // Told as a translation's outcome would be: after the call returns.
        QMetaObject::invokeMethod(
            context, [done = std::move(done), failure = engine.failure()] { done(failure); }, Qt::QueuedConnection);
        return;
    }
    // The engine goes with the job: a new start() meanwhile does not take
    // it away.  The flag is lowered on the worker, so that it is down even
    // when `context` has gone before the answer.
    std::shared_ptr<TranslatorEngine> held = *engine;
    jobs::run(
        context,
        [held, translating = m_translating, text, from, to] {
            // The shared flag pointer is captured by value, so lowering it here does not depend on
            // the router or `context` still existing.
            Result<QString> outcome = translateWith(*held, text, from, to);
            *translating = false;
            return outcome;
        },
        [done = std::move(done)](Result<QString> outcome) { done(std::move(outcome)); });
}

// Deletes the router's token manager explicitly instead of leaving it to the router's destruction
// as its child.
void LanguageRouter::releaseTokenManager() { delete m_tokens.data(); }
