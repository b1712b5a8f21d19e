// The view of the information pages: fetching in the background, local
// pages, fallbacks, saving the source, links; and the page clean-up.
#include "online/html_cleanup.h"
#include "online/page_cache.h"
#include "online/ui/html_view.h"
#include "support/loopback_server.h"
#include "base/job_runner.h"
#include "support/test_env.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

#include <atomic>
#include <chrono>
#include <thread>

namespace {
// This page is served in several tests. The view's plain text is checked for its paragraph, and
// its exact bytes are compared with what `saveSource` writes.
const char page[] = "<html><head><title>T</title></head><body><h1>Hello</h1><p>From the site</p></body></html>";

// Returns the whole file, or an empty array when the file cannot be opened. A missing file then
// fails the comparison in the caller instead of stopping here.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY in a void helper returns only from the helper. A failed open is recorded as a failure,
// but the calling test keeps running.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// True when the loader gave no picture: nothing, or the one transparent
// pixel that stands for a picture the page may not have.
bool noPictureIn(const QVariant &v)
{
    // The loader may hand back a QImage itself or encoded image bytes, and both forms are handled.
    // An invalid variant leaves the image null, which counts as no picture.
    QImage image;
    if (v.metaType() == QMetaType::fromType<QImage>())
        image = v.value<QImage>();
    else if (v.isValid())
        image = QImage::fromData(v.toByteArray());
    // A 1×1 image whose pixel has alpha 0 is treated like a null image. The check therefore passes
    // whether the loader returned nothing or the transparent placeholder.
    return image.isNull() || (image.size() == QSize(1, 1) && image.pixelColor(0, 0).alpha() == 0);
}

// Exposes the resource loader.
class ProbeView : public HtmlView
{
public:
    using HtmlView::HtmlView;
    // `loadResource` is protected in the view. This public wrapper lets a test request an image by
    // URL, the same way the document would when it lays out an img tag.
    QVariant resource(const QUrl &url) { return loadResource(QTextDocument::ImageResource, url); }
};
} // namespace

// QTest runs each private slot as a test. A slot ending in `_data` supplies the rows for the slot
// of the same name, and QFETCH reads each row's columns.
class TestHtmlView : public QObject
{
    Q_OBJECT
private slots:
    void busyWhileFetching();
    void savedSourceEqualsServedPage();
    void failedLoadShowsFallback_data();
    void failedLoadShowsFallback();
    void nothingAtAllLeavesViewEmpty();
    void localFile();
    void laterNavigationWins();
    void destroyedWhileFetching();
    void charsetOfThePage();
    void linksOpenInTheDesktopBrowser();
    void webPagesDoNotReachLocalFiles();
    void cacheCopyIsNotReplacedByNothing();
    void pictureSources_data();
    void pictureSources();
    void picturesShownAndCached();
    void pageAddresses_data();
    void pageAddresses();

    void hideTags_data();
    void hideTags();
    void hideTagsErrors_data();
    void hideTagsErrors();
};

