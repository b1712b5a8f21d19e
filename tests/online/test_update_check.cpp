// The update check: reading the update information, asking a (loopback)
// server, and the dialog of the "UPDATE" button.
#include "base/system_language.h"
#include "online/ui/update_dialog.h"
#include "online/update_check.h"
#include "support/loopback_server.h"
#include "base/job_runner.h"
#include "support/test_env.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

namespace {
// The installed version every parse and fetch case compares against.
const QVersionNumber installed({1, 4, 2, 0});

// Builds an update file with one [Update] section and CRLF lines; url and notes default to the
// values fromServer checks for when the answer is newer.
QString infoText(const QString &version, const QString &url = QStringLiteral("https://example.org/get"),
                 const QString &notes = QStringLiteral("Faster GO"))
{
    return QStringLiteral("[Update]\r\nVersion=%1\r\nURL=%2\r\nNotes=%3\r\n").arg(version, url, notes);
}
} // namespace

class TestUpdateCheck : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void unsafeAddressesAreDropped_data();
    void unsafeAddressesAreDropped();
    void notesAndSections();
    void programVersionIsTheBuilt();

    void fromServer_data();
    void fromServer();
    void unreachableServer();
    void noAddress();

    void dialogChecksInTheBackground();
    void dialogShowsNoUpdate();
    void dialogGoneBeforeTheAnswer();
};

void TestUpdateCheck::parse_data()
{
    // Rows: the update text, whether it is newer than the installed one, and the version string
    // kept. Text that does not parse leaves version empty and newer false.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("newer");
    QTest::addColumn<QString>("version");
    QTest::newRow("newer build") << infoText("1.4.2.1") << true << "1.4.2.1";
    QTest::newRow("newer major") << infoText("2.0.0.0") << true << "2.0.0.0";
    QTest::newRow("same") << infoText("1.4.2.0") << false << "1.4.2.0";
    QTest::newRow("older") << infoText("1.3.9.9") << false << "1.3.9.9";
    // Segments compare as numbers: 10 beats 4, though as text "1.10" would sort below "1.4".
    QTest::newRow("numbers compare as numbers") << infoText("1.10.0.0") << true << "1.10.0.0";
    QTest::newRow("short version") << infoText("1.5") << true << "1.5";
    QTest::newRow("same in short") << infoText("1.4.2") << false << "1.4.2";
    QTest::newRow("garbage version") << infoText("one.two") << false << "";
    // Five segments are refused outright rather than cut to four.
    QTest::newRow("five numbers") << infoText("1.4.2.0.1") << false << "";
    // A negative segment makes the whole version unreadable.
    QTest::newRow("negative number") << infoText("2.-1.0.0") << false << "";
    QTest::newRow("empty text") << QString() << false << "";
    QTest::newRow("html instead") << "<html><body>Not found</body></html>" << false << "";
    // A Version outside [Update] is ignored, however large.
    QTest::newRow("other section") << "[Other]\nVersion=9.0.0.0\n" << false << "";
    // Section and key match without case, and blanks around names and values are trimmed.
    QTest::newRow("case and blanks") << " [update] \n  version = 3.0.0.0 \n" << true << "3.0.0.0";
}

void TestUpdateCheck::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, newer);
    QFETCH(QString, version);
    const UpdateInfo info = parseUpdateInfo(text, installed);
    QCOMPARE(info.newer, newer);
    QCOMPARE(info.version, version);
}

void TestUpdateCheck::unsafeAddressesAreDropped_data()
{
    // Rows: the URL in the update file and the one kept. Only http and https with a host survive;
    // anything else becomes empty while the update still counts as newer.
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("kept");
    QTest::newRow("https") << "https://example.org/get" << "https://example.org/get";
    QTest::newRow("http") << "http://example.org/a?b=1" << "http://example.org/a?b=1";
    QTest::newRow("local file") << "file:///etc/passwd" << "";
    QTest::newRow("program") << "/usr/bin/xterm" << "";
    QTest::newRow("script") << "javascript:alert(1)" << "";
    QTest::newRow("no host") << "http://" << "";
}

