/*
 * Tests the translation client and the language-list reader against one local HTTP server that
 * answers as both the token endpoint and the translator. Services holds the canned replies behind
 * a mutex, and the server's record of requests lets each test count and inspect what went out. The
 * init slot installs a clock fed by m_now, so token lifetimes follow the test's own time rather
 * than the wall clock, and cleanup removes it. The translate() helper makes a new client on each
 * call but keeps the caller's token manager, so token reuse shows up across calls.
 */
#include <QFile>
#include <QtTest>

#include <mutex>

#include "word_services/translation_service.h"
#include "support/loopback_server.h"
#include "support/test_env.h"

namespace {

// The six codes arrive unsorted; languagesSortedAndFetchedOnce expects the reader to return them
// sorted.
const char *kLanguages =
    "<ArrayOfstring xmlns=\"http://schemas.microsoft.com/2003/10/Serialization/Arrays\" "
    "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">"
    "<string>zh-CHS</string><string>en</string><string>vi</string><string>de</string>"
    "<string>fr</string><string>ar</string></ArrayOfstring>";

// The inner text goes in as it is, with no escaping, so rows that test entities must write "&amp;"
// themselves.
std::string stringElement(const std::string &inner)
{
    return "<string xmlns=\"http://schemas.microsoft.com/2003/10/Serialization/\">" + inner + "</string>";
}

// The access-control service and the translator on one loopback server.
struct Services
{
    LoopbackServer server;
    // Guards every reply field below: the handlers read them on the server's side while tests
    // change them through translation() or under their own lock.
    std::mutex mutex;
    std::string translateType = "application/xml; charset=utf-8";
    std::string translateBody = stringElement("Hallo Welt");
    int translateStatus = 200;
    std::string languagesType = "application/xml; charset=utf-8";
    std::string languagesBody = kLanguages;
    // refusedTokenSendsEmptyAuthorization swaps this for an error object with no access_token.
    std::string tokenBody = R"({"access_token":"tok"})";

    Services()
    {
        // The handlers ignore the request; the paths must match what config() points the clients
        // at plus the names the clients append.
        server.server().Post("/v2/OAuth2-13", [this](const httplib::Request &, httplib::Response &res) {
            std::lock_guard<std::mutex> lock(mutex);
            res.set_content(tokenBody, "application/json");
        });
        server.server().Get("/v2/Http.svc/Translate", [this](const httplib::Request &, httplib::Response &res) {
            std::lock_guard<std::mutex> lock(mutex);
            res.status = translateStatus;
            res.set_content(translateBody, translateType);
        });
        server.server().Get("/v2/Http.svc/GetLanguagesForTranslate",
                            [this](const httplib::Request &, httplib::Response &res) {
                                std::lock_guard<std::mutex> lock(mutex);
                                res.set_content(languagesBody, languagesType);
                            });
        // Started only after every route is registered, so the first request already finds its
        // handler.
        server.start();
    }
    // All three fields change under one lock, so a handler never pairs a new body with an old type
    // or status.
    void translation(const std::string &type, const std::string &body, int status = 200)
    {
        std::lock_guard<std::mutex> lock(mutex);
        translateType = type;
        translateBody = body;
        translateStatus = status;
    }
    // Only the two endpoint URLs move to the loopback server; every other setting keeps the
    // defaults.
    ServicesConfig config() const
    {
        ServicesConfig c = ServicesConfig::defaults();
        c.tokenUrl = server.baseUrl() + "/v2/OAuth2-13";
        c.translatorUrl = server.baseUrl() + "/v2/Http.svc";
        return c;
    }
    // Matches the path exactly; the query is recorded separately, so a Translate call with any
    // text=... still counts.
    size_t count(const std::string &path) const
    {
        size_t n = 0;
        for (const auto &r : server.requests())
            n += r.path == path ? 1 : 0;
        return n;
    }
    size_t tokenRequests() const { return count("/v2/OAuth2-13"); }
    size_t translations() const { return count("/v2/Http.svc/Translate"); }
    size_t languageRequests() const { return count("/v2/Http.svc/GetLanguagesForTranslate"); }
};

// A new client each time, with the token manager shared: any token caching must live in the
// manager for the token counts in the tests to hold.
QString translate(Services &services, ServiceTokenManager &manager, const QString &text,
                  const QString &from = "en", const QString &to = "de")
{
    TranslationServiceClient translator(nullptr, services.config());
    translator.setTokenManager(&manager);
    translator.setSourceLanguage(from);
    translator.setTargetLanguage(to);
    return translator.translate(text);
}

} // namespace

