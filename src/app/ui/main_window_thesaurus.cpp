// Main window: wiring the GO panel to the window's other features.
#include "app/ui/main_window.h"

#include "app/ui/settings_page.h"
#include "meanings/ui/meanings_feature.h"
#include "word_services/language_router.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>

#include <future>
#include <memory>
#include <mutex>

#include "base/ui/messages.h"
#include "thesaurus/ui/go_panel.h"
#include "thesaurus/ui/language_box.h"
#include "thesaurus/ui/word_context.h"
#include "word_services/translator.h"
#include "meanings/meanings.h"

void MainWindow::wireGoPanel()
{
    // The settings page publishes the thesaurus language and the router's
    // controls their choice to the context; the GO panel reads them there.
    m_goPanel->setRouterProblem([this] { return routerProblem(); });
    // GO asks from its worker; the router lives on the interface thread, so
    // the translation is started there, off that thread again, and the
    // worker waits for its answer.  A window gone meanwhile breaks the
    // promise: the answer is then a failure.
    m_goPanel->setTranslator([window = QPointer<MainWindow>(this)](const QString &text, const QString &from,
                                                                  const QString &to) -> Result<QString> {
        auto answer = std::make_shared<std::promise<Result<QString>>>();
        std::future<Result<QString>> translated = answer->get_future();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [window, answer, text, from, to] {
                if (!window) {
                    answer->set_value(Failure{QStringLiteral("The window was closed.")});
                    return;
                }
                window->router().translateAsync(text, from, to, window,
                                                [answer](Result<QString> outcome) { answer->set_value(std::move(outcome)); });
            },
            Qt::QueuedConnection);
        // The calls hold the only promise now: dropped unrun, they break it.
        answer.reset();
        try {
            return translated.get();
        } catch (const std::future_error &) {
            return Failure{QStringLiteral("The window was closed.")};
        }
    });
    // A translated column names the engine and what it left unchecked.
    m_goPanel->setTranslationAbout([this](const QString &from, const QString &to) {
        return GoPanel::TranslationAbout{router().engineMarkFor(from, to), router().noteFor(from, to)};
    });
    m_goPanel->setDelimiter([this] { return m_settings->delimiter(); });
    m_goPanel->setWideColumnWidth([this] { return halfOf(clientWidth()); });
    // The tooltips' senses are looked up on the pool, in dictionaries of
    // their own (the definition window's are the interface thread's), one
    // look-up at a time.
    struct TooltipSenses
    {
        explicit TooltipSenses(const QStringList &folders) : lookup(folders) {}
        std::mutex mutex;
        MeaningsLookup lookup;
    };
    auto senses = std::make_shared<TooltipSenses>(dictdFolders());
    m_goPanel->setSenseDescriber([senses](const QString &word, const QString &language) {
        std::lock_guard<std::mutex> lock(senses->mutex);
        return senses->lookup.firstSenseShort(word, language);
    });
    connect(m_goPanel, &GoPanel::rhymesRequested, this, [this](const QString &word) { showRhymesOf(word); });
    connect(m_goPanel, &GoPanel::dictionaryPageRequested, this,
            [this](const QString &word) { openDictionaryPageOf(word); });
    connect(m_goPanel, &GoPanel::defineRequested, this, [this](const QString &word) { showDefinitionOf(word); });
}

void MainWindow::runGo() { m_goPanel->runGo(); }

void MainWindow::openSynonymTreeOf(const QString &word) { m_goPanel->openSynonymTreeOf(word); }

void MainWindow::applyWordFontColor(QWidget *window) const { ::applyWordFontColor(window, *m_context); }

void MainWindow::reportError(const QString &text)
{
    msg::show(this, text, QStringLiteral("Error"), msg::Icon::Error);
}

void MainWindow::runReportingErrors(const std::function<void()> &work)
{
    try {
        work();
    } catch (const std::exception &e) {
        reportError(QString::fromUtf8(e.what()));
    } catch (...) {
        reportError(QStringLiteral("Unknown error"));
    }
}
