// The information pages of the main window: offline and online start, the
// cache copies, the banner tabs, saving a page, the clean-up, the closing
// wait and the update check.
#include "app/main_settings.h"
#include "base/program_paths.h"
#include "app/ui/main_window.h"
#include "base/ui/messages.h"
#include "app/ui/styles.h"
#include "online/ui/update_dialog.h"
#include "online/info_pages.h"
#include "online/ui/html_view.h"
#include "online/ui/info_pages_panel.h"
#include "support/loopback_server.h"
#include "support/main_window_fixture.h"
#include "support/test_env.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {
// Returns an empty array when the file cannot be opened, so a cache copy that was never written
// compares as empty instead of failing the test. The same helper reads the program's Qt resources
// under ":/pages/".
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes the parent folders first. If the file still cannot be opened, nothing is written and
// nothing is reported; the tests see the result only by reading the file back.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// The body the test site serves for a language page. Tests compare cache copies with it byte for
// byte: "/l/de/index.html" gives "<html><body><p>Served /l/de/index.html</p></body></html>".
QByteArray pageFor(const std::string &path)
{
    return "<html><body><p>Served " + QByteArray::fromStdString(path) + "</p></body></html>";
}

// A program folder with its settings file pointing the services at `site`.
ProgramPaths makePaths(const QString &site = QString())
{
    // The program and user folders sit side by side under a temporary root from the test
    // environment.
    const QString root = testenv::makeTempDir();
    ProgramPaths paths(root + QStringLiteral("/ideaburst"), root + QStringLiteral("/user"));
    if (!site.isEmpty())
        writeFile(paths.editorSettingsFile(),
                  ("[Services]\r\nSiteURL=" + site + "\r\nUpdateURL=" + site + "/update.inf\r\nTokenURL=" + site
                   + "/token\r\nTranslatorURL=" + site + "/tr\r\nRhymesURL=" + site + "/talk\r\nDictionaryURL=" + site
                   + "\r\n")
                      .toUtf8());
    return paths;
}

std::unique_ptr<MainWindow> makeWindow(const ProgramPaths &paths, bool online, const QString &language = QStringLiteral("de"),
                                       std::function<qint64()> closingClock = {})
{
    // An empty closingClock leaves the clock to the window; closingWaitIsBounded passes one it
    // moves by hand.
    MainWindowOptions options;
    options.closingClock = std::move(closingClock);
    // A fixed connectivity answer, so the window never asks the site itself. makeProbingWindow
    // leaves this unset to test the asking.
    options.isOnline = [online] { return online; };
    options.userLanguageId = language;
    options.systemLanguageName = QStringLiteral("German (Germany)");
    options.systemLocale = QStringLiteral("de_DE");
    return std::make_unique<MainWindow>(paths, options);
}

// A part of the window by its name.
template <class T = QWidget>
T *part(const MainWindow *w, const QString &name)
{
    // The temporary that qPrintable makes lives until the end of the full expression, so the name
    // stays valid for the whole lookup.
    return testenv::child<T>(*w, qPrintable(name));
}
HtmlView *view(const std::unique_ptr<MainWindow> &w, const char *name) { return part<HtmlView>(w.get(), QLatin1String(name)); }
QTimer *timer(const std::unique_ptr<MainWindow> &w, const char *name) { return part<QTimer>(w.get(), QLatin1String(name)); }
QPushButton *button(const std::unique_ptr<MainWindow> &w, const char *name)
{
    return part<QPushButton>(w.get(), QLatin1String(name));
}
// The information pages of the window.
InfoPagesPanel *infoPanel(const std::unique_ptr<MainWindow> &w)
{
    return part<InfoPagesPanel>(w.get(), QStringLiteral("infoPagesPanel"));
}
// Brings a top tab to the front, as a click on it does.
void showTab(const std::unique_ptr<MainWindow> &w, const char *tab)
{
    // The tab page is found by its object name and made current. Later tests rely on this to start
    // a banner load, as a user's click does.
    part<QTabWidget>(w.get(), QStringLiteral("topTabs"))->setCurrentWidget(part(w.get(), QLatin1String(tab)));
}

// The question the closing asks of the window's pages, on `clock` (the
// system's monotonic clock by default).
bool closingWaits(const std::unique_ptr<MainWindow> &w, const std::function<qint64()> &clock = {})
{
    // closingMustWait asks whether a view is busy through the callback, by view name, and reads
    // the time through the clock in milliseconds. The default clock is QDeadlineTimer's current
    // monotonic time. The lambda holds w by reference, which is only valid for this call.
    return part<InfoPages>(w.get(), QStringLiteral("infoPages"))
        ->closingMustWait([&w](const QString &name) { return part<HtmlView>(w.get(), name)->isBusy(); },
                          clock ? clock : [] { return QDeadlineTimer::current().deadline(); });
}

