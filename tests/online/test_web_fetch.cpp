/*
 * Tests the HTTP layer: fetchText, which returns decoded text or an empty string on any failure,
 * and http::perform, which returns the final reply with its status, type, address and transport
 * state. LoopbackServer runs a local httplib server on a port of its own, over HTTPS when built
 * with the test certificate, and records each request so cases can check what was sent. addRoutes
 * installs one set of routes for success, error statuses, redirect chains and declared charsets.
 * decodeBody, urlEncode and anyConnectedInterface are checked directly on input the cases build
 * themselves.
 */
#include "online/http_client.h"
#include "online/web_fetch.h"
#include "support/loopback_server.h"

#include <QElapsedTimer>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

// One server with the routes every fetchText case needs.
void addRoutes(httplib::Server &srv)
{
    srv.Get("/ok", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("hello", "text/plain");
    });
    srv.Get("/missing", [](const httplib::Request &, httplib::Response &res) {
        res.status = 404;
        res.set_content("<html>no such page</html>", "text/html");
    });
    srv.Get("/broken", [](const httplib::Request &, httplib::Response &res) {
        res.status = 500;
        res.set_content("server error page", "text/plain");
    });
    // /found sends to /moved, which sends to /ok, making a chain of two redirects.
    srv.Get("/moved", [](const httplib::Request &, httplib::Response &res) {
        res.set_redirect("/ok", 301);
    });
    srv.Get("/found", [](const httplib::Request &, httplib::Response &res) {
        res.set_redirect("/moved", 302);
    });
    // Redirects to itself, so a client that follows redirects has to stop at some limit.
    srv.Get("/loop", [](const httplib::Request &, httplib::Response &res) {
        res.set_redirect("/loop", 302);
    });
    // The target is not http or https, and following it must fail.
    srv.Get("/to-file", [](const httplib::Request &, httplib::Response &res) {
        res.set_redirect("file:///etc/hostname", 302);
    });
    srv.Get("/empty", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("", "text/plain");
    });
    // The charset comes from the header, so these bytes must be decoded with it and not as UTF-8.
    srv.Get("/latin1", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("\xE9t\xE9", "text/plain; charset=ISO-8859-1");
    });
    srv.Get("/utf8", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("\xC3\xA9", "text/plain");
    });
    // The parameter name is capitalized and its value quoted; the charset must still be found.
    srv.Get("/quoted-charset", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("\x80", "text/html; Charset=\"windows-1252\"");
    });
}

} // namespace

class TestWebFetch : public QObject
{
    Q_OBJECT
private slots:
    void loopbackServerRecordsRequests();
    void loopbackServerServesHttps();
    void getText_data();
    void getText();
    void getTextSendsItsUserAgent();
    void getTextFromClosedPortIsEmpty();
    void getTextBadAddress_data();
    void getTextBadAddress();
    void getTextHttpsVerifiesCertificate();
    void performReportsFinalReply();
    void performSendsHeadersInOrderAndBody();
    void performTimesOut();
    void decodeBody_data();
    void decodeBody();
    void urlEncode_data();
    void urlEncode();
    void loopbackBypassesProxy();
    void nonAsciiAddressIsEncoded();
    void connectionTest_data();
    void connectionTest();
};

void TestWebFetch::loopbackServerRecordsRequests()
{
    LoopbackServer srv;
    // Echo route: the reply body is the request body.
    srv.server().Post("/echo", [](const httplib::Request &req, httplib::Response &res) {
        res.set_content(req.body, "text/plain");
    });
    srv.start();
    QVERIFY(srv.port() > 0);
    httplib::Client cli("127.0.0.1", srv.port());
    auto res = cli.Post("/echo?a=1&b=x%20y", {{"X-Test", "t"}}, "hello", "text/plain");
    QVERIFY(res);
    QCOMPARE(res->status, 200);
    QCOMPARE(QString::fromStdString(res->body), QStringLiteral("hello"));
    const auto seen = srv.requests();
    QCOMPARE(seen.size(), size_t(1));
    QCOMPARE(QString::fromStdString(seen[0].method), QStringLiteral("POST"));
    QCOMPARE(QString::fromStdString(seen[0].path), QStringLiteral("/echo"));
    // The query is recorded as sent, still percent-encoded, while params holds the decoded values.
    QCOMPARE(QString::fromStdString(seen[0].query), QStringLiteral("a=1&b=x%20y"));
    QCOMPARE(QString::fromStdString(seen[0].body), QStringLiteral("hello"));
    QCOMPARE(QString::fromStdString(seen[0].headers.find("X-Test")->second), QStringLiteral("t"));
    QCOMPARE(QString::fromStdString(seen[0].params.find("b")->second), QStringLiteral("x y"));
}

