// The information pages without their views: each view's page online and
// offline with its cached copy and stand-ins, the probe of the site, the
// update check, and which loading views hold the closing, for how long.
#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "online/info_pages.h"
#include "support/loopback_server.h"
#include "support/test_env.h"

namespace {

// A settings file pointing the site and the update file at `site`.
QString settingsFor(const QString &site)
{
    // Writes an INI file with a `[Services]` section. `qFatal` is used because this helper returns
    // a path and cannot use QVERIFY.
    const QString file = testenv::makeTempDir() + "/ideaburst.ini";
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write the test's settings file");
    // The update file's address is the site followed by `/update.inf`, which the update test
    // serves.
    f.write(("[Services]\r\nSiteURL=" + site + "\r\nUpdateURL=" + site + "/update.inf\r\n").toUtf8());
    return file;
}

// An address on a port with no listener, so every request to it fails.
QString deadSite() { return QStringLiteral("http://127.0.0.1:%1").arg(unusedPort()); }

} // namespace

class TestInfoPages : public QObject
{
    Q_OBJECT

private slots:
    void everyViewHasItsPages_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("spokenName");
        QTest::addColumn<QString>("path");
        // The columns are the view's name, its spoken name, its page path, its cache file name,
        // and the resource page shipped with the program.
        QTest::addColumn<QString>("cacheName"); // empty: never cached
        QTest::addColumn<QString>("shipped");
        QTest::newRow("info") << "infoView" << "Information page" << "/index.html" << "index.html" << ":/pages/index.html";
        QTest::newRow("help") << "helpView" << "Help page" << "/mainhelp.html" << "mainhelp.html" << ":/pages/help.html";
        // The support page and the about banner have no cache name, so their only fallback is the
        // shipped page.
        QTest::newRow("support") << "supportView" << "Support page" << "/support.html" << "" << ":/pages/support.html";
        QTest::newRow("about banner") << "aboutBanner" << "About banner" << "/about.html" << ""
                                      << ":/pages/banner_about.html";
    }
    void everyViewHasItsPages()
    {
        QFETCH(QString, view);
        QFETCH(QString, spokenName);
        QFETCH(QString, path);
        QFETCH(QString, cacheName);
        QFETCH(QString, shipped);
        const QString cache = testenv::makeTempDir();
        // The site ends in a slash, and the expected addresses show that it is not doubled.
        InfoPages pages(settingsFor("http://site.example/"), cache);
        bool listed = false;
        // `listed` is set only when a view of this name exists and its spoken name matches the
        // row.
        for (const InfoPages::View &v : InfoPages::views())
            if (v.name == view)
                listed = v.spokenName == spokenName;
        QVERIFY(listed);
        QCOMPARE(pages.onlineAddress(view, "de"), "http://site.example/l/de" + path);
        // An empty language code gives the English page.
        QCOMPARE(pages.onlineAddress(view, ""), "http://site.example/l/en" + path);
        const QString copy = cacheName.isEmpty() ? QString() : cache + "/" + cacheName;
        QCOMPARE(pages.cacheCopyOf(view), copy);
        // Offline, a view with a cache copy uses that copy; otherwise it uses the shipped page.
        QCOMPARE(pages.offlineAddress(view), copy.isEmpty() ? shipped : copy);
        // Fallbacks list the cache copy first, when there is one, then the shipped page.
        const QStringList fallbacks = copy.isEmpty() ? QStringList{shipped} : QStringList{copy, shipped};
        QCOMPARE(pages.fallbacksOf(view), fallbacks);
    }

    void viewLists()
    {
        // Nine views exist in all. The start and closing lists are compared in order, and
        // `infoView` appears in both.
        QCOMPARE(InfoPages::views().size(), 9);
        QCOMPARE(InfoPages::startViews(),
                 (QStringList{"infoView", "helpView", "aboutView", "contactsView", "settingsView", "supportView"}));
        QCOMPARE(InfoPages::closingViews(), (QStringList{"aboutBanner", "helpBanner", "contactBanner", "infoView"}));
    }

    void probeOfTheSite_data()
    {
        QTest::addColumn<bool>("answers");
        QTest::newRow("site answers") << true;
        QTest::newRow("site silent") << false;
    }
    void probeOfTheSite()
    {
        QFETCH(bool, answers);
        LoopbackServer site;
        // The server starts in both rows. In the silent row the settings point at a dead site
        // instead.
        site.start();
        InfoPages pages(settingsFor(answers ? site.baseUrl() : deadSite()), testenv::makeTempDir());
        QSignalSpy found(&pages, &InfoPages::siteFound);
        // Two rounds show that a probe can run again after the first ends, and that a second
        // answer does not emit `siteFound` again.
        for (int round = 0; round < 2; ++round) {
            pages.probeSite();
            // A second call while a probe is running is ignored. With an answering site, exactly
            // one request per round reaches the server.
            pages.probeSite(); // one question at a time
            // The answer comes back to this thread, however quickly the
            // probe itself ran.
            QVERIFY(pages.isProbingSite());
            QTRY_VERIFY_WITH_TIMEOUT(!pages.isProbingSite(), 20000);
            QCOMPARE(pages.siteAnswered(), answers);
            if (answers)
                QCOMPARE(int(site.requests().size()), round + 1);
            // Found once: a second answer changes nothing.
            QCOMPARE(found.size(), answers ? 1 : 0);
        }
    }

    void updateCheck_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("reached");
        QTest::addColumn<bool>("newer");
        QTest::newRow("newer") << QByteArray("[Update]\nVersion=999.0.0.0\nURL=https://example.org/new\n") << true
                               << true;
        QTest::newRow("older") << QByteArray("[Update]\nVersion=0.0.0.1\n") << true << false;
        // An answer that cannot be read counts as not reached, even though the server replied.
        QTest::newRow("garbled") << QByteArray("nothing here") << false << false;
    }
    void updateCheck()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, reached);
        QFETCH(bool, newer);
        LoopbackServer site;
        site.server().Get("/update.inf", [file](const httplib::Request &, httplib::Response &res) {
            res.set_content(file.constData(), size_t(file.size()), "text/plain");
        });
        site.start();
        InfoPages pages(settingsFor(site.baseUrl()), testenv::makeTempDir());
        QSignalSpy checked(&pages, &InfoPages::updateChecked);
        // Nothing is known until a check has ended, whatever its outcome.
        QVERIFY(!pages.updateKnown());
        pages.checkForUpdate();
        QVERIFY(checked.wait(10000));
        // `updateChecked` carries the newer flag as its first argument.
        QCOMPARE(checked.first().first().toBool(), newer);
        QVERIFY(pages.updateKnown());
        QCOMPARE(pages.update().reached, reached);
        QCOMPARE(pages.update().newer, newer);
    }

    void failedUpdateCheckIsNoUpdate()
    {
        // Even with no site reachable, `updateChecked` is emitted, with false.
        InfoPages pages(settingsFor(deadSite()), testenv::makeTempDir());
        QSignalSpy checked(&pages, &InfoPages::updateChecked);
        pages.checkForUpdate();
        QVERIFY(checked.wait(10000));
        QCOMPARE(checked.first().first().toBool(), false);
        QVERIFY(!pages.update().reached);
    }

    void closingWait_data()
    {
        QTest::addColumn<QStringList>("busy");
        QTest::addColumn<QList<qint64>>("clock"); // the time of each question
        QTest::addColumn<QList<bool>>("waits");   // the answers
        QTest::newRow("nothing loading") << QStringList{} << QList<qint64>{0} << QList<bool>{false};
        QTest::newRow("a banner, then done")
            << QStringList{"helpBanner"} << QList<qint64>{0, 9999} << QList<bool>{true, true};
        QTest::newRow("ten seconds at most")
            << QStringList{"aboutBanner", "infoView"} << QList<qint64>{0, 5000, 10000, 10001}
            << QList<bool>{true, true, false, true};
        QTest::newRow("other views do not hold it")
            << QStringList{"helpView", "supportView"} << QList<qint64>{0} << QList<bool>{false};
    }
    void closingWait()
    {
        QFETCH(QStringList, busy);
        QFETCH(QList<qint64>, clock);
        QFETCH(QList<bool>, waits);
        InfoPages pages(settingsFor(deadSite()), testenv::makeTempDir());
        for (int i = 0; i < clock.size(); ++i) {
            // Both the busy test and the clock are passed in as functions, so no real loading or
            // time is needed. The clock lambda reads the current `i` by reference.
            const bool wait = pages.closingMustWait([&](const QString &view) { return busy.contains(view); },
                                                    [&] { return clock.at(i); });
            QVERIFY2(wait == waits.at(i), qPrintable(QStringLiteral("question %1").arg(i)));
        }
    }

    void tagsHiddenOnlyOnAPage()
    {
        const QString page = "<html><body><div class=\"banner\">Advert</div><p>Text</p></body></html>";
        // `valueOr` gives an empty string if the call fails, so the checks below then fail on the
        // text, not on a bad access.
        const QString hidden = InfoPages::withTagsHidden(page, "banner").valueOr(QString());
        QVERIFY(hidden.contains("Text"));
        QVERIFY(!hidden.contains("Advert"));
        // A page of spaces alone is rejected as invalid HTML.
        const Result<QString> blank = InfoPages::withTagsHidden("  ", "x");
        QVERIFY2(!blank, "no error raised");
        QCOMPARE(blank.message(), QStringLiteral("Invalid HTML document"));
    }
};

QTEST_MAIN(TestInfoPages)
#include "test_info_pages.moc"