// The handler holds its reply until `release` is set, so the view can be watched while the fetch
// runs on another thread. Because the handler runs on the server's thread, the flag must be
// atomic.
void TestHtmlView::busyWhileFetching()
{
    LoopbackServer server;
    std::atomic<bool> release{false};
    server.server().Get("/slow.html", [&](const httplib::Request &, httplib::Response &res) {
        // The loop runs at most 500 rounds of 10 ms, so the handler holds the reply for about five
        // seconds at most. A test that fails before setting `release` therefore cannot keep the
        // server blocked for ever.
        for (int i = 0; i < 500 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        res.set_content(page, "text/html");
    });
    server.start();

    HtmlView view;
    QSignalSpy finished(&view, &HtmlView::loadFinished);
    QVERIFY(!view.isBusy());
    view.navigate(server.baseUrl() + QStringLiteral("/slow.html"));
    // `navigate` must return before the page arrives. The source stays empty until the answer has
    // been taken in.
    QVERIFY(view.isBusy()); // returned at once, the page comes later
    QVERIFY(view.pageSource().isEmpty());
    // After 100 ms the view still reports busy, so busy lasts as long as the fetch itself.
    QTest::qWait(100);
    QVERIFY(view.isBusy());
    release = true;
    QVERIFY(finished.wait(10000));
    // The first argument of `loadFinished` is the success flag. It is true here, and `loadedOk`
    // and `fromWeb` agree with it.
    QCOMPARE(finished.first().first().toBool(), true);
    QVERIFY(!view.isBusy());
    QVERIFY(view.loadedOk());
    QVERIFY(view.fromWeb());
    QVERIFY(view.toPlainText().contains(QStringLiteral("From the site")));
    // Exactly one request reached the server. Its User-Agent header must equal the view's own
    // agent string.
    const auto seen = server.requests();
    QCOMPARE(seen.size(), size_t(1));
    QCOMPARE(QString::fromStdString(seen[0].headers.find("User-Agent")->second),
             QString::fromLatin1(HtmlView::userAgent()));
}

void TestHtmlView::savedSourceEqualsServedPage()
{
    LoopbackServer server;
    server.server().Get("/p.html", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(page, "text/html; charset=utf-8");
    });
    server.start();
    HtmlView view;
    QSignalSpy finished(&view, &HtmlView::loadFinished);
    view.navigate(server.baseUrl() + QStringLiteral("/p.html"));
    QVERIFY(finished.wait(10000));
    // The served page is pure ASCII, so reading it as Latin-1 gives the exact text the view is
    // expected to keep as its source.
    QCOMPARE(view.pageSource(), QString::fromLatin1(page));

    // The `sub` folder does not exist yet, so `saveSource` has to create the missing folder before
    // writing.
    const QString file = testenv::makeTempDir() + QStringLiteral("/sub/copy.html");
    const Result<void> written = view.saveSource(file);
    QVERIFY2(written, qPrintable(written.message()));
    QCOMPARE(readAll(file), QByteArray(page));
    // Hidden files included, the folder holds only the copy, so the save leaves nothing else
    // beside it.
    QVERIFY(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files | QDir::Hidden).size() == 1);
}

void TestHtmlView::failedLoadShowsFallback_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    // The 404 row carries a body, so a page with content still counts as a failure when its status
    // is an error. The 200 row with an empty body counts as a failure too.
    QTest::newRow("not found") << 404 << QStringLiteral("<html><body>missing</body></html>");
    QTest::newRow("server error") << 500 << QString();
    QTest::newRow("empty page") << 200 << QString();
    // With status 0 the test targets a port where nothing listens, instead of the loopback server.
    QTest::newRow("no server") << 0 << QString();
}

void TestHtmlView::failedLoadShowsFallback()
{
    QFETCH(int, status);
    QFETCH(QString, body);
    LoopbackServer server;
    const std::string reply = body.toStdString();
    // The lambda captures by value because it runs on the server's thread. The body is converted
    // to std::string beforehand for `set_content`.
    server.server().Get("/x.html", [=](const httplib::Request &, httplib::Response &res) {
        res.status = status;
        res.set_content(reply, "text/html");
    });
    server.start();
    const QString address = status == 0 ? QStringLiteral("http://127.0.0.1:%1/x.html").arg(unusedPort())
                                        : server.baseUrl() + QStringLiteral("/x.html");

    const QString dir = testenv::makeTempDir();
    const QString cached = dir + QStringLiteral("/index.html");
    writeFile(cached, "<html><body><p>Cached copy</p></body></html>");

    HtmlView view;
    // The fallbacks are tried in order. The first file does not exist, so the cached copy is the
    // one expected. The last entry is a Qt resource path built into the program.
    view.setFallbacks({dir + QStringLiteral("/absent.html"), cached, QStringLiteral(":/pages/index.html")});
    QSignalSpy finished(&view, &HtmlView::loadFinished);
    view.navigate(address);
    QVERIFY(finished.wait(15000));
    // The signal reports failure even though a fallback page is on screen, and `loadedOk` agrees
    // with it.
    QCOMPARE(finished.first().first().toBool(), false);
    QVERIFY(!view.isBusy());
    QVERIFY(!view.loadedOk());
    QVERIFY(view.toPlainText().contains(QStringLiteral("Cached copy")));

    // Without the cached copy the page shipped with the program shows.
    QFile::remove(cached);
    // Clearing the spy makes the next `first()` read the emission of the second navigation, not
    // the first.
    finished.clear();
    view.navigate(address);
    QVERIFY(finished.wait(15000));
    // The test checks for a line of the resource page, which is reached because the cached copy
    // was removed.
    QVERIFY(view.toPlainText().contains(QStringLiteral("Welcome to Ideaburst")));
}