void TestUpdateCheck::unsafeAddressesAreDropped()
{
    QFETCH(QString, url);
    QFETCH(QString, kept);
    const UpdateInfo info = parseUpdateInfo(infoText("9.0.0.0", url), installed);
    QVERIFY(info.newer);
    QCOMPARE(info.url, kept);
}

void TestUpdateCheck::notesAndSections()
{
    // A comment line, quoted notes with an escaped line break, a second Version, and a URL that
    // belongs to a later section.
    const QString text = QStringLiteral("; comment\n[Update]\nNotes=\"Line one\\nLine two\"\nVersion=2.0.0.0\n"
                                        "Version=0.1.0.0\n[Later]\nURL=http://wrong.example/\n");
    const UpdateInfo info = parseUpdateInfo(text, installed);
    QVERIFY(info.newer); // the first Version counts
    // The quotes are stripped and the escaped \n becomes a real line break.
    QCOMPARE(info.notes, QStringLiteral("Line one\nLine two"));
    QVERIFY(info.url.isEmpty()); // URL of another section is not taken
}

void TestUpdateCheck::programVersionIsTheBuilt()
{
    // The built version has four segments and prints the same as the build info text.
    QCOMPARE(programVersion().segmentCount(), 4);
    QCOMPARE(programVersion().toString(), buildInfoText());
}

void TestUpdateCheck::fromServer_data()
{
    // Rows: HTTP status, body, and the expected newer and reached flags.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("newer");
    QTest::addColumn<bool>("reached"); // false: the check failed, which is not "up to date"
    QTest::newRow("newer") << 200 << infoText("1.5.0.0") << true << true;
    QTest::newRow("same") << 200 << infoText("1.4.2.0") << false << true;
    // A 200 reply that is not an update file counts as not reached, so it is not taken as "up to
    // date".
    QTest::newRow("garbage") << 200 << QStringLiteral("\x01\x02 garbage \xff") << false << false;
    // A 404 is a failure even though its body holds a newer version.
    QTest::newRow("not found") << 404 << infoText("1.5.0.0") << false << false;
    QTest::newRow("server error") << 500 << QString() << false << false;
}

void TestUpdateCheck::fromServer()
{
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(bool, newer);
    QFETCH(bool, reached);
    LoopbackServer server;
    // Converted outside the handler, which captures by value and so keeps its own copy on the
    // server thread.
    const std::string reply = body.toStdString();
    server.server().Get("/IdeaburstUpdate.INF", [=](const httplib::Request &, httplib::Response &res) {
        res.status = status;
        res.set_content(reply, "text/plain");
    });
    server.start();
    const UpdateInfo info = checkForUpdate(server.baseUrl() + QStringLiteral("/IdeaburstUpdate.INF"), installed);
    QCOMPARE(info.newer, newer);
    QCOMPARE(info.reached, reached);
    // One request per check, whatever the reply: a failure is not retried.
    QCOMPARE(server.requests().size(), size_t(1));
    if (reached)
        QCOMPARE(info.version, newer ? QStringLiteral("1.5.0.0") : QStringLiteral("1.4.2.0"));
    if (newer) {
        QCOMPARE(info.url, QStringLiteral("https://example.org/get"));
        QCOMPARE(info.notes, QStringLiteral("Faster GO"));
    }
}

void TestUpdateCheck::unreachableServer()
{
    // Nothing listens on this port, so the check ends as not reached.
    const QString url = QStringLiteral("http://127.0.0.1:%1/IdeaburstUpdate.INF").arg(unusedPort());
    const UpdateInfo info = checkForUpdate(url, installed);
    QVERIFY(!info.newer);
    QVERIFY(!info.reached);
}

void TestUpdateCheck::noAddress()
{
    // An empty string, text that is no address, and a local file each give not newer and not
    // reached.
    for (const QString &address : {QString(), QStringLiteral("not an address"), QStringLiteral("file:///etc/hostname")}) {
        const UpdateInfo info = checkForUpdate(address, installed);
        QVERIFY(!info.newer);
        QVERIFY(!info.reached);
    }
}

