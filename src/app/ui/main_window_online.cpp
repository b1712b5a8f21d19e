// Main window: translation, rhymes and the dictionary.
#include "app/ui/main_window.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QUrl>

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "base/app_error.h"
#include "base/ui/busy_cursor.h"
#include "base/ui/messages.h"
#include "app/ui/progress_dialog.h"
#include "online/azure_access_token.h"
#include "online/apertium.h"
#include "online/azure_translate.h"
#include "online/background_job.h"
#include "online/offline_rhymes.h"
#include "online/online_translator.h"
#include "online/dictionary.h"
#include "online/rhymes.h"
#include "online/services_config.h"
#include "online/ui/rhyme_window.h"
#include "online/web_fetch.h"
#include "base/system_language.h"
#include "thesaurus/language_table.h"

namespace {

ServicesConfig servicesOf(const MainWindow &form)
{
    return ServicesConfig::load(form.paths().editorSettingsFile());
}

} // namespace

QString MainWindow::fetchText(const QString &url) { return ::fetchText(url); }

// ---------------------------------------------------------------- translation

namespace {

// Runs `work` (bounded by its own time-outs) on a worker thread while the
// window goes on handling events; returns its result or rethrows its error.
QString runWhileResponsive(std::function<QString()> work)
{
    struct State
    {
        std::mutex mutex;
        bool done = false;
        QString result;
        std::exception_ptr error;
        QEventLoop *loop = nullptr;
    };
    auto state = std::make_shared<State>();
    QEventLoop loop;
    state->loop = &loop;
    std::thread worker([state, work = std::move(work)] {
        QString result;
        std::exception_ptr error;
        try {
            result = work();
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard<std::mutex> lock(state->mutex);
        state->result = result;
        state->error = error;
        state->done = true;
        if (state->loop)
            QMetaObject::invokeMethod(state->loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    {
        std::unique_lock<std::mutex> lock(state->mutex);
        if (!state->done) {
            lock.unlock();
            loop.exec(QEventLoop::AllEvents);
        }
    }
    worker.join();
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->loop = nullptr;
    }
    if (state->error)
        std::rethrow_exception(state->error);
    return state->result;
}

// Shows a pivot target as "fr  (via es)" in the open list, while the closed
// box and currentText() keep the bare code the other features use.
class TargetItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int PivotRole = Qt::UserRole + 1;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString pivot = index.data(PivotRole).toString();
        if (!pivot.isEmpty())
            option->text += QStringLiteral("  (via ") + pivot + QLatin1Char(')');
    }
};

// The code of the system language's thesaurus entry ("en" for "English US
// [en]"); `matched` false when no entry names the system language.
QString systemLanguageCode(const MainWindow &form, bool *matched)
{
    const QString name = form.options().systemLanguageName.isEmpty() ? Test_VerLanguageName()
                                                                      : form.options().systemLanguageName;
    const int position = langs::preselectedListPosition(name);
    *matched = position >= 0 && position < langs::displayTexts().size();
    if (!*matched)
        return QString();
    return ExtractText(langs::displayTexts().at(position), QLatin1Char('['), QLatin1Char(']'));
}

// Keeps the owner's background fetches: destroyed with the window, after
// which a late result is dropped.
class TranslatorJobs : public QObject
{
public:
    explicit TranslatorJobs(QObject *owner) : QObject(owner), jobs(this) {}
    BackgroundJobs jobs;
};

} // namespace

void MainWindow::startTranslator(bool online)
{
    const ServicesConfig services = servicesOf(*this);
    delete translator;
    translator = nullptr;

    if (services.useOnlineTranslator(online)) {
        if (!tokenManager)
            tokenManager = new AzureTokenManager(this, services);
        tokenManager->SetClientSecret(services.clientSecret);
        tokenManager->SetClientID(services.clientId);
        auto *engine = new OnlineTranslator(services, tokenManager, this);
        if (m_options.translationTimeoutMs > 0)
            engine->setTimeoutMs(m_options.translationTimeoutMs);
        translator = engine;
        // The language list comes from the service; nothing is sent while
        // the machine is offline.
        if (online)
            loadTranslatorLanguages();
    } else {
        auto *engine = new ApertiumTranslator(services.apertiumModes, this);
        if (m_options.translationTimeoutMs > 0)
            engine->setTimeoutMs(m_options.translationTimeoutMs);
        translator = engine;
        if (translateToBox->property("followsFrom").isNull()) {
            translateToBox->setProperty("followsFrom", true);
            translateToBox->setItemDelegate(new TargetItemDelegate(translateToBox));
            translateToBox->view()->setMinimumWidth(110);
            connect(translateFromBox, &QComboBox::currentIndexChanged, this, [this] { fillRouterTargets(); });
            connect(translateToBox, &QComboBox::currentIndexChanged, this, [this] { warmUpRouter(); });
            connect(routerCheck, &QCheckBox::toggled, this, [this] { warmUpRouter(); });
        }
        const QSignalBlocker block(translateFromBox);
        translateFromBox->clear();
        translateFromBox->addItems(engine->sourceLanguages());
        translateFromBox->setCurrentIndex(translateFromBox->findText(QStringLiteral("en"), Qt::MatchFixedString));
        fillRouterTargets();
    }

    const QString engineText = translator->name();
    QString tip = QStringLiteral("Translator: ") + engineText;
    if (auto *apertium = qobject_cast<ApertiumTranslator *>(translator))
        tip += QStringLiteral(", %1 language pairs installed").arg(apertium->pairs().size());
    routerCheck->setToolTip(tip);
    if (!translatorLabel) {
        translatorLabel = new QLabel(settingsTab);
        translatorLabel->setObjectName(QStringLiteral("translatorLabel"));
        if (auto *grid = qobject_cast<QGridLayout *>(settingsTab->layout()))
            grid->addWidget(translatorLabel, 2, 0, 1, 5);
    }
    translatorLabel->setText(QStringLiteral("Language router's translator : ") + engineText);
    translatorLabel->setToolTip(
        QStringLiteral("Chosen by Translator=auto|offline|online in the \"Services\" section of ideaburst.ini"));
}

void MainWindow::fillRouterTargets()
{
    if (!translator || translator->isOnline())
        return;
    const QString previous = translateToBox->currentText();
    const QSignalBlocker block(translateToBox);
    translateToBox->clear();
    for (const TargetLanguage &target : translator->targetsOf(translateFromBox->currentText())) {
        translateToBox->addItem(target.code);
        const int i = translateToBox->count() - 1;
        if (!target.pivot.isEmpty()) {
            translateToBox->setItemData(i, target.pivot, TargetItemDelegate::PivotRole);
            translateToBox->setItemData(
                i, QStringLiteral("Translated through %1 (%2)").arg(ApertiumTranslator::languageName(target.pivot), target.pivot),
                Qt::ToolTipRole);
        }
    }
    // The choice stays when the new source offers it; otherwise French, as
    // with the online list, else the first offered.
    int index = translateToBox->findText(previous, Qt::MatchExactly);
    if (index < 0)
        index = translateToBox->findText(QStringLiteral("fr"), Qt::MatchExactly);
    if (index < 0 && translateToBox->count() > 0)
        index = 0;
    translateToBox->setCurrentIndex(index);
    warmUpRouter();
}

void MainWindow::warmUpRouter()
{
    // Starting a pair's programs costs processor time for a few hundred
    // milliseconds; only a ticked router is worth it (the first GO after
    // start would otherwise share the processor with them).
    if (!routerCheck->isChecked())
        return;
    if (auto *apertium = qobject_cast<ApertiumTranslator *>(translator))
        apertium->warmUpInBackground(translateFromBox->currentText(), translateToBox->currentText());
}

void MainWindow::loadTranslatorLanguages()
{
    const ServicesConfig services = servicesOf(*this);
    const QString cacheFile = paths().languagesCacheFile();
    auto *holder = dynamic_cast<TranslatorJobs *>(
        findChild<QObject *>(QStringLiteral("translatorJobs"), Qt::FindDirectChildrenOnly));
    if (!holder) {
        holder = new TranslatorJobs(this);
        holder->setObjectName(QStringLiteral("translatorJobs"));
    }
    QPointer<TranslatorEngine> engine = translator;
    holder->jobs.run(
        [services, cacheFile]() -> std::optional<QStringList> {
            // A token manager of its own: the window's serves translations
            // on another thread meanwhile.
            try {
                AzureTokenManager tokens(nullptr, services);
                tokens.SetClientSecret(services.clientSecret);
                tokens.SetClientID(services.clientId);
                AzureTranslatorLanguages languages(nullptr, services);
                languages.SetAccessToken(&tokens);
                languages.SetCacheFilePath(cacheFile);
                QStringList codes;
                languages.AssignToString(codes, false);
                return codes;
            } catch (...) {
                return std::nullopt;
            }
        },
        [this, engine](std::optional<QStringList> codes) {
            // No list (service error, non-XML reply, no reply): the lists
            // stay empty.  A changed engine has lists of its own.
            if (!codes || !engine || engine != translator)
                return;
            if (auto *online = qobject_cast<OnlineTranslator *>(translator))
                online->setLanguages(*codes);
            translateFromBox->clear();
            translateFromBox->addItems(*codes);
            translateToBox->clear();
            translateToBox->addItems(*codes);
            translateFromBox->setCurrentIndex(translateFromBox->findText(QStringLiteral("en"), Qt::MatchFixedString));
            const int fr = translateFromBox->findText(QStringLiteral("fr"), Qt::MatchFixedString);
            translateToBox->setCurrentIndex(fr < translateToBox->count() ? fr : -1);
            // As the start's preselection does: the system language's code.
            bool matched = false;
            const QString code = systemLanguageCode(*this, &matched);
            if (matched)
                translateFromBox->setCurrentIndex(code.isEmpty() ? -1 : translateFromBox->findText(code, Qt::MatchExactly));
        });
}

void MainWindow::releaseTokenManager()
{
    delete tokenManager;
    tokenManager = nullptr;
}

QString MainWindow::routerProblem() const
{
    if (!translator)
        return QStringLiteral("The language router has no translator. Install the Debian packages \"apertium\" and "
                              "\"apertium-eng-spa\" (sudo apt install apertium apertium-eng-spa).");
    const QString from = translateFromBox->currentText();
    const QString to = translateToBox->currentText();
    if (from.isEmpty() || to.isEmpty()) {
        if (translator->isOnline() && translator->sourceLanguages().isEmpty())
            return QStringLiteral("The online translator's languages have not arrived (yet): the language router "
                                  "cannot translate. Check the network connection, or use the offline translator "
                                  "(Translator=offline in the \"Services\" section of ideaburst.ini).");
        if (!translator->isOnline() && translator->sourceLanguages().isEmpty())
            return translator->missingPairMessage(QStringLiteral("en"), QStringLiteral("es"));
        return QStringLiteral("Choose the languages to translate from and to in the language router's lists first.");
    }
    return translator->missingPairMessage(from, to);
}

QString MainWindow::requestTranslation(const QString &What, const QString &aFrom, const QString &aTo)
{
    if (!translator)
        throw TranslationError(routerProblem());
    const QString problem = translator->missingPairMessage(aFrom, aTo);
    if (!problem.isEmpty())
        throw TranslationError(problem);
    if (translationRunning)
        throw TranslationError(QStringLiteral("A translation is already under way; try again when it is done."));
    translationRunning = true;
    struct Running
    {
        bool &flag;
        ~Running() { flag = false; }
    } running{translationRunning};
    QPointer<TranslatorEngine> engine = translator;
    // The engine stays alive while the worker uses it: it is only replaced
    // at the first show, and the window outlives this call.
    return runWhileResponsive([engine = engine.data(), What, aFrom, aTo] { return engine->translate(What, aFrom, aTo); });
}

void MainWindow::preparePhraseMenu(QObject *Sender)
{
    Q_UNUSED(Sender);
    phraseMenu->clear();
    QAction *item = phraseMenu->addAction(QStringLiteral("Translate from ") + translateFromBox->currentText()
                                   + QStringLiteral(" to ") + translateToBox->currentText());
    item->setObjectName(QStringLiteral("TranslateItem"));
    connect(item, &QAction::triggered, this, [this, item] { runReportingErrors([this, item] { translatePhrase(item); }); });
    QAction *anagrams = phraseMenu->addAction(QStringLiteral("Find anagrams"));
    anagrams->setObjectName(QStringLiteral("FindAnagramsItem"));
    connect(anagrams, &QAction::triggered, this, [this] { findAnagrams(); });
}

void MainWindow::translatePhrase(QObject *Sender)
{
    Q_UNUSED(Sender);
    if (phraseEdit->text().isEmpty()) {
        msg::show(this, QStringLiteral("Type a text to translate, first!"));
        return;
    }
    phraseEdit->setText(requestTranslation(phraseEdit->text(), translateFromBox->currentText(), translateToBox->currentText()));
}

// ---------------------------------------------------------------- rhymes

void MainWindow::showRhymes(QObject *Sender)
{
    Q_UNUSED(Sender);
    // The progress dialog and the cursor come back on every way out.
    struct Restore
    {
        ProgressDialog *dialog;
        ~Restore() { dialog->hide(); }
    };
    progressDialog->setText(QStringLiteral("Generating word rhymes"));
    progressDialog->setShowCancel(false);
    BusyCursor busy;
    Restore restore{progressDialog};
    progressDialog->show();

    const QString word = selectedWord;
    const QString lang = rhymesLanguage(routerCheck->isChecked(), translateFromBox->currentText(), translateToBox->currentText());
    const ServicesConfig services = servicesOf(*this);
    const QString url = rhymesRequestUrl(services.rhymesUrl, word, lang);
    // The service is asked off the interface thread (10 s connect, 30 s in
    // all); the window keeps answering meanwhile.
    const QString reply = runWhileResponsive([url] { return fetchRhymesReply(url); });
    QStringList rhymes = rhymesReplyIsBlank(reply) ? QStringList() : parseRhymesReply(reply);

    // The service could not be reached or had nothing: English rhymes come
    // from the pronouncing dictionary on this machine.  A word it lacks
    // gets no window, as before.
    bool fromDictionary = false;
    if (rhymes.isEmpty() && (lang.isEmpty() || lang.startsWith(QLatin1String("en"), Qt::CaseInsensitive))) {
        rhymes = offlinerhymes::rhymesOf(word, services.pronouncingDictionary, services.commonWords).rhymes;
        fromDictionary = !rhymes.isEmpty();
    }
    if (rhymes.isEmpty())
        return;
    progressDialog->setMaximum(qMax(1, int(rhymes.size())));

    auto *window = new RhymeWindow(word, wordFont, this);
    if (fromDictionary)
        window->setCaptionAndCredit(RhymeWindow::captionFor(word), offlinerhymes::creditText());
    applyWordFontColor(window);
    QToolButton *checkAll = window->checkAllButton();
    QToolButton *copy = window->copyButton();
    connect(checkAll, &QToolButton::clicked, this, [this, window] { checkOrUncheckAll(window->list()); });
    connect(copy, &QToolButton::clicked, this, [this, window] { copyCheckedWords(window->list()); });
    window->showPlaced();

    struct EndFill
    {
        QPointer<RhymeWindow> window;
        ~EndFill()
        {
            if (window)
                window->endFill();
        }
    } endFill{window};
    window->beginFill();
    for (int i = 0; i < rhymes.size(); ++i) {
        // The user may close the window while it fills.
        if (!endFill.window)
            break;
        endFill.window->addWord(rhymes.at(i));
        progressDialog->setPosition(i);
        QCoreApplication::processEvents();
    }
}

// ---------------------------------------------------------------- dictionary

void MainWindow::openDictionaryPage(QObject *Sender)
{
    Q_UNUSED(Sender);
    const QString language = dictionaryLanguage(routerCheck->isChecked(), translateToBox->currentText(), thesaurusLanguageBox->currentText());
    const QUrl address = dictionaryUrl(servicesOf(*this).dictionaryUrl, language, selectedWord);
    // Handed to the desktop's browser; nothing is awaited and no failure is
    // reported.
    QDesktopServices::openUrl(address);
}