void TestHtmlView::nothingAtAllLeavesViewEmpty()
{
    // This view has no fallbacks set, so a missing local file leaves nothing to show.
    HtmlView view;
    QSignalSpy finished(&view, &HtmlView::loadFinished);
    view.navigate(testenv::makeTempDir() + QStringLiteral("/none.html"));
    // No network is involved, so a short wait is enough for the failed load to be reported.
    QVERIFY(finished.wait(2000));
    QCOMPARE(finished.first().first().toBool(), false);
    QVERIFY(view.pageSource().isEmpty());
    QVERIFY(view.toPlainText().isEmpty());
    // With no source held, `saveSource` returns a failing Result instead of writing an empty file.
    QVERIFY(!view.saveSource(testenv::makeTempDir() + QStringLiteral("/out.html")));
}

void TestHtmlView::localFile()
{
    const QString file = testenv::makeTempDir() + QStringLiteral("/local page.html");
    writeFile(file, "<html><body><p>Local words</p></body></html>");
    HtmlView view;
    QSignalSpy finished(&view, &HtmlView::loadFinished);
    // A local page is shown inside `navigate` itself: the view is not busy afterwards and the text
    // is already there. `loadFinished` comes only once the event loop runs, hence the wait.
    view.navigate(file);
    QVERIFY(!view.isBusy());
    QVERIFY(view.toPlainText().contains(QStringLiteral("Local words")));
    QVERIFY(finished.wait(2000));
    QCOMPARE(finished.first().first().toBool(), true);
    QVERIFY(!view.fromWeb());

    view.navigate(QUrl::fromLocalFile(file).toString());
    QVERIFY(view.toPlainText().contains(QStringLiteral("Local words")));
}

