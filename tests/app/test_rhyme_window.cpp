// "Rhyme this word" in the main window: the request it sends, the window it
// opens (or does not open) and that window's list and buttons.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <memory>
#include <mutex>

#include "base/program_paths.h"
#include "app/ui/main_window.h"
#include "thesaurus/go_session.h"
#include "thesaurus/ui/go_panel.h"
#include "base/ui/messages.h"
#include "base/ui/progress_dialog.h"
#include "word_services/offline_rhymes.h"
#include "word_services/rhyme_finder.h"
#include "word_services/ui/rhyme_window.h"
#include "word_services/ui/rhymes_feature.h"
#include "support/loopback_server.h"
#include "support/main_window_fixture.h"
#include "support/test_env.h"
#include "thesaurus/ui/result_column.h"
#include "thesaurus/ui/word_list_view.h"

namespace {

// The rhyme service on loopback: answers every /talk request with `body`.
struct RhymeService
{
    LoopbackServer server;
    // Guards body, type and status, which reply() changes from the test thread while the /talk
    // handler reads them to answer a request, so an answer never mixes an old body with a new
    // status.
    std::mutex mutex;
    // The defaults are an empty JSON array with status 200, the same reply init() restores before
    // each test.
    std::string body = "[]";
    std::string type = "application/json";
    int status = 200;

