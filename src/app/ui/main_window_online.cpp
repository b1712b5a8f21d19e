// Main window: translation, rhymes and the dictionary.
#include "app/ui/main_window.h"

#include <QFileInfo>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QUrl>

#include <exception>
#include <optional>

#include "base/app_error.h"
#include "base/system_language.h"
#include "base/ui/busy_cursor.h"
#include "base/ui/messages.h"
#include "app/ui/progress_dialog.h"
#include "meanings/definition_page.h"
#include "meanings/meanings.h"
#include "online/dictionary_page_address.h"
#include "word_services/language_router.h"
#include "word_services/offline_rhymes.h"
#include "online/responsive_wait.h"
#include "word_services/rhymes.h"
#include "online/services_config.h"
#include "word_services/ui/rhyme_window.h"
#include "thesaurus/language_table.h"

namespace {

// Shows how a target is reached in the open list ("fr  (via es)",
// "de  (dictionary)"), while the closed box and currentText() keep the bare
// code the other features use.
class TargetItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int MarkRole = Qt::UserRole + 1;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString mark = index.data(MarkRole).toString();
        if (!mark.isEmpty())
            option->text += QStringLiteral("  ") + mark;
    }
};

// The code of the thesaurus entry the start picked ("en" for "English US
// [en]"); nullopt when it picked none.
std::optional<QString> systemLanguageCode(const Language &language)
{
    if (!language.isValid())
        return std::nullopt;
    return language.code();
}

} // namespace

QString MainWindow::noRhymesMessage(const QString &word)
{
    return QStringLiteral("No rhymes found for \u201C") + word + QStringLiteral("\u201D.");
}

QString MainWindow::noBrowserMessage()
{
    return QStringLiteral("No web browser could be started to show the dictionary page.\n\n"
                          "Install a web browser, such as the Debian package firefox-esr, "
                          "or set one as the default.");
}

// ---------------------------------------------------------------- translation

LanguageRouter &MainWindow::router()
{
    if (m_router)
        return *m_router;
    LanguageRouter::Setup setup;
    setup.settingsFile = m_paths.editorSettingsFile();
    setup.languagesCacheFile = m_paths.languagesCacheFile();
    setup.translationTimeoutMs = m_options.translationTimeoutMs;
    setup.systemLanguageCode = systemLanguageCode(startLanguage());
    // The bilingual dictionaries reach the languages Apertium does not.
    setup.dictionaryFolders = dictdFolders();
    m_router = new LanguageRouter(setup, this);
    m_router->setObjectName(QStringLiteral("languageRouter"));

    connect(m_router, &LanguageRouter::languagesChanged, this, &MainWindow::fillRouterLists);
    connect(translateFromBox, &QComboBox::currentIndexChanged, this, &MainWindow::followRouterSource);
    connect(translateToBox, &QComboBox::currentIndexChanged, this, &MainWindow::warmUpRouter);
    connect(routerCheck, &QCheckBox::toggled, this, &MainWindow::warmUpRouter);
    connect(translateFromBox, &QComboBox::currentIndexChanged, this, &MainWindow::updateRouterToolTip);
    connect(translateToBox, &QComboBox::currentIndexChanged, this, &MainWindow::updateRouterToolTip);
    return *m_router;
}

void MainWindow::startTranslator(bool online)
{
    router().start(online);
    if (!translatorLabel) {
        translatorLabel = new QLabel(settingsTab);
        translatorLabel->setObjectName(QStringLiteral("translatorLabel"));
        if (auto *grid = qobject_cast<QGridLayout *>(settingsTab->layout()))
            grid->addWidget(translatorLabel, 2, 0, 1, 5);
    }
    translatorLabel->setText(router().translatorText());
    translatorLabel->setToolTip(LanguageRouter::translatorToolTip());
    updateRouterToolTip();
}

void MainWindow::fillRouterLists()
{
    // The offline To list names its pivots; the delegate shows them.
    if (router().targetsFollowSource() && !dynamic_cast<TargetItemDelegate *>(translateToBox->itemDelegate())) {
        translateToBox->setItemDelegate(new TargetItemDelegate(translateToBox));
        translateToBox->view()->setMinimumWidth(110);
    }
    {
        const QSignalBlocker block(translateFromBox);
        translateFromBox->clear();
        translateFromBox->addItems(router().sourceLanguages());
        translateFromBox->setCurrentIndex(router().initialSourceIndex());
    }
    fillRouterTargets();
}

void MainWindow::followRouterSource()
{
    if (router().targetsFollowSource())
        fillRouterTargets();
}

void MainWindow::fillRouterTargets()
{
    const QString previous = translateToBox->currentText();
    const QList<TargetLanguage> targets = router().targetsOf(translateFromBox->currentText());
    {
        const QSignalBlocker block(translateToBox);
        translateToBox->clear();
        for (const TargetLanguage &target : targets) {
            translateToBox->addItem(target.code);
            const QString mark = LanguageRouter::targetMark(target);
            if (mark.isEmpty())
                continue;
            const int i = translateToBox->count() - 1;
            translateToBox->setItemData(i, mark, TargetItemDelegate::MarkRole);
            translateToBox->setItemData(i, LanguageRouter::targetToolTip(target), Qt::ToolTipRole);
        }
        translateToBox->setCurrentIndex(router().targetIndex(targets, previous));
    }
    updateRouterToolTip();
    warmUpRouter();
}