// Waits for the views of InfoPages::views() one after another, polling every 20 ms. The whole wait
// shares one budget of `ms`, and the function returns false once the budget is spent. A view that
// turns busy again after its turn is not looked at a second time.
bool waitIdle(MainWindow *w, int ms = 10000)
{
    QElapsedTimer clock;
    clock.start();
    for (const InfoPages::View &page : InfoPages::views()) {
        const HtmlView *v = part<HtmlView>(w, page.name);
        while (v->isBusy()) {
            if (clock.elapsed() > ms)
                return false;
            QTest::qWait(20);
        }
    }
    // Delivers the events posted as the last load finished, before the caller looks at the views.
    QCoreApplication::processEvents();
    return true;
}

// The pages of the maker's site on a loopback server; some can be made to
// fail or to hang.
struct Site
{
    // Request handlers run on the server's own threads, so the flags they read and the test thread
    // sets are atomic.
    LoopbackServer server;
    // Zero means no forced failure. Any other value is sent as the status of every language page.
    std::atomic<int> failStatus{0};       // answer every page with this status
    std::string failOnly;                 // ... or only this path
    std::atomic<bool> release{false};     // ends a hanging page
    // A path hangs when it ends with this text. It hangs for at most 2000 × 10 ms = 20 s, or until
    // `release` is set.
    std::string hangOn;                   // paths ending so hang until released (max 20 s)
    // The default names a version far above the running one, so an update check with it finds a
    // newer version.
    QByteArray updateFile = "[Update]\nVersion=999.0.0.0\nURL=https://example.org/new\nNotes=New\n";

    Site()
    {
        // The regular expression covers the language pages under /l/. The suffix test makes hangOn
        // match endings: "t.html" catches "/l/en/about.html" and "/l/en/contact.html", but also
        // "mainabout.html", "maincontact.html" and "support.html". For that reason
        // closingWaitIsBounded sets it only after the start pages have loaded.
        server.server().Get(R"(/l/.*)", [this](const httplib::Request &req, httplib::Response &res) {
            if (!hangOn.empty() && req.path.size() >= hangOn.size()
                && req.path.compare(req.path.size() - hangOn.size(), hangOn.size(), hangOn) == 0)
                for (int i = 0; i < 2000 && !release; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // A nonzero failStatus answers every page with that status. Otherwise only the one
            // path in failOnly gets 404. In both cases the body is a small HTML error page, so the
            // failure is known only from the status.
            if (failStatus || req.path == failOnly) {
                res.status = failStatus ? int(failStatus) : 404;
                res.set_content("<html><body>Error page</body></html>", "text/html");
                return;
            }
            // A normal answer is the page from pageFor for this exact path. Tests can therefore
            // tell which language and file were fetched from the text shown.
            const QByteArray body = pageFor(req.path);
            res.set_content(body.constData(), size_t(body.size()), "text/html");
        });
        // The update file is served as plain text from whatever updateFile holds when the request
        // arrives. Tests change it between checks to try the different answers.
        server.server().Get("/update.inf", [this](const httplib::Request &, httplib::Response &res) {
            res.set_content(updateFile.constData(), size_t(updateFile.size()), "text/plain");
        });
        server.start();
    }
    // Members are destroyed after this body runs. Setting `release` first lets any hanging handler
    // return within about 10 ms, before the server shuts down.
    ~Site() { release = true; }
    // The request paths in the order the server recorded them. bannersReloadOnEveryShow sorts them
    // because that is the order in which requests finish.
    QStringList paths() const
    {
        QStringList out;
        for (const auto &seen : server.requests())
            out << QString::fromStdString(seen.path);
        return out;
    }
};
} // namespace

// Each test builds its own window on fresh folders, and most tests build their own Site. A window
// or server from one test never serves another.
class TestWebPages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void viewsInTheirPlaces();
    void offlineShowsCachedThenShipped();
    void offlineBannersHidden();
    void offlinePagesWaitForTheFirstPaint();
    void onlineLoadsAndCaches();
    void onlineWhenTheSiteAnswers();
    void startDoesNotWaitForASilentSite();
    void failedLoadKeepsEarlierCopy();
    void bannersReloadOnEveryShow();
    void helpButtonLoadsHelpBanner();
    void saveFailureIsReported();
    void hideTagsOnALoadedPage();
    void closingWaitsInOrder();
    void closingWaitIsBounded();
    void closingWaitsForALoadingBanner();
    void updateCheckSwitchesBlinking();
    void updateButtonDialog();
    void updateDialogTellsAFailedCheck_data();
    void updateDialogTellsAFailedCheck();
    void pagesStayReadableInEveryAppearance_data();
    void pagesStayReadableInEveryAppearance();
    void shippedPagesSayWhatTheProgramDoes_data();
    void shippedPagesSayWhatTheProgramDoes();
};

