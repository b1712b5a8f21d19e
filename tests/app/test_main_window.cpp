// The main window: start-up defaults, settings and placement across a
// restart, the thesaurus-language preselection, the right-panel widths, tab
// switching, closing, the progress dialog, timers and appearances.
#include "app/main_settings.h"
#include "base/program_paths.h"
#include "base/system_language.h"
#include "app/ui/main_window.h"
#include "base/ui/messages.h"
#include "base/ui/progress_dialog.h"
#include "app/ui/styles.h"
#include "base/window_placement.h"
#include "editor/ui/editor_control.h"
#include "editor/ui/editor_window.h"
#include "support/loopback_server.h"
#include "support/test_env.h"
#include "thesaurus/language_table.h"

#include <QApplication>
#include <QScreen>
#include <QSettings>
#include <QTextEdit>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include "support/main_window_fixture.h"
#include "boxes/ui/writing_box.h"
#include "thesaurus/go_session.h"
#include "thesaurus/ui/go_panel.h"
#include "thesaurus/ui/word_context.h"
#include "thesaurus/ui/result_column.h"
#include "thesaurus/ui/word_list_view.h"

#include <QScrollArea>

using testenv::child;

namespace {

// A listening socket on 127.0.0.1 that only counts the connections made to
// it; every proxy variable points here while a test runs, so any request
// the program would send out ends up counted.
class ConnectionCounter
{
public:
    // Binds to port 0 so the system picks a free loopback port, then reads the chosen port back
    // with getsockname. The socket is made non-blocking last, so accepted() can drain the queue
    // without ever waiting.
    ConnectionCounter()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 asks for any free port; the real one is read back into addr two lines below.
        addr.sin_port = 0;
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        ::listen(m_fd, 16);
        // getsockname needs the buffer size on entry and may shorten it; it starts at the full
        // size of addr.
        socklen_t len = sizeof addr;
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&addr), &len);
        // sin_port is in network byte order; ntohs turns it into the number that goes into the
        // proxy address.
        m_port = ntohs(addr.sin_port);
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    }
    // Only the listening socket is closed here; accepted() closes each connection as soon as it
    // takes it.
    ~ConnectionCounter() { ::close(m_fd); }
    int port() const { return m_port; }
    // Takes every connection waiting in the queue, closes each one at once without reading from
    // it, and adds it to the running total. Because the socket is non-blocking, accept returns a
    // negative value as soon as the queue is empty, which ends the loop. Calling it twice never
    // counts a connection twice.
    int accepted()
    {
        for (;;) {
            // Null address arguments: the peer's address is of no interest, only the fact that it
            // connected.
            const int c = ::accept(m_fd, nullptr, nullptr);
            if (c < 0)
                break;
            ::close(c);
            ++m_count;
        }
        return m_count;
    }

private:
    // Stays -1 until the constructor's socket call has run.
    int m_fd = -1;
    int m_port = 0;
    // Kept across calls to accepted(), so a later call returns the total so far, not just the new
    // connections.
    int m_count = 0;
};

using Env = testenv::ProgramEnv;

// Builds the options of a window that always believes it is offline. When onlineCalls is given,
// each call to isOnline adds one to it, so a test can see how often the window asked. The pointer
// is captured by value, so the int it points to must outlive every call the window makes.
MainWindowOptions offlineOptions(const QString &systemLanguage = QStringLiteral("German (Germany)"),
                                 int *onlineCalls = nullptr, const QString &systemLocale = QStringLiteral("de_DE"))
{
    MainWindowOptions o;
    // The lambda copies the pointer, not the int; a null pointer just skips the counting.
    o.isOnline = [onlineCalls] {
        if (onlineCalls)
            ++*onlineCalls;
        return false;
    };
    o.systemLanguageName = systemLanguage;
    o.systemLocale = systemLocale;
    // Fixed to "de" whatever the system language is, which is why controlsCarryTheirNames expects
    // pageLanguageCode() to be "de".
    o.userLanguageId = QStringLiteral("de");
    return o;
}

} // namespace

// Each test slot builds its own program environment and window, so no slot depends on another's
// files. Slots ending in _data supply rows to the slot of the same name.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void controlsCarryTheirNames();
    void firstStartDefaults();
    void closeWritesSettingsAndNextStartReadsThem();
    void maximisedWindowComesBackMaximised();
    void placementOffScreenComesBackCentred();
    void hugePlacementIsFittedToTheScreen_data();
    void hugePlacementIsFittedToTheScreen();
    void unwritableSettingsStillClose();
    void closeWaitsForGo();
    void preselection_data();
    void preselection();
    void levelBoxTakesNoTypedLevel();
    void halfWidthRounding_data();
    void halfWidthRounding();
    void panelWidthsOnResize();
    void offlineStartStaysCollapsed();
    void hideCollapses();
    void helpButtonShowsHelpPanel();
    void tabsBringTheirBodyPanels_data();
    void tabsBringTheirBodyPanels();
    void offlineStartSendsNothing();
    void progressDialogAndTimers();
    void progressFollowsAtABoundedRate();
    void updateButtonOpensDialog();
    void appearanceListAndSwitch();
    void unsavedEditorBlocksStyleAndClose();
    void onlineStartOverLoopback();
    void appearanceSchemesAreReadable();
};

// In test mode QStandardPaths hands out test-only folders, so the user's own settings are neither
// read nor written by these tests.
void TestMainWindow::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

// Runs after every slot. Appearances change the whole application's style and palette, so one
// slot's choice would otherwise carry into the next; "Windows" puts the system style back.
void TestMainWindow::cleanup()
{
    styles::apply(QStringLiteral("Windows"));
}

