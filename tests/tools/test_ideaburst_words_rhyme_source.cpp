// ideaburst-words --rhymes and the main window's rhymes take their words from
// the same place for the same word, language and settings: the rhyme
// service, or the offline pronouncing dictionary when the service fails or
// has none.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>
#include <QWidget>
#include <mutex>

#include "base/ui/messages.h"
#include "support/loopback_server.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "thesaurus/ui/word_context.h"
#include "base/program_paths.h"
#include "word_services/offline_rhymes.h"
#include "word_services/rhyme_finder.h"
#include "word_services/ui/rhyme_window.h"
#include "word_services/ui/rhymes_feature.h"

namespace {

// Built from IB_BINARY_DIR at compile time; initTestCase stops the whole run if nothing executable
// lies here.
QString toolPath() { return QStringLiteral(IB_BINARY_DIR "/ideaburst-words"); }

testenv::ProgramRun runTool(const QStringList &args)
{
    // Every tool run gets the shared tool environment and the same 60000 figure that the window's
    // signal wait uses below.
    return testenv::runProgram(QStringLiteral("ideaburst-words"), args, testenv::toolEnvironment(), 60000);
}

// The rhyme service on loopback, answering every request with `body`.
struct RhymeService
{
    // Serves the single /talk route, whose full URL writeSettings puts into RhymesURL.
    LoopbackServer server;
    // Held by both the request handler and reply, so a request served while a row swaps the reply
    // reads either the old body or the new one, never a half-written string.
    std::mutex mutex;
    // Defaults to an empty JSON array, the no-rhymes reply, until a row calls reply.
    std::string body = "[]";

    RhymeService()
    {
        // The request is ignored: any word or query gets the same body.
        server.server().Get("/talk", [this](const httplib::Request &, httplib::Response &res) {
            std::lock_guard<std::mutex> lock(mutex);
            res.set_content(body, "application/json");
        });
        // Started only after the route is in place, so no request can arrive before /talk exists.
        server.start();
    }
    void reply(const std::string &b)
    {
        std::lock_guard<std::mutex> lock(mutex);
        body = b;
    }
};

// Each call makes a new temporary folder, so rows never share a settings file; if the open fails,
// the path is still returned with no file behind it.
QString writeSettings(const QString &base)
{
    const QString file = testenv::makeTempDir() + "/ideaburst.ini";
    QFile f(file);
    if (f.open(QIODevice::WriteOnly))
        f.write(("[Services]\r\nRhymesURL=" + base + "/talk\r\nPronouncingDictionary=" + testenv::dataDir()
                 + "/rhymes/cmu_sample.out\r\nCommonWords=" + testenv::dataDir() + "/rhymes/common_words.dic\r\n")
                    .toUtf8());
    return file;
}

// The only reply that should yield online words; rows compare their reply text against it to
// decide which source both sides must report.
const char *const kServiceWords = R"([{"word":"hat"},{"word":"top hat"}])";

} // namespace

