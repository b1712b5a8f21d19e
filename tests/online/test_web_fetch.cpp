#include "support/loopback_server.h"

#include <QtTest>

class TestWebFetch : public QObject
{
    Q_OBJECT
private slots:
    void loopbackServerRecordsRequests();
    void loopbackServerServesHttps();
};

void TestWebFetch::loopbackServerRecordsRequests()
{
    LoopbackServer srv;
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
    QCOMPARE(QString::fromStdString(seen[0].query), QStringLiteral("a=1&b=x%20y"));
    QCOMPARE(QString::fromStdString(seen[0].body), QStringLiteral("hello"));
    QCOMPARE(QString::fromStdString(seen[0].headers.find("X-Test")->second), QStringLiteral("t"));
    QCOMPARE(QString::fromStdString(seen[0].params.find("b")->second), QStringLiteral("x y"));
}

void TestWebFetch::loopbackServerServesHttps()
{
    auto srv = LoopbackServer::https(testServerCertFile(), testServerKeyFile());
    srv->server().Get("/", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("secure", "text/plain");
    });
    srv->start();
    QVERIFY(srv->baseUrl().startsWith(QStringLiteral("https://127.0.0.1:")));
    httplib::SSLClient cli("127.0.0.1", srv->port());
    cli.set_ca_cert_path(testCaFile().toStdString().c_str());
    cli.enable_server_certificate_verification(true);
    auto res = cli.Get("/");
    QVERIFY(res);
    QCOMPARE(QString::fromStdString(res->body), QStringLiteral("secure"));
}

QTEST_GUILESS_MAIN(TestWebFetch)
#include "test_web_fetch.moc"
