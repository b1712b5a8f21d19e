/*
 * Builds and drives the window's information views. The window asks for empty places through
 * host() and bodyPanel(). The first call of pages() makes the InfoPages object and one HtmlView
 * for each entry of InfoPages::views(), and drops each view into the place registered under its
 * name. start() and loadPages() send the start views online or to their offline addresses, and an
 * online start arms a one-shot timer whose update check starts or stops the blinking of UPDATE.
 * Without a connectivity test in the options, the site's answer to a background probe decides
 * isOnline(), and banners asked for before that answer wait in m_waitingBanners until siteFound
 * fills them in.
 */
#include "online/ui/info_pages_panel.h"

#include "base/ui/busy_cursor.h"
#include "base/ui/messages.h"
#include "online/info_pages.h"
#include "online/online_log.h"
#include "online/ui/html_view.h"
#include "online/ui/update_dialog.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {
const QColor kUpdateOrange(255, 128, 64);
} // namespace

InfoPagesPanel::InfoPagesPanel(const InfoPagesPanelOptions &options, QWidget *window)
    : QObject(window), m_options(options), m_window(window)
{
    setObjectName(QStringLiteral("infoPagesPanel"));
    // Both timers are children of the panel. The blink timer repeats every 2 s once blinkWhenNewer
    // starts it. The check timer fires once, 5 s after an online start.
    m_blinkTimer = new QTimer(this);
    m_blinkTimer->setObjectName(QStringLiteral("updateBlinkTimer"));
    m_blinkTimer->setInterval(2000);
    m_checkTimer = new QTimer(this);
    m_checkTimer->setObjectName(QStringLiteral("updateCheckTimer"));
    m_checkTimer->setInterval(5000);
    m_checkTimer->setSingleShot(true);
    connect(m_blinkTimer, &QTimer::timeout, this, &InfoPagesPanel::blinkUpdateButton);
    connect(m_checkTimer, &QTimer::timeout, this, &InfoPagesPanel::runUpdateCheck);

    m_updateButton = new QPushButton(QStringLiteral("UPDATE"));
    m_updateButton->setObjectName(QStringLiteral("updateButton"));
    m_updateButton->setAutoDefault(false);
    QFont font = m_updateButton->font();
    font.setPixelSize(16);
    font.setBold(true);
    m_updateButton->setFont(font);
    m_updateButton->setMinimumWidth(100);
    m_updateButton->setAccessibleName(QStringLiteral("Update"));
    setUpdateButtonColor(kUpdateOrange);
    connect(m_updateButton, &QPushButton::clicked, this, &InfoPagesPanel::showUpdateDialog);
}

InfoPagesPanel::~InfoPagesPanel()
{
    // The window places the button; one never placed goes with the pages.
    if (!m_updateButton->parent())
        delete m_updateButton;
}

QWidget *InfoPagesPanel::host(const QString &view)
{
    auto *host = new QWidget;
    host->setObjectName(view + QStringLiteral("Slot"));
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // pages() looks places up only when it makes the views, so a place asked for after the first
    // pages() call stays empty. A second call for one name replaces the first place.
    m_hosts.insert(view, host);
    return host;
}

QWidget *InfoPagesPanel::bodyPanel(const QString &name, const QString &heading, const QString &view)
{
    auto *panel = new QWidget;
    panel->setObjectName(name);
    auto *title = new QLabel(heading, panel);
    title->setObjectName(name + QStringLiteral("Heading"));
    title->setFixedHeight(33);
    title->setContentsMargins(8, 0, 0, 0);
    QFont font = title->font();
    font.setPixelSize(27);
    font.setBold(true);
    title->setFont(font);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(title);
    layout->addWidget(host(view), 1);
    return panel;
}

void InfoPagesPanel::reportError(const QString &text)
{
    msg::show(m_window, text, QStringLiteral("Error"), msg::Icon::Error);
}