class TestIdeaburstWordsRhymeSource : public QObject
{
    Q_OBJECT
    std::unique_ptr<RhymeService> service;

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(toolPath()).isExecutable(), qPrintable(toolPath() + " is not built"));
        // One service for the whole test case; each row only changes what it answers.
        service = std::make_unique<RhymeService>();
    }

    void sameSourceAsTheWindow_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("language");
        QTest::newRow("service down: offline") << false << "[]" << "cat" << "en";
        QTest::newRow("no rhymes from the service: offline") << true << "[]" << "cat" << "en";
        // Two blanks, which the source must treat like an empty result and fall back to the
        // dictionary.
        QTest::newRow("blank reply: offline") << true << "  " << "cat" << "en";
        QTest::newRow("the service's words") << true << kServiceWords << "cat" << "en";
        QTest::newRow("service down, not English") << false << "[]" << "cat" << "de";
        // The one row expected to end in the failure branch, since the dictionary presumably has
        // no rhyme for this word either.
        QTest::newRow("nowhere") << false << "[]" << "zzqx" << "en";
    }
    void sameSourceAsTheWindow()
    {
        QFETCH(bool, reachable);
        QFETCH(QString, reply);
        QFETCH(QString, word);
        QFETCH(QString, language);
        // Set even for unreachable rows, where nobody asks for it.
        service->reply(reply.toStdString());
        const QString base =
            reachable ? service->server.baseUrl() : QStringLiteral("http://127.0.0.1:%1").arg(unusedPort());
        const QString settings = writeSettings(base);
        // The tool and the window read the very same settings file, so any difference comes from
        // their code, not their input.
        const testenv::ProgramRun tool = runTool({"--rhymes", word, "--lang", language, "--settings", settings});

        // The window's rhymes with the router off: the From language.
        QWidget owner;
        WordContext context;
        context.setRouter(RouterChoice{false, language, QStringLiteral("fr")});
        RhymesFeature rhymes({settings, testenv::makeTempDir()}, &context, &owner);
        QSignalSpy shown(&rhymes, &RhymesFeature::shown);
        // Created before the request so that a message raised while showing rhymes is recorded.
        msg::Capture capture;
        rhymes.showRhymesOf(word);
        // shown must fire in both outcomes, with a window or with a message.
        QVERIFY(shown.wait(60000));
        const QList<RhymeWindow *> windows = owner.findChildren<RhymeWindow *>();

        if (tool.status != 0) {
            // Nothing anywhere: the tool fails, the window says so.
            QCOMPARE(tool.status, 1);
            QVERIFY(windows.isEmpty());
            QCOMPARE(capture.texts(), QStringList{RhymesFeature::noRhymesMessage(word)});
            QVERIFY(reply != QLatin1String(kServiceWords));
            return;
        }
        QVERIFY(capture.messages.isEmpty());
        QCOMPARE(windows.size(), 1);
        // One word per line in the same order; the appended newline matches the tool's final line
        // end.
        QCOMPARE(windows.first()->words().join('\n') + '\n', tool.out);
        const bool toolOffline = tool.err.contains("CMU Pronouncing Dictionary");
        const bool windowOffline = windows.first()->attribution()->text() == offlinerhymes::creditText();
        QCOMPARE(windowOffline, toolOffline);
        // For example, "service down: offline" sends "[]", so both must credit the dictionary;
        // "the service's words" must show neither credit.
        QCOMPARE(toolOffline, reply != QLatin1String(kServiceWords));
    }

    // The window and the tool keep the one index of the dictionary in one
    // place: the tool's lies where the window looks.  Writing it removes
    // the stale indexes of ours there, and nothing else.
    void oneIndexSharedWithTheWindow()
    {
        const QString cache = testenv::makeTempDir();
        const QString folder = cache + "/Ideaburst/rhyme-index";
        QVERIFY(QDir().mkpath(folder));
        // A stale index with a hash-like name, which the tool must delete once it writes its own.
        QVERIFY(testenv::writeFile(folder + "/0123456789abcdef0123456789abcdef.rhymes", "an older build's index"));
        const QString users = testenv::makeTempDir() + "/users.rhymes";
        QVERIFY(testenv::writeFile(users, "the user's own file"));
        // A link to a user file outside the folder; it must survive, and its target must stay
        // unchanged.
        QVERIFY(QFile::link(users, folder + "/linked.rhymes"));

        service->reply("[]");
        QProcessEnvironment env = testenv::toolEnvironment();
        // Only the child sees this cache; the test process's own environment is changed separately
        // below.
        env.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
        const testenv::ProgramRun tool = testenv::runProgram(
            QStringLiteral("ideaburst-words"), {"--rhymes", "cat", "--settings", writeSettings(service->server.baseUrl())},
            env, 60000);
        QCOMPARE(tool.status, 0);
        QVERIFY(tool.err.contains("CMU Pronouncing Dictionary"));

        // Where the window keeps it, with the same per-user cache folder.
        const QByteArray before = qgetenv("XDG_CACHE_HOME");
        const QString ownName = QCoreApplication::applicationName();
        // Set before the folder is computed and restored right after, so the rest of the process
        // keeps its own cache and name.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
        QCoreApplication::setApplicationName(QStringLiteral("Ideaburst"));
        const QString windowFolder = rhymeIndexFolder(ProgramPaths(QStringLiteral("/usr/bin/ideaburst")));
        QCoreApplication::setApplicationName(ownName);
        qputenv("XDG_CACHE_HOME", before);
        QCOMPARE(QFileInfo(windowFolder).absoluteFilePath(), QFileInfo(folder).absoluteFilePath());

        // The index is made after the answer, by a process of its own.
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(folder).exists("0123456789abcdef0123456789abcdef.rhymes"), 60000);
        const QStringList indexes = QDir(folder).entryList({"*.rhymes"}, QDir::Files | QDir::System);
        QCOMPARE(indexes.size(), 2); // the new index and the link
        QVERIFY(indexes.contains("linked.rhymes"));
        QVERIFY(QFileInfo(folder + "/linked.rhymes").isSymLink());
        QCOMPARE(testenv::readFile(users), QByteArray("the user's own file"));
        // The tool must use the Ideaburst folder rather than one named after itself.
        QVERIFY(!QDir(cache).exists("ideaburst-words"));
    }
};

QTEST_MAIN(TestIdeaburstWordsRhymeSource)
#include "test_ideaburst_words_rhyme_source.moc"
