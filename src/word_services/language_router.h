#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "base/result.h"
#include "thesaurus/synonym_provider.h"
#include "word_services/translator.h"

class ServiceTokenManager;

// The language router behind the main window's router box and its From and
// To lists: which translator serves (Apertium on this machine or the online
// service, chosen from the "Services" section and the connection test), the
// languages each list offers, the translation of a word and what keeps GO
// from translating.  It owns the translator and the online token manager.
class LanguageRouter : public QObject
{
    Q_OBJECT
public:
    struct Setup
    {
        // The settings file holding the "Services" section.
        QString settingsFile;
        // Where the online translator's language list is kept.
        QString languagesCacheFile;
        // Total time-out of one translation; 0: the engine's own.
        int translationTimeoutMs = 0;
        // The code of the system language's thesaurus entry, preselected in
        // the online From list; nullopt when no entry names the system
        // language (the From list then preselects English).
        std::optional<QString> systemLanguageCode;
        // Where the offline translator looks for bilingual dictionaries
        // (MeaningsLookup::defaultFolders); none: Apertium alone.
        QStringList dictionaryFolders;
        // Where it looks for the target language's thesaurus, a hint in
        // choosing a dictionary's translation.
        QString thesaurusFolder = QStringLiteral("/usr/share/mythes");
        // The word source GO looks words up in, which the dictionaries ask
        // rather than open the target's thesaurus again; none: they open it.
        std::optional<SynonymLookup> thesaurusLookup;
    };

    explicit LanguageRouter(Setup setup, QObject *parent = nullptr);
    ~LanguageRouter() override;

    // Chooses the translator (`online` is the connection test) and makes it
    // the router's.  Apertium's lists are known at once (languagesChanged
    // before this returns); the online translator's arrive from a background
    // fetch, and only while `online`.
    void start(bool online);

    // The translator in use; nullptr before start().
    TranslatorEngine *engine() const { return m_engine.get(); }
    // The online translator's token manager; nullptr until the online
    // translator has been chosen once.
    ServiceTokenManager *tokenManager() const;
    bool usesOnlineTranslator() const { return m_engine && m_engine->isOnline(); }

    // "Translator: Apertium (offline), 3 language pairs installed": the tip
    // of the router box.
    QString routerToolTip() const;
    // The same, and below it what is missing for `from` -> `to` (the Debian
    // package to install), when the pair cannot be translated.
    QString routerToolTip(const QString &from, const QString &to) const;
    // "Language router's translator : Apertium (offline)", and its tip.
    QString translatorText() const;
    static QString translatorToolTip();
    // The name of the engine that translates `from` -> `to` ("FreeDict
    // dictionaries (offline)" where only a dictionary does); the router's
    // translator's name otherwise.
    QString engineNameFor(const QString &from, const QString &to) const;
    // The same, short, as a translated column names it after the language:
    // "dictionary", "Apertium" or "online"; empty without a translator.
    QString engineMarkFor(const QString &from, const QString &to) const;
    // What the user should know of the translations from `from` to `to`
    // made so far (a reverse dictionary missing: the choice went
    // unchecked); empty when nothing.
    QString noteFor(const QString &from, const QString &to) const;

    // The From list, and the entry chosen when it is filled (-1: none).
    QStringList sourceLanguages() const;
    int initialSourceIndex() const;
    // True when the To list is refilled on every From choice (Apertium);
    // the online To list is the whole language list.
    bool targetsFollowSource() const;
    // The To list for `from`.
    QList<TargetLanguage> targetsOf(const QString &from) const;
    // The entry of `targets` chosen when the To list is filled; `previous`
    // is the To choice before (-1: none).
    int targetIndex(const QList<TargetLanguage> &targets, const QString &previous) const;
    // The tip of a target reached through `pivot`.
    static QString pivotToolTip(const QString &pivot);
    // What the open To list shows after a target's code: "(via es)",
    // "(dictionary)", or nothing; and the target's tip (empty: none).
    static QString targetMark(const TargetLanguage &target);
    static QString targetToolTip(const TargetLanguage &target);

    // Starts the offline programs of `from` -> `to` in the background, so
    // that the first GO finds them loaded.  Nothing for the online translator.
    void warmUp(const QString &from, const QString &to);

    // Empty when GO may translate from `from` to `to`; otherwise the message
    // saying what is missing.
    QString problem(const QString &from, const QString &to) const;

    // The translation of `text`, or why there is none (a missing pair, a
    // translation already under way, the translator's own failure or
    // time-out), in the words of the translator's TranslationError.  Blocks
    // until the translator answers (each engine has its time-out): for a
    // worker thread (GO's) or a command-line tool; safe to call from any
    // thread while the router lives.
    Result<QString> translate(const QString &text, const QString &from, const QString &to);
    // The same off the calling thread: `done` runs on `context`'s thread
    // with the outcome, and not at all once `context` is gone.
    void translateAsync(const QString &text, const QString &from, const QString &to, QObject *context,
                        std::function<void(Result<QString>)> done);
    bool translating() const { return m_translating->load(); }

    // Closing: the token manager goes (a later online start makes another).
    void releaseTokenManager();

    static QString noTranslatorMessage();

signals:
    // The From list (and with it the To list) has new entries: at an offline
    // start, and when the online language list arrives.
    void languagesChanged();

private:
    void loadOnlineLanguages();
    // The engine and the pair, checked, with the router marked as
    // translating; a failure when it cannot translate now.
    Result<std::shared_ptr<TranslatorEngine>> beginTranslation(const QString &from, const QString &to);
    // The engine's answer at the router's edge: its TranslationError
    // becomes the failure.
    static Result<QString> translateWith(TranslatorEngine &engine, const QString &text, const QString &from,
                                         const QString &to);

    Setup m_setup;
    QPointer<ServiceTokenManager> m_tokens;
    // Shared with the translations under way: a new start() leaves the old
    // engine to them until they end.
    std::shared_ptr<TranslatorEngine> m_engine;
    // Guards m_engine against start() while another thread takes it.
    mutable std::mutex m_engineMutex;
    // Shared with the jobs, which lower it when their translation ends.
    std::shared_ptr<std::atomic_bool> m_translating = std::make_shared<std::atomic_bool>(false);
};