// Other slots find widgets through child<> by these object names, so renaming any of them breaks
// more than this slot. The slot also pins tab texts, counts and a few fixed sizes.
void TestMainWindow::controlsCarryTheirNames()
{
    auto env = testenv::makeProgramEnv();
    MainWindow w(env->paths, offlineOptions());
    QCOMPARE(w.objectName(), QStringLiteral("mainWindow"));
    const char *names[] = {"topTabs", "thesaurusTab", "helpTab", "aboutTab", "contactTab", "settingsTab", "supportTab",
                           "footerPanel", "authorsLink", "systemLanguageLabel", "rightTabs", "infoTab", "textProcessorTab", "infoBar",
                           "hideInfoButton", "textProcessorPanel", "editorToolsPanel", "fullWidthButton", "halfWidthButton", "newBoxButton",
                           "editorTabs", "searchPanel", "columnsArea", "helpPanel",
                           "aboutPanel", "contactsPanel", "settingsPanel", "supportPanel",
                           "logoImage", "phraseLabel", "phraseEdit", "levelLabel", "levelBox", "routerCheck", "translateFromBox", "translateToBox",
                           "goButton", "saveButton", "copyButton", "clearClipboardButton", "fontButton",
                           "growFontButton", "shrinkFontButton", "helpButton", "updateButton", "thesaurusLanguageLabel", "thesaurusLanguageBox", "appearanceLabel",
                           "appearanceBox", "onlineThesaurusCheck", "delimiterLabel", "delimiterEdit"};
    // QVERIFY2 reports the name that has no widget.
    for (const char *n : names)
        QVERIFY2(w.findChild<QWidget *>(QLatin1String(n)) != nullptr, n);

    // Six top tabs, Thesaurus Tool at index 0 and Support at index 5; tabsBringTheirBodyPanels
    // clicks them by these indexes.
    QCOMPARE(child<QTabWidget>(w, "topTabs")->count(), 6);
    QCOMPARE(child<QTabWidget>(w, "topTabs")->tabText(0), QStringLiteral("Thesaurus Tool"));
    QCOMPARE(child<QTabWidget>(w, "topTabs")->tabText(5), QStringLiteral("Support"));
    QCOMPARE(child<QTabWidget>(w, "rightTabs")->tabText(0), QStringLiteral("Click for info"));
    QCOMPARE(child<QTabWidget>(w, "rightTabs")->tabText(1), QStringLiteral("Text Processor"));
    QCOMPARE(child<QLineEdit>(w, "phraseEdit")->placeholderText(), QStringLiteral("<Type text here>"));
    QCOMPARE(child<QComboBox>(w, "levelBox")->count(), 3);
    QCOMPARE(child<QComboBox>(w, "levelBox")->currentText(), QStringLiteral("Quick Match"));
    // One item per entry of the language table.
    QCOMPARE(child<QComboBox>(w, "thesaurusLanguageBox")->count(), langs::languages().size());
    // The window has not been shown yet; in preselection the choice for a German system, German
    // [de], appears only after show.
    QCOMPARE(child<QComboBox>(w, "thesaurusLanguageBox")->currentText(), QStringLiteral("Danish [da]"));
    QCOMPARE(child<QComboBox>(w, "translateFromBox")->width(), 50);
    QVERIFY(!child<QComboBox>(w, "translateFromBox")->isEditable());
    // No button is built only to stay hidden (it would sit in the accessible tree).
    for (QWidget *tab : {child<QWidget>(w, "thesaurusTab"), child<QWidget>(w, "settingsTab"), static_cast<QWidget *>(child<QWidget>(w, "editorToolsPanel"))})
        for (QAbstractButton *b : tab->findChildren<QAbstractButton *>())
            QVERIFY2(!b->isHidden(), qPrintable(b->objectName()));
    // Compared character for character, so any change to the label text fails here.
    QCOMPARE(child<QLabel>(w, "appearanceLabel")->text(), QStringLiteral("Application appareance :"));
    QCOMPARE(child<QLabel>(w, "delimiterLabel")->text(), QStringLiteral("Clipboard delimiter : "));
    QCOMPARE(child<QPushButton>(w, "updateButton")->text(), QStringLiteral("UPDATE"));
    // The update button starts orange; progressDialogAndTimers shows the blink timer switching
    // this sheet off and on.
    QVERIFY(child<QPushButton>(w, "updateButton")->styleSheet().contains(QStringLiteral("rgb(255,128,64)")));
    // No writing box exists until one is asked for.
    QVERIFY(w.findChildren<WritingBox *>().isEmpty());
    // Follows userLanguageId, which offlineOptions sets to "de".
    QCOMPARE(w.pageLanguageCode(), QStringLiteral("de"));
    QCOMPARE(child<QWidget>(w, "footerPanel")->height(), 31);
    QCOMPARE(child<QTabWidget>(w, "topTabs")->height(), 105);
}

// Separates what construction sets from what the first show sets, and what a first close writes
// when no settings exist.
void TestMainWindow::firstStartDefaults()
{
    auto env = testenv::makeProgramEnv();
    MainWindow w(env->paths, offlineOptions());
    // The constructor leaves the designed text; the stored or default delimiter is applied only on
    // show.
    QCOMPARE(child<QLineEdit>(w, "delimiterEdit")->text(), QStringLiteral(", ")); // design text until the first show
    w.show();
    QCOMPARE(child<QLineEdit>(w, "delimiterEdit")->text(), QStringLiteral(". "));
    // The title joins the edition name with the build text from buildInfoText().
    QCOMPARE(w.windowTitle(), QStringLiteral("Ideaburst Business Edition v. ") + buildInfoText());
    QCOMPARE(child<QTabWidget>(w, "topTabs")->currentWidget(), child<QWidget>(w, "thesaurusTab"));
    QCOMPARE(child<QStackedWidget>(w, "bodyPanels")->currentWidget(), child<QWidget>(w, "searchPanel"));
    QCOMPARE(child<QTabWidget>(w, "rightTabs")->currentWidget(), child<QWidget>(w, "infoTab"));
    QCOMPARE(child<ProgressDialog>(w, "progressDialog")->caption(), QStringLiteral("Generating thesaurus..."));
    QVERIFY(!child<ProgressDialog>(w, "progressDialog")->isVisible());
    // The minimum stays below the default width, so the 1150-wide first-start size is allowed.
    QVERIFY(w.minimumWidth() <= 1120);
    // The size of a start that has no placement file.
    QCOMPARE(w.size(), QSize(1150, 806));
    QVERIFY(!QFile::exists(env->paths.mainSettingsFile())); // only closing writes it
    // The word-list font of a first start, as the closing keeps it.
    QVERIFY(w.close());
    const MainSettings kept = loadMainSettings(env->paths.mainSettingsFile());
    QCOMPARE(kept.fontName, QStringLiteral("Arial"));
    QCOMPARE(kept.fontSize, 10);
    QCOMPARE(kept.fontStyle, 0); // not bold, italic, underlined or struck out
    QCOMPARE(kept.fontColor, 536870912);
}

