/*
 * Answers the main window's questions about its information views by looking each one up in the
 * pages table: the online address from the configured site, and the offline fallbacks from the
 * cache folder and the shipped pages. The site probe and the update check hand their blocking work
 * to jobs::run, and the second lambda passed there stores the outcome and emits the signals.
 * closingMustWait keeps its progress in three members between calls, so one closing is driven by
 * repeated calls until it returns false.
 */
#include "online/info_pages.h"

#include "base/job_runner.h"
#include "online/online_log.h"
#include "online/html_cleanup.h"
#include "online/page_cache.h"
#include "online/web_fetch.h"

const QList<InfoPages::View> &InfoPages::views()
{
    // Each name needs an entry in pages::allPages(); a name without one gets an empty online
    // address and no fallbacks.
    static const QList<View> all = {
        {QStringLiteral("infoView"), QStringLiteral("Information page")},
        {QStringLiteral("aboutBanner"), QStringLiteral("About banner")},
        {QStringLiteral("helpBanner"), QStringLiteral("Help banner")},
        {QStringLiteral("contactBanner"), QStringLiteral("Contact banner")},
        {QStringLiteral("helpView"), QStringLiteral("Help page")},
        {QStringLiteral("aboutView"), QStringLiteral("About page")},
        {QStringLiteral("contactsView"), QStringLiteral("Contacts page")},
        {QStringLiteral("settingsView"), QStringLiteral("Settings page")},
        {QStringLiteral("supportView"), QStringLiteral("Support page")}};
    return all;
}

QStringList InfoPages::startViews()
{
    return {QStringLiteral("infoView"),     QStringLiteral("helpView"),     QStringLiteral("aboutView"),
            QStringLiteral("contactsView"), QStringLiteral("settingsView"), QStringLiteral("supportView")};
}

QStringList InfoPages::closingViews()
{
    return {QStringLiteral("aboutBanner"), QStringLiteral("helpBanner"), QStringLiteral("contactBanner"),
            QStringLiteral("infoView")};
}

InfoPages::InfoPages(const QString &settingsFile, const QString &cacheFolder, QObject *parent)
    : QObject(parent), m_services(ServicesConfig::load(settingsFile)), m_cacheFolder(cacheFolder)
{
}

// An answer arriving later is dropped (the job runner delivers none to an
// object that is gone).
InfoPages::~InfoPages() = default;

QStringList InfoPages::fallbacksOf(const QString &view) const
{
    const pages::PageInfo *page = pages::pageOf(view);
    if (!page)
        return {};
    QStringList fallbacks;
    // The cache path is listed whenever the page has a cache name, whether or not a copy has been
    // written yet, so the first fallback may not exist on disk.
    if (const QString cached = cacheCopyOf(view); !cached.isEmpty())
        fallbacks << cached;
    fallbacks << QLatin1String(page->shipped);
    return fallbacks;
}

QString InfoPages::onlineAddress(const QString &view, const QString &languageCode) const
{
    const pages::PageInfo *page = pages::pageOf(view);
    return page ? pages::pageAddress(m_services.siteUrl, languageCode, QLatin1String(page->path)) : QString();
}

// The cached copy, or the shipped page where the page is never cached.
QString InfoPages::offlineAddress(const QString &view) const
{
    // For a cached view this is the cache path even before any copy exists.
    const QStringList fallbacks = fallbacksOf(view);
    return fallbacks.isEmpty() ? QString() : fallbacks.first();
}

QString InfoPages::cacheCopyOf(const QString &view) const
{
    const pages::PageInfo *page = pages::pageOf(view);
    // An empty cacheName (the support page and the banners) means the page is never cached.
    if (!page || !*page->cacheName)
        return QString();
    return pages::cacheFile(m_cacheFolder, QLatin1String(page->cacheName));
}

void InfoPages::probeSite()
{
    // Only one probe runs at a time; a call during a probe is ignored, not queued.
    if (m_probing)
        return;
    m_probing = true;
    // Copied so the background lambda reads no member of this object.
    const QString site = m_services.siteUrl;
    jobs::run(
        this,
        [site]() {
            try {
                return siteAnswers(site);
            } catch (...) {
                // a probe that fails is a site that did not answer
                qCWarning(onlineLog).noquote() << "site probe failed:" << caughtReason();
                return false;
            }
        },
        [this](Result<bool> outcome) {
            // A job that failed counts as no answer.
            const bool answered = outcome.valueOr(false);
            m_probing = false;
            // siteFound fires only on a change from not answered to answered; a later probe
            // without an answer clears the flag, so the next success fires again.
            const bool before = m_siteAnswered;
            m_siteAnswered = answered;
            if (answered && !before)
                emit siteFound();
        });
}

void InfoPages::checkForUpdate()
{
    // Both values are copied here so the worker gets its own copies.
    const QString url = m_services.updateUrl;
    const QVersionNumber version = programVersion();
    jobs::run(
        this,
        [url, version]() {
            try {
                return ::checkForUpdate(url, version);
            } catch (...) {
                // not reached: no update
                qCWarning(onlineLog).noquote() << "update check failed:" << caughtReason();
                return UpdateInfo();
            }
        },
        [this](Result<UpdateInfo> outcome) {
            // Even a failed check marks the update as known and emits updateChecked, using a
            // default UpdateInfo.
            const UpdateInfo info = outcome.valueOr(UpdateInfo());
            m_updateKnown = true;
            m_update = info;
            emit updateChecked(info.newer);
        });
}

bool InfoPages::closingMustWait(const std::function<bool(const QString &view)> &busy,
                                const std::function<qint64()> &clock)
{
    const QStringList order = closingViews();
    // m_waitIndex carries over between calls, so views already passed are not asked again.
    while (m_waitIndex < order.size()) {
        if (busy(order.at(m_waitIndex))) {
            const qint64 nowMs = clock();
            // The clock starts at the first busy view and is never restarted for later ones: a
            // wait begun at 1000 ms still returns true at 10999 ms, but at 11000 ms it passes the
            // current view and every later busy view in the same call.
            if (!m_waiting) {
                m_waiting = true;
                m_waitSince = nowMs;
            }
            if (nowMs - m_waitSince < ClosingWaitMs)
                return true;
        }
        // Reached when the view is idle or the whole wait has used up ClosingWaitMs.
        ++m_waitIndex;
    }
    // Ready for another wait.
    m_waitIndex = 0;
    m_waiting = false;
    return false;
}

Result<QString> InfoPages::withTagsHidden(const QString &document, const QString &className)
{
    // A document of whitespace only counts as blank.
    if (document.trimmed().isEmpty())
        return Result<QString>::failed(QStringLiteral("Invalid HTML document"));
    return html::hideTagsByClass(document, className);
}