void TestHtmlView::laterNavigationWins()
{
    std::atomic<bool> asked{false}, release{false}; // outlive the server's handler
    LoopbackServer server;
    server.server().Get("/slow.html", [&](const httplib::Request &, httplib::Response &res) {
        // `asked` tells the test that the request has reached the server. The second navigation
        // therefore surely happens while the first fetch is still in flight.
        asked = true;
        // Here the cap is 1000 rounds of 10 ms, about ten seconds, long enough to cover the whole
        // local navigation before the slow answer is released.
        for (int i = 0; i < 1000 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        res.set_content("<html><body>Slow page</body></html>", "text/html");
    });
    server.start();
    const QString file = testenv::makeTempDir() + QStringLiteral("/l.html");
    writeFile(file, "<html><body>Local page</body></html>");
    HtmlView view;
    QSignalSpy finished(&view, &HtmlView::loadFinished);
    view.navigate(server.baseUrl() + QStringLiteral("/slow.html"));
    QTRY_VERIFY_WITH_TIMEOUT(asked, 5000);
    // The local navigation replaces the pending web one. The view stops being busy at once and
    // reports a single successful finish.
    view.navigate(file);
    QVERIFY(!view.isBusy());
    QTRY_COMPARE(finished.size(), 1);

    // The slow page's answer comes in after the later page: it is dropped.
    release = true;
    // The job has ended once the pool holds none, its posting included.
    QTRY_COMPARE_WITH_TIMEOUT(jobs::runningJobs(), 0, 10000);
    // Delivering the posted events here would bring any result the finished job posted back to
    // this thread. A slow-page answer that was not dropped would therefore show up in the checks
    // below.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(server.requests().size(), size_t(1));
    // There is still exactly one `loadFinished`, from the local page, so the dropped answer
    // emitted nothing.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), true);
    QVERIFY(!view.isBusy());
    QVERIFY(view.toPlainText().contains(QStringLiteral("Local page")));
    QVERIFY(!view.toPlainText().contains(QStringLiteral("Slow page")));
    QVERIFY(!view.fromWeb());
}

void TestHtmlView::destroyedWhileFetching()
{
    std::atomic<bool> asked{false}, release{false}; // outlive the server's handler
    LoopbackServer server;
    server.server().Get("/slow.html", [&](const httplib::Request &, httplib::Response &res) {
        asked = true;
        for (int i = 0; i < 1000 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        res.set_content(page, "text/html");
    });
    server.start();
    // The window owns the view as its parent. The test can then check that no child view is left
    // behind.
    QWidget window; // the view's place, as in the main window
    // The QPointer becomes null when the view is deleted. The test can then confirm the view is
    // gone while the server is still holding the reply.
    QPointer<HtmlView> view = new HtmlView(&window);
    QSignalSpy finished(view.data(), &HtmlView::loadFinished);
    view->navigate(server.baseUrl() + QStringLiteral("/slow.html"));
    QVERIFY(view->isBusy());
    // The delete waits until the request has reached the server, so the view is destroyed in the
    // middle of a fetch.
    QTRY_VERIFY_WITH_TIMEOUT(asked, 5000);
    delete view;
    QVERIFY(view.isNull());

    // The late answer finds no view and is dropped.
    release = true;
    // The job has ended once the pool holds none, its posting included.
    QTRY_COMPARE_WITH_TIMEOUT(jobs::runningJobs(), 0, 10000);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(server.requests().size(), size_t(1));
    // The deleted view emitted nothing, and the window holds no HtmlView child afterwards.
    QVERIFY(finished.isEmpty());
    QVERIFY(window.findChildren<HtmlView *>().isEmpty());
}

void TestHtmlView::charsetOfThePage()
{
    LoopbackServer server;
    // "Café" in Latin-1, declared only in the page.
    const std::string latin1 = "<html><head><meta charset=\"iso-8859-1\"></head><body>Caf\xe9</body></html>";
    // The Content-Type gives no charset, so only the page's own meta tag can tell the view how to
    // read its bytes.
    server.server().Get("/l1.html", [=](const httplib::Request &, httplib::Response &res) {
        res.set_content(latin1, "text/html");
    });
    server.start();
    HtmlView view;
    QSignalSpy finished(&view, &HtmlView::loadFinished);
    view.navigate(server.baseUrl() + QStringLiteral("/l1.html"));
    QVERIFY(finished.wait(10000));
    // The text is decoded by the declared charset, not read as UTF-8.
    QVERIFY(view.toPlainText().contains(QStringLiteral("Caf\u00e9")));
    const QString file = testenv::makeTempDir() + QStringLiteral("/l1.html");
    QVERIFY(view.saveSource(file));
    // The saved copy holds the bytes exactly as served, not a re-encoding of the decoded text.
    QCOMPARE(readAll(file), QByteArray::fromStdString(latin1));
    HtmlView again;
    // Opening the saved file locally decodes it the same way through its meta tag.
    again.navigate(file);
    QVERIFY(again.toPlainText().contains(QStringLiteral("Caf\u00e9")));
}

void TestHtmlView::linksOpenInTheDesktopBrowser()
{
    // URLs the view hands to the link opener are collected here instead of starting a desktop
    // browser.
    QList<QUrl> opened;
    // The opener is set through a static member, so it applies to every view. It is reset at the
    // end of this test so later tests are not affected.
    HtmlView::setLinkOpener([&](const QUrl &url) { opened << url; });
    LoopbackServer server;
    server.server().Get("/l/en/index.html", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<html><body><a href=\"more.html\">more</a></body></html>", "text/html");
    });
    server.start();
    HtmlView view;
    // `openLinks()` is false, so the view does not follow links itself. Clicks reach the view's
    // own handling instead.
    QVERIFY(!view.openLinks());
    QSignalSpy finished(&view, &HtmlView::loadFinished);
    view.navigate(server.baseUrl() + QStringLiteral("/l/en/index.html"));
    QVERIFY(finished.wait(10000));
    // Emitting `anchorClicked` stands in for real clicks. The relative link resolves against the
    // page address, so `/l/en/index.html` plus `more.html` gives `/l/en/more.html`. The `file:`
    // link never reaches the opener, so only two URLs are expected.
    emit view.anchorClicked(QUrl(QStringLiteral("more.html")));
    emit view.anchorClicked(QUrl(QStringLiteral("https://example.org/x")));
    emit view.anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
    QCOMPARE(opened, (QList<QUrl>{QUrl(server.baseUrl() + QStringLiteral("/l/en/more.html")),
                                  QUrl(QStringLiteral("https://example.org/x"))}));
    HtmlView::setLinkOpener({});
}