// A full round trip. The first window, destroyed at the end of its block, changes the font through
// stubbed dialogs, the delimiter and the geometry, then closes. A second window on the same files
// must show all of them again and write the same font back.
void TestMainWindow::closeWritesSettingsAndNextStartReadsThem()
{
    auto env = testenv::makeProgramEnv();
    // Message boxes are collected here instead of shown; an empty list at the end means the close
    // raised no error.
    msg::Capture capture;
    {
        MainWindow w(env->paths, offlineOptions());
        w.show();
        QFont f(QStringLiteral("Courier New"));
        f.setPointSize(14);
        f.setBold(true);
        f.setUnderline(true);
        // The user chooses the font and a red colour in the "Font" dialogs.
        columnhooks::fontDialog = [f](QFont &font) {
            font = f;
            return true;
        };
        columnhooks::colorDialog = [](QColor &color) {
            color = colorFromValue(0x0000FF); // red
            return true;
        };
        child<QPushButton>(w, "fontButton")->click();
        // The hooks are shared by every window, so they are reset at once to keep later slots on
        // the real dialogs.
        columnhooks::fontDialog = {};
        columnhooks::colorDialog = {};
        // Leading and trailing spaces are part of the value; the second start must give back all
        // five characters.
        child<QLineEdit>(w, "delimiterEdit")->setText(QStringLiteral("  ;  "));
        // Compared after the restart through geometry().topLeft(), so the stored position is that
        // of the client area.
        w.setGeometry(60, 70, 1200, 700);
        QVERIFY(w.close());
        QVERIFY(!w.isVisible());
        // After the close the top tabs are on the Thesaurus Tool tab.
        QCOMPARE(child<QTabWidget>(w, "topTabs")->currentWidget(), child<QWidget>(w, "thesaurusTab"));
        // While closing, the progress dialog is reused with the closing caption and no cancel
        // button; the progress timer has stopped by the time close() returns.
        QCOMPARE(child<ProgressDialog>(w, "progressDialog")->caption(), QStringLiteral("Closing down application..."));
        QCOMPARE(child<ProgressDialog>(w, "progressDialog")->text(), QStringLiteral("Please wait ..."));
        QVERIFY(!child<ProgressDialog>(w, "progressDialog")->showCancel());
        QVERIFY(!child<QTimer>(w, "progressTimer")->isActive());
    }
    QVERIFY(capture.messages.isEmpty());
    QVERIFY(QFile::exists(env->paths.mainSettingsFile()));
    // The placement has a file of its own, apart from the main settings.
    const WindowPlacement stored = loadPlacement(env->paths.placementFile());
    QVERIFY(stored.valid);
    QCOMPARE(stored.width, 1200);
    QCOMPARE(stored.height, 700);
    QVERIFY(!stored.maximized);

    // A new window on the same paths reads what the first one wrote.
    MainWindow next(env->paths, offlineOptions());
    next.show();
    QCOMPARE(child<QLineEdit>(next, "delimiterEdit")->text(), QStringLiteral("  ;  "));
    QCOMPARE(next.size(), QSize(1200, 700));
    QCOMPARE(next.geometry().topLeft(), QPoint(60, 70));
    QVERIFY(!next.isMaximized());
    // The next start took the font in: it closes with the same one.
    QFile::remove(env->paths.mainSettingsFile());
    QVERIFY(next.close());
    const MainSettings kept = loadMainSettings(env->paths.mainSettingsFile());
    QCOMPARE(kept.fontName, QStringLiteral("Courier New"));
    QCOMPARE(kept.fontSize, 14);
    // The style is a bit set, so the combined value is 1 | 4 = 5; the first start stored 0.
    QCOMPARE(kept.fontStyle, 1 | 4); // bold, underlined, not italic
    QCOMPARE(kept.fontColor, 0x0000FF);
}

// The size given before maximising is the one stored, and it comes back after the next start is
// unmaximised.
void TestMainWindow::maximisedWindowComesBackMaximised()
{
    auto env = testenv::makeProgramEnv();
    {
        MainWindow w(env->paths, offlineOptions());
        // Set before show, this becomes the normal size kept under the maximised state.
        w.resize(1180, 720);
        w.show();
        w.setWindowState(Qt::WindowMaximized);
        // QTRY_ because the platform applies a state change later, through events.
        QTRY_VERIFY(w.isMaximized());
        QVERIFY(w.close());
    }
    const WindowPlacement stored = loadPlacement(env->paths.placementFile());
    QVERIFY(stored.maximized);
    QCOMPARE(stored.width, 1180); // the restored size, not the maximised one
    QCOMPARE(stored.height, 720);

    MainWindow next(env->paths, offlineOptions());
    next.show();
    QTRY_VERIFY(next.isMaximized());
    // Leaving the maximised state must give back the stored normal size, 1180 x 720.
    next.setWindowState(Qt::WindowNoState);
    QTRY_COMPARE(next.size(), QSize(1180, 720));
}

// A stored position far from every screen and a width below the minimum: the window raises the
// width, keeps the height and centres itself in the screen's available area.
void TestMainWindow::placementOffScreenComesBackCentred()
{
    auto env = testenv::makeProgramEnv();
    WindowPlacement stored;
    stored.valid = true;
    stored.hasPos = true;
    stored.left = -30000; // a screen that is no longer there
    stored.top = -30000;
    stored.width = 300;   // narrower than the window can be
    stored.height = 700;
    savePlacement(env->paths.placementFile(), stored);

    MainWindow w(env->paths, offlineOptions());
    w.show();
    // The stored 300 is raised to the minimum width.
    QCOMPARE(w.width(), w.minimumWidth());
    // The height of 700 fits, so it is kept.
    QCOMPARE(w.height(), 700);
    const QRect screen = w.screen()->availableGeometry();
    // Centres are compared with one pixel of tolerance, since halving an odd size can land on
    // either side.
    QVERIFY(qAbs(w.geometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(w.geometry().center().y() - screen.center().y()) <= 1);
}

// STATE 0 is a normal window, 1 a maximised one; both must be fitted.
void TestMainWindow::hugePlacementIsFittedToTheScreen_data()
{
    QTest::addColumn<QByteArray>("state");
    QTest::newRow("normal") << QByteArray("0");
    QTest::newRow("maximised") << QByteArray("1");
}

// The largest int for the size once opened a 32767 x 32767 window (gigabytes
// of memory) and was written back, so every later start did the same.
void TestMainWindow::hugePlacementIsFittedToTheScreen()
{
    // Writes the placement file by hand with the extreme int values, in the [Form1] layout the
    // loader reads. The constructor alone must already fit the window inside the primary screen,
    // and the placement written on close must fit too, so the next start is fine as well.
    QFETCH(QByteArray, state);
    auto env = testenv::makeProgramEnv();
    // QFile::open creates no folders, so the placement folder is made first.
    QDir().mkpath(QFileInfo(env->paths.placementFile()).path());
    QFile f(env->paths.placementFile());
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file uses CRLF line ends, an empty VERSION and the STATE of the current row.
    f.write("[Form1]\r\nVERSION=\r\nTOP=2147483647\r\nLEFT=-2147483648\r\nWIDTH=2147483647\r\nHEIGHT=2147483647\r\nSTATE="
            + state + "\r\n");
    f.close();
    // The primary screen; main gives the offscreen platform a desktop-sized one.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    {
        MainWindow w(env->paths, offlineOptions());
        // The message shows the geometry that failed as x,y widthxheight.
        QVERIFY2(screen.contains(w.geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(w.x()).arg(w.y()).arg(w.width()).arg(w.height())));
        w.show();
        QVERIFY(w.close());
    }
    const WindowPlacement stored = loadPlacement(env->paths.placementFile());
    QVERIFY(stored.valid);
    // The state is kept while the size is fitted.
    QCOMPARE(stored.maximized, state == "1");
    QVERIFY(screen.contains(QRect(stored.left, stored.top, stored.width, stored.height)));
}

