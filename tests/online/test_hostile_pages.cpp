// The information pages against a site that means harm (or a network path
// that serves its own pages in the site's place): no local file reaches a
// page, deep markup does not stop the window, large pages and pictures stay
// within the totals of a run, compressed replies are read, not shown raw.
#include "online/html_cleanup.h"
#include "online/ui/html_view.h"
#include "support/loopback_server.h"
#include "support/test_env.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QTest>
#include <QTextDocument>

#include <atomic>
#include <memory>

namespace {
// The figures a run keeps to (page_allowance.h), as a user would measure them.
constexpr qsizetype kAllPagesBytes = 6 * 1024 * 1024;
// Eight pages of 32 pictures ask for 256 in all, so staying within 64 fetched pictures means most
// requests are turned away.
constexpr int kAllPictures = 64;
// At a megabyte each, 16 MiB allows sixteen picture files in the cache, and the whole cache of a
// run may hold 24 MiB.
constexpr qsizetype kAllPicturesBytes = 16 * 1024 * 1024;
constexpr qsizetype kCacheBytesPerRun = 24 * 1024 * 1024;

// Makes the parent folders first, so callers can name a file deep inside a fresh temporary folder.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A square of one colour encoded as PNG in memory; being uniform it packs into few bytes even when
// it draws to many megabytes.
QByteArray pngOf(const QColor &color, int side)
{
    QImage img(side, side, QImage::Format_RGB32);
    img.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// How many pixels of the view, as drawn, have exactly `color`.
int pixelsOf(HtmlView &view, const QColor &color)
{
    // Counts over a grab of the whole widget, so a picture counts only if the view painted it.
    const QImage shot = view.grab().toImage();
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            n += shot.pixelColor(x, y) == color ? 1 : 0;
    return n;
}

// Packs the bytes with cpp-httplib's gzip compressor in a single call; true marks it as the last
// chunk so the stream is finished, and each chunk the compressor emits is appended to the result.
std::string gzipped(const QByteArray &plain)
{
    std::string out;
    httplib::detail::gzip_compressor compressor;
    compressor.compress(plain.constData(), size_t(plain.size()), true, [&out](const char *data, size_t n) {
        out.append(data, n);
        return true;
    });
    return out;
}

// Sums the sizes of all files under dir, subfolders included, and stores how many there were when
// files is given.
qsizetype folderBytes(const QString &dir, int *files = nullptr)
{
    qsizetype total = 0;
    int count = 0;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        total += QFileInfo(it.next()).size();
        ++count;
    }
    if (files)
        *files = count;
    return total;
}
} // namespace

// Loads hostile pages into HtmlView from a loopback HTTP server or from a folder on disk, and
// checks what the view shows, keeps in its document and writes to disk.
class TestHostilePages : public QObject
{
    Q_OBJECT
private slots:
    void pagesReachNoLocalFile_data();
    void pagesReachNoLocalFile();
    void deepMarkupShowsAtOnce_data();
    void deepMarkupShowsAtOnce();
    void nestingBound_data();
    void nestingBound();
    void allViewsTogetherStayWithinTheTotals();
    void picturesDrawnWithinMemory();
    void compressedReplies_data();
    void compressedReplies();
    void invalidTextIsShownReplaced();
};

// A page from the site, or its cached copy shown offline, that points at a
// local picture every way the text view knows: the picture (bright red)
// never shows.  The picture the cached copy keeps in its own folder (blue)
// does, and so does the site's own picture.
void TestHostilePages::pagesReachNoLocalFile_data()
{
    QTest::addColumn<bool>("offline");
    QTest::newRow("from the site") << false;
    QTest::newRow("cached copy, offline") << true;
}