void TestHtmlView::webPagesDoNotReachLocalFiles()
{
    const QString dir = testenv::makeTempDir();
    // The picture is written as a local file that a page from the web must not be able to read.
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    QVERIFY(img.save(dir + QStringLiteral("/secret.png")));
    const QUrl local = QUrl::fromLocalFile(dir + QStringLiteral("/secret.png"));

    LoopbackServer server;
    server.server().Get("/p.html", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<html><body>web</body></html>", "text/html");
    });
    server.start();
    ProbeView web;
    QSignalSpy finished(&web, &HtmlView::loadFinished);
    web.navigate(server.baseUrl() + QStringLiteral("/p.html"));
    QVERIFY(finished.wait(10000));
    // A page fetched from the web gets no picture for a `file:` URL.
    QVERIFY(noPictureIn(web.resource(local)));

    // A local page reads the pictures of its own folder, and only those.
    QVERIFY(QDir(dir).mkpath(QStringLiteral("p_files")));
    QVERIFY(img.save(dir + QStringLiteral("/p_files/own.png")));
    ProbeView offline;
    writeFile(dir + QStringLiteral("/p.html"), "<html><body>local</body></html>");
    offline.navigate(dir + QStringLiteral("/p.html"));
    // A relative source resolves against the local page's folder and loads. An absolute file URL
    // is refused even though that file sits right beside the page.
    QVERIFY(!noPictureIn(offline.resource(QUrl(QStringLiteral("p_files/own.png")))));
    QVERIFY(noPictureIn(offline.resource(local)));
}

void TestHtmlView::pictureSources_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("sources");
    QTest::newRow("quoted") << "<p><img src=\"a.png\" alt=x></p>" << QStringList{"a.png"};
    QTest::newRow("single quotes, upper case") << "<IMG class='c' SRC='/b.gif'>" << QStringList{"/b.gif"};
    QTest::newRow("bare") << "<img src=c.jpg width=3>" << QStringList{"c.jpg"};
    // The character reference `&amp;` is decoded, so the source returned holds a plain `&`.
    QTest::newRow("character reference") << "<img src=\"d.png?a=1&amp;b=2\">" << QStringList{"d.png?a=1&b=2"};
    // Repeated sources are listed once, in the order they first appear.
    QTest::newRow("each once, in order") << "<img src=b><img src=a><img src=b>" << QStringList{"b", "a"};
    // An img with `src=` only inside another attribute, a tag merely starting with `img`, and an
    // `a` tag with `src` all give no source.
    QTest::newRow("no src, not an img") << "<img alt=\"src=x\"><imgx src=y><a src=z>" << QStringList{};
    // An empty `src` is left out instead of being listed as an empty string.
    QTest::newRow("empty src") << "<img src=\"\">" << QStringList{};
}

void TestHtmlView::pictureSources()
{
    QFETCH(QString, html);
    QFETCH(QStringList, sources);
    QCOMPARE(pages::pictureSources(html), sources);
}