void TestWebPages::initTestCase()
{
    // Test mode keeps the standard user folders apart from the real ones. The proxy variables are
    // cleared so that requests to the loopback server go straight to it and not through a proxy
    // named by the environment.
    QStandardPaths::setTestModeEnabled(true);
    for (const char *var : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(var);
}

// For each view, the test checks its name and its parent slot. It also checks that findChild
// returns this very view, so no other child of the window carries the same name.
void TestWebPages::viewsInTheirPlaces()
{
    auto w = makeWindow(makePaths(), false);
    const struct
    {
        HtmlView *view;
        const char *name;
        QWidget *slot;
    } places[] = {{view(w, "infoView"), "infoView", part(w.get(), QStringLiteral("infoViewSlot"))}, {view(w, "aboutBanner"), "aboutBanner", part(w.get(), QStringLiteral("aboutBannerSlot"))}, {view(w, "helpBanner"), "helpBanner", part(w.get(), QStringLiteral("helpBannerSlot"))},
                  {view(w, "contactBanner"), "contactBanner", part(w.get(), QStringLiteral("contactBannerSlot"))}, {view(w, "helpView"), "helpView", part(w.get(), QStringLiteral("helpViewSlot"))}, {view(w, "aboutView"), "aboutView", part(w.get(), QStringLiteral("aboutViewSlot"))},
                  {view(w, "contactsView"), "contactsView", part(w.get(), QStringLiteral("contactsViewSlot"))}, {view(w, "settingsView"), "settingsView", part(w.get(), QStringLiteral("settingsViewSlot"))}, {view(w, "supportView"), "supportView", part(w.get(), QStringLiteral("supportViewSlot"))}};
    for (const auto &p : places) {
        QVERIFY(p.view);
        QCOMPARE(p.view->objectName(), QLatin1String(p.name));
        QCOMPARE(p.view->parentWidget(), p.slot);
        QCOMPARE(w->findChild<HtmlView *>(QLatin1String(p.name)), p.view);
    }
}

// Offline, the info and about views read the copies written into the web cache before the window
// is made. Pages with no cached copy fall back to the pages shipped with the program.
void TestWebPages::offlineShowsCachedThenShipped()
{
    const ProgramPaths paths = makePaths();
    const QString cache = paths.webCacheFolder();
    writeFile(cache + QStringLiteral("/index.html"), "<html><body>Cached info</body></html>");
    writeFile(cache + QStringLiteral("/mainabout.html"), "<html><body>Cached about</body></html>");
    auto w = makeWindow(paths, false);
    QVERIFY(view(w, "infoView")->toPlainText().contains(QStringLiteral("Cached info")));
    QVERIFY(view(w, "aboutView")->toPlainText().contains(QStringLiteral("Cached about")));
    // Never cached: the pages shipped with the program.
    QVERIFY(view(w, "helpView")->toPlainText().contains(QStringLiteral("How to use Ideaburst")));
    QVERIFY(view(w, "contactsView")->toPlainText().contains(QStringLiteral("Contact")));
    QVERIFY(view(w, "settingsView")->toPlainText().contains(QStringLiteral("Where files are kept")));
    QVERIFY(view(w, "supportView")->toPlainText().contains(QStringLiteral("Support")));
    // The banners are not loaded at creation.
    QVERIFY(view(w, "aboutBanner")->pageSource().isEmpty());
    QVERIFY(view(w, "helpBanner")->pageSource().isEmpty());
    // mainhelp.html is one of the cached pages online, so its absence here shows that an offline
    // start writes nothing to the cache.
    QVERIFY(!QFile::exists(cache + QStringLiteral("/mainhelp.html"))); // nothing written offline
}

// The program's own start: the pages on the collapsed panel are laid out
// once the window is on screen, not before it shows.
void TestWebPages::offlinePagesWaitForTheFirstPaint()
{
    // pagesAfterFirstPaint delays making the page views until the window has been painted. Before
    // show() the view cannot be found at all.
    MainWindowOptions options;
    options.isOnline = [] { return false; };
    options.userLanguageId = QStringLiteral("de");
    options.systemLanguageName = QStringLiteral("German (Germany)");
    options.systemLocale = QStringLiteral("de_DE");
    options.pagesAfterFirstPaint = true;
    auto w = std::make_unique<MainWindow>(makePaths(), options);
    QVERIFY(!w->findChild<HtmlView *>(QStringLiteral("helpView")));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QTRY_VERIFY(w->findChild<HtmlView *>(QStringLiteral("helpView")));
    QVERIFY(view(w, "helpView")->toPlainText().contains(QStringLiteral("How to use Ideaburst")));
    QVERIFY(view(w, "supportView")->toPlainText().contains(QStringLiteral("Support")));
    // Even offline, the info view has an address, in addition to the text it shows.
    QVERIFY(!view(w, "infoView")->address().isEmpty());
}

// Offline, a banner is hidden only when its tab is shown. Before that it keeps its initial
// visibility, as the check on aboutBanner confirms.
void TestWebPages::offlineBannersHidden()
{
    auto w = makeWindow(makePaths(), false);
    QVERIFY(!view(w, "helpBanner")->isHidden());
    showTab(w, "helpTab"); // Help
    QVERIFY(view(w, "helpBanner")->isHidden());
    QVERIFY(!view(w, "aboutBanner")->isHidden()); // About not shown yet
    showTab(w, "aboutTab");
    QVERIFY(view(w, "aboutBanner")->isHidden());
    showTab(w, "contactTab");
    QVERIFY(view(w, "contactBanner")->isHidden());
}

// Online, the constructor only sends the requests: the info view is still busy when it returns.
void TestWebPages::onlineLoadsAndCaches()
{
    Site site;
    const ProgramPaths paths = makePaths(site.server.baseUrl());
    auto w = makeWindow(paths, true, QStringLiteral("de"));
    QVERIFY(view(w, "infoView")->isBusy()); // requested, not waited for
    QVERIFY(waitIdle(w.get()));
    const QStringList seen = site.paths();
    // Exactly six requests at start, one per page. No banner and no update.inf have been fetched
    // yet; the update check is still waiting on its timer.
    QCOMPARE(seen.size(), 6);
    for (const char *p : {"/l/de/index.html", "/l/de/mainhelp.html", "/l/de/mainabout.html",
                          "/l/de/maincontact.html", "/l/de/mainsettings.html", "/l/de/support.html"})
        QVERIFY2(seen.contains(QLatin1String(p)), p);
    QVERIFY(view(w, "contactsView")->toPlainText().contains(QStringLiteral("Served /l/de/maincontact.html")));

    const QString cache = paths.webCacheFolder();
    // QTRY because the cache copy can be written after the view stops being busy.
    QTRY_COMPARE(readAll(cache + QStringLiteral("/index.html")), pageFor("/l/de/index.html"));
    for (const char *name : {"mainhelp", "mainabout", "maincontact", "mainsettings"})
        QCOMPARE(readAll(cache + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".html")),
                 pageFor(std::string("/l/de/") + name + ".html"));
    // The support page is shown from the web but never cached. Five files are expected: index,
    // mainhelp, mainabout, maincontact and mainsettings. Counting hidden files too shows that no
    // temporary file was left behind.
    QVERIFY(!QFile::exists(cache + QStringLiteral("/support.html")));
    QCOMPARE(QDir(cache).entryList(QDir::Files | QDir::Hidden).size(), 5); // no leftovers
    QVERIFY(timer(w, "updateCheckTimer")->isActive()); // the update check is on its way
}