// The pages, made at their first use together with the nine views, each
// view with the pages that stand in for it when its own cannot be had.
InfoPages &InfoPagesPanel::pages()
{
    if (m_pages)
        return *m_pages;
    // Only InfoPages is a child of the panel; each view is parented to its place, or to the window
    // when no place was registered under its name.
    m_pages = new InfoPages(m_options.settingsFile, m_options.cacheFolder, this);
    m_pages->setObjectName(QStringLiteral("infoPages"));
    // Connections run in the order they were made, so the waiting banners start loading before the
    // window hears siteFound.
    connect(m_pages, &InfoPages::siteFound, this, &InfoPagesPanel::fillWaitingBanners);
    connect(m_pages, &InfoPages::siteFound, this, &InfoPagesPanel::siteFound);
    connect(m_pages, &InfoPages::updateChecked, this, &InfoPagesPanel::blinkWhenNewer);

    for (const InfoPages::View &place : InfoPages::views()) {
        QWidget *host = m_hosts.value(place.name);
        auto *view = new HtmlView(host ? host : m_window);
        view->setObjectName(place.name);
        if (host && host->layout())
            host->layout()->addWidget(view);
        view->setAccessibleName(place.spokenName);
        view->setFallbacks(m_pages->fallbacksOf(place.name));
        connect(view, &HtmlView::loadFinished, this, &InfoPagesPanel::pageFinished);
        m_views.insert(place.name, view);
    }
    return *m_pages;
}

bool InfoPagesPanel::isOnline() const
{
    // A test from the options always decides; without one, the panel is offline until pages exist
    // and the site has answered, so the answer is false before the first pages() call.
    if (m_options.isOnline)
        return m_options.isOnline();
    return m_pages && m_pages->siteAnswered();
}

void InfoPagesPanel::start(bool online)
{
    loadPages(online);
    if (!m_options.isOnline) {
        // The start goes on offline until the site answers.
        m_siteAskedAt = now();
        pages().probeSite();
    }
}

qint64 InfoPagesPanel::now() const
{
    return m_options.siteClock ? m_options.siteClock() : QDeadlineTimer::current().deadline();
}

void InfoPagesPanel::pageShown()
{
    // The one answer of the start is not the answer of the whole run: a
    // site down then may be back, one up then may be gone.
    if (m_options.isOnline)
        return;
    InfoPages &infoPages = pages();
    if (infoPages.isProbingSite())
        return;
    // Example: an answer given 30000 ms ago is reused (30000 < 60000). At 60000 ms or more, or
    // when the last probe got no answer, the site is asked again.
    if (infoPages.siteAnswered() && now() - m_siteAskedAt < kAskSiteAgainMs)
        return;
    m_siteAskedAt = now();
    infoPages.probeSite();
}

void InfoPagesPanel::fillWaitingBanners()
{
    // std::exchange empties the list before the loop, so each waiting banner is sent once per
    // answer and a later offline showBanner starts a fresh list.
    const QStringList waiting = std::exchange(m_waitingBanners, {});
    for (const QString &name : waiting) {
        HtmlView *view = m_views.value(name);
        if (!view)
            continue;
        view->setVisible(true);
        // Each banner has its own try, so an address that throws does not stop the banners after
        // it.
        try {
            view->navigate(pages().onlineAddress(name, m_options.languageCode));
        } catch (const std::exception &e) {
            reportError(QString::fromUtf8(e.what()));
        }
    }
}

void InfoPagesPanel::loadPages(bool online)
{
    // mkpath also succeeds when the folder exists; the cache folder must be there before the
    // copies saved after loading are written.
    if (online)
        QDir().mkpath(m_options.cacheFolder);
    try {
        navigateStartPages(online);
    } catch (const std::exception &e) {
        reportError(QString::fromUtf8(e.what()));
    }
}

void InfoPagesPanel::navigateStartPages(bool online)
{
    InfoPages &infoPages = pages();
    for (const QString &name : InfoPages::startViews()) {
        HtmlView *view = m_views.value(name);
        if (!online) {
            view->navigate(infoPages.offlineAddress(name));
            continue;
        }
        // Each page that came from the web is copied into the cache once it
        // has finished loading; a page that failed to load keeps the copy
        // of an earlier start.
        const QString copy = infoPages.cacheCopyOf(name);
        if (!copy.isEmpty())
            connect(view, &HtmlView::loadFinished, this, [this, view, copy](bool ok) {
                if (ok && view->fromWeb())
                    saveHtmlSource(copy, view);
            });
        view->navigate(infoPages.onlineAddress(name, m_options.languageCode));
    }
    // Once, a little after an online start: is there a newer version?
    if (online)
        m_checkTimer->start();
}