namespace {
// Encodes a 4×4 single-colour PNG in memory, so the server can serve image bytes without any
// files.
QByteArray png(Qt::GlobalColor color)
{
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// The loader may return a QImage or encoded bytes. Bytes are decoded, so pixel (1,1) of the 4×4
// picture can be compared either way.
QImage imageOf(const QVariant &v)
{
    if (v.canConvert<QImage>() && v.metaType() == QMetaType::fromType<QImage>())
        return v.value<QImage>();
    return QImage::fromData(v.toByteArray());
}
} // namespace

// A page's pictures come with it through the bounded fetch (web addresses
// only, none too large) and are kept beside its cached copy, so an
// offline start shows them too.
void TestHtmlView::picturesShownAndCached()
{
    const QString dir = testenv::makeTempDir();
    QImage secret(2, 2, QImage::Format_RGB32);
    secret.fill(Qt::green);
    QVERIFY(secret.save(dir + QStringLiteral("/secret.png")));

    LoopbackServer server;
    // The page holds five pictures: an absolute path, a relative path with a query and `&amp;`, a
    // local file URL, an oversized file, and one the server has no handler for.
    const QByteArray html = "<html><body><img src=\"/pics/red.png\"><img src='pics/blue.png?a=1&amp;b=2'>"
                            "<img src=\"" + QUrl::fromLocalFile(dir + "/secret.png").toEncoded() + "\">"
                            "<img src=\"/pics/huge.png\"><img src=\"/pics/missing.png\"></body></html>";
    // `html` is declared before the server, so it outlives the handler that captures it by
    // reference.
    server.server().Get("/site/p.html", [&html](const httplib::Request &, httplib::Response &res) {
        res.set_content(html.constData(), size_t(html.size()), "text/html");
    });
    server.server().Get("/pics/red.png", [](const httplib::Request &, httplib::Response &res) {
        const QByteArray b = png(Qt::red);
        res.set_content(b.constData(), size_t(b.size()), "image/png");
    });
    // The relative source resolves against `/site/p.html`, so the request comes here. The reply is
    // blue only if the query arrives with `b=2`, which shows the `&amp;` was decoded before
    // fetching.
    server.server().Get("/site/pics/blue.png", [](const httplib::Request &req, httplib::Response &res) {
        const QByteArray b = png(req.get_param_value("b") == "2" ? Qt::blue : Qt::black);
        res.set_content(b.constData(), size_t(b.size()), "image/png");
    });
    server.server().Get("/pics/huge.png", [](const httplib::Request &, httplib::Response &res) {
        // 3 MiB of non-image bytes, large enough that the view is expected to drop this picture.
        res.set_content(std::string(3 * 1024 * 1024, 'x'), "image/png");
    });
    server.start();
    const QString site = server.baseUrl();

    ProbeView view;
    QSignalSpy finished(&view, &HtmlView::loadFinished);
    view.navigate(site + QStringLiteral("/site/p.html"));
    QVERIFY(finished.wait(10000));
    // Each picture is looked up by its source as written in the page, after the character
    // reference is decoded.
    QCOMPARE(imageOf(view.resource(QUrl(QStringLiteral("/pics/red.png")))).pixelColor(1, 1), QColor(Qt::red));
    QCOMPARE(imageOf(view.resource(QUrl(QStringLiteral("pics/blue.png?a=1&b=2")))).pixelColor(1, 1), QColor(Qt::blue));
    // The oversized picture, the missing one and the local file all yield no picture.
    QVERIFY(noPictureIn(view.resource(QUrl(QStringLiteral("/pics/huge.png")))));
    QVERIFY(noPictureIn(view.resource(QUrl(QStringLiteral("/pics/missing.png")))));
    QVERIFY(noPictureIn(view.resource(QUrl::fromLocalFile(dir + QStringLiteral("/secret.png")))));

    const QString cache = testenv::makeTempDir();
    const QString copy = cache + QStringLiteral("/index.html");
    const Result<void> written = view.saveSource(copy);
    QVERIFY2(written, qPrintable(written.message()));
    // Only the two pictures that loaded are saved into `index_files`, the folder named after the
    // copy.
    QCOMPARE(QDir(cache + QStringLiteral("/index_files")).entryList(QDir::Files).size(), 2);
    const QString saved = QString::fromUtf8(readAll(copy));
    QVERIFY(saved.contains(QStringLiteral("index_files/")));

    // Offline: the cached copy shows the same pictures from the folder beside it.
    ProbeView offline;
    offline.navigate(copy);
    const QStringList local = pages::pictureSources(saved);
    // All five img tags stay in the saved page. The first two, the ones that loaded, now point
    // into `index_files`.
    QCOMPARE(local.size(), 5);
    QVERIFY(local.at(0).startsWith(QStringLiteral("index_files/")));
    QVERIFY(local.at(1).startsWith(QStringLiteral("index_files/")));
    // The offline view resolves these relative sources against the copy's folder and shows the
    // same colours.
    QCOMPARE(imageOf(offline.resource(QUrl(local.at(0)))).pixelColor(1, 1), QColor(Qt::red));
    QCOMPARE(imageOf(offline.resource(QUrl(local.at(1)))).pixelColor(1, 1), QColor(Qt::blue));
}

void TestHtmlView::cacheCopyIsNotReplacedByNothing()
{
    // The `Cache` folder does not exist yet, so the first write must create it.
    const QString file = testenv::makeTempDir() + QStringLiteral("/Cache/index.html");
    QVERIFY(pages::writeCacheCopy(file, "<html><body>good</body></html>"));
    // Empty or whitespace-only content is refused with a false Result, and the good copy on disk
    // is kept as it was.
    QVERIFY(!pages::writeCacheCopy(file, QByteArray()));
    QVERIFY(!pages::writeCacheCopy(file, "  \r\n"));
    QCOMPARE(readAll(file), QByteArray("<html><body>good</body></html>"));
}

void TestHtmlView::pageAddresses_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("address");
    QTest::newRow("german") << "http://www.ideaburst.com" << "de" << "/index.html"
                            << "http://www.ideaburst.com/l/de/index.html";
    // The site's trailing slash is not doubled when `/l/<code>` and the path are joined.
    QTest::newRow("trailing slash") << "http://h:8080/" << "en" << "/mainhelp.html" << "http://h:8080/l/en/mainhelp.html";
    // An empty language code falls back to `en`.
    QTest::newRow("no code") << "http://h" << "" << "/about.html" << "http://h/l/en/about.html";
}

