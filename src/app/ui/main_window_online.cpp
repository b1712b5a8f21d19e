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

#include "app/app_error.h"
#include "app/ui/busy_cursor.h"
#include "app/ui/messages.h"
#include "app/ui/progress_dialog.h"
#include "online/azure_access_token.h"
#include "online/azure_translate.h"
#include "online/dictionary.h"
#include "online/rhymes.h"
#include "online/services_config.h"
#include "online/ui/rhyme_window.h"
#include "online/web_fetch.h"

namespace {

ServicesConfig servicesOf(const TForm1 &form)
{
    return ServicesConfig::load(form.paths().editorSettingsFile());
}

} // namespace

QString TForm1::GetText(const QString &url) { return ::GetText(url); }

// ---------------------------------------------------------------- translation

void TForm1::loadTranslatorLanguages()
{
    const ServicesConfig services = servicesOf(*this);
    if (!TokenManager)
        TokenManager = new TAzureTokenManager(this, services);
    TokenManager->SetClientSecret(services.clientSecret);
    TokenManager->SetClientID(services.clientId);

    try {
        TAzureTranslatorLanguages languages(nullptr, services);
        languages.SetAccessToken(TokenManager);
        languages.SetCacheFilePath(paths().languagesCacheFile());

        // The first list is always fetched (and written to the cache file);
        // the second comes from the list already in memory.
        QStringList codes;
        languages.AssignToString(codes, false);
        cbbFrom->clear();
        cbbFrom->addItems(codes);
        cbbFrom->setCurrentIndex(-1);

        QStringList targets;
        languages.AssignToString(targets, false);
        cbbto->clear();
        cbbto->addItems(targets);
        cbbto->setCurrentIndex(-1);

        cbbFrom->setCurrentIndex(cbbFrom->findText(QStringLiteral("en"), Qt::MatchFixedString));
        const int fr = cbbFrom->findText(QStringLiteral("fr"), Qt::MatchFixedString);
        cbbto->setCurrentIndex(fr < cbbto->count() ? fr : -1);
    } catch (...) {
        // No language list: the combos keep what they received (usually
        // nothing); the token manager stays.
    }
}

void TForm1::releaseTokenManager()
{
    delete TokenManager;
    TokenManager = nullptr;
}

QString TForm1::RequestTranslation(const QString &What, const QString &aFrom, const QString &aTo)
{
    // Without a token manager (the program started offline) no request can
    // be authorised: say so instead of sending one.
    if (!TokenManager)
        throw AppError(QStringLiteral("The translator is not available: the program started offline."));

    TAzureTranslator translator(nullptr, servicesOf(*this));
    translator.SetSourceLanguage(aFrom);
    translator.SetTargetLanguage(aTo);
    translator.SetAccessToken(TokenManager);
    return translator.Translate(What);
}

void TForm1::pm1Popup(QObject *Sender)
{
    Q_UNUSED(Sender);
    pm1->clear();
    QAction *item = pm1->addAction(QStringLiteral("Translate from ") + cbbFrom->currentText()
                                   + QStringLiteral(" to ") + cbbto->currentText());
    item->setObjectName(QStringLiteral("TranslateItem"));
    connect(item, &QAction::triggered, this, [this, item] { TranslateItemClick(item); });
    QAction *anagrams = pm1->addAction(QStringLiteral("Find anagrams"));
    anagrams->setObjectName(QStringLiteral("FindAnagramsItem"));
    connect(anagrams, &QAction::triggered, this, [this, anagrams] { FindAnagramsClick(anagrams); });
}

void TForm1::TranslateItemClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    if (edt1->text().isEmpty()) {
        msg::show(this, QStringLiteral("Type a text to translate, first!"));
        return;
    }
    edt1->setText(RequestTranslation(edt1->text(), cbbFrom->currentText(), cbbto->currentText()));
}

// ---------------------------------------------------------------- rhymes

void TForm1::GetRhymes(QObject *Sender)
{
    Q_UNUSED(Sender);
    // The progress dialog and the cursor come back on every way out.
    struct Restore
    {
        ProgressDialog *dialog;
        ~Restore() { dialog->hide(); }
    };
    JvProgressDialog1->setText(QStringLiteral("Generating word rhymes"));
    JvProgressDialog1->setShowCancel(false);
    BusyCursor busy;
    Restore restore{JvProgressDialog1};
    JvProgressDialog1->show();

    const QString word = SelectedWord;
    const QString lang = rhymesLanguage(chk1->isChecked(), cbbFrom->currentText(), cbbto->currentText());
    const QString reply = GetText(rhymesRequestUrl(servicesOf(*this).rhymesUrl, word, lang));

    // A failed fetch or a blank reply: nothing at all.
    if (rhymesReplyIsBlank(reply))
        return;

    const QStringList rhymes = parseRhymesReply(reply);
    JvProgressDialog1->setMaximum(qMax(1, int(rhymes.size())));

    auto *window = new RhymeWindow(word, aFont, this);
    QToolButton *checkAll = window->checkAllButton();
    QToolButton *copy = window->copyButton();
    connect(checkAll, &QToolButton::clicked, this, [this, checkAll] { CheckUnCheckAll(checkAll); });
    connect(copy, &QToolButton::clicked, this, [this, copy] { PasteWords(copy); });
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
        JvProgressDialog1->setPosition(i);
        QCoreApplication::processEvents();
    }
}

// ---------------------------------------------------------------- dictionary

void TForm1::onWebBrowserDictionary(QObject *Sender)
{
    Q_UNUSED(Sender);
    const QString language = dictionaryLanguage(chk1->isChecked(), cbbto->currentText(), cbb2->currentText());
    const QUrl address = dictionaryUrl(servicesOf(*this).dictionaryUrl, language, SelectedWord);
    // Handed to the desktop's browser; nothing is awaited and no failure is
    // reported.
    QDesktopServices::openUrl(address);
}