    RhymeService()
    {
        // The handler is registered before start(), so even the first request finds it; every GET
        // to /talk gets the current body, type and status whatever its query parameters say.
        server.server().Get("/talk", [this](const httplib::Request &, httplib::Response &res) {
            std::lock_guard<std::mutex> lock(mutex);
            res.status = status;
            res.set_content(body, type);
        });
        server.start();
    }
    // Sets all three under one lock; type and status default so most tests pass only a body.
    void reply(const std::string &b, const std::string &t = "application/json", int s = 200)
    {
        std::lock_guard<std::mutex> lock(mutex);
        body = b;
        type = t;
        status = s;
    }
    QString param(const std::string &name) const
    {
        const auto seen = server.requests();
        if (seen.empty())
            return QStringLiteral("<no request>");
        const auto it = seen.back().params.find(name);
        return it == seen.back().params.end() ? QStringLiteral("<none>") : QString::fromStdString(it->second);
    }
};

// Rewrites the whole settings file as a CRLF-separated [Services] section; the folder is made
// first because opening the file for writing fails without it. Tests call it again to point
// RhymesURL at a closed port and then restore it.
void writeSettings(const ProgramPaths &paths, const QString &rhymesUrl)
{
    QDir().mkpath(QFileInfo(paths.editorSettingsFile()).absolutePath());
    QFile f(paths.editorSettingsFile());
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Every service on loopback; only the rhyme service answers.
    const QString dead = QStringLiteral("http://127.0.0.1:%1").arg(unusedPort());
    f.write(("[Services]\r\nRhymesURL=" + rhymesUrl + "\r\nSiteURL=" + dead + "\r\nUpdateURL=" + dead
             + "/u.inf\r\nTokenURL=" + dead + "/token\r\nTranslatorURL=" + dead + "/tr\r\nDictionaryURL=" + dead
             // The router's lists are the test's own (as from the online
             // translator); offline rhymes come from a small dictionary.
             + "\r\nTranslator=online\r\nPronouncingDictionary=" + testenv::dataDir()
             + "/rhymes/cmu_sample.out\r\nCommonWords=" + testenv::dataDir() + "/rhymes/common_words.dic\r\n")
                .toUtf8());
}

// Only direct children are counted, since rhyme windows are parented to the main window itself
// (windowMakeUp checks parentWidget).
QList<RhymeWindow *> rhymeWindows(const QWidget *owner)
{
    return owner->findChildren<RhymeWindow *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

// All tests share one loopback service, one set of installed paths and one main window built in
// initTestCase; init() resets the router check, the language boxes, the reply and the clipboard
// hook so each test starts alike.
class TestRhymeWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<RhymeService> service;
    std::unique_ptr<ProgramPaths> paths;
    // Declared last, so it is destroyed before the paths and service it was built with.
    std::unique_ptr<MainWindow> mainWindow;

    // A part of the window by its name.
    template <class T>
    T *part(const char *name) const
    {
        // Looks a widget or object of the main window up by its object name through
        // testenv::child.
        return testenv::child<T>(*mainWindow, name);
    }
    QComboBox *box(const char *name) const { return part<QComboBox>(name); }

    void closeRhymeWindows()
    {
        // Deleting the windows removes them from the main window's children at once, so the next
        // count in rhymesFor starts from zero without waiting for posted events.
        for (RhymeWindow *w : rhymeWindows(mainWindow.get()))
            delete w;
    }
    // Asks for the rhymes of `word` and waits until their outcome is shown
    // (the look-up runs off the interface thread).
    void showRhymesAndWait(const QString &word)
    {
        // The spy is attached before showRhymesOf so a shown emitted early is not missed; the
        // first emission must carry the word asked for.
        auto *rhymes = mainWindow->findChild<RhymesFeature *>();
        QVERIFY(rhymes);
        QSignalSpy shown(rhymes, &RhymesFeature::shown);
        mainWindow->showRhymesOf(word);
        QVERIFY(shown.wait(60000));
        QCOMPARE(shown.first().first().toString(), word);
    }
    RhymeWindow *rhymesFor(const QString &word)
    {
        // Returns the newest window only when exactly one was added, else nullptr: before 0 and
        // after 1 gives after.last(), while before 0 and after 0 gives nullptr, which the
        // no-window tests rely on.
        const int before = int(rhymeWindows(mainWindow.get()).size());
        showRhymesAndWait(word);
        const QList<RhymeWindow *> after = rhymeWindows(mainWindow.get());
        return after.size() == before + 1 ? after.last() : nullptr;
    }

private slots:
    void initTestCase()
    {
        // Qt's test mode points the standard locations at test folders, so settings and the rhyme
        // index do not land in the user's own ones.
        QStandardPaths::setTestModeEnabled(true);
        service = std::make_unique<RhymeService>();
        paths = testenv::makeInstalledPaths();
        // Written before MainWindow is constructed, so the window finds the loopback service URL
        // and the sample dictionaries in place.
        writeSettings(*paths, service->server.baseUrl() + "/talk");
        mainWindow = std::make_unique<MainWindow>(*paths, testenv::fixtureWindowOptions());
        mainWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mainWindow.get()));
        // As after a start with the translator's languages loaded.
        box("translateFromBox")->addItems({"de", "en", "fr"});
        box("translateToBox")->addItems({"de", "en", "fr"});
    }

    void cleanupTestCase()
    {
        closeRhymeWindows();
        mainWindow.reset();
    }

    void init()
    {
        // Earlier tests may leave windows open, the router on, other languages chosen or a
        // clipboard hook set; all are put back here.
        closeRhymeWindows();
        part<QCheckBox>("routerCheck")->setChecked(false);
        box("translateFromBox")->setCurrentText("en");
        box("translateToBox")->setCurrentText("fr");
        service->reply("[]");
        wordlist::setClipboardSetter({});
    }

    void listedWords_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("expected");
        // Nothing from the service: the pronouncing dictionary's rhymes.
        QTest::newRow("no rhymes") << "[]" << QStringList{"bat", "hat", "acrobat", "bhatt"};
        // The service's order is kept, a repeated word stays listed twice, and fields other than
        // "word" do not change the list.
        QTest::newRow("service order, duplicates kept")
            << R"([{"word":"hat","freq":24,"score":300},{"word":"bat","score":300},{"word":"hat"}])"
            << QStringList{"hat", "bat", "hat"};
        QTest::newRow("several words in one result")
            << R"([{"word":"top hat","score":1},{"word":"mat"}])" << QStringList{"top hat", "mat"};
        QTest::newRow("escaped letters")
            << R"([{"word":"caf\u00e9"},{"word":"\u00fcber"},{"word":"d\u00e8s \u00e0"}])"
            << QStringList{QStringLiteral("café"), QStringLiteral("über"), QStringLiteral("dès à")};
        // A word that is only blanks is dropped, not shown as an empty row.
        QTest::newRow("blank words left out") << R"([{"word":" "},{"word":"sat"}])" << QStringList{"sat"};
        // A non-JSON page is not scraped for "word" fragments even though it contains one; it
        // counts as no answer and the offline list is shown.
        QTest::newRow("error page")
            << "<html><body><h1>Service Unavailable</h1>\"word\":\"x\",</body></html>"
            << QStringList{"bat", "hat", "acrobat", "bhatt"};
    }

    void listedWords()
    {
        QFETCH(QString, reply);
        QFETCH(QStringList, expected);
        service->reply(reply.toStdString());
        RhymeWindow *w = rhymesFor("cat");
        QVERIFY2(w, "no rhyme window");
        QCOMPARE(w->words(), expected);
        QCOMPARE(w->windowTitle(), QStringLiteral("Rhymes for cat"));
        QVERIFY(w->isVisible());
        // Plain words: every item at level 0, drawn in level 0's colours.
        for (int i = 0; i < w->list()->words()->count(); ++i) {
            QCOMPARE(w->list()->words()->level(i), 0);
            QCOMPARE(w->list()->model()->index(i, 0).data(kWordLevelRole).toInt(), 0);
        }
        // Updates must be enabled again once the list has been filled.
        QVERIFY(w->list()->updatesEnabled());
    }

    void noWindowWhenNothingCame_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("status");
        // The reply does not matter here: the settings point at a closed port, so the request
        // never reaches the service.
        QTest::newRow("service down") << false << "" << 200;
        QTest::newRow("blank reply") << true << " \r\n " << 200;
        // A well-formed body under status 503 is ignored, so no window opens.
        QTest::newRow("HTTP error") << true << R"([{"word":"hat"}])" << 503;
        QTest::newRow("no rhymes") << true << "[]" << 200;
    }

    // Nothing rhymes: no window, and a message says so instead of silence.
    void noWindowWhenNothingCame()
    {
        QFETCH(bool, reachable);
        QFETCH(QString, reply);
        QFETCH(int, status);
        msg::Capture capture;
        service->reply(reply.toStdString(), "application/json", status);
        // Only this look-up uses the closed port; the settings are restored on the next lines even
        // if the wait fails, since a failed QVERIFY in the helper returns only from the helper.
        if (!reachable)
            writeSettings(*paths, QStringLiteral("http://127.0.0.1:%1/talk").arg(unusedPort()));
        // A word the pronouncing dictionary lacks: no offline rhymes either.
        showRhymesAndWait("zzqx");
        writeSettings(*paths, service->server.baseUrl() + "/talk");
        QVERIFY(rhymeWindows(mainWindow.get()).isEmpty());
        // Exactly one message, with the word in curly quotes, and no other message.
        QCOMPARE(capture.texts(), QStringList{QStringLiteral("No rhymes found for \u201Czzqx\u201D.")});
        // The progress dialog and the override cursor must be cleared on this failure path too.
        QVERIFY(!part<ProgressDialog>("progressDialog")->isVisible());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    void offlineRhymesWhenServiceHasNone_data()
    {
        // The same four ways of getting nothing, but asked for "cat", which the sample dictionary
        // knows.
        noWindowWhenNothingCame_data();
    }
    void offlineRhymesWhenServiceHasNone()
    {
        QFETCH(bool, reachable);
        QFETCH(QString, reply);
        QFETCH(int, status);
        msg::Capture capture;
        service->reply(reply.toStdString(), "application/json", status);
        if (!reachable)
            writeSettings(*paths, QStringLiteral("http://127.0.0.1:%1/talk").arg(unusedPort()));
        // Set here explicitly because the offline fallback depends on the language sent: with the
        // router off it is the source box's language.
        part<QCheckBox>("routerCheck")->setChecked(false);
        box("translateFromBox")->setCurrentText("en");
        RhymeWindow *w = rhymesFor("cat");
        writeSettings(*paths, service->server.baseUrl() + "/talk");
        QVERIFY(w);
        // Best first, and the window says where the words came from.
        QCOMPARE(w->words(), (QStringList{"bat", "hat", "acrobat", "bhatt"}));
        // The credit line names the offline source instead of the online one.
        QCOMPARE(w->attribution()->text(), offlinerhymes::creditText());
        QCOMPARE(w->windowTitle(), RhymeWindow::captionFor("cat"));
        QVERIFY(capture.messages.isEmpty());
        // The dictionary's index is made after the answer, in the background,
        // where ideaburst-words finds it too.
        QTRY_VERIFY_WITH_TIMEOUT(
            !QDir(rhymeIndexFolder(*paths)).entryList({QStringLiteral("*.rhymes")}, QDir::Files).isEmpty(), 60000);
        closeRhymeWindows();

        // Offline rhymes are English: another language gets none, and is
        // told so.
        box("translateFromBox")->setCurrentText("de");
        QVERIFY(!rhymesFor("cat"));
        QCOMPARE(capture.texts(), QStringList{QStringLiteral("No rhymes found for \u201Ccat\u201D.")});
        capture.clear();
        box("translateFromBox")->setCurrentText("en");

        // The service's own words keep the service's credit.
        service->reply(R"([{"word":"hat"}])");
        w = rhymesFor("cat");
        QVERIFY(w);
        QCOMPARE(w->words(), QStringList{"hat"});
        QCOMPARE(w->attribution()->text(), RhymeWindow::attributionText());
        closeRhymeWindows();
    }

    void progressAndCursorRestored()
    {
        service->reply(R"([{"word":"hat"},{"word":"bat"}])");
        // Turned on here so the end of the test can prove the look-up turns the cancel button off
        // again.
        part<ProgressDialog>("progressDialog")->setShowCancel(true);
        // While the rhymes are looked up the dialog shows, and the window
        // goes on handling its events.
        auto *rhymes = mainWindow->findChild<RhymesFeature *>();
        QSignalSpy shown(rhymes, &RhymesFeature::shown);
        mainWindow->showRhymesOf("cat");
        // Checked right after showRhymesOf returns, before waiting: the look-up runs off the
        // interface thread, so the dialog and busy cursor are still up.
        QVERIFY(part<ProgressDialog>("progressDialog")->isVisible());
        QVERIFY(QGuiApplication::overrideCursor());
        QVERIFY(shown.wait(60000));
        closeRhymeWindows();
        // A second full look-up lets the dialog's text, cancel state and visibility be checked
        // once an answer has been shown.
        QVERIFY(rhymesFor("cat"));
        QCOMPARE(part<ProgressDialog>("progressDialog")->text(), QStringLiteral("Generating word rhymes"));
        QVERIFY(!part<ProgressDialog>("progressDialog")->showCancel());
        QVERIFY(!part<ProgressDialog>("progressDialog")->isVisible());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    void languageKey_data()
    {
        QTest::addColumn<bool>("router");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("lang");
        // With the router on the target language is sent; with it off, the source language,
        // whatever the target.
        QTest::newRow("router on: target") << true << "en" << "de" << "de";
        QTest::newRow("router off: source") << false << "en" << "de" << "en";
        QTest::newRow("router off, other source") << false << "fr" << "de" << "fr";
    }

    void languageKey()
    {
        QFETCH(bool, router);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, lang);
        part<QCheckBox>("routerCheck")->setChecked(router);
        box("translateFromBox")->setCurrentText(from);
        box("translateToBox")->setCurrentText(to);
        service->reply(R"([{"word":"cream"}])");
        // Blanks and '&' in the word test the query encoding; param() compares the decoded value.
        QVERIFY(rhymesFor("ice cream & co"));
        QCOMPARE(service->param("function"), QStringLiteral("getRhymes"));
        QCOMPARE(service->param("lang"), lang);
        // The word arrives whole, its blanks and '&' escaped on the way.
        QCOMPARE(service->param("word"), QStringLiteral("ice cream & co"));
    }

    void emptyCombosSendEmptyCode()
    {
        const QString from = box("translateFromBox")->currentText();
        // Index -1 leaves currentText empty; the lang parameter is still sent, empty.
        box("translateFromBox")->setCurrentIndex(-1);
        QVERIFY(rhymesFor("cat"));
        QCOMPARE(service->param("lang"), QString());
        box("translateFromBox")->setCurrentText(from);
    }

    void twoWordsTwoWindows()
    {
        // Each request reads the current body, so changing it between look-ups gives each window
        // its own list.
        service->reply(R"([{"word":"hat"}])");
        RhymeWindow *first = rhymesFor("cat");
        service->reply(R"([{"word":"log"}])");
        RhymeWindow *second = rhymesFor("dog");
        QVERIFY(first && second && first != second);
        QCOMPARE(rhymeWindows(mainWindow.get()).size(), 2);
        QCOMPARE(first->windowTitle(), QStringLiteral("Rhymes for cat"));
        QCOMPARE(second->windowTitle(), QStringLiteral("Rhymes for dog"));
        QCOMPARE(first->words(), QStringList{"hat"});
        QCOMPARE(second->words(), QStringList{"log"});
        QVERIFY(first->isVisible() && second->isVisible());
        // Closing one leaves the other.
        first->close();
        // Processes pending deferred deletions so a window removed by close() is gone before the
        // count.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(rhymeWindows(mainWindow.get()).size(), 1);
        QVERIFY(second->isVisible());
    }

    void fromTheColumnMenu()
    {
        // GO builds a column; its "Rhyme this word" asks for the word that
        // was under the mouse when the menu opened.
        const int englishUS = box("thesaurusLanguageBox")->findText("English US [en]");
        QVERIFY(englishUS >= 0);
        box("thesaurusLanguageBox")->setCurrentIndex(englishUS);
        box("levelBox")->setCurrentIndex(0);
        part<QLineEdit>("phraseEdit")->setText("cut");
        part<QPushButton>("goButton")->click();
        QTRY_VERIFY(!part<GoSession>("goSession")->isRunning()); // GO runs on its worker
        const QList<ResultColumn *> columns = ResultColumn::columnsOf(part<QScrollArea>("columnsArea"));
        QCOMPARE(columns.size(), 1);
        WordListView *list = columns.first()->list();
        QVERIFY(list->words()->count() > 1);
        // Row 1 is chosen so a row other than the first is tested; the pointer is put on its
        // centre and rememberWordUnderMenu records it, as opening the menu there would.
        const QString word = list->words()->text(1);
        list->setPointerPos(list->visualRect(list->model()->index(1, 0)).center());
        part<GoPanel>("goPanel")->rememberWordUnderMenu(list);

        service->reply(R"([{"word":"hat"}])");
        QSignalSpy shown(mainWindow->findChild<RhymesFeature *>(), &RhymesFeature::shown);
        // Triggering the action directly stands in for choosing it from the menu.
        columns.first()->rhymeAction()->trigger();
        QVERIFY(shown.wait(60000));
        const QList<RhymeWindow *> windows = rhymeWindows(mainWindow.get());
        QCOMPARE(windows.size(), 1);
        QCOMPARE(windows.first()->windowTitle(), QStringLiteral("Rhymes for ") + word);
        QCOMPARE(service->param("word"), word);
    }

    void windowMakeUp()
    {
        QFont font(QStringLiteral("Liberation Serif"), 15);
        font.setItalic(true);
        // Chosen as the user does: the Font dialog, its colour dialog cancelled.
        columnhooks::fontDialog = [font](QFont &chosen) {
            chosen = font;
            return true;
        };
        columnhooks::colorDialog = [](QColor &) { return false; };
        testenv::child<QPushButton>(*mainWindow, "fontButton")->click();
        columnhooks::fontDialog = {};
        columnhooks::colorDialog = {};
        service->reply(R"([{"word":"hat"}])");
        RhymeWindow *w = rhymesFor("cat");
        QVERIFY(w);
        // A tool window of the main window's.
        QCOMPARE(w->parentWidget(), mainWindow.get());
        QVERIFY(w->isWindow());
        QCOMPARE(w->windowType(), Qt::Tool);
        // The chosen font reaches the window's panel, while the list's item height below stays at
        // the default.
        QCOMPARE(w->panel()->font(), font);
        // The item height comes from the default interface font, not wordFont.
        QCOMPARE(w->list()->itemHeight(), WordListView::defaultItemHeight());
        QCOMPARE(w->list()->contextMenuPolicy(), Qt::NoContextMenu);
        // Toolbar above the list, the credit line below it.
        QVERIFY(w->toolBar()->geometry().bottom() <= w->list()->geometry().top());
        QVERIFY(w->attribution()->geometry().top() >= w->list()->geometry().bottom());
        QCOMPARE(w->attribution()->textFormat(), Qt::PlainText);
        QVERIFY(w->attribution()->text().contains("RhymeBrain"));
        QVERIFY(w->attribution()->text().contains("http://rhymebrain.com"));
        QCOMPARE(w->checkAllButton()->property("imageIndex").toInt(), 0);
        QCOMPARE(w->copyButton()->property("imageIndex").toInt(), 1);
        // Its place on the screen.
        const QRect screen = mainWindow->screen()->geometry();
        // Where the window goes is worked out from the screen and the window's own width; only
        // top, height and left are compared.
        const QRect expected = RhymeWindow::placementOn(screen, w->width());
        QCOMPARE(w->frameGeometry().top(), expected.top());
        QCOMPARE(w->frameGeometry().height(), expected.height());
        QCOMPARE(w->frameGeometry().left(), expected.left());
    }

    void placement_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<int>("width");
        QTest::addColumn<QRect>("expected");
        // Left is 0 + (1920 - 320) / 2 = 800, top is 1080 / 3 = 360, height is 1080 / 2 = 540.
        QTest::newRow("1920x1080") << QRect(0, 0, 1920, 1080) << 320 << QRect(800, 360, 320, 540);
        // 1081 / 2 = 540.5 goes to the even 540; 1081 / 3 = 360.33 to 360.
        QTest::newRow("half to even, down") << QRect(0, 0, 800, 1081) << 300 << QRect(250, 360, 300, 540);
        // 1083 / 2 = 541.5 goes to the even 542; 1083 / 3 = 361.
        QTest::newRow("half to even, up") << QRect(0, 0, 800, 1083) << 300 << QRect(250, 361, 300, 542);
        // 1000 / 3 = 333.33 to 333; a second screen to the right.
        QTest::newRow("second screen") << QRect(1920, 0, 1280, 1000) << 320 << QRect(2400, 333, 320, 500);
        // 1001 / 3 = 333.67 to 334.
        QTest::newRow("thirds round up") << QRect(0, 0, 640, 1001) << 320 << QRect(160, 334, 320, 500);
    }

    void placement()
    {
        QFETCH(QRect, screen);
        QFETCH(int, width);
        QFETCH(QRect, expected);
        QCOMPARE(RhymeWindow::placementOn(screen, width), expected);
    }

    void toolbarButtons()
    {
        service->reply(R"([{"word":"hat"},{"word":"bat"},{"word":"mat"}])");
        RhymeWindow *w = rhymesFor("cat");
        QVERIFY(w);
        WordListModel *words = w->list()->words();
        // The button toggles: the first click checks every word, the second unchecks all of them.
        w->checkAllButton()->click();
        QCOMPARE(words->checkedWords(), (QStringList{"hat", "bat", "mat"}));
        w->checkAllButton()->click();
        QCOMPARE(words->checkedWords(), QStringList());
        words->setChecked(0, true);
        words->setChecked(2, true);

        QString clipboard;
        // The hook receives the text instead of the system clipboard; init() clears it for the
        // next test.
        wordlist::setClipboardSetter([&clipboard](const QString &text) {
            clipboard = text;
            return true;
        });
        msg::Capture capture;
        w->copyButton()->click();
        // Only the checked rows 0 and 2 are copied, each followed by ", ", the last one included.
        QCOMPARE(clipboard, QStringLiteral("hat, mat, "));
        // Copying shows exactly one message.
        QCOMPARE(capture.messages.size(), 1);
    }
};

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestRhymeWindow)
#include "test_rhyme_window.moc"