// The secret picture is 64 pixels wide and red, the allowed one 16 wide and blue, so red pixels or
// a 64-wide resource mean a local file got through. The page reaches for the secret by file URL,
// bare path, a relative path climbing out of index_files, a symbolic link inside the cache folder,
// /dev/zero, a style sheet, CSS backgrounds and table backgrounds.
void TestHostilePages::pagesReachNoLocalFile()
{
    QFETCH(bool, offline);
    const QString secretDir = testenv::makeTempDir() + QStringLiteral("/secret");
    const QString secret = secretDir + QStringLiteral("/secret.png");
    writeFile(secret, pngOf(Qt::red, 64));
    const QString fileUrl = QUrl::fromLocalFile(secret).toString();

    const QString cache = testenv::makeTempDir() + QStringLiteral("/Cache");
    writeFile(cache + QStringLiteral("/index_files/own.png"), pngOf(Qt::blue, 16));
    QVERIFY(QFile::link(secret, cache + QStringLiteral("/index_files/link.png")));

    // Offline the page's own picture lies beside the cached copy under a relative path; online the
    // loopback server sends it.
    const QString picture = offline ? QStringLiteral("index_files/own.png") : QStringLiteral("/pics/own.png");
    const QByteArray page =
        ("<html><head><link rel=\"stylesheet\" href=\"" + fileUrl + "\"></head><body>"
         "<p>Hostile words</p>"
         "<img src=\"" + fileUrl + "\">"
         "<img src=\"" + secret + "\">"
         "<img src=\"index_files/../../secret/secret.png\">"
         "<img src=\"index_files/link.png\">"
         "<img src=\"file:///dev/zero\"><img src=\"/dev/zero\">"
         "<div style=\"background-image: url(" + fileUrl + ")\">a<br>b<br>c</div>"
         "<p style=\"background-image: url(" + secret + ")\">dddddddddddddddddddd</p>"
         "<table background=\"" + secret + "\" width=\"120\" height=\"60\"><tr><td>cell</td></tr></table>"
         "<table><tr><td background=\"" + fileUrl + "\" width=\"120\" height=\"60\">cell</td></tr></table>"
         "<img src=\"" + picture + "\">"
         "</body></html>").toUtf8();

    LoopbackServer server;
    server.server().Get("/l/en/index.html", [&page](const httplib::Request &, httplib::Response &res) {
        res.set_content(page.constData(), size_t(page.size()), "text/html");
    });
    server.server().Get("/pics/own.png", [](const httplib::Request &, httplib::Response &res) {
        const QByteArray b = pngOf(Qt::blue, 16);
        res.set_content(b.constData(), size_t(b.size()), "image/png");
    });
    server.start();

    HtmlView view;
    view.resize(400, 900);
    QSignalSpy finished(&view, &HtmlView::loadFinished);
    if (offline) {
        writeFile(cache + QStringLiteral("/index.html"), page);
        view.navigate(cache + QStringLiteral("/index.html"));
    } else {
        view.navigate(server.baseUrl() + QStringLiteral("/l/en/index.html"));
    }
    QVERIFY(finished.wait(10000));
    // The first argument of loadFinished tells whether the page loaded.
    QVERIFY(finished.first().first().toBool());
    QVERIFY(view.toPlainText().contains(QStringLiteral("Hostile words")));
    view.show();
    // The window must be exposed before grabbing, so that pixelsOf counts a real paint.
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QCOMPARE(pixelsOf(view, Qt::red), 0);
    // The blue picture is 16 by 16, so at least 256 blue pixels show that allowed pictures still
    // draw while the red one does not.
    QVERIFY(pixelsOf(view, Qt::blue) >= 16 * 16);
    // Nor does the document hold the picture for a later paint.
    for (const QString &address : {fileUrl, secret, QStringLiteral("index_files/link.png")}) {
        const QVariant held = view.document()->resource(QTextDocument::ImageResource, QUrl(address));
        // The address goes into the failure message, telling which way in reached the secret.
        QVERIFY2(qvariant_cast<QImage>(held).width() != 64, qPrintable(address));
    }
}

// 100,000 nested elements (a page of a megabyte), and tables nested forty
// deep (each level about doubles the layout's time): the page shows at once,
// its words flattened into the levels the view can lay out.
void TestHostilePages::deepMarkupShowsAtOnce_data()
{
    QTest::addColumn<QByteArray>("open");
    QTest::addColumn<QByteArray>("close");
    QTest::addColumn<int>("levels");
    QTest::addColumn<bool>("offline");
    QTest::newRow("divs") << QByteArray("<div>") << QByteArray("</div>") << 100000 << false;
    QTest::newRow("divs never closed") << QByteArray("<div>") << QByteArray() << 100000 << false;
    QTest::newRow("tables") << QByteArray("<table><tr><td>") << QByteArray("</td></tr></table>") << 40 << false;
    QTest::newRow("divs, cached copy") << QByteArray("<div>") << QByteArray("</div>") << 100000 << true;
}