void TestWebFetch::loopbackServerServesHttps()
{
    // The HTTPS variant is made by a factory and used through a pointer.
    auto srv = LoopbackServer::https(testServerCertFile(), testServerKeyFile());
    srv->server().Get("/", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("secure", "text/plain");
    });
    srv->start();
    QVERIFY(srv->baseUrl().startsWith(QStringLiteral("https://127.0.0.1:")));
    httplib::SSLClient cli("127.0.0.1", srv->port());
    // Trusting only the test CA means a pass proves the server presents the test certificate.
    cli.set_ca_cert_path(testCaFile().toStdString().c_str());
    cli.enable_server_certificate_verification(true);
    auto res = cli.Get("/");
    QVERIFY(res);
    QCOMPARE(QString::fromStdString(res->body), QStringLiteral("secure"));
}

void TestWebFetch::getText_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("200") << "/ok" << "hello";
    // Error statuses give an empty string, never the error page.
    QTest::newRow("404 is empty") << "/missing" << "";
    QTest::newRow("500 is empty") << "/broken" << "";
    QTest::newRow("301 gives final body") << "/moved" << "hello";
    QTest::newRow("302 then 301") << "/found" << "hello";
    // A redirect loop ends with empty text instead of hanging.
    QTest::newRow("endless redirects are empty") << "/loop" << "";
    QTest::newRow("redirect to a local file is empty") << "/to-file" << "";
    QTest::newRow("empty body") << "/empty" << "";
    QTest::newRow("declared ISO-8859-1") << "/latin1" << QString::fromUtf8("été");
    // With no charset declared, the bytes are read as UTF-8.
    QTest::newRow("undeclared UTF-8") << "/utf8" << QString(QChar(0xE9));
    // The quoted, capitalized charset parameter must decide the decoding.
    QTest::newRow("quoted windows-1252") << "/quoted-charset" << QString(QChar(0x20AC));
}

void TestWebFetch::getText()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    // A new server per row keeps the recorded requests apart.
    LoopbackServer srv;
    addRoutes(srv.server());
    srv.start();
    const QString text = fetchText(srv.baseUrl() + path);
    QCOMPARE(text, expected);
}

void TestWebFetch::getTextSendsItsUserAgent()
{
    LoopbackServer srv;
    addRoutes(srv.server());
    srv.start();
    QCOMPARE(fetchText(srv.baseUrl() + "/moved"), QStringLiteral("hello"));
    const auto seen = srv.requests();
    // Two requests, the redirect and its target, and the User-Agent goes with both.
    QCOMPARE(seen.size(), size_t(2));
    for (const auto &r : seen) {
        QCOMPARE(QString::fromStdString(r.method), QStringLiteral("GET"));
        QCOMPARE(QString::fromStdString(r.headers.find("User-Agent")->second),
                 QStringLiteral("Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0; MAAU)"));
    }
    // The second request went to the redirect's target.
    QCOMPARE(QString::fromStdString(seen[1].path), QStringLiteral("/ok"));
}

void TestWebFetch::getTextFromClosedPortIsEmpty()
{
    QElapsedTimer t;
    t.start();
    // The time bound makes a hang or a long retry on a closed port fail the case.
    QCOMPARE(fetchText(QStringLiteral("http://127.0.0.1:%1/").arg(unusedPort())), QString());
    QVERIFY(t.elapsed() < 5000);
}

void TestWebFetch::getTextBadAddress_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("empty") << "";
    QTest::newRow("no scheme") << "just some words";
    QTest::newRow("local file") << "file:///etc/hostname";
    QTest::newRow("other scheme") << "gopher://127.0.0.1/";
    // A port above 65535 cannot be used, and the address must be refused.
    QTest::newRow("bad port") << "http://127.0.0.1:99999/";
}

