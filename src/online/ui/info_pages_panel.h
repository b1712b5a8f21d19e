#pragma once
#include <QColor>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class HtmlView;
class InfoPages;
class QPushButton;
class QTimer;
class QWidget;

// What the information pages take from the window that shows them.
struct InfoPagesPanelOptions
{
    // The file with the "Services" section and the folder of the cached pages.
    QString settingsFile;
    QString cacheFolder;
    // The user's two-letter language code, which the online addresses carry.
    QString languageCode;
    // Connectivity test; empty: whether the site answered the background
    // probe, which the start never waits for.
    std::function<bool()> isOnline;
    // Milliseconds on a clock that never goes back, on which the closing's
    // wait for loading pages is measured; empty: the system's monotonic clock.
    std::function<qint64()> closingClock;
    // Milliseconds on a clock that never goes back, on which the age of the
    // site's last answer is measured; empty: the system's monotonic clock.
    std::function<qint64()> siteClock;
};

// The main window's information pages: the nine views (the info view, the
// Help, About and Contact banners, the five body pages), the probe of the
// site after an offline start, the cached copies of the pages, and the
// update check with its "UPDATE" button, which blinks while a newer version
// is published.  The window puts the views' places (host(), bodyPanel())
// and the button where they show; everything else is kept here.
class InfoPagesPanel : public QObject
{
    Q_OBJECT
public:
    InfoPagesPanel(const InfoPagesPanelOptions &options, QWidget *window);
    ~InfoPagesPanel() override;

    // The place of a view ("helpBanner", named "helpBannerSlot"), for the
    // window to put where the view shows; the view itself is made at its
    // first use.
    QWidget *host(const QString &view);
    // A body panel (`name`) with its heading above the place of `view`.
    QWidget *bodyPanel(const QString &name, const QString &heading, const QString &view);
    // "UPDATE", for the window to place.
    QPushButton *updateButton() const { return m_updateButton; }

    // The user's two-letter language code, which the online addresses carry.
    QString languageCode() const { return m_options.languageCode; }
    // The connectivity test of the options (the site's answer by default).
    bool isOnline() const;
    // The start: the pages online, or their cached copies offline; offline
    // (without a test of the options) the site is then asked in the
    // background, and its answer emits siteFound().
    void start(bool online);
    // The pages of the start again: from the web, or the copies.
    void loadPages(bool online);
    // The show step of a banner tab ("helpBanner"): its page again when
    // online; offline the banner is hidden until the site answers, and then
    // fills in.
    void showBanner(const QString &name);
    // A page is shown: the site is asked again (in the background) whether
    // it answers, when its last answer was "no" or is older than
    // kAskSiteAgainMs.  Nothing without a site probe (a test of the options).
    void pageShown();
    static constexpr qint64 kAskSiteAgainMs = 60000;

    // True while the closing is to go on waiting for pages that are still
    // loading, ten seconds at most on the closing clock (InfoPages).
    bool closingMustWait();

    // The update check, at once: its answer switches the blinking of "UPDATE".
    void runUpdateCheck();
    // The dialog of "UPDATE".
    void showUpdateDialog();
    // Test hook: when set, the update dialog is handed here instead of being
    // shown.
    void setUpdateDialogHook(std::function<void(QWidget *dialog)> hook) { m_onUpdateDialog = std::move(hook); }
    // Current face colour of "UPDATE" (orange at start).
    QColor updateButtonColor() const { return m_updateButtonColor; }

    // The pages without their views, made with the views at first use.
    InfoPages &pages();

signals:
    // The site answered after an offline start.
    void siteFound();
    // A view has finished loading (the closing asks again whether to wait).
    void pageFinished();

private:
    void navigateStartPages(bool online);
    void saveHtmlSource(const QString &fileName, HtmlView *view);
    void blinkWhenNewer(bool newer);
    void blinkUpdateButton();
    void setUpdateButtonColor(const QColor &color);
    void reportError(const QString &text);
    qint64 now() const;
    // The banners shown while the site had not answered fill in.
    void fillWaitingBanners();

    InfoPagesPanelOptions m_options;
    QWidget *m_window;
    QHash<QString, QWidget *> m_hosts;
    InfoPages *m_pages = nullptr;
    // The information views by name (InfoPages::views()).
    QHash<QString, HtmlView *> m_views;
    QPushButton *m_updateButton = nullptr;
    QColor m_updateButtonColor;
    QTimer *m_blinkTimer = nullptr; // 2000 ms, "UPDATE" blinks
    QTimer *m_checkTimer = nullptr; // 5000 ms, single shot, update check
    std::function<void(QWidget *dialog)> m_onUpdateDialog;
    qint64 m_siteAskedAt = 0;         // on the site clock, when the site was last asked
    QStringList m_waitingBanners;     // shown before the site answered
};
