// ideaburst-words with the online features: --router, --rhymes and
// --settings against loopback services, and exit status 1 when a service
// fails.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>
#include <mutex>

#include "support/loopback_server.h"
#include "support/test_env.h"

namespace {

QString toolPath() { return QStringLiteral(IB_BINARY_DIR "/ideaburst-words"); }

using Run = testenv::ProgramRun;

// Unlike the offline tests, runTool passes no thesaurus folder; each case gives its own options
// and a 60-second limit.
Run runTool(const QStringList &args)
{
    return testenv::runProgram(QStringLiteral("ideaburst-words"), args, testenv::toolEnvironment(), 60000);
}

// The rhyme service, the token endpoint and the translator on loopback.
struct Services
{
    // One loopback server serves every case. Tests compare request counts taken before and after a
    // run, not absolute counts.
    LoopbackServer server;
    // Guards rhymes: the /talk handler reads it while the test thread replaces it through
    // rhymeReply.
    std::mutex mutex;
    std::string rhymes = R"([{"word":"hat","score":300},{"word":"top hat"},{"word":"caf\u00e9"}])";

    Services()
    {
        auto &s = server.server();
        // /talk returns whatever body rhymeReply last set, read under the lock.
        s.Get("/talk", [this](const httplib::Request &, httplib::Response &res) {
            std::lock_guard<std::mutex> lock(mutex);
            res.set_content(rhymes, "application/json");
        });
        // /token always hands out the same access token. Its requests are counted to check for one
        // token per run.
        s.Post("/token", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(R"({"access_token":"tok"})", "application/json");
        });
        // The translator maps "house" to "Haus" and "nice" to "schön", and echoes any other text.
        // The answer is wrapped in an XML string element.
        s.Get("/tr/Translate", [](const httplib::Request &req, httplib::Response &res) {
            const std::string text = req.get_param_value("text");
            const std::string out = text == "house" ? "Haus" : text == "nice" ? "schön" : text;
            res.set_content("<string xmlns=\"http://schemas.microsoft.com/2003/10/Serialization/\">" + out
                                + "</string>",
                            "application/xml; charset=utf-8");
        });
        // The server starts only after all routes are registered.
        server.start();
    }
    void rhymeReply(const std::string &body)
    {
        std::lock_guard<std::mutex> lock(mutex);
        rhymes = body;
    }
    // Recorded requests are filtered by path, so a test can look at the last /talk or
    // /tr/Translate request it caused.
    std::vector<LoopbackServer::Seen> seen(const std::string &path) const
    {
        std::vector<LoopbackServer::Seen> out;
        for (const auto &r : server.requests())
            if (r.path == path)
                out.push_back(r);
        return out;
    }
};

QString param(const LoopbackServer::Seen &r, const std::string &name)
{
    const auto it = r.params.find(name);
    return it == r.params.end() ? QStringLiteral("<none>") : QString::fromStdString(it->second);
}

// Writes a CRLF ini file into a fresh temp folder, with the rhyme, token and translator URLs under
// base. translatorBase lets the translator point somewhere else, such as a dead port. The
// pronouncing dictionary and common words are the small fixtures.
QString writeSettings(const QString &base, const QString &translatorBase = QString())
{
    const QString file = testenv::makeTempDir() + "/ideaburst.ini";
    QFile f(file);
    if (f.open(QIODevice::WriteOnly))
        f.write(("[Services]\r\nRhymesURL=" + base + "/talk\r\nTokenURL=" + base + "/token\r\nTranslatorURL="
                 + (translatorBase.isEmpty() ? base : translatorBase)
                 // The router asks the online translator; offline rhymes
                 // come from a small dictionary.
                 + "/tr\r\nTranslator=online\r\nPronouncingDictionary=" + testenv::dataDir()
                 + "/rhymes/cmu_sample.out\r\nCommonWords=" + testenv::dataDir() + "/rhymes/common_words.dic\r\n")
                    .toUtf8());
    return file;
}

// A loopback URL on the port unusedPort returns, used as a service that does not answer.
QString deadBase() { return QStringLiteral("http://127.0.0.1:%1").arg(unusedPort()); }

} // namespace