void TestWebFetch::getTextBadAddress()
{
    QFETCH(QString, url);
    QCOMPARE(fetchText(url), QString());
}

void TestWebFetch::getTextHttpsVerifiesCertificate()
{
    auto srv = LoopbackServer::https(testServerCertFile(), testServerKeyFile());
    addRoutes(srv->server());
    srv->start();
    // With no extra CA file the test certificate has no trusted issuer.
    http::setExtraCaFile(QString());
    QCOMPARE(fetchText(srv->baseUrl() + "/ok"), QString()); // not trusted
    http::setExtraCaFile(testCaFile());
    QCOMPARE(fetchText(srv->baseUrl() + "/ok"), QStringLiteral("hello"));
    // Redirects over HTTPS keep the same verification.
    QCOMPARE(fetchText(srv->baseUrl() + "/moved"), QStringLiteral("hello"));
    // The name must match the certificate, too.
    QCOMPARE(fetchText(QStringLiteral("https://localhost:%1/ok").arg(srv->port())), QStringLiteral("hello"));
    // The extra CA file is global state; clearing it keeps later cases from trusting the test
    // certificate.
    http::setExtraCaFile(QString());
}

void TestWebFetch::performReportsFinalReply()
{
    LoopbackServer srv;
    addRoutes(srv.server());
    srv.start();
    http::Request req;
    // Two redirects: the reply reports the status and address of the last hop.
    req.url = srv.baseUrl() + "/found";
    http::Response r = http::perform(req);
    QVERIFY(r.transportOk);
    QCOMPARE(r.status, 200);
    QCOMPARE(r.contentType, QByteArray("text/plain"));
    QCOMPARE(r.finalUrl, srv.baseUrl() + "/ok");
    QCOMPARE(r.body, QByteArray("hello"));

    req.url = srv.baseUrl() + "/latin1";
    r = http::perform(req);
    // mediaType drops the parameters, and the charset is lowered: ISO-8859-1 becomes iso-8859-1.
    QCOMPARE(r.mediaType(), QByteArray("text/plain"));
    QCOMPARE(r.charset(), QByteArray("iso-8859-1"));
    QCOMPARE(r.text(), QString::fromUtf8("été"));

    req.url = srv.baseUrl() + "/missing";
    r = http::perform(req);
    QVERIFY(r.transportOk);
    // A 404 still counts as transport success: transportOk only says a reply arrived.
    QCOMPARE(r.status, 404);
    QCOMPARE(r.mediaType(), QByteArray("text/html"));

    req.url = srv.baseUrl() + "/moved";
    // With redirects off the 301 itself comes back; the flag stays off for the next request, which
    // cannot connect anyway.
    req.followRedirects = false;
    r = http::perform(req);
    QCOMPARE(r.status, 301);

    req.url = QStringLiteral("http://127.0.0.1:%1/").arg(unusedPort());
    r = http::perform(req);
    // No listener: the transport fails and error holds a message.
    QVERIFY(!r.transportOk);
    QVERIFY(!r.error.isEmpty());
}

void TestWebFetch::performSendsHeadersInOrderAndBody()
{
    LoopbackServer srv;
    srv.server().Post("/form", [](const httplib::Request &req, httplib::Response &res) {
        res.set_content(req.body, "text/plain");
    });
    srv.start();
    http::Request req;
    req.method = "POST";
    req.url = srv.baseUrl() + "/form";
    // The third value holds CR LF and must not turn into a header line of its own.
    req.headers = {{"Content-Type", "application/x-www-form-urlencoded"},
                   {"Authorization", "Bearer abc"},
                   {"X-Injected", "a\r\nX-Evil: 1"}};
    // The body is large enough that a client may send Expect: 100-continue first; the full 2000
    // bytes must still arrive.
    req.body = QByteArray(2000, 'x'); // larger than curl's 100-continue threshold
    req.userAgent = "ideaburst-test";
    const http::Response r = http::perform(req);
    QVERIFY(r.transportOk);
    // The echo route returns the body, so its size shows nothing was lost.
    QCOMPARE(r.body.size(), 2000);
    const auto seen = srv.requests();
    QCOMPARE(seen.size(), size_t(1));
    QCOMPARE(QString::fromStdString(seen[0].method), QStringLiteral("POST"));
    QCOMPARE(seen[0].body.size(), size_t(2000));
    QCOMPARE(QString::fromStdString(seen[0].headers.find("Authorization")->second), QStringLiteral("Bearer abc"));
    QCOMPARE(QString::fromStdString(seen[0].headers.find("User-Agent")->second), QStringLiteral("ideaburst-test"));
    // Neither the header split off by the line break nor the original header reached the server.
    QVERIFY(seen[0].headers.find("X-Evil") == seen[0].headers.end());
    QVERIFY(seen[0].headers.find("X-Injected") == seen[0].headers.end());
}