// A failed settings write shows one error and still lets the window close.
void TestMainWindow::unwritableSettingsStillClose()
{
    auto env = testenv::makeProgramEnv();
    // A folder where the settings file should be: the write is refused.
    QVERIFY(QDir().mkpath(env->paths.mainSettingsFile()));
    msg::Capture capture;
    MainWindow w(env->paths, offlineOptions());
    w.show();
    QVERIFY(w.close());
    QVERIFY(!w.isVisible());
    // Exactly one message, titled "Error".
    QCOMPARE(capture.messages.size(), 1);
    QCOMPARE(capture.messages.first().title, QStringLiteral("Error"));
    QVERIFY(capture.messages.first().text.contains(QStringLiteral("Unable to write to")));
}

// A close asked for while GO runs is refused, cancels GO and leaves the window shown. Once GO
// ends, the window closes on its own and only then writes the settings.
void TestMainWindow::closeWaitsForGo()
{
    auto env = testenv::makeProgramEnv();
    MainWindowOptions options = offlineOptions();
    // Borrows the word source of the shared fixture, so GO has words to work on.
    options.wordSource = testenv::fixtureWindowOptions().wordSource;
    MainWindow w(env->paths, options);
    w.show();
    QVERIFY(testenv::chooseEnglishThesaurus(w));
    // The GO session that runs the search.
    auto *go = child<GoSession>(w, "goSession");
    // Counts the closes the window accepts.
    testenv::AcceptedCloses closed(&w);
    // The close request arrives while GO runs: its worker waits on a
    // translation that the test holds back (the router's pair stands in).
    auto *panel = child<GoPanel>(w, "goPanel");
    // translating tells the test that the worker has reached the translator; release holds the
    // worker there until the test allows it to go on.
    QSemaphore translating, release;
    panel->setRouterProblem({});
    // Runs on GO's worker: it signals its arrival, blocks until released and hands the text back
    // unchanged. The semaphores are captured by reference; the slot waits for GO to stop before it
    // returns, so they outlive every call.
    panel->setTranslator([&](const QString &text, const QString &, const QString &) -> Result<QString> {
        translating.release();
        release.acquire();
        return text;
    });
    // An English-to-English router pair, so GO passes through the blocking translator.
    w.findChild<WordContext *>()->setRouter(RouterChoice{true, QStringLiteral("en"), QStringLiteral("en")});
    bool closedDuringGo = true, visibleDuringGo = false, cancelledDuringGo = false, settingsDuringGo = true;
    bool ranDuringGo = false;
    // Index 2 is "Alpha 3", the third level listed in levelBoxTakesNoTypedLevel.
    child<QComboBox>(w, "levelBox")->setCurrentIndex(2);
    child<QLineEdit>(w, "phraseEdit")->setText(QStringLiteral("cut"));
    child<QPushButton>(w, "goButton")->click();
    // Waits until the worker is blocked inside the translator, so every check below is made while
    // GO runs.
    QTRY_VERIFY(translating.available() > 0);
    ranDuringGo = go->isRunning();
    closedDuringGo = w.close();
    visibleDuringGo = w.isVisible();
    cancelledDuringGo = go->isCancelled();
    settingsDuringGo = QFile::exists(env->paths.mainSettingsFile());
    // Lets the worker return from the translator; it then sees the cancel and ends.
    release.release();
    QTRY_VERIFY(!go->isRunning());
    QVERIFY(ranDuringGo);
    QVERIFY(!closedDuringGo);
    QVERIFY(visibleDuringGo);
    QVERIFY(cancelledDuringGo);
    QVERIFY(!settingsDuringGo);
    QCOMPARE(closed.count(), 0); // the program goes on
    // GO has seen the cancel request and ended: fewer words than a full run.
    const QList<ResultColumn *> columns = ResultColumn::columnsOf(child<QScrollArea>(w, "columnsArea"));
    // GO's results sit in the columns area; the cut-short run still left one column.
    QCOMPARE(columns.size(), 1);
    QVERIFY(columns.first()->words()->count() < 8);
    // No second close() call: the window closes by itself once GO has stopped.
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(closed.count(), 1); // now it ends
    QVERIFY(QFile::exists(env->paths.mainSettingsFile()));
}

// matches tells whether the synonym provider ends up on the preselected item; when false it falls
// back to the en_US language. expectedFrom is the choice in the translate-from box among the da,
// en and pt items that preselection() adds.
void TestMainWindow::preselection_data()
{
    QTest::addColumn<QString>("systemLocale");
    QTest::addColumn<QString>("systemLanguage");
    QTest::addColumn<QString>("expectedItem");
    QTest::addColumn<bool>("matches");
    QTest::addColumn<QString>("expectedFrom"); // "" = no item selected

    // An American gets American spelling, not the first English entry.
    QTest::newRow("en_US") << "en_US" << "English (United States)" << "English US [en]" << true << "en";
    QTest::newRow("en_GB") << "en_GB" << "English (United Kingdom)" << "English UK [en]" << true << "en";
    // The C locale, given a US English name, also lands on English US.
    QTest::newRow("C") << "C" << "English (United States)" << "English US [en]" << true << "en";
    QTest::newRow("pt_BR") << "pt_BR" << "Portuguese (Brazil)" << "Brazilian Portuguese [pt]" << true << "pt";
    // German is preselected, but de is not among the router's codes, so the from box is left with
    // no item chosen.
    QTest::newRow("de_DE, code not offered") << "de_DE" << "German (Germany)" << "German [de]" << true << "";
    // Vietnamese has no entry: the box stays on Danish, the provider uses en_US and the from box
    // keeps "da", the index 0 that the slot sets.
    QTest::newRow("unknown language") << "vi_VN" << "Vietnamese (Vietnam)" << "Danish [da]" << false << "da";
}

// The system language and locale decide both the thesaurus language and the router's source
// language, and they are applied on show.
void TestMainWindow::preselection()
{
    QFETCH(QString, systemLocale);
    QFETCH(QString, systemLanguage);
    QFETCH(QString, expectedItem);
    QFETCH(bool, matches);
    QFETCH(QString, expectedFrom);

    auto env = testenv::makeProgramEnv();
    // The router's lists hold the codes given here, as the online translator's
    // would (the offline translator fills them from its installed pairs).
    QDir().mkpath(QFileInfo(env->paths.editorSettingsFile()).absolutePath());
    // Chooses the online translator in the editor settings, so the router's lists are the ones
    // this slot fills before show.
    QFile services(env->paths.editorSettingsFile());
    QVERIFY(services.open(QIODevice::WriteOnly));
    services.write("[Services]\r\nTranslator=online\r\n");
    services.close();
    MainWindow w(env->paths, offlineOptions(systemLanguage, nullptr, systemLocale));
    // Filled and set to index 0 before show, because the preselection runs on show.
    child<QComboBox>(w, "translateFromBox")->addItems({QStringLiteral("da"), QStringLiteral("en"), QStringLiteral("pt")});
    child<QComboBox>(w, "translateFromBox")->setCurrentIndex(0);
    w.show();

    // The label text is the prefix joined to the system language name with no space between them.
    QCOMPARE(child<QLabel>(w, "systemLanguageLabel")->text(), QStringLiteral("System language :") + systemLanguage);
    QCOMPARE(child<QComboBox>(w, "thesaurusLanguageBox")->currentText(), expectedItem);
    if (matches)
        QCOMPARE(child<SynonymProvider>(w, "synonymProvider")->language().displayText(),
                 child<QComboBox>(w, "thesaurusLanguageBox")->currentText());
    else
        QCOMPARE(child<SynonymProvider>(w, "synonymProvider")->language(), langs::byLocale("en_US"));
    QCOMPARE(child<QComboBox>(w, "translateFromBox")->currentText(), expectedFrom);
    if (expectedFrom.isEmpty())
        QCOMPARE(child<QComboBox>(w, "translateFromBox")->currentIndex(), -1);
}