class TestIdeaburstWordsOnline : public QObject
{
    Q_OBJECT
    std::unique_ptr<Services> services;

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(toolPath()).isExecutable(), qPrintable(toolPath() + " is not built"));
        // The services start once and are kept for every test case that follows.
        services = std::make_unique<Services>();
    }

    void rhymes_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("lang");
        QTest::newRow("default language") << QStringList{"--rhymes", "cat"} << "en";
        QTest::newRow("given language") << QStringList{"--rhymes", "cat", "--lang", "de"} << "de";
        // With inline --rhymes=cat and --lang=fr, the lang parameter sent must be "fr".
        QTest::newRow("inline values") << QStringList{"--rhymes=cat", "--lang=fr"} << "fr";
    }

    void rhymes()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, lang);
        // The reply is reset, because other cases replace it on the shared server.
        services->rhymeReply(R"([{"word":"hat","score":300},{"word":"top hat"},{"word":"caf\u00e9"}])");
        const Run r = runTool(args << "--settings" << writeSettings(services->server.baseUrl()));
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QStringLiteral("hat\ntop hat\ncafé\n"));
        const auto sent = services->seen("/talk");
        QVERIFY(!sent.empty());
        // The last /talk request must carry the function name, the word and the language.
        QCOMPARE(param(sent.back(), "function"), QStringLiteral("getRhymes"));
        QCOMPARE(param(sent.back(), "word"), QStringLiteral("cat"));
        QCOMPARE(param(sent.back(), "lang"), lang);
    }

    void programSettingsByDefault()
    {
        // Without --settings the tool reads the settings of the program
        // installed beside it: a copy of the tool in a folder with its own
        // "ideaburst.ini" (the tool is two programs: the front and the
        // helper it becomes, installed beside it).
        const QString folder = testenv::makeTempDir();
        // Both programs are copied, because the front becomes the helper beside it for anything it
        // does not answer.
        for (const char *name : {"ideaburst-words", "ideaburst-words-lookup"}) {
            const QString built = QStringLiteral(IB_BINARY_DIR "/") + QLatin1String(name);
            QVERIFY(QFile::copy(built, folder + "/" + QLatin1String(name)));
            // The copy keeps the built permissions and adds owner execute.
            QFile::setPermissions(folder + "/" + QLatin1String(name), QFile::permissions(built) | QFileDevice::ExeOwner);
        }
        QVERIFY(QFile::copy(writeSettings(services->server.baseUrl()), folder + "/ideaburst.ini"));
        services->rhymeReply(R"([{"word":"bat"}])");
        const size_t before = services->seen("/talk").size();
        QProcess p;
        // No --settings is given and the environment is inherited, so only the ini file beside the
        // copy can point at the loopback service.
        p.start(folder + "/ideaburst-words", {"--rhymes", "cat"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), QStringLiteral("bat\n"));
        // Exactly one new /talk request shows the copied program read its neighbouring ini file.
        QCOMPARE(services->seen("/talk").size(), before + 1);
    }

    void rhymesNoneFound()
    {
        // An empty list from a working service is not a failure: status 0 and no output.
        services->rhymeReply("[]");
        const Run r = runTool({"--rhymes", "zzz", "--settings", writeSettings(services->server.baseUrl())});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QString());
    }

    void rhymesFailures_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("reply");
        QTest::newRow("service down") << false << "[]";
        // A reply of blanks only counts as a failure, just like an unreachable service.
        QTest::newRow("blank reply") << true << "  ";
    }

    void rhymesFailures()
    {
        QFETCH(bool, reachable);
        QFETCH(QString, reply);
        services->rhymeReply(reply.toStdString());
        const QString base = reachable ? services->server.baseUrl() : deadBase();
        // A word the pronouncing dictionary lacks: no offline rhymes either.
        const Run r = runTool({"--rhymes", "zzqx", "--settings", writeSettings(base)});
        // Both the failed fetch and the missing dictionary entry are reported, and the status is
        // 1.
        QCOMPARE(r.status, 1);
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.contains("no rhymes could be fetched for \"zzqx\""), qPrintable(r.err));
        QVERIFY2(r.err.contains("\"zzqx\" is not in the pronouncing dictionary"), qPrintable(r.err));
    }

    // The dictionary knows the word but nothing rhymes with it: the message
    // names the dictionary, not a failed fetch.
    void rhymesNoneInTheOfflineDictionary_data() { rhymesFailures_data(); }
    void rhymesNoneInTheOfflineDictionary()
    {
        QFETCH(bool, reachable);
        QFETCH(QString, reply);
        services->rhymeReply(reply.toStdString());
        const QString base = reachable ? services->server.baseUrl() : deadBase();
        // "catalog" is in the sample dictionary but nothing rhymes with it, so only the dictionary
        // message may appear.
        const Run r = runTool({"--rhymes", "catalog", "--settings", writeSettings(base)});
        QCOMPARE(r.status, 1);
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.contains("no rhymes for \"catalog\" in the offline pronouncing dictionary"), qPrintable(r.err));
        QVERIFY2(!r.err.contains("could be fetched"), qPrintable(r.err));
    }

    void rhymesOfflineWhenServiceHasNone_data() { rhymesFailures_data(); }
    void rhymesOfflineWhenServiceHasNone()
    {
        QFETCH(bool, reachable);
        QFETCH(QString, reply);
        services->rhymeReply(reply.toStdString());
        const QString base = reachable ? services->server.baseUrl() : deadBase();
        // When the service gives nothing, "cat" is answered from the sample dictionary, and
        // standard error names the CMU Pronouncing Dictionary as the source.
        const Run r = runTool({"--rhymes", "cat", "--settings", writeSettings(base)});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QStringLiteral("bat\nhat\nacrobat\nbhatt\n"));
        QVERIFY2(r.err.contains("CMU Pronouncing Dictionary"), qPrintable(r.err));
        // Offline rhymes are English: another language fails as before.
        const Run other = runTool({"--rhymes", "cat", "--lang", "de", "--settings", writeSettings(base)});
        // With --lang de the offline fallback does not apply, so the run fails with status 1 and
        // an "English only" message.
        QCOMPARE(other.status, 1);
        QVERIFY2(other.err.contains("English only"), qPrintable(other.err));
    }

    void router()
    {
        const size_t before = services->seen("/tr/Translate").size();
        const Run r = runTool({"--thesaurus-dir", testenv::dataDir() + "/thesaurus", "--language",
                               "English US [en]", "--router", "en:de", "--settings",
                               writeSettings(services->server.baseUrl()), "house"});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        // Translated, then looked up in German.
        QVERIFY2(r.out.startsWith(QStringLiteral("  Haus\nGebäude\n")), qPrintable(r.out));
        const auto sent = services->seen("/tr/Translate");
        // Exactly one translation request was made, for "house", from en to de.
        QCOMPARE(sent.size(), before + 1);
        QCOMPARE(param(sent.back(), "text"), QStringLiteral("house"));
        QCOMPARE(param(sent.back(), "from"), QStringLiteral("en"));
        QCOMPARE(param(sent.back(), "to"), QStringLiteral("de"));
    }

    void routerJsonOneTokenPerRun()
    {
        const size_t tokens = services->seen("/token").size();
        const Run r = runTool({"--thesaurus-dir", testenv::dataDir() + "/thesaurus", "--language",
                               "English US [en]", "--router", "en:de", "--json", "--settings",
                               writeSettings(services->server.baseUrl()), "house nice"});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.startsWith(QStringLiteral("{\"columns\":[{\"caption\":\"  Haus\"")), qPrintable(r.out));
        QVERIFY2(r.out.contains(QStringLiteral("\"caption\":\"  schön\"")), qPrintable(r.out));
        QCOMPARE(services->seen("/token").size(), tokens + 1);
    }

    void routerTranslatorDown()
    {
        // Only the translator points at a dead port, so the failure is the REST request and the
        // status is 1.
        const Run r = runTool({"--thesaurus-dir", testenv::dataDir() + "/thesaurus", "--language",
                               "English US [en]", "--router", "en:de", "--settings",
                               writeSettings(services->server.baseUrl(), deadBase()), "house"});
        QCOMPARE(r.status, 1);
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.contains("REST request failed"), qPrintable(r.err));
    }

    void usage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("router without colon") << QStringList{"--router", "ende", "house"} << "--router wants FROM:TO";
        // "en:" has an empty target side, which is the same error as having no colon at all.
        QTest::newRow("router empty side") << QStringList{"--router", "en:", "house"} << "--router wants FROM:TO";
        QTest::newRow("missing settings file")
            << QStringList{"--settings", "/nonexistent/ideaburst.ini", "--rhymes", "cat"} << "not found";
        QTest::newRow("rhymes and a phrase") << QStringList{"--rhymes", "cat", "dog"} << "--rhymes takes no phrase";
        // --lang without --rhymes is a usage error, not an ignored option.
        QTest::newRow("lang alone") << QStringList{"--lang", "de", "house"} << "--lang goes with --rhymes";
        QTest::newRow("rhymes without word") << QStringList{"--rhymes"} << "--rhymes needs a value";
    }

    void usage()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        // Every usage error exits with status 2, prints the usage text to standard error and
        // writes nothing to standard output.
        const Run r = runTool(args);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(r.err.contains("Usage:"));
        QCOMPARE(r.out, QString());
    }

    void helpNamesTheOnlineOptions()
    {
        // --help succeeds and lists all four online options, with their value names, on standard
        // output.
        const Run r = runTool({"--help"});
        QCOMPARE(r.status, 0);
        for (const char *option : {"--router FROM:TO", "--rhymes WORD", "--lang CODE", "--settings FILE"})
            QVERIFY2(r.out.contains(QLatin1String(option)), option);
    }
};

QTEST_GUILESS_MAIN(TestIdeaburstWordsOnline)
#include "test_ideaburst_words_online.moc"