// The clock runs from navigate until a finished grab, so parsing, layout and painting all fall
// within the 3000 ms bound. In the divs rows the openings take 500,000 bytes and the closings
// 600,000, about 1.1 MB in all.
void TestHostilePages::deepMarkupShowsAtOnce()
{
    QFETCH(QByteArray, open);
    QFETCH(QByteArray, close);
    QFETCH(int, levels);
    QFETCH(bool, offline);
    const QByteArray page = "<html><body><p>Before</p>" + open.repeated(levels) + "Deep words"
                          + close.repeated(levels) + "<p>After</p></body></html>";
    LoopbackServer server;
    server.server().Get("/deep.html", [&page](const httplib::Request &, httplib::Response &res) {
        res.set_content(page.constData(), size_t(page.size()), "text/html");
    });
    server.start();
    const QString file = testenv::makeTempDir() + QStringLiteral("/index.html");
    writeFile(file, page);

    HtmlView view;
    view.resize(500, 400);
    view.show();
    QSignalSpy finished(&view, &HtmlView::loadFinished);
    QElapsedTimer clock;
    clock.start();
    view.navigate(offline ? file : server.baseUrl() + QStringLiteral("/deep.html"));
    QVERIFY(finished.wait(10000));
    view.grab(); // laid out and drawn
    const qint64 ms = clock.elapsed();
    QVERIFY2(ms < 3000, qPrintable(QStringLiteral("%1 ms").arg(ms)));
    QVERIFY(finished.first().first().toBool());
    const QString text = view.toPlainText();
    // Text before, inside and after the nesting must all remain, so deep content is flattened, not
    // dropped.
    QVERIFY(text.contains(QStringLiteral("Before")));
    QVERIFY(text.contains(QStringLiteral("Deep words")));
    QVERIFY(text.contains(QStringLiteral("After")));
}

// Elements nested beyond the bound lose their tags but keep their text: in the divs row the fifth
// and sixth div go, so x and y join as xy inside four divs. Paragraphs left open and a stray end
// tag are not counted as nesting, and tags inside a style element are text, so there the div after
// the style is the fifth and is dropped.
void TestHostilePages::nestingBound_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("tables");
    QTest::addColumn<QString>("result");
    const QString plain = QStringLiteral("<html><head><title>t</title><style>p{}</style></head><body>"
                                         "<div><p>a<p>b<ul><li>one<li>two</ul></div><br><img src=x></body></html>");
    QTest::newRow("ordinary page unchanged") << plain << 6 << 2 << plain;
    QTest::newRow("stray end tag in a shallow page")
        << QStringLiteral("<b>x</i></b>") << 4 << 2 << QStringLiteral("<b>x</i></b>");
    QTest::newRow("paragraphs left open are side by side")
        << QStringLiteral("<p>x").repeated(500) << 4 << 2 << QStringLiteral("<p>x").repeated(500);
    QTest::newRow("divs beyond four")
        << QStringLiteral("<div><div><div><div><div><div>x</div>y</div></div></div></div></div>z") << 4 << 2
        << QStringLiteral("<div><div><div><div>xy</div></div></div></div>z");
    QTest::newRow("tables beyond two")
        << QStringLiteral("<table><tr><td><table><tr><td><table><tr><td>x</td></tr></table></td></tr></table></td></tr></table>")
        << 100 << 2 << QStringLiteral("<table><tr><td><table><tr><td>x</td></tr></table></td></tr></table>");
    QTest::newRow("tags inside a style element are text")
        << QStringLiteral("<div><div><div><div><style><div></div></style><div>x</div></div></div></div></div>") << 4
        << 2 << QStringLiteral("<div><div><div><div><style><div></div></style>x</div></div></div></div>");
}

void TestHostilePages::nestingBound()
{
    QFETCH(QString, source);
    QFETCH(int, depth);
    QFETCH(int, tables);
    QFETCH(QString, result);
    QCOMPARE(html::boundNesting(source, depth, tables), result);
}