void MainWindow::updateRouterToolTip()
{
    const QString from = translateFromBox->currentText(), to = translateToBox->currentText();
    routerCheck->setToolTip(router().routerToolTip(from, to));
    // The Settings tab names the engine of the pair chosen.
    if (translatorLabel && !from.isEmpty() && !to.isEmpty())
        translatorLabel->setText(QStringLiteral("Language router's translator : ") + router().engineNameFor(from, to));
}

void MainWindow::warmUpRouter()
{
    // Starting a pair's programs costs processor time for a few hundred
    // milliseconds; only a ticked router is worth it (the first GO after
    // start would otherwise share the processor with them).
    if (routerCheck->isChecked())
        router().warmUp(translateFromBox->currentText(), translateToBox->currentText());
}

void MainWindow::releaseTokenManager()
{
    if (m_router)
        m_router->releaseTokenManager();
}

QString MainWindow::routerProblem()
{
    return router().problem(translateFromBox->currentText(), translateToBox->currentText());
}

QString MainWindow::requestTranslation(const QString &text, const QString &from, const QString &to)
{
    return router().translate(text, from, to);
}

void MainWindow::preparePhraseMenu()
{
    phraseMenu->clear();
    QAction *item = phraseMenu->addAction(QStringLiteral("Translate from ") + translateFromBox->currentText()
                                          + QStringLiteral(" to ") + translateToBox->currentText());
    item->setObjectName(QStringLiteral("TranslateItem"));
    connect(item, &QAction::triggered, this, &MainWindow::translatePhrase);
    QAction *anagrams = phraseMenu->addAction(QStringLiteral("Find anagrams"));
    anagrams->setObjectName(QStringLiteral("FindAnagramsItem"));
    connect(anagrams, &QAction::triggered, this, [this] { findAnagrams(); });
    addDefineItem(phraseMenu, phraseWordForMenu());
}

void MainWindow::openPhraseMenu(const QPoint &pos)
{
    preparePhraseMenu();
    if (!phraseMenu->isEmpty())
        phraseMenu->popup(phraseEdit->mapToGlobal(pos));
}

void MainWindow::translatePhrase()
{
    if (phraseEdit->text().isEmpty()) {
        msg::show(this, QStringLiteral("Type a text to translate, first!"));
        return;
    }
    runReportingErrors([this] {
        phraseEdit->setText(
            requestTranslation(phraseEdit->text(), translateFromBox->currentText(), translateToBox->currentText()));
    });
}

// ---------------------------------------------------------------- rhymes

void MainWindow::showRhymes() { showRhymesOf(selectedWord); }

void MainWindow::showRhymesOf(const QString &word)
{
    runReportingErrors([this, word] { fillRhymeWindow(word); });
}

void MainWindow::fillRhymeWindow(const QString &word)
{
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

    const QString lang = rhymesLanguage(routerCheck->isChecked(), translateFromBox->currentText(), translateToBox->currentText());
    const ServicesConfig services = ServicesConfig::load(m_paths.editorSettingsFile());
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
        // Off the interface thread as well: the first lookup of a new
        // dictionary builds its rhyme index in the cache folder.
        const QString indexFolder = QFileInfo(m_paths.languagesCacheFile()).path() + QStringLiteral("/rhyme-index");
        const QString found = runWhileResponsive([word, services, indexFolder] {
            return offlinerhymes::rhymesOf(word, services.pronouncingDictionary, services.commonWords, indexFolder)
                .rhymes.join(u'\n');
        });
        rhymes = found.isEmpty() ? QStringList() : found.split(u'\n');
        fromDictionary = !rhymes.isEmpty();
    }
    if (rhymes.isEmpty()) {
        // Nothing from the service nor from the dictionary: say so rather
        // than leave the user wondering whether the item did anything.
        progressDialog->hide();
        msg::show(this, noRhymesMessage(word));
        return;
    }
    progressDialog->setMaximum(qMax(1, int(rhymes.size())));

    auto *window = new RhymeWindow(word, wordFont, this);
    if (fromDictionary)
        window->setCaptionAndCredit(RhymeWindow::captionFor(word), offlinerhymes::creditText());
    applyWordFontColor(window);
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

void MainWindow::openDictionaryPage() { openDictionaryPageOf(selectedWord); }

void MainWindow::openDictionaryPageOf(const QString &word)
{
    runReportingErrors([this, word] {
        const QString language = dictionaryPageLanguage(
            routerCheck->isChecked(), translateToBox->currentText(),
            textBetween(thesaurusLanguageBox->currentText(), QLatin1Char('['), QLatin1Char(']')));
        const QUrl address =
            dictionaryPageUrl(ServicesConfig::load(m_paths.editorSettingsFile()).dictionaryUrl, language, word);
        // Handed to the desktop's browser; nothing is awaited.  A desktop
        // with no browser to start says so and what to install; with no
        // browser, or no connection for it, the offline dictionary answers.
        const bool started = m_options.openInBrowser ? m_options.openInBrowser(address)
                                                     : QDesktopServices::openUrl(address);
        if (!started)
            msg::show(this, noBrowserMessage(), QString(), msg::Icon::Warning);
        if (!started || !isOnline())
            showDefinitionOf(word, definitionpage::offlineFallbackNotice());
    });
}
