// Main window: the information pages and the update check.
#include "app/ui/main_window.h"

#include "app/app_error.h"
#include "app/ui/busy_cursor.h"
#include "app/ui/messages.h"
#include "app/ui/update_dialog.h"
#include "online/background_job.h"
#include "online/html_cleanup.h"
#include "online/page_cache.h"
#include "online/services_config.h"
#include "online/ui/html_view.h"
#include "online/update_check.h"

#include <QElapsedTimer>
#include <QLayout>
#include <QTimer>

// What the information views and the update check keep between calls.
class WebState : public QObject
{
public:
    explicit WebState(QObject *owner) : QObject(owner), jobs(this) {}

    BackgroundJobs jobs;
    ServicesConfig services;
    // The closing wait: the view being waited for (in the order wb2, wb3,
    // wb4, wb1) and since when.
    int waitIndex = 0;
    QElapsedTimer waitClock;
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
static WebState *ensureWebViews(TForm1 &w, WebState *&state)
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
    };
    const Place places[] = {{"wb1", w.wb1Slot, &w.wb1}, {"wb2", w.wb2Slot, &w.wb2}, {"wb3", w.wb3Slot, &w.wb3},
                            {"wb4", w.wb4Slot, &w.wb4}, {"wb5", w.wb5Slot, &w.wb5}, {"wb6", w.wb6Slot, &w.wb6},
                            {"wb7", w.wb7Slot, &w.wb7}, {"wb8", w.wb8Slot, &w.wb8}, {"wb9", w.wb9Slot, &w.wb9}};
    const QString cacheFolder = w.paths().webCacheFolder();
    for (const Place &p : places) {
        HtmlView *view = makeView(p.name, p.slot ? p.slot : static_cast<QWidget *>(&w));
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

static QString addressOf(const TForm1 &w, const WebState &state, const char *browser)
{
    const pages::PageInfo *page = pages::pageOf(QLatin1String(browser));
    return pages::pageAddress(state.services.siteUrl, w.LinkPrefix, QLatin1String(page->path));
}

void TForm1::loadWebPages(bool online)
{
    WebState *state = ensureWebViews(*this, m_web);
    const QString cacheFolder = m_paths.webCacheFolder();

    struct Item
    {
        const char *name;
        HtmlView *view;
    };
    const Item body[] = {{"wb1", wb1}, {"wb5", wb5}, {"wb6", wb6}, {"wb7", wb7}, {"wb8", wb8}, {"wb9", wb9}};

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
                    SaveHTMLSourceToFile(copy, view);
            });
        }
        for (const Item &item : body)
            item.view->Navigate(addressOf(*this, *state, item.name));
        // Once, a little after an online start: is there a newer version?
        JvThreadTimer1->start();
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
static void showBanner(TForm1 &w, WebState *&state, HtmlView *TForm1::*field, const char *browser)
{
    BusyCursor busy;
    ensureWebViews(w, state);
    HtmlView *view = w.*field;
    if (w.isOnline())
        view->Navigate(addressOf(w, *state, browser));
    else
        view->setVisible(false);
}

void TForm1::ts2Show() { showBanner(*this, m_web, &TForm1::wb3, "wb3"); }
void TForm1::ts3Show() { showBanner(*this, m_web, &TForm1::wb2, "wb2"); }
void TForm1::ts4Show() { showBanner(*this, m_web, &TForm1::wb4, "wb4"); }

void TForm1::SaveHTMLSourceToFile(const QString &FileName, QWidget *Browser)
{
    auto *view = qobject_cast<HtmlView *>(Browser);
    if (!view || !view->saveSource(FileName))
        msg::show(this, QStringLiteral("Fail to save HTML source"), QStringLiteral("Error"));
}

void TForm1::HideTagsByClass(QWidget *Browser, const QString &ClassName)
{
    auto *view = qobject_cast<HtmlView *>(Browser);
    if (!view || view->Document().trimmed().isEmpty())
        throw AppError(QStringLiteral("Invalid HTML document"));
    view->setDocumentSource(html::hideTagsByClass(view->Document(), ClassName));
}

bool TForm1::anyWebViewBusy() const
{
    if (!m_web)
        return false;
    // One view after the other, as long as each stays busy; but the wait as
    // a whole holds the closing for closingWaitMs at most.
    HtmlView *const order[] = {wb2, wb3, wb4, wb1};
    while (m_web->waitIndex < 4) {
        const HtmlView *view = order[m_web->waitIndex];
        if (view && view->Busy()) {
            if (!m_web->waitClock.isValid())
                m_web->waitClock.start();
            if (m_web->waitClock.elapsed() < closingWaitMs)
                return true;
        }
        ++m_web->waitIndex;
    }
    // Ready for another wait.
    m_web->waitIndex = 0;
    m_web->waitClock.invalidate();
    return false;
}

void TForm1::startUpdateCheck()
{
    WebState *state = ensureWebViews(*this, m_web);
    const QString url = state->services.updateUrl;
    const QVersionNumber version = programVersion();
    state->jobs.run([url, version]() { return checkForUpdate(url, version); },
                    [this](UpdateInfo info) {
                        m_web->updateKnown = true;
                        m_web->update = info;
                        if (info.newer)
                            tmr2->start();
                        else
                            tmr2->stop();
                    });
}

QDialog *TForm1::makeUpdateDialog()
{
    WebState *state = ensureWebViews(*this, m_web);
    auto *dialog = new UpdateDialog(this);
    if (state->updateKnown)
        dialog->showResult(state->update);
    else if (isOnline())
        dialog->check(state->services.updateUrl);
    return dialog;
}