// Typing a name into the level box once added it as a fourth level, which
// GO then ran as "Quick Match".
void TestMainWindow::levelBoxTakesNoTypedLevel()
{
    // A non-editable level box takes typed letters as a search among its items and adds none.
    auto env = testenv::makeProgramEnv();
    MainWindow w(env->paths, offlineOptions());
    w.show();
    auto *level = child<QComboBox>(w, "levelBox");
    QVERIFY(!level->isEditable());
    level->setFocus();
    // The letters only move the selection by keyboard search; which item they land on does not
    // matter, only that it is one of the three.
    QTest::keyClicks(level, QStringLiteral("Banana"));
    QTest::keyClick(level, Qt::Key_Return);
    QCOMPARE(level->count(), 3);
    const QStringList levels{QStringLiteral("Quick Match"), QStringLiteral("Ideaburst"), QStringLiteral("Alpha 3")};
    for (int i = 0; i < levels.size(); ++i)
        QCOMPARE(level->itemText(i), levels.at(i));
    QVERIFY(levels.contains(level->currentText()));
    // The keyboard still chooses among the three.
    level->setCurrentIndex(0);
    // Down from index 0 moves to index 1, "Ideaburst".
    QTest::keyClick(level, Qt::Key_Down);
    QCOMPARE(level->currentText(), QStringLiteral("Ideaburst"));
}

// Exact halves go to the even neighbour: 1001 gives 500.5 and then 500, 1003 gives 501.5 and then
// 502, 1201 gives 600 and 1203 gives 602.
void TestMainWindow::halfWidthRounding_data()
{
    QTest::addColumn<int>("clientWidth");
    QTest::addColumn<int>("half");
    QTest::newRow("1001") << 1001 << 500;
    QTest::newRow("1003") << 1003 << 502;
    QTest::newRow("1150") << 1150 << 575;
    QTest::newRow("1201") << 1201 << 600;
    QTest::newRow("1203") << 1203 << 602;
}

// halfOf is static, so no window is needed.
void TestMainWindow::halfWidthRounding()
{
    QFETCH(int, clientWidth);
    QFETCH(int, half);
    QCOMPARE(MainWindow::halfOf(clientWidth), half);
}

// Half-width mode gives the right tabs halfOf(client width) and the body the rest, so the two
// always add up to the width. Full width gives the right tabs everything, and the next resize
// returns to half.
void TestMainWindow::panelWidthsOnResize()
{
    auto env = testenv::makeProgramEnv();
    MainWindow w(env->paths, offlineOptions());
    w.show();
    // Lowered so the window can be resized to the 1001 and 1003 widths below.
    w.setMinimumWidth(0); // the examples are narrower than the usual minimum
    child<QPushButton>(w, "halfWidthButton")->click();

    w.resize(1001, 806);
    QCOMPARE(w.rightPanelWidth(), 500);
    QCOMPARE(child<QTabWidget>(w, "rightTabs")->width(), 500);
    // The remainder: 1001 - 500 = 501.
    QCOMPARE(child<QStackedWidget>(w, "bodyPanels")->width(), 501);

    w.resize(1003, 806);
    QCOMPARE(child<QTabWidget>(w, "rightTabs")->width(), 502);

    // full width, then a resize: back to half
    child<QPushButton>(w, "fullWidthButton")->click();
    // Full width: the right tabs take all 1003 pixels and the body none.
    QCOMPARE(child<QTabWidget>(w, "rightTabs")->width(), 1003);
    QCOMPARE(child<QStackedWidget>(w, "bodyPanels")->width(), 0);
    w.resize(1201, 806);
    QCOMPARE(child<QTabWidget>(w, "rightTabs")->width(), 600);
    // After the resize the right tabs sit just past the body: a body of 1201 - 600 = 601 pixels
    // puts them at x 601.
    QCOMPARE(child<QTabWidget>(w, "rightTabs")->x(), 601);
}

// Offline, the right panel starts collapsed at 30 pixels, already in the constructor, and stays so
// through resizes and Hide.
void TestMainWindow::offlineStartStaysCollapsed()
{
    auto env = testenv::makeProgramEnv();
    MainWindow w(env->paths, offlineOptions());
    QCOMPARE(w.rightPanelWidth(), 30);
    w.show();
    QCOMPARE(child<QTabWidget>(w, "rightTabs")->width(), 30);
    w.resize(1300, 850);
    QCOMPARE(child<QTabWidget>(w, "rightTabs")->width(), 30);
    // The body takes the rest: 1300 - 30 = 1270.
    QCOMPARE(child<QStackedWidget>(w, "bodyPanels")->width(), 1270);
    w.resize(1140, 800);
    QCOMPARE(child<QTabWidget>(w, "rightTabs")->width(), 30);
    QTest::mouseClick(child<QPushButton>(w, "hideInfoButton"), Qt::LeftButton); // "Hide" keeps it collapsed
    QCOMPARE(child<QTabWidget>(w, "rightTabs")->width(), 30);
}

// At the default width of 1150, half is 575; Hide collapses the panel to 30 and later resizes
// leave it there.
void TestMainWindow::hideCollapses()
{
    auto env = testenv::makeProgramEnv();
    MainWindow w(env->paths, offlineOptions());
    w.show();
    child<QPushButton>(w, "halfWidthButton")->click();
    QCOMPARE(child<QTabWidget>(w, "rightTabs")->width(), 575);
    QTest::mouseClick(child<QPushButton>(w, "hideInfoButton"), Qt::LeftButton);
    QCOMPARE(w.rightPanelWidth(), 30);
    QCOMPARE(child<QTabWidget>(w, "rightTabs")->width(), 30);
    w.resize(1250, 806); // and it stays collapsed on the next resize
    QCOMPARE(child<QTabWidget>(w, "rightTabs")->width(), 30);
}

