// Main window: the information pages and the update check.
#include "app/ui/main_window.h"

#include "base/app_error.h"
#include "base/ui/busy_cursor.h"
#include "base/ui/messages.h"
#include "app/ui/update_dialog.h"
#include "online/background_job.h"
#include "online/html_cleanup.h"
#include "online/online_translator.h"
#include "online/page_cache.h"
#include "online/services_config.h"
#include "online/ui/html_view.h"
#include "online/update_check.h"
#include "online/web_fetch.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLayout>
#include <QTimer>

// What the information views and the update check keep between calls.
class WebState : public QObject
{
public:
    explicit WebState(QObject *owner) : QObject(owner), jobs(this) {}

    BackgroundJobs jobs;
    ServicesConfig services;
    // The closing wait: the view being waited for (in the order aboutBanner, helpBanner,
    // contactBanner, infoView) and since when.
    int waitIndex = 0;
    bool waiting = false;
    qint64 waitSince = 0;
    // The last answer of the probe of the site, and whether one is out.
    bool siteAnswered = false;
    bool probing = false;
    // The last answer of the update check.
    bool updateKnown = false;
    UpdateInfo update;
};

namespace {
// The closing waits this long at most for views that are still loading.
constexpr qint64 closingWaitMs = 10000;

HtmlView *makeView(const char *name, QWidget *slot)
{
    auto *view = new HtmlView(slot);
    view->setObjectName(QLatin1String(name));
    if (slot->layout())
        slot->layout()->addWidget(view);
    return view;
}

QString shippedPage(const char *browser)
{
    const pages::PageInfo *page = pages::pageOf(QLatin1String(browser));
    return page ? QLatin1String(page->shipped) : QString();
}
} // namespace

// Creates the nine views once, each with the pages that stand in for it
// when its own page cannot be had.
static WebState *ensureWebViews(MainWindow &w, WebState *&state)
{
    if (state)
        return state;
    state = new WebState(&w);
    state->services = ServicesConfig::load(w.paths().editorSettingsFile());

    struct Place
    {
        const char *name;
        QWidget *slot;
        HtmlView **field;
        const char *spokenName;
    };
    const Place places[] = {
        {"infoView", w.infoViewSlot, &w.infoView, "Information page"},
        {"aboutBanner", w.aboutBannerSlot, &w.aboutBanner, "About banner"},
        {"helpBanner", w.helpBannerSlot, &w.helpBanner, "Help banner"},
        {"contactBanner", w.contactBannerSlot, &w.contactBanner, "Contact banner"},
        {"helpView", w.helpViewSlot, &w.helpView, "Help page"},
        {"aboutView", w.aboutViewSlot, &w.aboutView, "About page"},
        {"contactsView", w.contactsViewSlot, &w.contactsView, "Contacts page"},
        {"settingsView", w.settingsViewSlot, &w.settingsView, "Settings page"},
        {"supportView", w.supportViewSlot, &w.supportView, "Support page"}};
    const QString cacheFolder = w.paths().webCacheFolder();
    for (const Place &p : places) {
        HtmlView *view = makeView(p.name, p.slot ? p.slot : static_cast<QWidget *>(&w));
        view->setAccessibleName(QLatin1String(p.spokenName));
        *p.field = view;
        const pages::PageInfo *page = pages::pageOf(QLatin1String(p.name));
        QStringList fallbacks;
        if (page && *page->cacheName)
            fallbacks << pages::cacheFile(cacheFolder, QLatin1String(page->cacheName));
        fallbacks << shippedPage(p.name);
        view->setFallbacks(fallbacks);
    }
    return state;
}

static QString addressOf(const MainWindow &w, const WebState &state, const char *browser)
{
    const pages::PageInfo *page = pages::pageOf(QLatin1String(browser));
    return pages::pageAddress(state.services.siteUrl, w.linkPrefix, QLatin1String(page->path));
}

void MainWindow::loadWebPages(bool online)
{
    WebState *state = ensureWebViews(*this, m_web);
    const QString cacheFolder = m_paths.webCacheFolder();

    struct Item
    {
        const char *name;
        HtmlView *view;
    };
    const Item body[] = {{"infoView", infoView}, {"helpView", helpView}, {"aboutView", aboutView}, {"contactsView", contactsView}, {"settingsView", settingsView}, {"supportView", supportView}};

    if (online) {
        // Each page that came from the web is copied into the cache once it
        // has finished loading; a page that failed to load keeps the copy
        // of an earlier start.
        for (const Item &item : body) {
            const pages::PageInfo *page = pages::pageOf(QLatin1String(item.name));
            if (!*page->cacheName)
                continue;
            const QString copy = pages::cacheFile(cacheFolder, QLatin1String(page->cacheName));
            HtmlView *view = item.view;
            connect(view, &HtmlView::loadFinished, this, [this, view, copy](bool ok) {
                if (ok && view->fromWeb())
                    saveHtmlSource(copy, view);
            });
        }
        for (const Item &item : body)
            item.view->Navigate(addressOf(*this, *state, item.name));
        // Once, a little after an online start: is there a newer version?
        updateCheckTimer->start();
    } else {
        for (const Item &item : body) {
            const pages::PageInfo *page = pages::pageOf(QLatin1String(item.name));
            if (*page->cacheName)
                item.view->Navigate(pages::cacheFile(cacheFolder, QLatin1String(page->cacheName)));
            else
                item.view->Navigate(QLatin1String(page->shipped)); // never cached
        }
    }
}