class TestTranslationService : public QObject
{
    Q_OBJECT
    QDateTime m_now;

private slots:
    void init()
    {
        // The lambda captures this, so the manager sees every later change to m_now, such as the
        // addSecs steps in oneTokenForNineMinutes.
        m_now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
        ServiceTokenManager::setClock([this] { return m_now; });
    }
    // Clears the clock hook so it does not outlive the slot that set it.
    void cleanup() { ServiceTokenManager::setClock({}); }

    void requestOnTheWire()
    {
        Services services;
        ServiceTokenManager manager(nullptr, services.config());
        // The text holds &, #, + and = plus a non-ASCII letter, all of which must be
        // percent-encoded to survive as a single query value.
        QCOMPARE(translate(services, manager, "fish & chips #1+2=3 ü", "en", "zh-CHS"), QStringLiteral("Hallo Welt"));

        const auto seen = services.server.requests();
        // Exactly two requests: one token request, then the translation.
        QCOMPARE(seen.size(), size_t(2));
        const auto &r = seen.back();
        QCOMPARE(r.method, std::string("GET"));
        QCOMPARE(r.path, std::string("/v2/Http.svc/Translate"));
        auto header = [&](const char *name) {
            const auto it = r.headers.find(name);
            return it == r.headers.end() ? QString("<none>") : QString::fromStdString(it->second);
        };
        QCOMPARE(header("Accept"), QStringLiteral("application/json;q=0.9,text/plain;q=0.9,text/html"));
        QCOMPARE(header("Accept-Charset"), QStringLiteral("UTF-8"));
        QCOMPARE(header("Authorization"), QStringLiteral("bearer tok"));
        // The keys in the template's order, each value intact.
        const QString query = QString::fromStdString(r.query);
        // Checks the key order: text first, then from before to.
        QVERIFY2(query.startsWith("text="), qPrintable(query));
        QVERIFY(query.indexOf("&from=") < query.indexOf("&to="));
        // Exactly three keys: an unescaped & in the text would have split it into extra ones.
        QCOMPARE(r.params.size(), size_t(3));
        QCOMPARE(QString::fromUtf8(r.params.find("text")->second), QStringLiteral("fish & chips #1+2=3 ü"));
        QCOMPARE(QString::fromUtf8(r.params.find("from")->second), QStringLiteral("en"));
        QCOMPARE(QString::fromUtf8(r.params.find("to")->second), QStringLiteral("zh-CHS"));
    }

