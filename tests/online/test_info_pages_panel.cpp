// The information pages as the main window shows them, without the window:
// the views in the places the window gives, an offline start, the banners
// offline, the update button's blinking and the closing's question.
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "online/info_pages.h"
#include "online/ui/html_view.h"
#include "online/ui/info_pages_panel.h"
#include "support/loopback_server.h"
#include "support/test_env.h"

#include <QFile>
#include <atomic>
#include <thread>

namespace {
// A window with every place of a view laid out in it.
struct Window
{
    explicit Window(std::function<bool()> isOnline = [] { return false; })
        : panel(new InfoPagesPanel({testenv::makeTempDir() + QStringLiteral("/ideaburst.ini"),
                                    testenv::makeTempDir(), QStringLiteral("en"), std::move(isOnline), {}, {}},
                                   &widget))
    {
        auto *layout = new QVBoxLayout(&widget);
        layout->addWidget(panel->updateButton());
        for (const InfoPages::View &view : InfoPages::views())
            layout->addWidget(panel->host(view.name));
    }
    HtmlView *view(const QString &name) const { return widget.findChild<HtmlView *>(name); }

    QWidget widget;
    InfoPagesPanel *panel;
};
} // namespace

namespace {
// A site at a port of its own that can be down, then come up: a server
// bound to the port only when asked to come up.
class SiteThatComesBack
{
public:
    SiteThatComesBack() : m_port(unusedPort())
    {
        m_server.Get(".*", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("<html><body>site page</body></html>", "text/html");
        });
    }
    ~SiteThatComesBack()
    {
        if (m_thread.joinable()) {
            m_server.stop();
            m_thread.join();
        }
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    bool comeUp()
    {
        if (!m_server.bind_to_port("127.0.0.1", m_port))
            return false;
        // Bound, the socket listens already: a connection waits for the loop.
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        return true;
    }

private:
    int m_port;
    httplib::Server m_server;
    std::thread m_thread;
};

QString servicesFile(const QString &site)
{
    const QString file = testenv::makeTempDir() + QStringLiteral("/ideaburst.ini");
    QFile f(file);
    if (f.open(QIODevice::WriteOnly))
        f.write(("[Services]\r\nSiteURL=" + site + "\r\nUpdateURL=" + site + "/update.inf\r\n").toUtf8());
    return file;
}
} // namespace

class TestInfoPagesPanel : public QObject
{
    Q_OBJECT

private slots:
    // The site down at the start and back later: the banner shown meanwhile
    // fills in, and the run goes online, instead of staying offline to its end.
    void siteDownAtStartThenBack()
    {
        SiteThatComesBack site;
        qint64 clock = 1000;
        QWidget widget;
        auto *layout = new QVBoxLayout(&widget);
        auto *panel = new InfoPagesPanel({servicesFile(site.url()), testenv::makeTempDir(), QStringLiteral("en"),
                                          {}, {}, [&clock] { return clock; }},
                                         &widget);
        layout->addWidget(panel->updateButton());
        for (const InfoPages::View &view : InfoPages::views())
            layout->addWidget(panel->host(view.name));
        widget.show();
        QSignalSpy found(panel, &InfoPagesPanel::siteFound);

        panel->start(false);
        QTRY_VERIFY(!panel->pages().isProbingSite());
        QVERIFY(!panel->isOnline());
        auto *banner = widget.findChild<HtmlView *>(QStringLiteral("helpBanner"));
        panel->showBanner(QStringLiteral("helpBanner"));
        QVERIFY(!banner->isVisible());
        // Showing it asked again, the last answer being "no": still down.
        QTRY_VERIFY(!panel->pages().isProbingSite());
        QVERIFY(!panel->isOnline());

        QVERIFY(site.comeUp());
        panel->pageShown();
        QTRY_COMPARE(found.count(), 1);
        QVERIFY(panel->isOnline());
        QVERIFY(banner->isVisible());
        QCOMPARE(banner->address(), panel->pages().onlineAddress(QStringLiteral("helpBanner"), QStringLiteral("en")));

        // An answer "yes" holds for a while; then the site is asked again.
        panel->pageShown();
        QVERIFY(!panel->pages().isProbingSite());
        clock += InfoPagesPanel::kAskSiteAgainMs;
        panel->pageShown();
        QVERIFY(panel->pages().isProbingSite());
        QTRY_VERIFY(!panel->pages().isProbingSite());
        QVERIFY(panel->isOnline());
    }

    void offlineStartShowsTheShippedPages()
    {
        Window w;
        QVERIFY(!w.panel->isOnline());
        w.panel->start(false);
        for (const InfoPages::View &place : InfoPages::views()) {
            HtmlView *view = w.view(place.name);
            QVERIFY2(view, qPrintable(place.name));
            QCOMPARE(view->parentWidget()->objectName(), place.name + QStringLiteral("Slot"));
            QCOMPARE(view->accessibleName(), place.spokenName);
        }
        for (const QString &name : InfoPages::startViews())
            QVERIFY2(!w.view(name)->address().isEmpty(), qPrintable(name));
        // Nothing loads from the web: the closing need not wait.
        QVERIFY(!w.panel->closingMustWait());
        // No update check offline.
        QVERIFY(!w.panel->findChild<QTimer *>(QStringLiteral("updateCheckTimer"))->isActive());
    }

    void offlineBannerIsHidden()
    {
        Window w;
        w.widget.show();
        w.panel->start(false);
        w.panel->showBanner(QStringLiteral("helpBanner"));
        QVERIFY(!w.view(QStringLiteral("helpBanner"))->isVisible());
    }

    void theTestOfTheOptionsDecides()
    {
        bool online = false;
        Window w([&online] { return online; });
        QVERIFY(!w.panel->isOnline());
        online = true;
        QVERIFY(w.panel->isOnline());
    }

    void updateButtonBlinks()
    {
        Window w;
        QPushButton *button = w.panel->updateButton();
        QCOMPARE(button->objectName(), QStringLiteral("updateButton"));
        QCOMPARE(button->text(), QStringLiteral("UPDATE"));
        QCOMPARE(w.panel->updateButtonColor(), QColor(255, 128, 64));
        auto *blink = w.panel->findChild<QTimer *>(QStringLiteral("updateBlinkTimer"));
        QCOMPARE(blink->interval(), 2000);
        blink->setInterval(1);
        QSignalSpy ticks(blink, &QTimer::timeout);
        blink->start();
        QVERIFY(ticks.wait());
        blink->stop();
        QCOMPARE(w.panel->updateButtonColor(), w.widget.palette().color(QPalette::Button));
        QCOMPARE(button->styleSheet(), QString());
    }
};

QTEST_MAIN(TestInfoPagesPanel)
#include "test_info_pages_panel.moc"