void TestUpdateCheck::dialogChecksInTheBackground()
{
    LoopbackServer server;
    server.server().Get("/u.inf", [](const httplib::Request &, httplib::Response &res) {
        // The 300 ms delay lets check() return well before the answer, so the "Checking" state can
        // be seen.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        res.set_content("[Update]\nVersion=999.0.0.0\nURL=https://example.org/new\nNotes=Rhymes in more languages\n",
                        "text/plain");
    });
    server.start();

    QUrl opened;
    // The opener is static; this lambda records the address instead of opening it, and it is
    // cleared at the end.
    UpdateDialog::setUrlOpener([&](const QUrl &url) { opened = url; });
    UpdateDialog dialog;
    QSignalSpy shown(&dialog, &UpdateDialog::resultShown);
    // check() starts the request in the background and returns at once.
    dialog.check(server.baseUrl() + QStringLiteral("/u.inf"));
    QVERIFY(dialog.checking()); // the call returned before the answer
    QVERIFY(dialog.text().contains(QStringLiteral("Checking")));
    // The spy's wait runs the event loop, which delivers the background result to the dialog.
    QVERIFY(shown.wait(10000));
    QVERIFY(!dialog.checking());
    QVERIFY(dialog.text().contains(QStringLiteral("999.0.0.0")));
    QVERIFY(dialog.text().contains(QStringLiteral("Rhymes in more languages")));
    auto *download = dialog.findChild<QPushButton *>(QStringLiteral("downloadButton"));
    QVERIFY(download && !download->isHidden());
    // Clicking the button hands the address from the update file to the opener.
    download->click();
    QCOMPARE(opened, QUrl(QStringLiteral("https://example.org/new")));
    // Clearing the static opener keeps it from reaching later tests with a dangling reference to
    // opened.
    UpdateDialog::setUrlOpener({});
}

void TestUpdateCheck::dialogShowsNoUpdate()
{
    UpdateDialog dialog;
    QSignalSpy shown(&dialog, &UpdateDialog::resultShown);
    // Nothing listens on the port, so the result shown is the failure message.
    dialog.check(QStringLiteral("http://127.0.0.1:%1/u.inf").arg(unusedPort()));
    QVERIFY(shown.wait(15000));
    // Nobody answered: the dialog does not claim the program is up to date.
    QVERIFY(!dialog.text().contains(QStringLiteral("No newer version")));
    QVERIFY(dialog.text().contains(QStringLiteral("could not find out whether a newer version exists")));
    // Without a newer version the download button stays hidden.
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("downloadButton"))->isHidden());
}

void TestUpdateCheck::dialogGoneBeforeTheAnswer()
{
    std::atomic<bool> asked{false}, release{false}; // outlive the server's handler
    LoopbackServer server;
    server.server().Get("/slow.inf", [&](const httplib::Request &, httplib::Response &res) {
        asked = true;
        // The reply is held up to 1000 × 10 ms = 10 s, or until release is set, so the dialog can
        // be deleted while the request is still open.
        for (int i = 0; i < 1000 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        res.set_content("[Update]\nVersion=999.0.0.0\n", "text/plain");
    });
    server.start();
    QWidget window; // the dialog's owner, as in the main window
    // QPointer turns null when the dialog is deleted, which the check after the deletion relies
    // on.
    QPointer<UpdateDialog> dialog = new UpdateDialog(&window);
    QSignalSpy shown(dialog.data(), &UpdateDialog::resultShown);
    dialog->check(server.baseUrl() + QStringLiteral("/slow.inf"));
    QVERIFY(dialog->checking());
    // Waiting until the handler has been entered makes the deletion fall in the middle of the
    // request, not before it starts.
    QTRY_VERIFY_WITH_TIMEOUT(asked, 5000);
    delete dialog;
    QVERIFY(dialog.isNull());

    // The answer arrives after the dialog has gone: nothing happens.
    release = true;
    // The job has ended once the pool holds none, its posting included.
    QTRY_COMPARE_WITH_TIMEOUT(jobs::runningJobs(), 0, 10000);
    // Delivers anything the finished job posted; a result meant for the deleted dialog must show
    // nothing and create no widget.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(server.requests().size(), size_t(1));
    QVERIFY(shown.isEmpty());
    // No dialog was created again under the window.
    QVERIFY(window.findChildren<UpdateDialog *>().isEmpty());
    // No window of any kind appeared from the late answer.
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
}

QTEST_MAIN(TestUpdateCheck)
#include "test_update_check.moc"