void TestWebFetch::performTimesOut()
{
    // The reply waits for the end of the test, so only the time-out can end
    // the request; the flag lets the server stop at once afterwards.
    std::atomic<bool> release{false};
    LoopbackServer srv;
    // Holds the reply up to 10 s unless release is set.
    srv.server().Get("/slow", [&release](const httplib::Request &, httplib::Response &res) {
        for (int i = 0; i < 1000 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        res.set_content("late", "text/plain");
    });
    srv.start();
    // Locals are destroyed in reverse order, so this guard must stay declared below srv.
    struct Release
    {
        std::atomic<bool> &flag;
        ~Release() { flag = true; } // before srv stops and waits for its handler
    } releaseAtEnd{release};
    http::Request req;
    req.url = srv.baseUrl() + "/slow";
    // A 300 ms total limit; the 1400 ms bound leaves room for scheduling yet fails if the
    // handler's delay is waited out.
    req.totalTimeoutMs = 300;
    QElapsedTimer t;
    t.start();
    const http::Response r = http::perform(req);
    QVERIFY(!r.transportOk);
    QVERIFY(r.body.isEmpty());
    QVERIFY(t.elapsed() < 1400);
}

void TestWebFetch::decodeBody_data()
{
    // Rows: raw bytes, the Content-Type value, and the expected text.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no type") << QByteArray("\xC3\xA9") << QByteArray() << QString(QChar(0xE9));
    // A leading UTF-8 byte order mark is removed from the text.
    QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF" "a") << QByteArray("text/plain") << "a";
    QTest::newRow("latin1") << QByteArray("\xE9") << QByteArray("text/plain;charset=latin1") << QString(QChar(0xE9));
    // An unknown or empty charset name falls back to UTF-8 instead of failing.
    QTest::newRow("unknown charset") << QByteArray("\xC3\xA9") << QByteArray("text/plain; charset=no-such")
                                     << QString(QChar(0xE9));
    QTest::newRow("empty charset") << QByteArray("\xC3\xA9") << QByteArray("text/plain; charset=")
                                   << QString(QChar(0xE9));
    // The charset is found even when another parameter comes first.
    QTest::newRow("other parameter first") << QByteArray("\xE9") << QByteArray("text/html; q=1; charset=ISO-8859-1")
                                           << QString(QChar(0xE9));
}

void TestWebFetch::decodeBody()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(QString, expected);
    QCOMPARE(http::decodeBody(body, contentType), expected);
}

void TestWebFetch::urlEncode_data()
{
    // Unreserved characters pass unchanged; every other character becomes %XX with upper-case hex,
    // non-ASCII after being turned into UTF-8 bytes. An empty value gives an empty array.
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("unreserved") << "aZ09-._~" << QByteArray("aZ09-._~");
    // A blank becomes %20, not +, and + itself is encoded.
    QTest::newRow("blank and reserved") << "a b&c=d/e?f+g" << QByteArray("a%20b%26c%3Dd%2Fe%3Ff%2Bg");
    QTest::newRow("non-ASCII as UTF-8") << QString::fromUtf8("é") << QByteArray("%C3%A9");
    QTest::newRow("empty") << "" << QByteArray();
}

void TestWebFetch::urlEncode()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, expected);
    QCOMPARE(http::urlEncode(value), expected);
}