// Without a test's own connectivity answer the program asks the site
// itself, in the background.
std::unique_ptr<MainWindow> makeProbingWindow(const ProgramPaths &paths)
{
    // No isOnline is given, so the window must find out on its own whether the site answers.
    MainWindowOptions options;
    options.userLanguageId = QStringLiteral("de");
    options.systemLanguageName = QStringLiteral("German (Germany)");
    options.systemLocale = QStringLiteral("de_DE");
    return std::make_unique<MainWindow>(paths, options);
}

void TestWebPages::onlineWhenTheSiteAnswers()
{
    Site site;
    auto w = makeProbingWindow(makePaths(site.server.baseUrl()));
    // The start went on offline; the site's answer brings the online pages.
    QTRY_VERIFY_WITH_TIMEOUT(w->isOnline(), 10000);
    QCOMPARE(w->rightPanelWidth(), MainWindow::halfOf(w->clientWidth()));
    QVERIFY(waitIdle(w.get()));
    QVERIFY(view(w, "infoView")->fromWeb());
    QVERIFY(view(w, "infoView")->toPlainText().contains(QStringLiteral("Served /l/de/index.html")));
    QTRY_COMPARE(readAll(w->paths().webCacheFolder() + QStringLiteral("/index.html")), pageFor("/l/de/index.html"));
}

