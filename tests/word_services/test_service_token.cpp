/*
 * Tests ServiceTokenManager, which gets an access token by POSTing form-encoded client credentials
 * to the configured token URL and keeps it as an AccessToken until it goes stale. TokenEndpoint
 * runs a LoopbackServer whose content type, body and status a test can change between requests. It
 * also counts requests, which tells a cached token apart from a new fetch. init installs a clock
 * that returns m_now through ServiceTokenManager::setClock, and cleanup removes it, so expiry is
 * driven by moving m_now instead of by waiting. The tests cover reply parsing by content type,
 * caching and expiry, clearing on changed credentials, the request on the wire, and transport
 * errors.
 */
#include <QUrlQuery>
#include <QtTest>

#include <mutex>

#include "word_services/service_token.h"
#include "support/loopback_server.h"

namespace {

// A token endpoint whose reply the test sets.
struct TokenEndpoint
{
    // Serves the token path; its request log backs count() and the on-the-wire checks.
    LoopbackServer server;
    // Guards the reply fields so the handler never reads them while reply() is changing them.
    std::mutex mutex;
    std::string contentType = "application/json";
    // Default reply for token "tok1". It names expires_in 600, but tokenLastsNineMinutes shows the
    // token is given nine minutes, so that member does not set the expiry.
    std::string body = R"({"token_type":"http://schemas.xmlsoap.org/ws/2009/11/swt-token-profile-1.0","access_token":"tok1","expires_in":"600","scope":"http://api.microsofttranslator.com"})";
    int status = 200;

    TokenEndpoint()
    {
        // Every POST to the token path gets the current status, body and content type, copied
        // under the lock so they are never read half-changed.
        server.server().Post("/v2/OAuth2-13", [this](const httplib::Request &, httplib::Response &res) {
            std::lock_guard<std::mutex> lock(mutex);
            res.status = status;
            res.set_content(body, contentType);
        });
        server.start();
    }
    // Sets what later requests receive; the code defaults to 200, so a caller that changes only
    // the body gets a success.
    void reply(const std::string &type, const std::string &text, int code = 200)
    {
        std::lock_guard<std::mutex> lock(mutex);
        contentType = type;
        body = text;
        status = code;
    }
    // Starts from the defaults and redirects only the token URL to this server, leaving every
    // other setting as defaults() gives it.
    ServicesConfig services() const
    {
        ServicesConfig c = ServicesConfig::defaults();
        c.tokenUrl = server.baseUrl() + QStringLiteral("/v2/OAuth2-13");
        return c;
    }
    // The number of requests seen so far: unchanged after token() means a cached token, one more
    // means a new fetch.
    size_t count() const { return server.requests().size(); }
};

} // namespace

class TestServiceToken : public QObject
{
    Q_OBJECT
    QDateTime m_now;

private slots:
    // A fixed starting instant plus an injected clock make the expiry arithmetic exact and
    // identical in every test.
    void init()
    {
        m_now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
        ServiceTokenManager::setClock([this] { return m_now; });
    }
    // Clears the injected clock after each test, so the lambda capturing this is not left
    // installed.
    void cleanup() { ServiceTokenManager::setClock({}); }