void InfoPagesPanel::showBanner(const QString &name)
{
    BusyCursor busy;
    try {
        // The address is worked out before the online test, so an address that throws is reported
        // even offline and nothing is queued.
        const QString address = pages().onlineAddress(name, m_options.languageCode);
        HtmlView *view = m_views.value(name);
        if (isOnline()) {
            view->setVisible(true);
            view->navigate(address);
        } else {
            // Hidden until the site answers; the answer fills it in.
            view->setVisible(false);
            if (!m_waitingBanners.contains(name))
                m_waitingBanners << name;
        }
        // Offline, this may start the probe whose answer fills in the queued banner.
        pageShown();
    } catch (const std::exception &e) {
        reportError(QString::fromUtf8(e.what()));
    }
}

void InfoPagesPanel::saveHtmlSource(const QString &fileName, HtmlView *view)
{
    if (const Result<void> saved = view->saveSource(fileName); !saved) {
        // The box keeps its words; the reason goes to the log.
        qCWarning(onlineLog, "The page's source was not saved to %s: %s", qUtf8Printable(fileName),
                  qUtf8Printable(saved.message()));
        msg::show(m_window, QStringLiteral("Fail to save HTML source"), QStringLiteral("Error"));
    }
}

bool InfoPagesPanel::closingMustWait()
{
    if (!m_pages)
        return false;
    // The pages decide from two callbacks: whether the view of a name is still fetching (a name
    // without a view counts as idle), and the closing clock in milliseconds.
    return m_pages->closingMustWait(
        [this](const QString &name) {
            const HtmlView *view = m_views.value(name);
            return view && view->isBusy();
        },
        [this] { return m_options.closingClock ? m_options.closingClock() : QDeadlineTimer::current().deadline(); });
}

void InfoPagesPanel::runUpdateCheck()
{
    // One shot: ask in the background whether a newer version is out; the
    // answer switches the blinking of "UPDATE".
    m_checkTimer->stop();
    pages().checkForUpdate();
}

void InfoPagesPanel::blinkWhenNewer(bool newer)
{
    if (newer)
        m_blinkTimer->start();
    else
        m_blinkTimer->stop();
}

void InfoPagesPanel::blinkUpdateButton()
{
    // The face is read from the window's palette on each tick, and each tick flips between it and
    // orange: face at 2 s, orange at 4 s, and so on.
    const QColor face = m_window->palette().color(QPalette::Button);
    setUpdateButtonColor(m_updateButtonColor == face ? kUpdateOrange : face);
}

void InfoPagesPanel::setUpdateButtonColor(const QColor &color)
{
    m_updateButtonColor = color;
    // Any colour but orange clears the style sheet, so the button draws with its style's own face,
    // which is the colour the blink compares against.
    if (color == kUpdateOrange)
        m_updateButton->setStyleSheet(QStringLiteral("QPushButton { background-color: rgb(255,128,64);"
                                                     " color: black; border: 1px solid #a04010;"
                                                     " border-radius: 3px; padding: 2px 10px; }"
                                                     "QPushButton:pressed { background-color: rgb(230,100,40); }"));
    else
        m_updateButton->setStyleSheet(QString());
}

void InfoPagesPanel::showUpdateDialog()
{
    InfoPages &infoPages = pages();
    auto *dialog = new UpdateDialog(m_window);
    // A known answer is shown at once. Otherwise the dialog runs its own check when online, and
    // offline it keeps the "could not find out" text it starts with.
    if (infoPages.updateKnown())
        dialog->showResult(infoPages.update());
    else if (isOnline())
        dialog->check(infoPages.services().updateUrl);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (m_onUpdateDialog) {
        m_onUpdateDialog(dialog);
        return;
    }
    dialog->open();
}