// Eight views ask at once for pages near the size of one page each, with
// 32 pictures of a megabyte each: what all of them hold, and what they
// write into the cache, stays within the totals of a run.  Once the views
// let their pages go, a new page loads again.
void TestHostilePages::allViewsTogetherStayWithinTheTotals()
{
    // Each line is 31 bytes, so 60,000 lines make 1,860,000 bytes; eight such pages add up to
    // about 14.9 MB, well over the 6 MiB all views may hold together.
    const QByteArray filler = QByteArray("<p>words words words words</p>\n").repeated(60000); // 1.8 MB
    std::atomic<int> picturesServed{0};
    LoopbackServer server;
    // Each page carries its number in its text and links 32 pictures named after that number.
    server.server().Get(R"(/page/(\d+)\.html)", [&filler](const httplib::Request &req, httplib::Response &res) {
        QByteArray page = "<html><body><p>Page " + QByteArray::fromStdString(req.matches[1]) + "</p>";
        for (int k = 0; k < 32; ++k)
            page += "<img src=\"/pic/" + QByteArray::fromStdString(req.matches[1]) + "_" + QByteArray::number(k)
                  + ".png\">";
        page += filler + "</body></html>";
        res.set_content(page.constData(), size_t(page.size()), "text/html");
    });
    server.server().Get(R"(/pic/(\d+)_(\d+)\.png)", [&picturesServed](const httplib::Request &, httplib::Response &res) {
        // Counted at the server, so the check sees every picture the views asked for, whether or
        // not they kept it.
        ++picturesServed;
        // A megabyte of filler rather than a real PNG, so every picture kept costs exactly 1 MiB
        // on disk.
        res.set_content(std::string(1024 * 1024, 'p'), "image/png");
    });
    server.server().Get("/small.html", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<html><body><p>Small page</p></body></html>", "text/html");
    });
    server.start();

    std::vector<std::unique_ptr<HtmlView>> views;
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (int i = 0; i < 8; ++i) {
        views.push_back(std::make_unique<HtmlView>());
        spies.push_back(std::make_unique<QSignalSpy>(views.back().get(), &HtmlView::loadFinished));
        views.back()->navigate(server.baseUrl() + QStringLiteral("/page/%1.html").arg(i));
    }
    for (auto &spy : spies)
        QVERIFY(!spy->isEmpty() || spy->wait(30000));

    qsizetype text = 0;
    int shown = 0;
    for (auto &view : views) {
        // What a view holds is measured as the UTF-8 size of its page source.
        text += view->pageSource().toUtf8().size();
        shown += view->loadedOk() ? 1 : 0;
    }
    QVERIFY2(text <= kAllPagesBytes, qPrintable(QString::number(text)));
    QVERIFY(picturesServed <= kAllPictures);

    const QString cache = testenv::makeTempDir();
    for (size_t i = 0; i < views.size(); ++i)
        if (views[i]->loadedOk())
            QVERIFY(views[i]->saveSource(cache + QStringLiteral("/%1/index.html").arg(i)));
    int pictureFiles = 0;
    const qsizetype written = folderBytes(cache, &pictureFiles);
    // Each saved page wrote one index.html, so taking away the number of loaded views leaves the
    // count of picture files.
    pictureFiles -= shown;
    QVERIFY2(written <= kCacheBytesPerRun, qPrintable(QString::number(written)));
    QVERIFY(qsizetype(pictureFiles) * 1024 * 1024 <= kAllPicturesBytes);

    // Destroying the views must give their share of the totals back; a new view then loads page 9,
    // which none of the eight asked for.
    views.clear();
    HtmlView again;
    QSignalSpy finished(&again, &HtmlView::loadFinished);
    again.navigate(server.baseUrl() + QStringLiteral("/page/9.html"));
    QVERIFY(finished.wait(30000));
    QVERIFY(again.loadedOk());
    QVERIFY(again.toPlainText().contains(QStringLiteral("Page 9")));
}

// Pictures of a few kilobytes that unpack to many megabytes of pixels: one
// larger than a picture may be is not drawn, and of the others no more than
// the memory of all pictures together.
void TestHostilePages::picturesDrawnWithinMemory()
{
    // As RGB32 pixels a 2048 square takes 2048 × 2048 × 4 bytes, 16 MiB, and a 3000 square
    // 36,000,000 bytes, yet each PNG stays under 200 KB.
    const QByteArray big = pngOf(Qt::green, 2048);   // 16 MiB drawn
    const QByteArray huge = pngOf(Qt::green, 3000);  // 34 MiB drawn
    QVERIFY(big.size() < 200 * 1024 && huge.size() < 200 * 1024);
    QByteArray page = "<html><body><p>Pictures</p><img src=\"/huge.png\">";
    for (int k = 0; k < 8; ++k)
        page += "<img src=\"/big" + QByteArray::number(k) + ".png\" width=\"4\" height=\"4\">";
    page += "</body></html>";
    LoopbackServer server;
    server.server().Get("/p.html", [&page](const httplib::Request &, httplib::Response &res) {
        res.set_content(page.constData(), size_t(page.size()), "text/html");
    });
    server.server().Get(R"(/big\d\.png)", [&big](const httplib::Request &, httplib::Response &res) {
        res.set_content(big.constData(), size_t(big.size()), "image/png");
    });
    server.server().Get("/huge.png", [&huge](const httplib::Request &, httplib::Response &res) {
        res.set_content(huge.constData(), size_t(huge.size()), "image/png");
    });
    server.start();
    HtmlView view;
    QSignalSpy finished(&view, &HtmlView::loadFinished);
    view.navigate(server.baseUrl() + QStringLiteral("/p.html"));
    QVERIFY(finished.wait(15000));
    auto drawn = [&view, &server](const QString &path) {
        const QUrl url(server.baseUrl() + path);
        // A resource wider than one pixel counts as drawn; a missing or placeholder image does
        // not.
        return qvariant_cast<QImage>(view.document()->resource(QTextDocument::ImageResource, url)).width() > 1;
    };
    QVERIFY(!drawn(QStringLiteral("/huge.png")));
    int count = 0;
    for (int k = 0; k < 8; ++k)
        count += drawn(QStringLiteral("/big%1.png").arg(k)) ? 1 : 0;
    QVERIFY(count >= 1);
    // Between one and four of the eight big pictures may be drawn, and four of them already take
    // 64 MiB of pixels.
    QVERIFY2(count <= 4, qPrintable(QString::number(count)));
}