// The Help button switches both the top tab and the body panel, leaving the search panel hidden.
void TestMainWindow::helpButtonShowsHelpPanel()
{
    auto env = testenv::makeProgramEnv();
    MainWindow w(env->paths, offlineOptions());
    w.show();
    QCOMPARE(child<QStackedWidget>(w, "bodyPanels")->currentWidget(), child<QWidget>(w, "searchPanel"));
    QTest::mouseClick(child<QPushButton>(w, "helpButton"), Qt::LeftButton);
    QCOMPARE(child<QTabWidget>(w, "topTabs")->currentWidget(), child<QWidget>(w, "helpTab"));
    QCOMPARE(child<QStackedWidget>(w, "bodyPanels")->currentWidget(), child<QWidget>(w, "helpPanel"));
    QVERIFY(child<QWidget>(w, "helpPanel")->isVisible());
    QVERIFY(!child<QWidget>(w, "searchPanel")->isVisible());
}

// Tab index and the body panel it must bring; the Contact tab's panel is named contactsPanel.
void TestMainWindow::tabsBringTheirBodyPanels_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("panel");
    QTest::newRow("Help") << 1 << "helpPanel";
    QTest::newRow("About") << 2 << "aboutPanel";
    QTest::newRow("Contact") << 3 << "contactsPanel";
    QTest::newRow("Settings") << 4 << "settingsPanel";
    QTest::newRow("Support") << 5 << "supportPanel";
    QTest::newRow("Thesaurus Tool") << 0 << "searchPanel";
}

// Clicks each tab on its tab bar, as a user would, and checks that the body panel follows.
void TestMainWindow::tabsBringTheirBodyPanels()
{
    QFETCH(int, tab);
    QFETCH(QString, panel);
    auto env = testenv::makeProgramEnv();
    MainWindow w(env->paths, offlineOptions());
    w.show();
    // A tab widget signals no change when its current tab is clicked again, so the slot starts on
    // another tab: Settings for the Thesaurus Tool row, the Thesaurus Tool tab for all others.
    child<QTabWidget>(w, "topTabs")->setCurrentIndex(tab == 0 ? 4 : 0); // start somewhere else
    // The click lands on the centre of the tab's rectangle on the bar.
    QTest::mouseClick(child<QTabWidget>(w, "topTabs")->tabBar(), Qt::LeftButton, {},
                      child<QTabWidget>(w, "topTabs")->tabBar()->tabRect(tab).center());
    QCOMPARE(child<QTabWidget>(w, "topTabs")->currentIndex(), tab);
    QCOMPARE(child<QStackedWidget>(w, "bodyPanels")->currentWidget()->objectName(), panel);
}

// Points every proxy variable at the counter and clears no_proxy, so no host is exempt. Any
// request that follows these variables during an offline start and close would be counted. The
// variables are removed after the window is gone, so later slots send nothing to the counter.
void TestMainWindow::offlineStartSendsNothing()
{
    ConnectionCounter counter;
    const QByteArray proxy = "http://127.0.0.1:" + QByteArray::number(counter.port());
    const char *vars[] = {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY",
                          "all_proxy"};
    for (const char *v : vars)
        qputenv(v, proxy);
    qunsetenv("no_proxy");
    qunsetenv("NO_PROXY");

    auto env = testenv::makeProgramEnv();
    int onlineCalls = 0;
    {
        msg::Capture capture;
        // The counter passed here shows whether the window asked about being online at all.
        MainWindow w(env->paths, offlineOptions(QStringLiteral("German (Germany)"), &onlineCalls));
        w.show();
        // Gives queued start-up work 50 ms to run before the checks.
        QTest::qWait(50);
        QVERIFY(!child<ProgressDialog>(w, "progressDialog")->isVisible()); // no language load at start
        QTest::mouseClick(child<QPushButton>(w, "helpButton"), Qt::LeftButton);  // the Help tab shows offline too
        w.close();
    }
    for (const char *v : vars)
        qunsetenv(v);
    QVERIFY(onlineCalls >= 2); // the create and the show steps both asked
    // accepted() drains the queue; 0 means no connection was ever made.
    QCOMPARE(counter.accepted(), 0);
    QVERIFY(!QDir(env->paths.webCacheFolder()).exists()); // the cache is made online only
}

// Shown on its own, without a window.
void TestMainWindow::progressFollowsAtABoundedRate()
{
    // A GO moves the dialog once per word: while it is shown, what it
    // shows follows at most every kUpdateInterval, and always ends on the
    // latest text and position.
    ProgressDialog d;
    auto *label = child<QLabel>(d, "progressText");
    auto *bar = child<QProgressBar>(d, "progressBar");
    // A maximum of 500, so each position in the loop below is in range.
    d.setMaximum(500);
    d.setText(QStringLiteral("first"));
    d.show();
    // Shown at once, without waiting for the interval.
    QCOMPARE(label->text(), QStringLiteral("first"));
    QSignalSpy barMoves(bar, &QProgressBar::valueChanged);
    // The loop never returns to the event loop, so the deferred updates cannot run during it.
    for (int i = 1; i <= 500; ++i) {
        d.setText(QStringLiteral("word %1").arg(i));
        d.setPosition(i);
    }
    QCOMPARE(d.text(), QStringLiteral("word 500"));
    QCOMPARE(d.position(), 500);
    // The stored text is already the latest, yet the label still shows the text from before the
    // loop.
    QCOMPARE(label->text(), QStringLiteral("first"));
    QVERIFY(barMoves.isEmpty());
    // QTRY_ runs the event loop until the delayed update shows the latest text; the bar catches up
    // at the same time.
    QTRY_COMPARE(label->text(), QStringLiteral("word 500"));
    QCOMPARE(bar->value(), 500);

    // Hiding shows the latest values at once.
    d.setText(QStringLiteral("last"));
    d.setPosition(3);
    d.hide();
    // hide() puts both values on screen at once, without waiting for the next update.
    QCOMPARE(label->text(), QStringLiteral("last"));
    QCOMPARE(bar->value(), 3);
}