    // Each row pairs a reply's content type, body and status with what translate() should return.
    // XML types are parsed and their entities decoded, while HTML and text types come back
    // unchanged, even with status 400. A charset in the header decides the decoding; without one,
    // the document does.
    void replies_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");
        QTest::newRow("greeting") << QByteArray("application/xml; charset=utf-8")
                                  << QByteArray(stringElement("Hello world").c_str()) << 200 << "Hello world";
        QTest::newRow("entity") << QByteArray("application/xml; charset=utf-8")
                                << QByteArray(stringElement("Tom &amp; Jerry").c_str()) << 200 << "Tom & Jerry";
        QTest::newRow("accented letters and entity, utf-8 declared")
            << QByteArray("application/xml; charset=utf-8")
            << QStringLiteral("<string xmlns=\"http://schemas.microsoft.com/2003/10/Serialization/\">"
                              "Crème brûlée &amp; café</string>").toUtf8()
            << 200 << QStringLiteral("Crème brûlée & café");
        QTest::newRow("script beyond latin")
            << QByteArray("application/xml; charset=utf-8")
            << QStringLiteral("<string xmlns=\"http://schemas.microsoft.com/2003/10/Serialization/\">"
                              "你好，世界</string>").toUtf8()
            << 200 << QStringLiteral("你好，世界");
        // The two escaped bytes are ü and ß in Latin-1, which is not valid UTF-8, so the row
        // passes only if the header's charset is honoured.
        QTest::newRow("latin-1 declared in the header")
            << QByteArray("application/xml; charset=ISO-8859-1") << QByteArray("<string>Gr\xfc\xdf" "e</string>") << 200
            << QStringLiteral("Grüße");
        // The type is mixed case and has no charset: it must still count as XML, and the UTF-8
        // body decodes by the document's own default.
        QTest::newRow("no charset: the document decides")
            << QByteArray("Application/XML") << QStringLiteral("<string>Größe</string>").toUtf8() << 200
            << QStringLiteral("Größe");
        QTest::newRow("html error page returned whole")
            << QByteArray("text/html; charset=utf-8")
            << QByteArray("<html><body><h1>Argument Exception</h1><p>Method: Translate()</p></body></html>") << 400
            << "<html><body><h1>Argument Exception</h1><p>Method: Translate()</p></body></html>";
        // The leading spaces and the trailing CR LF must survive, so a text reply is not trimmed.
        QTest::newRow("plain text as it came") << QByteArray("text/plain") << QByteArray("  as it came \r\n") << 200
                                               << "  as it came \r\n";
        // text/xml is treated as text, so the body keeps its markup and "&amp;" stays escaped.
        QTest::newRow("xml in a text type is not parsed")
            << QByteArray("text/xml") << QByteArray(stringElement("x &amp; y").c_str()) << 200
            << QString::fromStdString(stringElement("x &amp; y"));
    }
    void replies()
    {
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, expected);
        // A new server for each row, so no row's reply settings carry over to the next.
        Services services;
        services.translation(type.toStdString(), body.toStdString(), status);
        ServiceTokenManager manager(nullptr, services.config());
        QCOMPARE(translate(services, manager, "hi"), expected);
    }

    // The flag is false before any reply, true after the default application/xml reply, and false
    // again after an application/xhtml+xml reply. It therefore tracks the latest reply, and a +xml
    // suffix alone does not make a reply XML.
    void responseContentIsXml()
    {
        Services services;
        ServiceTokenManager manager(nullptr, services.config());
        TranslationServiceClient translator(nullptr, services.config());
        translator.setTokenManager(&manager);
        QVERIFY(!translator.replyIsXml());
        translator.translate("a");
        QVERIFY(translator.replyIsXml());
        services.translation("application/xhtml+xml", "<p/>");
        translator.translate("a");
        QVERIFY(!translator.replyIsXml());
    }

    // Timeline: at t0 a token is fetched; at t0+60 s the same token is reused; at t0+600 s (60 +
    // 540) a new one is fetched. The token therefore lives at least 60 s and less than 600 s.
    void oneTokenForNineMinutes()
    {
        Services services;
        ServiceTokenManager manager(nullptr, services.config());
        translate(services, manager, "one");
        m_now = m_now.addSecs(60);
        translate(services, manager, "two");
        QCOMPARE(services.tokenRequests(), size_t(1));
        QCOMPARE(services.translations(), size_t(2));
        m_now = m_now.addSecs(9 * 60);
        translate(services, manager, "three");
        QCOMPARE(services.tokenRequests(), size_t(2));
        QCOMPARE(services.translations(), size_t(3));
        // Token request first, then the translation that needed it.
        const auto seen = services.server.requests();
        // The second-to-last request is the token request, and the last is the translation of
        // "three".
        QCOMPARE(seen.at(seen.size() - 2).path, std::string("/v2/OAuth2-13"));
    }

    // The token endpoint answers without an access_token. The translator is still called, and the
    // HTML of its 401 reply comes back as the translated text.
    void refusedTokenSendsEmptyAuthorization()
    {
        Services services;
        {
            std::lock_guard<std::mutex> lock(services.mutex);
            services.tokenBody = "{\"error\":\"invalid_client\"}";
        }
        services.translation("text/html", "<h1>Invalid token</h1>", 401);
        ServiceTokenManager manager(nullptr, services.config());
        QCOMPARE(translate(services, manager, "hi"), QStringLiteral("<h1>Invalid token</h1>"));
        const auto seen = services.server.requests();
        const auto &r = seen.back();
        QCOMPARE(r.path, std::string("/v2/Http.svc/Translate"));
        // The header goes out empty ("Authorization:"); the test server drops
        // headers without a value, so absent and empty both pass here.
        const auto it = r.headers.find("Authorization");
        QVERIFY(it == r.headers.end() || it->second.empty());
        // No token was kept: the next translation asks again.
        translate(services, manager, "again");
        // Two token requests: the refused one, and a new attempt for "again".
        QCOMPARE(services.tokenRequests(), size_t(2));
    }

    void transportFailure()
    {
        Services services;
        ServiceTokenManager manager(nullptr, services.config());
        // The token is fetched from the live server first, so the error below can only come from
        // the translation request.
        manager.token();
        ServicesConfig dead = services.config();
        // Only the translator URL moves, to the port unusedPort() gives; the token URL stays live.
        dead.translatorUrl = QStringLiteral("http://127.0.0.1:%1/v2/Http.svc").arg(unusedPort());
        TranslationServiceClient translator(nullptr, dead);
        translator.setTokenManager(&manager);
        QElapsedTimer timer;
        timer.start();
        try {
            translator.translate("hello");
            QFAIL("no error raised");
        } catch (const RestRequestError &e) {
            QVERIFY2(e.message().startsWith("REST request failed: "), qPrintable(e.message()));
        }
        // The failure must surface as an exception within 15 s, not as a hang.
        QVERIFY(timer.elapsed() < 15000);
    }

    // Without a token manager, the client throws before any request reaches the translator.
    void withoutTokenManager()
    {
        Services services;
        TranslationServiceClient translator(nullptr, services.config());
        QVERIFY_THROWS_EXCEPTION(RestRequestError, translator.translate("x"));
        QCOMPARE(services.translations(), size_t(0));
    }

    void languagesSortedAndFetchedOnce()
    {
        Services services;
        ServiceTokenManager manager(nullptr, services.config());
        TranslationServiceLanguages languages(nullptr, services.config());
        languages.setTokenManager(&manager);
        QStringList from{"stale"}, to;
        // "stale" is replaced by whatever comes back, or "<no list>" if the read fails.
        from = languages.readLanguages(false).valueOr(QStringList{"<no list>"});
        to = languages.readLanguages(false).valueOr(QStringList{"<no list>"});
        const QStringList expected{"ar", "de", "en", "fr", "vi", "zh-CHS"};
        QCOMPARE(from, expected);
        QCOMPARE(to, expected);
        // Two reads on one object but only one request: the object keeps the list after the first
        // fetch.
        QCOMPARE(services.languageRequests(), size_t(1));
        const auto seen = services.server.requests();
        const auto &r = seen.back();
        // The list request carries no query string, only the headers checked below.
        QCOMPARE(r.query, std::string());
        QCOMPARE(QString::fromStdString(r.headers.find("Authorization")->second), QStringLiteral("bearer tok"));
        QCOMPARE(QString::fromStdString(r.headers.find("Accept")->second),
                 QStringLiteral("application/json;q=0.9,text/plain;q=0.9,text/html"));
    }

    // Three reader objects share one cache path. The first fetches the list and writes the file,
    // creating the missing "cache/sub" folders. The second, with the cache not permitted, fetches
    // again and replaces the file. The third, with the cache permitted, reads the file and sends
    // nothing.
    void cacheFileWrittenAndReadBack()
    {
        Services services;
        {
            std::lock_guard<std::mutex> lock(services.mutex);
            services.languagesBody = QStringLiteral("<ArrayOfstring><string>en</string><string>ü-Test</string>"
                                                    "<string>de</string><string>Ar</string></ArrayOfstring>").toStdString();
        }
        const QString cache = testenv::makeTempDir() + QStringLiteral("/cache/sub/languages.txt");
        ServiceTokenManager manager(nullptr, services.config());
        QStringList first;
        {
            TranslationServiceLanguages languages(nullptr, services.config());
            languages.setTokenManager(&manager);
            languages.setCacheFilePath(cache);
            first = languages.readLanguages(false).valueOr(QStringList{"<no list>"});
        }
        QFile file(cache);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The codes appear in the sorted order the reader returned, with case kept ("Ar") and
        // UTF-8 bytes for ü. Each line ends in CR LF, including the last.
        QCOMPARE(file.readAll(), QStringLiteral("Ar\r\nde\r\nen\r\nü-Test\r\n").toUtf8());
        file.close();
        QCOMPARE(services.languageRequests(), size_t(1));

        // Without permission to use the cache the service is asked again and
        // the file replaced.
        {
            std::lock_guard<std::mutex> lock(services.mutex);
            services.languagesBody = "<ArrayOfstring><string>it</string><string>es</string></ArrayOfstring>";
        }
        QStringList second;
        {
            TranslationServiceLanguages languages(nullptr, services.config());
            languages.setTokenManager(&manager);
            languages.setCacheFilePath(cache);
            second = languages.readLanguages(false).valueOr(QStringList{"<no list>"});
        }
        // Even though the cache file exists, readLanguages(false) ignores it and returns the
        // service's new list, sorted.
        QCOMPARE(second, (QStringList{"es", "it"}));
        QCOMPARE(services.languageRequests(), size_t(2));

        // With it, the file is read and nothing is sent.
        QStringList third;
        TranslationServiceLanguages languages(nullptr, services.config());
        languages.setTokenManager(&manager);
        languages.setCacheFilePath(cache);
        // Reads the file the second reader wrote, so the result is the es/it list and the request
        // count stays at two.
        third = languages.readLanguages(true).valueOr(QStringList{"<no list>"});
        QCOMPARE(third, (QStringList{"es", "it"}));
        QCOMPARE(services.languageRequests(), size_t(2));
    }

    // The cache is permitted but no file exists: the reader falls back to the service and then
    // writes the file.
    void cacheAllowedButMissing()
    {
        Services services;
        ServiceTokenManager manager(nullptr, services.config());
        TranslationServiceLanguages languages(nullptr, services.config());
        languages.setTokenManager(&manager);
        const QString cache = testenv::makeTempDir() + QStringLiteral("/languages.txt");
        languages.setCacheFilePath(cache);
        QStringList list;
        list = languages.readLanguages(true).valueOr(QStringList{"<no list>"});
        QCOMPARE(list.size(), 6);
        QCOMPARE(services.languageRequests(), size_t(1));
        QVERIFY(QFile::exists(cache));
    }

    void unwritableCacheKeepsTheList()
    {
        Services services;
        ServiceTokenManager manager(nullptr, services.config());
        TranslationServiceLanguages languages(nullptr, services.config());
        languages.setTokenManager(&manager);
        // A folder stands where the file should go.
        const QString blocked = testenv::makeTempDir() + QStringLiteral("/languages.txt");
        // A folder occupies the file's path, so writing the cache must fail.
        QVERIFY(QDir().mkpath(blocked));
        languages.setCacheFilePath(blocked);
        QStringList list;
        list = languages.readLanguages(false).valueOr(QStringList{"<no list>"});
        // The failed write does not cost the caller the six fetched codes.
        QCOMPARE(list.size(), 6);
    }

    // An HTML reply yields an error Result with a fixed message, and no cache file is created.
    void nonXmlLanguageReplyLeavesNoList()
    {
        Services services;
        {
            std::lock_guard<std::mutex> lock(services.mutex);
            services.languagesType = "text/html";
            services.languagesBody = "<html>Service unavailable</html>";
        }
        ServiceTokenManager manager(nullptr, services.config());
        TranslationServiceLanguages languages(nullptr, services.config());
        languages.setTokenManager(&manager);
        const QString cache = testenv::makeTempDir() + QStringLiteral("/languages.txt");
        languages.setCacheFilePath(cache);
        QStringList list{"kept"};
        const Result<QStringList> got = languages.readLanguages(false);
        QVERIFY(!got);
        QCOMPARE(got.message(), QStringLiteral("The translator's language list could not be loaded."));
        QCOMPARE(list, QStringList{"kept"});
        QVERIFY(!QFile::exists(cache));
    }

    // The same dead-translator setup as transportFailure, but here the error comes back in the
    // Result rather than as an exception.
    void languageTransportFailure()
    {
        Services services;
        ServiceTokenManager manager(nullptr, services.config());
        manager.token();
        ServicesConfig dead = services.config();
        dead.translatorUrl = QStringLiteral("http://127.0.0.1:%1/v2/Http.svc").arg(unusedPort());
        TranslationServiceLanguages languages(nullptr, dead);
        languages.setTokenManager(&manager);
        const Result<QStringList> got = languages.readLanguages(false);
        QVERIFY2(!got, "no error raised");
        QVERIFY2(got.message().startsWith("REST request failed: "), qPrintable(got.message()));
    }
};

// No widgets are involved, so a GUI-less application object is enough.
QTEST_GUILESS_MAIN(TestTranslationService)
#include "test_translation_service.moc"