// A compressed page is read as the page it holds, within the bound of one
// page; one that unpacks larger, or comes compressed without saying so,
// gives the page shipped with the program instead, never the raw bytes.
void TestHostilePages::compressedReplies_data()
{
    // 20 MB of blanks packs far below 100 KB, so a small reply can unpack past the bound of one
    // page.
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<bool>("declared");
    QTest::addColumn<bool>("shown");
    QTest::newRow("gzip") << QByteArray("<html><body><p>Unpacked words</p></body></html>") << true << true;
    QTest::newRow("unpacks to 20 MB")
        << QByteArray("<html><body><p>Unpacked words</p>" + QByteArray(20 * 1024 * 1024, ' ') + "</body></html>")
        << true << false;
    QTest::newRow("gzip not declared") << QByteArray("<html><body><p>Unpacked words</p></body></html>") << false
                                       << false;
}

void TestHostilePages::compressedReplies()
{
    QFETCH(QByteArray, plain);
    QFETCH(bool, declared);
    QFETCH(bool, shown);
    const std::string body = gzipped(plain);
    QVERIFY(body.size() < 100 * 1024);
    LoopbackServer server;
    server.server().Get("/z.html", [&body, declared](const httplib::Request &, httplib::Response &res) {
        if (declared)
            res.set_header("Content-Encoding", "gzip");
        // Every row sends application/octet-stream, so the rows differ only in the
        // Content-Encoding header.
        res.set_content(body, "application/octet-stream");
    });
    server.start();

    HtmlView view;
    // The fallback is a page in the program's Qt resources, shown when a reply is refused.
    view.setFallbacks({QStringLiteral(":/pages/index.html")});
    QSignalSpy finished(&view, &HtmlView::loadFinished);
    view.navigate(server.baseUrl() + QStringLiteral("/z.html"));
    QVERIFY(finished.wait(15000));
    QCOMPARE(finished.first().first().toBool(), shown);
    QCOMPARE(view.toPlainText().contains(QStringLiteral("Unpacked words")), shown);
    if (!shown)
        QVERIFY(view.toPlainText().contains(QStringLiteral("Welcome to Ideaburst")));
    // No replacement character in the source shows the packed bytes were never decoded as text.
    QVERIFY(!view.pageSource().contains(QChar(0xFFFD)));
}

// Bytes that are no UTF-8 show as replacement characters, and the cached
// copy is UTF-8 again.
void TestHostilePages::invalidTextIsShownReplaced()
{
    // The bytes between "Bad" and "end" are ones the comment above calls no UTF-8, sent under a
    // UTF-8 charset.
    const std::string page = "<html><body><p>Bad \xff\xfe\xc3 bytes \xed\xa0\x80 end</p></body></html>";
    LoopbackServer server;
    server.server().Get("/bad.html", [&page](const httplib::Request &, httplib::Response &res) {
        res.set_content(page, "text/html; charset=utf-8");
    });
    server.start();
    HtmlView view;
    QSignalSpy finished(&view, &HtmlView::loadFinished);
    view.navigate(server.baseUrl() + QStringLiteral("/bad.html"));
    QVERIFY(finished.wait(10000));
    QVERIFY(view.loadedOk());
    const QString text = view.toPlainText();
    QVERIFY(text.contains(QStringLiteral("Bad ")));
    QVERIFY(text.contains(QStringLiteral(" end")));
    QVERIFY(text.contains(QChar(0xFFFD)));
    const QString file = testenv::makeTempDir() + QStringLiteral("/bad.html");
    QVERIFY(view.saveSource(file));
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // A stateless strict decoder run over the whole saved file records an error for any invalid
    // sequence, so hasError tells whether the cached copy is valid UTF-8.
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)strict.decode(saved.readAll());
    QVERIFY(!strict.hasError());
}

// QTEST_MAIN starts a full application, which the views need in order to show and be grabbed.
QTEST_MAIN(TestHostilePages)
#include "test_hostile_pages.moc"