// Pins the dialog's maximum and the three timer intervals, and checks that no timer runs after
// show. It then shows what cancelling, one progress tick and two blink ticks each do.
void TestMainWindow::progressDialogAndTimers()
{
    auto env = testenv::makeProgramEnv();
    MainWindow w(env->paths, offlineOptions());
    w.show();
    ProgressDialog *d = child<ProgressDialog>(w, "progressDialog");
    QCOMPARE(d->maximum(), 1000);
    QCOMPARE(d->caption(), QStringLiteral("Generating thesaurus..."));
    QVERIFY(d->showCancel());
    QCOMPARE(child<QTimer>(w, "progressTimer")->interval(), 500);
    QCOMPARE(child<QTimer>(w, "updateBlinkTimer")->interval(), 2000);
    QCOMPARE(child<QTimer>(w, "updateCheckTimer")->interval(), 5000);
    QVERIFY(!child<QTimer>(w, "progressTimer")->isActive() && !child<QTimer>(w, "updateBlinkTimer")->isActive() && !child<QTimer>(w, "updateCheckTimer")->isActive());

    // Cancel sets the flag and does nothing else.
    d->show();
    auto *go = child<GoSession>(w, "goSession");
    QVERIFY(!go->isCancelled());
    // The cancel button only raises GO's cancel flag; the dialog stays shown until hidden.
    QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
    QVERIFY(go->isCancelled());
    QVERIFY(d->isVisible());
    d->hide();

    // Each tick of the progress timer moves the bar one step, up to its end.
    auto *progressTimer = child<QTimer>(w, "progressTimer");
    // A 1 ms interval makes each tick arrive quickly; the timer is stopped right after the spy
    // sees a timeout.
    progressTimer->setInterval(1);
    QSignalSpy progressTicks(progressTimer, &QTimer::timeout);
    d->setPosition(7);
    progressTimer->start();
    QVERIFY(progressTicks.wait());
    progressTimer->stop();
    // A tick moved the position from 7 to 8, one step.
    QCOMPARE(d->position(), 8);
    // At the maximum of 1000 a tick leaves the position where it is.
    d->setPosition(1000);
    progressTimer->start();
    QVERIFY(progressTicks.wait());
    progressTimer->stop();
    QCOMPARE(d->position(), 1000);

    // "UPDATE" blinks between orange and the button face.
    auto *update = child<QPushButton>(w, "updateButton");
    auto *blinkTimer = child<QTimer>(w, "updateBlinkTimer");
    // Each tick toggles the sheet: orange, then empty, then orange again.
    blinkTimer->setInterval(1);
    QSignalSpy blinks(blinkTimer, &QTimer::timeout);
    const QString orange = QStringLiteral("rgb(255,128,64)");
    QVERIFY(update->styleSheet().contains(orange));
    blinkTimer->start();
    QVERIFY(blinks.wait());
    blinkTimer->stop();
    // An empty style sheet leaves the palette's button face.
    QCOMPARE(update->styleSheet(), QString()); // the button face of the palette
    blinkTimer->start();
    QVERIFY(blinks.wait());
    blinkTimer->stop();
    QVERIFY(update->styleSheet().contains(orange));
}

void TestMainWindow::updateButtonOpensDialog()
{
    auto env = testenv::makeProgramEnv();
    MainWindow w(env->paths, offlineOptions());
    w.show();
    QTest::mouseClick(child<QPushButton>(w, "updateButton"), Qt::LeftButton);
    // The dialog opens without blocking, over the window.
    auto *text = child<QLabel>(w, "updateText");
    QVERIFY(text->window() != &w);
    QVERIFY(text->window()->isVisible());
    QVERIFY(text->text().contains(buildInfoText()));
    // Deleting the label's window closes the dialog and frees it before the slot ends.
    delete text->window();
}

// Lists 30 appearances in alphabetical order with none chosen at start. Carbon brings Fusion with
// a dark palette, "Windows" brings back the system style and its standard palette, and nothing is
// kept for the next window.
void TestMainWindow::appearanceListAndSwitch()
{
    auto env = testenv::makeProgramEnv();
    MainWindow w(env->paths, offlineOptions());
    w.show();
    QCOMPARE(child<QComboBox>(w, "appearanceBox")->count(), 30);
    QCOMPARE(child<QComboBox>(w, "appearanceBox")->currentIndex(), -1);
    QStringList items;
    for (int i = 0; i < child<QComboBox>(w, "appearanceBox")->count(); ++i)
        items << child<QComboBox>(w, "appearanceBox")->itemText(i);
    QStringList sorted = items;
    sorted.sort();
    QCOMPARE(items, sorted);
    QVERIFY(items.contains(QStringLiteral("Windows")));
    QVERIFY(items.contains(QStringLiteral("Metropolis UI Black")));

    // Recorded before any switch, to check that "Windows" brings it back.
    const QString systemStyle = QApplication::style()->name();
    const int carbon = child<QComboBox>(w, "appearanceBox")->findText(QStringLiteral("Carbon"));
    child<QComboBox>(w, "appearanceBox")->setCurrentIndex(carbon);
    // setCurrentIndex does not emit activated, the signal of a user's choice, so the slot emits it
    // itself.
    emit child<QComboBox>(w, "appearanceBox")->activated(child<QComboBox>(w, "appearanceBox")->currentIndex());
    QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    QVERIFY(QApplication::palette().color(QPalette::Window).lightness() < 80);
    // QTRY_ because the new palette reaches child widgets through events.
    QTRY_VERIFY(child<QLineEdit>(w, "phraseEdit")->palette().color(QPalette::Base).lightness() < 80);
    QCOMPARE(styles::current(), QStringLiteral("Carbon"));

    child<QComboBox>(w, "appearanceBox")->setCurrentIndex(child<QComboBox>(w, "appearanceBox")->findText(QStringLiteral("Windows")));
    emit child<QComboBox>(w, "appearanceBox")->activated(child<QComboBox>(w, "appearanceBox")->currentIndex());
    QCOMPARE(QApplication::style()->name(), systemStyle);
    // Compared with the style's standard palette, so no colour of Carbon is left over.
    QCOMPARE(QApplication::palette().color(QPalette::Window),
             QApplication::style()->standardPalette().color(QPalette::Window));

    // The choice is not kept: the next window starts with nothing chosen.
    child<QComboBox>(w, "appearanceBox")->setCurrentIndex(carbon);
    emit child<QComboBox>(w, "appearanceBox")->activated(child<QComboBox>(w, "appearanceBox")->currentIndex());
    w.close();
    MainWindow next(env->paths, offlineOptions());
    // The new window is not shown: its box starts with no item chosen.
    QCOMPARE(child<QComboBox>(next, "appearanceBox")->currentIndex(), -1);
}

// Checks every scheme except "Windows", the first name, for contrast in lightness (0 to 255).
// Window text and edit text must differ from their backgrounds by at least 110, highlighted text
// by at least 60. isDark must hold exactly when the window colour's lightness is below 128.
void TestMainWindow::appearanceSchemesAreReadable()
{
    const QStringList names = styles::names();
    QCOMPARE(names.size(), 30);
    QCOMPARE(names.first(), QStringLiteral("Windows"));
    QSet<QRgb> windows;
    for (const QString &name : names.mid(1)) {
        const QPalette p = styles::paletteOf(name);
        const int window = p.color(QPalette::Window).lightness();
        const int text = p.color(QPalette::WindowText).lightness();
        const int base = p.color(QPalette::Base).lightness();
        const int editText = p.color(QPalette::Text).lightness();
        QVERIFY2(qAbs(window - text) >= 110, qPrintable(name));
        QVERIFY2(qAbs(base - editText) >= 110, qPrintable(name));
        QVERIFY2(qAbs(p.color(QPalette::Highlight).lightness()
                      - p.color(QPalette::HighlightedText).lightness()) >= 60,
                 qPrintable(name));
        QCOMPARE(styles::isDark(name), window < 128);
        windows.insert(p.color(QPalette::Window).rgb());
    }
    // 29 distinct window colours from the 29 schemes checked, so no two share one.
    QCOMPARE(windows.size(), 29); // every scheme looks different
    QVERIFY(styles::isDark(QStringLiteral("Metropolis UI Black")));
    QVERIFY(!styles::isDark(QStringLiteral("Light")));
    // An unknown name is refused with false.
    QVERIFY(!styles::apply(QStringLiteral("No such style")));
}