// A network interface that is up is no answer: a site that keeps silent
// leaves the start offline, with the cached pages and nothing waiting.
void TestWebPages::startDoesNotWaitForASilentSite()
{
    // Declared before the server so that it is destroyed after it. The handler holds a reference
    // to it and may still be running while the server shuts down.
    std::atomic<bool> release{false}; // outlives the server's handlers
    LoopbackServer silent;
    // Every request waits up to 1000 × 10 ms = 10 s before answering, which is far longer than the
    // start may take.
    silent.server().Get(R"(/.*)", [&release](const httplib::Request &, httplib::Response &res) {
        for (int i = 0; i < 1000 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        res.set_content("late", "text/plain");
    });
    silent.start();
    const ProgramPaths paths = makePaths(silent.baseUrl());
    writeFile(paths.webCacheFolder() + QStringLiteral("/index.html"), "<html><body>Cached info</body></html>");
    auto w = makeProbingWindow(paths);
    w->show();
    // Checked right after show() without waiting, so the start must not block on the connectivity
    // probe.
    QVERIFY(!w->isOnline());
    QCOMPARE(w->rightPanelWidth(), int(MainWindow::kCollapsedWidth));
    // No load is running, and the info view shows the cached copy written before the window was
    // made.
    QVERIFY(!view(w, "infoView")->isBusy());
    QVERIFY(view(w, "infoView")->toPlainText().contains(QStringLiteral("Cached info")));
    // The window goes first. Releasing afterwards lets the handler return, so the server can stop
    // at scope end without sitting out the rest of its 10 s.
    w.reset();
    release = true;
}

void TestWebPages::failedLoadKeepsEarlierCopy()
{
    Site site;
    // Only the English about page answers 404. Every other page loads normally.
    site.failOnly = "/l/en/mainabout.html";
    const ProgramPaths paths = makePaths(site.server.baseUrl());
    const QString cache = paths.webCacheFolder();
    const QByteArray good = "<html><body>Good old about</body></html>";
    writeFile(cache + QStringLiteral("/mainabout.html"), good);
    msg::Capture capture;
    auto w = makeWindow(paths, true, QStringLiteral("en"));
    QVERIFY(waitIdle(w.get()));
    // A failed load must neither overwrite nor delete the copy already in the cache, and must show
    // no message.
    QCOMPARE(readAll(cache + QStringLiteral("/mainabout.html")), good);
    QVERIFY(view(w, "aboutView")->toPlainText().contains(QStringLiteral("Good old about")));
    QVERIFY(view(w, "helpView")->toPlainText().contains(QStringLiteral("Served /l/en/mainhelp.html")));
    QVERIFY(capture.messages.isEmpty());

    // A site that answers nothing useful at all: the cached copies and the
    // shipped pages stand in, and no copy is replaced.
    site.failStatus = 500;
    // The second window uses the same folders, so the cache holds the pages the first window
    // saved. With every request answering 500, the help view shows that saved copy and the support
    // view falls back to the shipped page.
    auto again = makeWindow(paths, true, QStringLiteral("en"));
    QVERIFY(waitIdle(again.get()));
    QVERIFY(view(again, "helpView")->toPlainText().contains(QStringLiteral("Served /l/en/mainhelp.html")));
    QVERIFY(view(again, "supportView")->toPlainText().contains(QStringLiteral("Support")));
    QCOMPARE(readAll(cache + QStringLiteral("/mainhelp.html")), pageFor("/l/en/mainhelp.html"));
    QVERIFY(capture.messages.isEmpty());
}

void TestWebPages::bannersReloadOnEveryShow()
{
    Site site;
    // French is chosen so the banner paths (about.html, contact.html) show up as their own
    // requests next to the start pages (mainabout.html, maincontact.html).
    auto w = makeWindow(makePaths(site.server.baseUrl()), true, QStringLiteral("fr"));
    QVERIFY(waitIdle(w.get()));
    const int before = int(site.paths().size());
    showTab(w, "aboutTab"); // About
    QVERIFY(waitIdle(w.get()));
    QVERIFY(view(w, "aboutBanner")->toPlainText().contains(QStringLiteral("Served /l/fr/about.html")));
    QVERIFY(view(w, "helpBanner")->pageSource().isEmpty()); // Help untouched
    showTab(w, "thesaurusTab");
    showTab(w, "aboutTab");
    showTab(w, "contactTab");
    QVERIFY(waitIdle(w.get()));
    QStringList seen = site.paths().mid(before);
    seen.sort(); // the server records them as they finish
    // about.html appears twice because the About tab was shown twice, with the Thesaurus tab in
    // between. The Help banner was never shown, so help.html is absent.
    QCOMPARE(seen, (QStringList{"/l/fr/about.html", "/l/fr/about.html", "/l/fr/contact.html"}));
    QVERIFY(!view(w, "aboutBanner")->isHidden());
}

void TestWebPages::helpButtonLoadsHelpBanner()
{
    Site site;
    auto w = makeWindow(makePaths(site.server.baseUrl()), true, QStringLiteral("de"));
    QVERIFY(waitIdle(w.get()));
    // The Help button loads the Help banner without switching to the Help tab through showTab.
    button(w, "helpButton")->click();
    QVERIFY(waitIdle(w.get()));
    QVERIFY(view(w, "helpBanner")->toPlainText().contains(QStringLiteral("Served /l/de/help.html")));
}

void TestWebPages::saveFailureIsReported()
{
    // The cache folder cannot be made (a file is in its place): every page
    // that came from the web ends in the message, and nothing escapes.
    Site site;
    const ProgramPaths blocked = makePaths(site.server.baseUrl());
    // A plain file at the cache folder's path means the folder cannot be created, so every save
    // fails.
    writeFile(blocked.webCacheFolder(), "x");
    msg::Capture capture;
    auto w = makeWindow(blocked, true, QStringLiteral("en"));
    QVERIFY(waitIdle(w.get()));
    // One message for each page that is cached online: index, mainhelp, mainabout, maincontact and
    // mainsettings. The support page is never saved and never reported.
    QTRY_COMPARE(capture.messages.size(), 5); // the five cached pages
    for (const msg::Record &shown : std::as_const(capture.messages)) {
        QCOMPARE(shown.text, QStringLiteral("Fail to save HTML source"));
        QCOMPARE(shown.title, QStringLiteral("Error"));
    }
    // A failed save still leaves the page shown from the web.
    QVERIFY(view(w, "infoView")->toPlainText().contains(QStringLiteral("Served /l/en/index.html")));

    // A cache that can be written: no message, and the copy is the page.
    capture.clear();
    const ProgramPaths paths = makePaths(site.server.baseUrl());
    auto again = makeWindow(paths, true, QStringLiteral("en"));
    QVERIFY(waitIdle(again.get()));
    // The cache copy must be exactly the source the view holds, not a reworked form of it.
    QTRY_COMPARE(QString::fromUtf8(readAll(paths.webCacheFolder() + QStringLiteral("/index.html"))),
                 view(again, "infoView")->pageSource());
    QVERIFY(capture.messages.isEmpty());
}

void TestWebPages::hideTagsOnALoadedPage()
{
    const ProgramPaths paths = makePaths();
    writeFile(paths.webCacheFolder() + QStringLiteral("/index.html"),
              "<html><body><header>Site menu</header><div class=\"Banner\">Advert</div><p>Info text</p></body></html>");
    auto w = makeWindow(paths, false);
    QVERIFY(view(w, "infoView")->toPlainText().contains(QStringLiteral("Site menu")));
    // With "banner", the page loses both its header element and the div of class "Banner" (written
    // with a capital B). The paragraph text stays.
    const Result<QString> hidden = InfoPages::withTagsHidden(view(w, "infoView")->pageSource(), QStringLiteral("banner"));
    QVERIFY2(hidden, qPrintable(hidden.message()));
    view(w, "infoView")->setDocumentSource(*hidden);
    const QString shown = view(w, "infoView")->toPlainText();
    QVERIFY(!shown.contains(QStringLiteral("Site menu")));
    QVERIFY(!shown.contains(QStringLiteral("Advert")));
    QVERIFY(shown.contains(QStringLiteral("Info text")));
    QVERIFY(!view(w, "infoView")->pageSource().contains(QStringLiteral("Advert")));

    // The About banner has no source offline, and an empty source is refused as an error rather
    // than passed through.
    const Result<QString> blank = InfoPages::withTagsHidden(view(w, "aboutBanner")->pageSource(), QStringLiteral("x")); // nothing loaded
    QVERIFY2(!blank, "no error raised");
    QCOMPARE(blank.message(), QStringLiteral("Invalid HTML document"));
}

void TestWebPages::closingWaitsInOrder()
{
    Site site;
    // The full path is used so only the About banner hangs. The start page "/l/en/mainabout.html"
    // does not end with it.
    site.hangOn = "/l/en/about.html";
    auto w = makeWindow(makePaths(site.server.baseUrl()), true, QStringLiteral("en"));
    QVERIFY(waitIdle(w.get()));
    // Once every view is idle, nothing holds the closing.
    QVERIFY(!closingWaits(w));
    showTab(w, "aboutTab"); // About banner, hanging
    showTab(w, "helpTab");  // Help banner, quick
    QVERIFY(view(w, "aboutBanner")->isBusy());
    QVERIFY(closingWaits(w));
    QTRY_VERIFY(!view(w, "helpBanner")->isBusy());
    // Closing waits while any view is busy. The Help banner finishing first does not end the wait.
    QVERIFY(closingWaits(w)); // aboutBanner still holds the closing
    site.release = true;
    QTRY_VERIFY(!closingWaits(w));
    QVERIFY(view(w, "aboutBanner")->toPlainText().contains(QStringLiteral("Served /l/en/about.html")));
}

void TestWebPages::closingWaitIsBounded()
{
    Site site;
    // An arbitrary starting time in milliseconds. Only the distances the test adds to it matter.
    qint64 now = 5000000; // the closing's clock, moved by hand
    auto w = makeWindow(makePaths(site.server.baseUrl()), true, QStringLiteral("en"), [&now] { return now; });
    QVERIFY(waitIdle(w.get()));
    // Set after the start pages have loaded, because their names also end in "t.html".
    site.hangOn = "t.html"; // about.html and contact.html hang
    showTab(w, "aboutTab");
    showTab(w, "contactTab");
    QVERIFY(view(w, "aboutBanner")->isBusy());
    QVERIFY(view(w, "contactBanner")->isBusy());
    const auto clock = [&now] { return now; };
    // The first question starts the wait at 5,000,000. It still waits at 5,009,999 and stops at
    // 5,010,000: one ten-second limit shared by both busy banners.
    QVERIFY(closingWaits(w, clock)); // the wait starts
    now += 9999;
    QVERIFY(closingWaits(w, clock));
    // Ten seconds for the whole wait, not for each view.
    now += 1;
    QVERIFY(!closingWaits(w, clock));
    QVERIFY(view(w, "aboutBanner")->isBusy()); // still loading, but no longer holding the closing
    QVERIFY(view(w, "contactBanner")->isBusy());
    // Another closing waits its own ten seconds.
    QVERIFY(closingWaits(w, clock));
    now += 10000;
    QVERIFY(!closingWaits(w, clock));
    // The closing itself, on the window's clock: it ends while the banners
    // still load, once its clock has run ten seconds.
    QTimer advance;
    // Each tick moves the closing's clock by one second. Ten ticks, about 50 ms of real time, use
    // up the limit.
    QObject::connect(&advance, &QTimer::timeout, [&now] { now += 1000; });
    w->show(); // a shown window hides once its close is accepted
    advance.start(5);
    w->close();
    QTRY_VERIFY(!w->isVisible());
    advance.stop();
    // The window closed on its limit while the banner was still loading.
    QVERIFY(view(w, "aboutBanner")->isBusy());
    site.release = true;
}

void TestWebPages::closingWaitsForALoadingBanner()
{
    Site site;
    site.hangOn = "/l/en/help.html";
    auto w = makeWindow(makePaths(site.server.baseUrl()), true, QStringLiteral("en"));
    QVERIFY(waitIdle(w.get()));
    msg::Capture capture;
    button(w, "helpButton")->click(); // the Help banner starts loading
    QVERIFY(view(w, "helpBanner")->isBusy());
    // The page is released after 400 ms. This timer can only fire if the event loop keeps running
    // while the closing waits.
    QTimer::singleShot(400, [&site] { site.release = true; });
    w->show(); // a shown window hides once its close is accepted
    QElapsedTimer clock;
    clock.start();
    w->close(); // the closing waits for the page, the window still responsive
    QTRY_VERIFY(!w->isVisible());
    // 350 rather than 400 leaves 50 ms of slack on the timer's accuracy while still showing that
    // the close waited for the page.
    QVERIFY(clock.elapsed() >= 350);
    QVERIFY(!view(w, "helpBanner")->isBusy());
    QVERIFY(view(w, "helpBanner")->toPlainText().contains(QStringLiteral("Served /l/en/help.html")));
}

void TestWebPages::updateCheckSwitchesBlinking()
{
    Site site;
    auto w = makeWindow(makePaths(site.server.baseUrl()), true, QStringLiteral("en"));
    QVERIFY(waitIdle(w.get()));
    QVERIFY(timer(w, "updateCheckTimer")->isActive());
    QCOMPARE(timer(w, "updateCheckTimer")->interval(), 5000);
    QVERIFY(!timer(w, "updateBlinkTimer")->isActive());
    infoPanel(w)->runUpdateCheck();
    QVERIFY(!timer(w, "updateCheckTimer")->isActive()); // one shot
    QTRY_VERIFY(timer(w, "updateBlinkTimer")->isActive());
    QVERIFY(site.paths().contains(QStringLiteral("/update.inf")));

    // Same version, or a garbled file: no blinking, no message.
    msg::Capture capture;
    // A version no newer than the running one stops the blinking.
    site.updateFile = "[Update]\nVersion=0.0.0.1\n";
    infoPanel(w)->runUpdateCheck();
    QTRY_VERIFY(!timer(w, "updateBlinkTimer")->isActive());
    site.updateFile = "garbage";
    // The blinking is restarted by hand, so it is the garbled file's check that must stop it
    // again.
    timer(w, "updateBlinkTimer")->start();
    infoPanel(w)->runUpdateCheck();
    QTRY_VERIFY(!timer(w, "updateBlinkTimer")->isActive());
    QVERIFY(capture.messages.isEmpty());
}

void TestWebPages::updateButtonDialog()
{
    Site site;
    auto w = makeWindow(makePaths(site.server.baseUrl()), true, QStringLiteral("en"));
    QVERIFY(waitIdle(w.get()));
    infoPanel(w)->runUpdateCheck();
    QTRY_VERIFY(timer(w, "updateBlinkTimer")->isActive());

    QWidget *shown = nullptr;
    // The hook receives the dialog instead of it being shown. The test deletes it afterwards.
    infoPanel(w)->setUpdateDialogHook([&](QWidget *dialog) { shown = dialog; });
    button(w, "updateButton")->click();
    auto *dialog = qobject_cast<UpdateDialog *>(shown);
    QVERIFY(dialog);
    QVERIFY(dialog->info().newer);
    QVERIFY(dialog->text().contains(QStringLiteral("999.0.0.0")));
    delete dialog;
}

// Every row but the last expects the dialog to say it could not tell whether a newer version
// exists. The "offline start" row expects this even though its file names an old version.
void TestWebPages::updateDialogTellsAFailedCheck_data()
{
    QTest::addColumn<bool>("online");
    QTest::addColumn<QByteArray>("updateFile"); // empty: the server cannot be reached
    QTest::addColumn<bool>("upToDate");
    QTest::newRow("offline start") << false << QByteArray("[Update]\nVersion=0.0.1\n") << false;
    QTest::newRow("server unreachable") << true << QByteArray() << false;
    QTest::newRow("garbled file") << true << QByteArray("<html>Not here</html>") << false;
    QTest::newRow("no version") << true << QByteArray("[Update]\nURL=https://example.org/\n") << false;
    QTest::newRow("up to date") << true << QByteArray("[Update]\nVersion=0.0.1\n") << true;
}

void TestWebPages::updateDialogTellsAFailedCheck()
{
    QFETCH(bool, online);
    QFETCH(QByteArray, updateFile);
    QFETCH(bool, upToDate);
    Site site;
    site.updateFile = updateFile;
    // Nothing listens on the discard port of the loopback address.
    const QString address = updateFile.isEmpty() ? QStringLiteral("http://127.0.0.1:9") : site.server.baseUrl();
    auto w = makeWindow(makePaths(address), online, QStringLiteral("en"));
    QVERIFY(waitIdle(w.get()));

    QWidget *shown = nullptr;
    infoPanel(w)->setUpdateDialogHook([&](QWidget *dialog) { shown = dialog; });
    button(w, "updateButton")->click();
    std::unique_ptr<UpdateDialog> dialog(qobject_cast<UpdateDialog *>(shown));
    QVERIFY(dialog);
    // The dialog runs its own check, which is given up to 15 s to finish.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->checking(), 15000);
    QVERIFY(!dialog->info().newer);
    const QString text = dialog->text();
    QCOMPARE(text.contains(QStringLiteral("No newer version of Ideaburst was found.")), upToDate);
    QCOMPARE(text.contains(QStringLiteral("could not find out whether a newer version exists")), !upToDate);
    QVERIFY(text.contains(QStringLiteral("You are running version ")));
}

void TestWebPages::pagesStayReadableInEveryAppearance_data()
{
    QTest::addColumn<QString>("appearance");
    QTest::newRow("Carbon") << QStringLiteral("Carbon");
    QTest::newRow("Metropolis UI Black") << QStringLiteral("Metropolis UI Black");
    QTest::newRow("Cyan Night") << QStringLiteral("Cyan Night");
    QTest::newRow("Iceberg Classico") << QStringLiteral("Iceberg Classico");
    QTest::newRow("Windows") << QStringLiteral("Windows");
}

void TestWebPages::pagesStayReadableInEveryAppearance()
{
    QFETCH(QString, appearance);
    auto w = makeWindow(makePaths(), false);
    w->resize(1150, 806);
    w->show();
    // Styles are applied to the whole application. Back puts the system style back when the test
    // returns, including an early return from a failed QVERIFY.
    QVERIFY(styles::apply(appearance));
    struct Back
    {
        ~Back() { styles::apply(QString::fromLatin1(styles::SystemStyleName)); }
    } back;
    QCoreApplication::processEvents();

    // A page that leaves its colours to the viewer: plain text and a list.
    HtmlView view;
    view.resize(300, 200);
    view.show();
    view.setDocumentSource(QStringLiteral("<html><body><p>Plain words</p><ul><li>one</li></ul></body></html>"));
    QCoreApplication::processEvents();
    const QImage shot = view.viewport()->grab().toImage();
    QVERIFY(!shot.isNull());
    // Counts pixels in the top-left 200 × 80 of the view: lightness under 90 is dark and over 230
    // is light. More light than dark shows a white page, and more than 20 dark pixels shows text
    // and bullets drawn on it.
    int dark = 0, light = 0;
    for (int y = 0; y < qMin(shot.height(), 80); ++y)
        for (int x = 0; x < qMin(shot.width(), 200); ++x) {
            const int l = QColor(shot.pixel(x, y)).lightness();
            if (l < 90)
                ++dark;
            else if (l > 230)
                ++light;
        }
    QVERIFY2(light > dark, "the page is drawn on white");
    QVERIFY2(dark > 20, "the page's text and bullets are dark on it");
    // The leading :: reaches the namespace helper, which the local HtmlView named `view` hides.
    QCOMPARE(::view(w, "helpView")->palette().color(QPalette::Base), QColor(Qt::white));
    QVERIFY(::view(w, "helpView")->palette().color(QPalette::Text).lightness() < 60);
}

// The pages that come with the program once said that rhymes and the
// router need the Internet, promised backups that are off until chosen and
// gave a delimiter the Copy button does not use.
void TestWebPages::shippedPagesSayWhatTheProgramDoes_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("says");     // empty: nothing required
    QTest::addColumn<QString>("neverSays"); // empty: nothing ruled out
    // The default delimiter is escaped as HTML, because the page shows it inside a code element.
    const QString delimiter = MainSettings().delimiter.toHtmlEscaped();
    QTest::newRow("settings: the Copy button's delimiter")
        << "settings.html" << QStringLiteral("(<code>%1</code>) unless you change it").arg(delimiter)
        << "a comma and a blank unless you change it";
    QTest::newRow("help: the router runs offline") << "help.html" << "Apertium" << "The router needs an Internet connection";
    QTest::newRow("help: English rhymes offline") << "help.html" << "CMU pronouncing dictionary"
                                                  << "found by an online rhyme service";
    QTest::newRow("help: backups are chosen") << "help.html" << "Backup copies are off until you choose"
                                              << "keeps regular backup copies";
    QTest::newRow("about: offline translation") << "about.html" << "Apertium"
                                                << "An online translation service, used by the language router";
    QTest::newRow("support: what needs the Internet") << "support.html" << "English rhymes and the language router work without one"
                                                      << "These need an Internet connection";
}

void TestWebPages::shippedPagesSayWhatTheProgramDoes()
{
    QFETCH(QString, page);
    QFETCH(QString, says);
    QFETCH(QString, neverSays);
    // The page is read from the program's resources. An empty text means the page is missing
    // there.
    const QString text = QString::fromUtf8(readAll(QStringLiteral(":/pages/") + page));
    QVERIFY2(!text.isEmpty(), qPrintable(page));
    if (!says.isEmpty())
        QVERIFY2(text.contains(says), qPrintable(says));
    if (!neverSays.isEmpty())
        QVERIFY2(!text.contains(neverSays), qPrintable(neverSays));
}

QTEST_MAIN(TestWebPages)
#include "test_web_pages.moc"
