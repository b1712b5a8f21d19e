// Main window: translation, rhymes and the dictionary.
#include "app/ui/main_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QUrl>

#include "base/app_error.h"
#include "base/ui/busy_cursor.h"
#include "base/ui/messages.h"
#include "app/ui/progress_dialog.h"
#include "online/azure_access_token.h"
#include "online/azure_translate.h"
#include "online/dictionary.h"
#include "online/rhymes.h"
#include "online/services_config.h"
#include "online/ui/rhyme_window.h"
#include "online/web_fetch.h"

namespace {

ServicesConfig servicesOf(const MainWindow &form)
{
    return ServicesConfig::load(form.paths().editorSettingsFile());
}

} // namespace

QString MainWindow::fetchText(const QString &url) { return ::fetchText(url); }

// ---------------------------------------------------------------- translation

void MainWindow::loadTranslatorLanguages()
{
    const ServicesConfig services = servicesOf(*this);
    if (!tokenManager)
        tokenManager = new AzureTokenManager(this, services);
    tokenManager->SetClientSecret(services.clientSecret);
    tokenManager->SetClientID(services.clientId);

    try {
        AzureTranslatorLanguages languages(nullptr, services);
        languages.SetAccessToken(tokenManager);
        languages.SetCacheFilePath(paths().languagesCacheFile());

        // The first list is always fetched (and written to the cache file);
        // the second comes from the list already in memory.
        QStringList codes;
        languages.AssignToString(codes, false);
        translateFromBox->clear();
        translateFromBox->addItems(codes);
        translateFromBox->setCurrentIndex(-1);

        QStringList targets;
        languages.AssignToString(targets, false);
        translateToBox->clear();
        translateToBox->addItems(targets);
        translateToBox->setCurrentIndex(-1);

        translateFromBox->setCurrentIndex(translateFromBox->findText(QStringLiteral("en"), Qt::MatchFixedString));
        const int fr = translateFromBox->findText(QStringLiteral("fr"), Qt::MatchFixedString);
        translateToBox->setCurrentIndex(fr < translateToBox->count() ? fr : -1);
    } catch (...) {
        // No language list: the combos keep what they received (usually
        // nothing); the token manager stays.
    }
}

void MainWindow::releaseTokenManager()
{
    delete tokenManager;
    tokenManager = nullptr;
}

QString MainWindow::requestTranslation(const QString &What, const QString &aFrom, const QString &aTo)
{
    // Without a token manager (the program started offline) no request can
    // be authorised: say so instead of sending one.
    if (!tokenManager)
        throw AppError(QStringLiteral("The translator is not available: the program started offline."));

    AzureTranslator translator(nullptr, servicesOf(*this));
    translator.SetSourceLanguage(aFrom);
    translator.SetTargetLanguage(aTo);
    translator.SetAccessToken(tokenManager);
    return translator.Translate(What);
}

void MainWindow::preparePhraseMenu(QObject *Sender)
{
    Q_UNUSED(Sender);
    phraseMenu->clear();
    QAction *item = phraseMenu->addAction(QStringLiteral("Translate from ") + translateFromBox->currentText()
                                   + QStringLiteral(" to ") + translateToBox->currentText());
    item->setObjectName(QStringLiteral("TranslateItem"));
    connect(item, &QAction::triggered, this, [this, item] { translatePhrase(item); });
    QAction *anagrams = phraseMenu->addAction(QStringLiteral("Find anagrams"));
    anagrams->setObjectName(QStringLiteral("FindAnagramsItem"));
    connect(anagrams, &QAction::triggered, this, [this, anagrams] { findAnagrams(anagrams); });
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
    const QString reply = fetchText(rhymesRequestUrl(servicesOf(*this).rhymesUrl, word, lang));

    // A failed fetch or a blank reply: nothing at all.
    if (rhymesReplyIsBlank(reply))
        return;

    const QStringList rhymes = parseRhymesReply(reply);
    progressDialog->setMaximum(qMax(1, int(rhymes.size())));

    auto *window = new RhymeWindow(word, wordFont, this);
    applyWordFontColor(window);
    QToolButton *checkAll = window->checkAllButton();
    QToolButton *copy = window->copyButton();
    connect(checkAll, &QToolButton::clicked, this, [this, checkAll] { checkOrUncheckAll(checkAll); });
    connect(copy, &QToolButton::clicked, this, [this, copy] { copyCheckedWords(copy); });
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
