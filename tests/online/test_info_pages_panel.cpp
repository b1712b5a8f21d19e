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
#include "support/test_env.h"

namespace {
// A window with every place of a view laid out in it.
struct Window
{
    explicit Window(std::function<bool()> isOnline = [] { return false; })
        : panel(new InfoPagesPanel({testenv::makeTempDir() + QStringLiteral("/ideaburst.ini"),
                                    testenv::makeTempDir(), QStringLiteral("en"), std::move(isOnline), {}},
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

class TestInfoPagesPanel : public QObject
{
    Q_OBJECT

private slots:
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