// An editor with unsaved changes refuses a change of appearance with a message. It also lets
// Cancel at the save question stop the close, and "No" let it through.
void TestMainWindow::unsavedEditorBlocksStyleAndClose()
{
    auto env = testenv::makeProgramEnv();
    msg::Capture capture;
    // Each question the program asks gets this answer.
    capture.defaultAnswer = QMessageBox::Cancel;
    MainWindow w(env->paths, offlineOptions());
    w.show();
    // Switching to the text processor tab opens its first editor tab.
    child<QTabWidget>(w, "rightTabs")->setCurrentWidget(child<QWidget>(w, "textProcessorTab")); // opens the first editor tab
    QCOMPARE(child<QTabWidget>(w, "editorTabs")->count(), 1);
    auto *editorWindow = child<QTabWidget>(w, "editorTabs")->widget(0)->findChild<EditorWindow *>();
    QVERIFY(editorWindow);
    editorWindow->editor()->insertPlainText(QStringLiteral("draft"));
    // QTRY_ because the modified flag may be set only after events run.
    QTRY_VERIFY(editorWindow->isModified());

    // The appearance stays as it is while an editor holds changes.
    child<QComboBox>(w, "appearanceBox")->setCurrentIndex(child<QComboBox>(w, "appearanceBox")->findText(QStringLiteral("Carbon")));
    emit child<QComboBox>(w, "appearanceBox")->activated(child<QComboBox>(w, "appearanceBox")->currentIndex());
    // The refusal says how to go on.
    QCOMPARE(capture.texts(),
             QStringList{QStringLiteral("Appaerance change is not allowed when using text editor.\n\n"
                                        "Save the document in the Text Processor (or undo its changes), "
                                        "then choose the appearance again.")});
    QCOMPARE(styles::current(), QStringLiteral("Windows"));
    // The box goes back to no item chosen, so the refused choice is not shown as current.
    QCOMPARE(child<QComboBox>(w, "appearanceBox")->currentIndex(), -1);

    // Cancel at the save question keeps the program open; the main settings
    // were written before the question, the closing dialog never came.
    capture.clear();
    // Cancel refuses the close, so close() returns false and the window stays shown.
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QVERIFY(!capture.messages.isEmpty());
    QVERIFY(capture.messages.last().question);
    QVERIFY(QFile::exists(env->paths.mainSettingsFile()));
    QVERIFY(!child<ProgressDialog>(w, "progressDialog")->isVisible());
    // The closing dialog never started, so the caption is still the one for generating.
    QCOMPARE(child<ProgressDialog>(w, "progressDialog")->caption(), QStringLiteral("Generating thesaurus..."));
    QVERIFY(!child<QTimer>(w, "progressTimer")->isActive());

    // "No" lets it close.
    capture.defaultAnswer = QMessageBox::No;
    QVERIFY(w.close());
    QVERIFY(!w.isVisible());
}

// Every service address leads to a loopback server that answers 404, and the window believes it is
// online. Start-up must survive the failed language load, open the right panel at half width and
// fetch pages in the background. The close then waits for those pages.
void TestMainWindow::onlineStartOverLoopback()
{
    LoopbackServer server; // answers 404 to everything
    server.start();
    auto env = testenv::makeProgramEnv();
    {
        // Every service address of the program points at the loopback server.
        QSettings ini(env->paths.editorSettingsFile(), QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("Services"));
        // Each address is the server's base URL with the path the program asks for.
        const QString base = server.baseUrl();
        ini.setValue(QStringLiteral("TokenURL"), base + QStringLiteral("/v2/OAuth2-13"));
        ini.setValue(QStringLiteral("TranslatorURL"), base + QStringLiteral("/v2/Http.svc"));
        ini.setValue(QStringLiteral("RhymesURL"), base + QStringLiteral("/talk"));
        ini.setValue(QStringLiteral("DictionaryURL"), base);
        ini.setValue(QStringLiteral("SiteURL"), base);
        ini.setValue(QStringLiteral("UpdateURL"), base + QStringLiteral("/IdeaburstUpdate.INF"));
        // The QSettings object is destroyed at the end of the block, which writes the file before
        // the window reads it.
        ini.endGroup();
    }
    MainWindowOptions o = offlineOptions(QStringLiteral("English (United States)"), nullptr, QStringLiteral("en_US"));
    int onlineCalls = 0;
    // Counts each call and always answers online.
    o.isOnline = [&onlineCalls] {
        ++onlineCalls;
        return true;
    };
    msg::Capture capture;
    MainWindow w(env->paths, o);
    // Online, the constructor opens the panel at half width, where an offline start gives 30.
    QCOMPARE(w.rightPanelWidth(), MainWindow::halfOf(w.clientWidth()));
    // The web cache folder is made by the constructor of an online start.
    QVERIFY(QDir(env->paths.webCacheFolder()).exists());
    w.show();
    QVERIFY(onlineCalls >= 2);
    // The language load failed (404); start-up went on and put everything back.
    QVERIFY(!child<ProgressDialog>(w, "progressDialog")->isVisible());
    QCOMPARE(child<ProgressDialog>(w, "progressDialog")->caption(), QStringLiteral("Generating thesaurus..."));
    QVERIFY(child<ProgressDialog>(w, "progressDialog")->showCancel());
    QVERIFY(!child<QTimer>(w, "progressTimer")->isActive());
    QCOMPARE(child<QComboBox>(w, "thesaurusLanguageBox")->currentText(), QStringLiteral("English US [en]"));
    QCOMPARE(child<QLabel>(w, "systemLanguageLabel")->text(), QStringLiteral("System language :English (United States)"));
    // The pages (and, with credentials, the language list) are fetched in
    // the background.
    QTRY_VERIFY(!server.requests().empty());
    w.resize(1300, 806);
    // Half of 1300.
    QCOMPARE(child<QTabWidget>(w, "rightTabs")->width(), 650);
    // Pages still loading hold the closing (without stopping the window)
    // until they are in.
    w.close();
    // The close is accepted only once the loading pages are in, so QTRY_ waits for the window to
    // go away.
    QTRY_VERIFY(!w.isVisible());
}

// The offscreen platform reads its screen setup from a JSON file, and IB_TEST_DATA_DIR is a string
// literal joined to the path at compile time.
int main(int argc, char **argv)
{
    // Windows of a desktop's size are stored and restored here: give the
    // offscreen platform a screen larger than its default 800 x 600.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + IB_TEST_DATA_DIR "/offscreen_desktop.json");
    // Made after the environment change, since the platform plugin is chosen from QT_QPA_PLATFORM
    // when the application is constructed.
    QApplication app(argc, argv);
    TestMainWindow test;
    // Sets the source path that QFINDTESTDATA searches.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_main_window.moc"