    // Rows pair a reply's content type, body and status with the value token() must return:
    // "bearer " plus the access token, or empty when none can be read. JSON needs a top-level text
    // member; text/plain and text/html take the text after access_token= up to an & or a line end;
    // other types give nothing.
    void replyKinds_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");
        // The value is kept as sent, percent sequence included, with no decoding.
        QTest::newRow("json") << "application/json; charset=utf-8"
                              << R"({"token_type":"x","access_token":"abc%2Fdef","expires_in":"600"})" << 200
                              << "bearer abc%2Fdef";
        QTest::newRow("json without the member") << "application/json" << R"({"error":"invalid_client"})" << 400 << "";
        QTest::newRow("json, member not a text") << "application/json" << R"({"access_token":42})" << 200 << "";
        QTest::newRow("json, nested member only") << "application/json" << R"({"a":{"access_token":"x"}})" << 200 << "";
        QTest::newRow("json, broken") << "application/json" << R"({"access_token":"abc")" << 200 << "";
        QTest::newRow("text/plain") << "text/plain" << "token_type=x&access_token=plain123&expires_in=600" << 200
                                    << "bearer plain123";
        QTest::newRow("text/plain, value to the end") << "text/plain" << "access_token=last" << 200 << "bearer last";
        QTest::newRow("text/plain, value to the line end") << "text/plain" << "access_token=line1\r\nX-Other: 1" << 200
                                                           << "bearer line1";
        QTest::newRow("text/html") << "text/html" << "<p>access_token=html9&amp;x</p>" << 200 << "bearer html9";
        QTest::newRow("text/html error page") << "text/html" << "<h1>500 Internal Server Error</h1>" << 500 << "";
        QTest::newRow("other type") << "application/xml" << "<x>access_token=abc&</x>" << 200 << "";
        // A value holding CR LF is refused outright rather than trimmed, since it would end the
        // Authorization header and begin another.
        QTest::newRow("json, value that would break the header") << "application/json"
                                                                 << R"({"access_token":"abc\r\nX-Injected: 1"})" << 200 << "";
    }
    void replyKinds()
    {
        QFETCH(QString, type);
        QFETCH(QString, body);
        QFETCH(int, status);
        QFETCH(QString, expected);
        TokenEndpoint endpoint;
        endpoint.reply(type.toStdString(), body.toStdString(), status);
        ServiceTokenManager manager(nullptr, endpoint.services());
        // One token() call makes exactly one request, even when the reply holds no token.
        QCOMPARE(manager.token().Value, expected);
        QCOMPARE(endpoint.count(), size_t(1));
    }

    // A failed fetch is not cached: each token() call without a valid token asks again, giving
    // counts 1, 2 and 3, and the first good reply is used at once.
    void missingTokenAsksAgain()
    {
        TokenEndpoint endpoint;
        endpoint.reply("application/json", R"({"error":"invalid_client"})", 400);
        ServiceTokenManager manager(nullptr, endpoint.services());
        QVERIFY(manager.token().Value.isEmpty());
        QVERIFY(manager.token().Value.isEmpty());
        QCOMPARE(endpoint.count(), size_t(2));
        endpoint.reply("application/json", R"({"access_token":"late"})");
        QCOMPARE(manager.token().Value, QStringLiteral("bearer late"));
        QCOMPARE(endpoint.count(), size_t(3));
    }

    // The token expires nine minutes after the clock reading at fetch time and is reused until
    // then.
    void tokenLastsNineMinutes()
    {
        TokenEndpoint endpoint;
        ServiceTokenManager manager(nullptr, endpoint.services());
        const AccessToken first = manager.token();
        QCOMPARE(first.Value, QStringLiteral("bearer tok1"));
        QCOMPARE(first.m_expiry, m_now.addSecs(9 * 60));

        m_now = m_now.addSecs(60);
        QCOMPARE(manager.token().Value, QStringLiteral("bearer tok1"));
        // The clock now stands at 60 + 479 = 539 s after the fetch, one second short of the 540 s
        // expiry, so the cached token is still valid and no request is made.
        m_now = m_now.addSecs(7 * 60 + 59);
        QVERIFY(manager.token().isValid());
        QCOMPARE(endpoint.count(), size_t(1));

        // At the expiry itself the token is stale.
        m_now = m_now.addSecs(1);
        // The reply changes only now, so getting tok2 on a second request shows the old token
        // counted as stale at exactly 540 s.
        endpoint.reply("application/json", R"({"access_token":"tok2"})");
        QCOMPARE(manager.token().Value, QStringLiteral("bearer tok2"));
        QCOMPARE(endpoint.count(), size_t(2));
    }

    // setValue starts a 540 s lifetime when the value changes; setting the same value again leaves
    // the expiry where it was.
    void tokenRecord()
    {
        AccessToken t;
        QVERIFY(!t.isValid());
        t.setValue("bearer a");
        QVERIFY(t.isValid());
        QCOMPARE(t.m_expiry, m_now.addSecs(540));
        // The same value keeps its expiry.
        m_now = m_now.addSecs(120);
        t.setValue("bearer a");
        // Worked through: the first expiry is start+540; 120 s later the unchanged value still
        // expires at start+540, which is now+420.
        QCOMPARE(t.m_expiry, m_now.addSecs(420));
        t.setValue("bearer b");
        QCOMPARE(t.m_expiry, m_now.addSecs(540));
        QCOMPARE(t.value(), QStringLiteral("bearer b"));
        // clear() empties the value and leaves an invalid expiry, and isValid() reports false for
        // that state.
        t.clear();
        QVERIFY(t.Value.isEmpty());
        QVERIFY(!t.m_expiry.isValid());
        QVERIFY(!t.isValid());
    }

    // addToRequest appends an Authorization header the first time and replaces its value on later
    // calls, never adding a second one; the existing Accept header stays first.
    void assignTokenToRequest()
    {
        AccessToken t;
        t.setValue("bearer xyz");
        http::Request request;
        request.headers = {{"Accept", "a"}};
        t.addToRequest(request);
        QCOMPARE(request.headers.size(), 2);
        QCOMPARE(request.headers.at(1), (QPair<QByteArray, QByteArray>("Authorization", "bearer xyz")));
        t.setValue("bearer new");
        t.addToRequest(request);
        QCOMPARE(request.headers.size(), 2);
        QCOMPARE(request.headers.at(1).second, QByteArray("bearer new"));
    }

    // Setting a credential to its current value keeps the cached token, while changing the id or
    // the secret drops it; the request counts go 1, 1, 2, 3.
    void credentialsChangeClearsToken()
    {
        TokenEndpoint endpoint;
        ServiceTokenManager manager(nullptr, endpoint.services());
        manager.setClientSecret("secret");
        manager.setClientId("id");
        QVERIFY(manager.token().isValid());
        manager.setClientId("id");
        manager.setClientSecret("secret");
        QVERIFY(manager.token().isValid());
        QCOMPARE(endpoint.count(), size_t(1));
        manager.setClientId("other");
        QCOMPARE(manager.clientId(), QStringLiteral("other"));
        QVERIFY(manager.token().isValid());
        QCOMPARE(endpoint.count(), size_t(2));
        manager.setClientSecret("another");
        QCOMPARE(manager.clientSecret(), QStringLiteral("another"));
        manager.token();
        QCOMPARE(endpoint.count(), size_t(3));
    }

    // Checks the exact POST that is sent: its method, path and headers, and a form body whose
    // field order and values survive characters that are special in forms.
    void requestOnTheWire()
    {
        TokenEndpoint endpoint;
        ServicesConfig services = endpoint.services();
        services.translatorUrl = QStringLiteral("http://translator.example.test:8080/v2/Http.svc");
        ServiceTokenManager manager(nullptr, services);
        // Contains +, / and =, which form decoding would turn into a space or read as a delimiter
        // unless the client encodes them.
        manager.setClientSecret("c2VjcmV0+/=");
        // A space and an &, which would split the field unless encoded.
        manager.setClientId("my id&x");
        manager.token();

        const auto seen = endpoint.server.requests();
        QCOMPARE(seen.size(), size_t(1));
        const auto &r = seen.front();
        QCOMPARE(r.method, std::string("POST"));
        QCOMPARE(r.path, std::string("/v2/OAuth2-13"));
        auto header = [&](const char *name) {
            const auto it = r.headers.find(name);
            return it == r.headers.end() ? QString("<none>") : QString::fromStdString(it->second);
        };
        QCOMPARE(header("Accept"), QStringLiteral("application/json, text/plain; q=0.9, text/html;q=0.8,"));
        QCOMPARE(header("Accept-Charset"), QStringLiteral("UTF-8, *;q=0.8"));
        QCOMPARE(header("Content-Type"), QStringLiteral("application/x-www-form-urlencoded"));

        // The four fields, in this order, each value intact.
        const QString body = QString::fromStdString(r.body);
        const QStringList pairs = body.split('&');
        QCOMPARE(pairs.size(), 4);
        QStringList names;
        for (const QString &p : pairs)
            names << p.section('=', 0, 0);
        QCOMPARE(names, (QStringList{"client_id", "client_secret", "grant_type", "scope"}));
        QUrlQuery form(body);
        QCOMPARE(form.queryItemValue("client_id", QUrl::FullyDecoded), QStringLiteral("my id&x"));
        QCOMPARE(form.queryItemValue("client_secret", QUrl::FullyDecoded), QStringLiteral("c2VjcmV0+/="));
        QCOMPARE(form.queryItemValue("grant_type", QUrl::FullyDecoded), QStringLiteral("client_credentials"));
        // The scope is the scheme, host and port of translatorUrl with its path dropped.
        QCOMPARE(form.queryItemValue("scope", QUrl::FullyDecoded), QStringLiteral("http://translator.example.test:8080"));
    }

    // With no credentials set, the request still goes out with empty client_id and client_secret,
    // and with the default scope in encoded form.
    void emptyCredentialsStillSent()
    {
        TokenEndpoint endpoint;
        endpoint.reply("application/json", R"({"error":"invalid_request"})", 400);
        ServiceTokenManager manager(nullptr, endpoint.services());
        QVERIFY(manager.token().Value.isEmpty());
        const auto seen = endpoint.server.requests();
        QCOMPARE(seen.size(), size_t(1));
        QVERIFY(QString::fromStdString(seen.front().body).startsWith("client_id=&client_secret=&grant_type=client_credentials&scope=http"));
        // section('&', 3) takes the fourth field and section('=', 1) its value, which is compared
        // with http::urlEncode's own output instead of a hand-written escape.
        QCOMPARE(QString::fromStdString(seen.front().body).section('&', 3).section('=', 1),
                 QString::fromLatin1(http::urlEncode("http://api.microsofttranslator.com")));
    }

    // A plain ServicesConfig whose token URL points at unusedPort() on the loopback address;
    // token() must throw RestRequestError instead of returning an empty token.
    void transportFailure()
    {
        ServicesConfig services;
        services.tokenUrl = QStringLiteral("http://127.0.0.1:%1/v2/OAuth2-13").arg(unusedPort());
        ServiceTokenManager manager(nullptr, services);
        try {
            manager.token();
            QFAIL("no error raised");
        } catch (const RestRequestError &e) {
            QVERIFY2(e.message().startsWith("REST request failed: "), qPrintable(e.message()));
            // The message must carry some detail after the fixed prefix, not the prefix alone.
            QVERIFY(e.message().size() > QStringLiteral("REST request failed: ").size());
        }
    }

    // The constructor's first argument is the QObject parent: destroying the parent deletes the
    // manager, and the QPointer then reads null.
    void ownedByItsParent()
    {
        QPointer<ServiceTokenManager> manager;
        {
            QObject owner;
            manager = new ServiceTokenManager(&owner);
            QCOMPARE(manager->parent(), &owner);
        }
        QVERIFY(manager.isNull());
    }
};

QTEST_GUILESS_MAIN(TestServiceToken)
#include "test_service_token.moc"