void TestHtmlView::pageAddresses()
{
    QFETCH(QString, site);
    QFETCH(QString, code);
    QFETCH(QString, path);
    QFETCH(QString, address);
    QCOMPARE(pages::pageAddress(site, code, path), address);
}

void TestHtmlView::hideTags_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("result");
    // The class name matches regardless of case (`NAV` matches `Nav`), and every header is
    // removed. Only the first matching div goes; the second stays.
    QTest::newRow("header and first matching div")
        << "<html><head><title>t</title></head><body><header>Top</header><div class=\"Nav\">menu</div>"
           "<p>Text</p><div class=\"nav\">second</div></body></html>"
        << "NAV"
        << "<html><head><title>t</title></head><body><p>Text</p><div class=\"nav\">second</div></body></html>";
    // A head element inside the body is removed too. The matching div is removed with its nested
    // div and trailing text, so the inner closing tag does not end it.
    QTest::newRow("head inside body, nested divs")
        << "<body><head><b>x</b></head><div class='ad'><div>in</div>tail</div><p>keep</p></body>"
        << "ad" << "<body><p>keep</p></body>";
    // Upper-case tags and tags with attributes are found. A header nested in a header goes with
    // the outer one, and the text between headers is kept.
    QTest::newRow("several headers, no div")
        << "<BODY>a<HEADER id=1>h1</HEADER>b<header>h2<header>inner</header></header>c</BODY>"
        << "none" << "<BODY>abc</BODY>";
    // The class attribute must equal the name as a whole, so `nav bar` does not match `nav`.
    QTest::newRow("class must match as a whole")
        << "<body><div class=\"nav bar\">x</div></body>" << "nav" << "<body><div class=\"nav bar\">x</div></body>";
    // Tags inside comments and script text are left as they are; only the real header is removed.
    QTest::newRow("tags in comments and scripts are not elements")
        << "<body><!-- <header>c</header> --><script>var s='<header>';</script><header>h</header></body>"
        << "x" << "<body><!-- <header>c</header> --><script>var s='<header>';</script></body>";
    // A div that is never closed is removed up to the body end tag.
    QTest::newRow("unclosed div runs to the end of the body")
        << "<body><p>a</p><div class=z>rest</body>" << "z" << "<body><p>a</p></body>";
    // Without a body end tag the header is still removed and the rest is kept to the end of the
    // text.
    QTest::newRow("no body end tag")
        << "<html><body><header>h</header>text" << "x" << "<html><body>text";
}

void TestHtmlView::hideTags()
{
    QFETCH(QString, source);
    QFETCH(QString, className);
    QFETCH(QString, result);
    // A Result converts to true on success, dereferences to the cleaned page, and carries a
    // message on failure.
    const Result<QString> hidden = html::hideTagsByClass(source, className);
    QVERIFY2(hidden, qPrintable(hidden.message()));
    QCOMPARE(*hidden, result);
}

void TestHtmlView::hideTagsErrors_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QString() << "Invalid HTML document";
    QTest::newRow("plain text") << "just words, no markup" << "Invalid HTML document";
    QTest::newRow("no body") << "<html><head><title>x</title></head></html>" << "Can't find <body> element";
    // A body tag that appears only inside a comment does not count as a body.
    QTest::newRow("body only in a comment") << "<html><!-- <body> --></html>" << "Can't find <body> element";
}

void TestHtmlView::hideTagsErrors()
{
    QFETCH(QString, source);
    QFETCH(QString, message);
    // The class name is arbitrary here: each source fails before any class is looked at.
    const Result<QString> hidden = html::hideTagsByClass(source, QStringLiteral("x"));
    QVERIFY2(!hidden, "no error raised");
    QCOMPARE(hidden.message(), message);
}

QTEST_MAIN(TestHtmlView)
#include "test_html_view.moc"