// The show step of a top tab: its banner page again when online; offline
// the banner is hidden for the rest of the run.
static void showBanner(MainWindow &w, WebState *&state, HtmlView *MainWindow::*field, const char *browser)
{
    BusyCursor busy;
    ensureWebViews(w, state);
    HtmlView *view = w.*field;
    if (w.isOnline())
        view->Navigate(addressOf(w, *state, browser));
    else
        view->setVisible(false);
}

bool MainWindow::siteAnswered() const { return m_web && m_web->siteAnswered; }

void MainWindow::startOnlineProbe()
{
    WebState *state = ensureWebViews(*this, m_web);
    if (state->probing)
        return;
    state->probing = true;
    const QString site = state->services.siteUrl;
    state->jobs.run([site]() { return siteAnswers(site); },
                    [this](bool answered) {
                        m_web->probing = false;
                        const bool before = m_web->siteAnswered;
                        m_web->siteAnswered = answered;
                        if (!answered || before || m_closing)
                            return;
                        // What an online start does, now that the site is there.
                        QDir().mkpath(m_paths.webCacheFolder());
                        if (rightPanelWidth() == CollapsedWidth)
                            setRightPanelHalf();
                        loadWebPages(true);
                        // The online translator, when one is set up, takes over
                        // from the offline one the start chose.
                        if (m_shown && m_web->services.useOnlineTranslator(true)
                            && !qobject_cast<OnlineTranslator *>(translator))
                            startTranslator(true);
                    });
}

void MainWindow::showHelpBanner() { showBanner(*this, m_web, &MainWindow::helpBanner, "helpBanner"); }
void MainWindow::showAboutBanner() { showBanner(*this, m_web, &MainWindow::aboutBanner, "aboutBanner"); }
void MainWindow::showContactBanner() { showBanner(*this, m_web, &MainWindow::contactBanner, "contactBanner"); }

void MainWindow::saveHtmlSource(const QString &FileName, QWidget *Browser)
{
    auto *view = qobject_cast<HtmlView *>(Browser);
    if (!view || !view->saveSource(FileName))
        msg::show(this, QStringLiteral("Fail to save HTML source"), QStringLiteral("Error"));
}

void MainWindow::hideTagsByClass(QWidget *Browser, const QString &ClassName)
{
    auto *view = qobject_cast<HtmlView *>(Browser);
    if (!view || view->Document().trimmed().isEmpty())
        throw AppError(QStringLiteral("Invalid HTML document"));
    view->setDocumentSource(html::hideTagsByClass(view->Document(), ClassName));
}

bool MainWindow::anyWebViewBusy() const
{
    if (!m_web)
        return false;
    // One view after the other, as long as each stays busy; but the wait as
    // a whole holds the closing for closingWaitMs at most.
    HtmlView *const order[] = {aboutBanner, helpBanner, contactBanner, infoView};
    while (m_web->waitIndex < 4) {
        const HtmlView *view = order[m_web->waitIndex];
        if (view && view->Busy()) {
            const qint64 now = m_options.closingClock ? m_options.closingClock()
                                                      : QDeadlineTimer::current().deadline();
            if (!m_web->waiting) {
                m_web->waiting = true;
                m_web->waitSince = now;
            }
            if (now - m_web->waitSince < closingWaitMs)
                return true;
        }
        ++m_web->waitIndex;
    }
    // Ready for another wait.
    m_web->waitIndex = 0;
    m_web->waiting = false;
    return false;
}

void MainWindow::startUpdateCheck()
{
    WebState *state = ensureWebViews(*this, m_web);
    const QString url = state->services.updateUrl;
    const QVersionNumber version = programVersion();
    state->jobs.run([url, version]() { return checkForUpdate(url, version); },
                    [this](UpdateInfo info) {
                        m_web->updateKnown = true;
                        m_web->update = info;
                        if (info.newer)
                            updateBlinkTimer->start();
                        else
                            updateBlinkTimer->stop();
                    });
}

QDialog *MainWindow::makeUpdateDialog()
{
    WebState *state = ensureWebViews(*this, m_web);
    auto *dialog = new UpdateDialog(this);
    if (state->updateKnown)
        dialog->showResult(state->update);
    else if (isOnline())
        dialog->check(state->services.updateUrl);
    return dialog;
}
