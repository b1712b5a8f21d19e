// Main window: the information pages and the update check.
#include "app/ui/main_window.h"

#include "base/ui/busy_cursor.h"
#include "base/ui/messages.h"
#include "app/ui/update_dialog.h"
#include "online/info_pages.h"
#include "word_services/language_router.h"
#include "online/ui/html_view.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLayout>
#include <QTimer>

// The pages, made at their first use together with the nine views, each
// view with the pages that stand in for it when its own cannot be had.
InfoPages &MainWindow::infoPages()
{
    if (m_infoPages)
        return *m_infoPages;
    m_infoPages = new InfoPages(m_paths.editorSettingsFile(), m_paths.webCacheFolder(), this);
    m_infoPages->setObjectName(QStringLiteral("infoPages"));
    connect(m_infoPages, &InfoPages::siteFound, this, &MainWindow::goOnline);
    connect(m_infoPages, &InfoPages::updateChecked, this, &MainWindow::blinkWhenNewer);

    const QHash<QString, QWidget *> hosts = {
        {QStringLiteral("infoView"), infoViewSlot},         {QStringLiteral("aboutBanner"), aboutBannerSlot},
        {QStringLiteral("helpBanner"), helpBannerSlot},     {QStringLiteral("contactBanner"), contactBannerSlot},
        {QStringLiteral("helpView"), helpViewSlot},         {QStringLiteral("aboutView"), aboutViewSlot},
        {QStringLiteral("contactsView"), contactsViewSlot}, {QStringLiteral("settingsView"), settingsViewSlot},
        {QStringLiteral("supportView"), supportViewSlot}};
    for (const InfoPages::View &place : InfoPages::views()) {
        QWidget *slot = hosts.value(place.name);
        auto *view = new HtmlView(slot ? slot : static_cast<QWidget *>(this));
        view->setObjectName(place.name);
        if (slot && slot->layout())
            slot->layout()->addWidget(view);
        view->setAccessibleName(place.spokenName);
        view->setFallbacks(m_infoPages->fallbacksOf(place.name));
        m_pageViews.insert(place.name, view);
    }
    return *m_infoPages;
}

void MainWindow::loadWebPages(bool online)
{
    runReportingErrors([this, online] { navigateStartPages(online); });
}

void MainWindow::navigateStartPages(bool online)
{
    InfoPages &pages = infoPages();
    for (const QString &name : InfoPages::startViews()) {
        HtmlView *view = m_pageViews.value(name);
        if (!online) {
            view->navigate(pages.offlineAddress(name));
            continue;
        }
        // Each page that came from the web is copied into the cache once it
        // has finished loading; a page that failed to load keeps the copy
        // of an earlier start.
        const QString copy = pages.cacheCopyOf(name);
        if (!copy.isEmpty())
            connect(view, &HtmlView::loadFinished, this, [this, view, copy](bool ok) {
                if (ok && view->fromWeb())
                    saveHtmlSource(copy, view);
            });
        view->navigate(pages.onlineAddress(name, linkPrefix));
    }
    // Once, a little after an online start: is there a newer version?
    if (online)
        updateCheckTimer->start();
}

// The show step of a top tab: its banner page again when online; offline
// the banner is hidden for the rest of the run.
void MainWindow::showBanner(const QString &name)
{
    BusyCursor busy;
    runReportingErrors([this, &name] {
        const QString address = infoPages().onlineAddress(name, linkPrefix);
        HtmlView *view = m_pageViews.value(name);
        if (isOnline())
            view->navigate(address);
        else
            view->setVisible(false);
    });
}

bool MainWindow::siteAnswered() const { return m_infoPages && m_infoPages->siteAnswered(); }

void MainWindow::startOnlineProbe() { infoPages().probeSite(); }

// The site answered after an offline start: what an online start does.
void MainWindow::goOnline()
{
    if (m_closing)
        return;
    QDir().mkpath(m_paths.webCacheFolder());
    if (rightPanelWidth() == CollapsedWidth)
        setRightPanelHalf();
    loadWebPages(true);
    // The online translator, when one is set up, takes over from the offline
    // one the start chose.
    if (m_shown && infoPages().services().useOnlineTranslator(true) && !router().usesOnlineTranslator())
        runReportingErrors([this] { startTranslator(true); });
}

void MainWindow::showHelpBanner() { showBanner(QStringLiteral("helpBanner")); }
void MainWindow::showAboutBanner() { showBanner(QStringLiteral("aboutBanner")); }
void MainWindow::showContactBanner() { showBanner(QStringLiteral("contactBanner")); }

void MainWindow::saveHtmlSource(const QString &fileName, HtmlView *view)
{
    if (!view->saveSource(fileName))
        msg::show(this, QStringLiteral("Fail to save HTML source"), QStringLiteral("Error"));
}

bool MainWindow::anyWebViewBusy() const
{
    if (!m_infoPages)
        return false;
    return m_infoPages->closingMustWait(
        [this](const QString &name) {
            const HtmlView *view = m_pageViews.value(name);
            return view && view->isBusy();
        },
        [this] { return m_options.closingClock ? m_options.closingClock() : QDeadlineTimer::current().deadline(); });
}

void MainWindow::startUpdateCheck() { infoPages().checkForUpdate(); }

void MainWindow::blinkWhenNewer(bool newer)
{
    if (newer)
        updateBlinkTimer->start();
    else
        updateBlinkTimer->stop();
}

QDialog *MainWindow::makeUpdateDialog()
{
    InfoPages &pages = infoPages();
    auto *dialog = new UpdateDialog(this);
    if (pages.updateKnown())
        dialog->showResult(pages.update());
    else if (isOnline())
        dialog->check(pages.services().updateUrl);
    return dialog;
}