void TestWebFetch::loopbackBypassesProxy()
{
    LoopbackServer srv;
    addRoutes(srv.server());
    srv.start();
    // The proxy points at a port nothing listens on, so a loopback fetch sent through it would
    // fail.
    const QByteArray proxy = QStringLiteral("http://127.0.0.2:%1").arg(unusedPort()).toLatin1();
    qputenv("http_proxy", proxy);
    // no_proxy does not name the loopback address, so the bypass must come from the client.
    qputenv("no_proxy", "example.invalid");
    const QString text = fetchText(srv.baseUrl() + "/ok");
    // The environment is restored before the comparison, since a failing QCOMPARE returns at once
    // and would leave the proxy set for later cases.
    qunsetenv("http_proxy");
    qunsetenv("no_proxy");
    QCOMPARE(text, QStringLiteral("hello"));
}

void TestWebFetch::nonAsciiAddressIsEncoded()
{
    LoopbackServer srv;
    srv.server().Get("/word", [](const httplib::Request &req, httplib::Response &res) {
        res.set_content(req.get_param_value("w"), "text/plain; charset=utf-8");
    });
    srv.start();
    // Raw é and a blank in the address are percent-encoded as UTF-8 before sending.
    QCOMPARE(fetchText(srv.baseUrl() + QString::fromUtf8("/word?w=été au")), QString::fromUtf8("été au"));
    // Sequences that are already encoded are not encoded a second time.
    QCOMPARE(fetchText(srv.baseUrl() + "/word?w=%C3%A9t%C3%A9"), QString::fromUtf8("été"));
    const auto seen = srv.requests();
    QCOMPARE(seen.size(), size_t(2));
    // The blank became %20 in the query the server saw.
    QCOMPARE(QString::fromStdString(seen[0].query), QStringLiteral("w=%C3%A9t%C3%A9%20au"));
}

void TestWebFetch::connectionTest_data()
{
    // Each row: interfaces as "family:flags" (family 4, 6 or 0 for a
    // link-layer entry; flags u = up, r = running, l = loopback).
    QTest::addColumn<QStringList>("interfaces");
    QTest::addColumn<bool>("connected");
    // Rows: interfaces in "family:flags" form, and whether a usable connection is expected.
    QTest::newRow("none") << QStringList{} << false;
    // Loopback interfaces never count, even when up and running.
    QTest::newRow("loopback only") << QStringList{"4:url", "6:url"} << false;
    QTest::newRow("ethernet up and running") << QStringList{"4:url", "4:ur"} << true;
    QTest::newRow("IPv6 only") << QStringList{"6:ur"} << true;
    // Up but not running, as with an unplugged cable.
    QTest::newRow("cable out") << QStringList{"4:url", "4:u"} << false;
    QTest::newRow("adapter disabled") << QStringList{"4:r"} << false;
    // A link-layer entry has no IP address and does not count.
    QTest::newRow("link without address") << QStringList{"0:ur", "4:url"} << false;
}

void TestWebFetch::connectionTest()
{
    QFETCH(QStringList, interfaces);
    QFETCH(bool, connected);
    // A chain of ifaddrs is built by hand; both vectors are sized once and never grow, so the
    // pointers between entries and into addrs stay valid.
    std::vector<ifaddrs> list(interfaces.size());
    std::vector<sockaddr_storage> addrs(interfaces.size());
    for (qsizetype i = 0; i < interfaces.size(); ++i) {
        const QStringList parts = interfaces.at(i).split(':');
        ifaddrs &a = list[i];
        // Zeroed so the fields left unset, such as the name, are null.
        a = ifaddrs{};
        addrs[i] = sockaddr_storage{};
        const int fam = parts.at(0).toInt();
        // Any family other than 4 or 6 becomes AF_PACKET, the link-layer family.
        addrs[i].ss_family = fam == 4 ? AF_INET : fam == 6 ? AF_INET6 : AF_PACKET;
        a.ifa_addr = reinterpret_cast<sockaddr *>(&addrs[i]);
        const QString flags = parts.at(1);
        a.ifa_flags = (flags.contains('u') ? IFF_UP : 0) | (flags.contains('r') ? IFF_RUNNING : 0)
                      | (flags.contains('l') ? IFF_LOOPBACK : 0);
        // Each entry links to the next, and the last ends the chain with nullptr.
        a.ifa_next = i + 1 < interfaces.size() ? &list[i + 1] : nullptr;
    }
    // An empty list is passed as nullptr.
    QCOMPARE(webfetch::anyConnectedInterface(list.empty() ? nullptr : &list[0]), connected);
}

QTEST_GUILESS_MAIN(TestWebFetch)
#include "test_web_fetch.moc"
