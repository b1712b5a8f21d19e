// The main window: start-up defaults, settings and placement across a
// restart, the thesaurus-language preselection, the right-panel widths, tab
// switching, closing, the progress dialog, timers and appearances.
#include "app/main_settings.h"
#include "app/program_paths.h"
#include "app/system_language.h"
#include "app/ui/main_window.h"
#include "app/ui/messages.h"
#include "app/ui/progress_dialog.h"
#include "app/ui/styles.h"
#include "app/window_placement.h"
#include "editor/ui/editor_control.h"
#include "editor/ui/text_processor_window.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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

namespace {

// A listening socket on 127.0.0.1 that only counts the connections made to
// it; every proxy variable points here while a test runs, so any request
// the program would send out ends up counted.
class ConnectionCounter
{
public:
    ConnectionCounter()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        ::listen(m_fd, 16);
        socklen_t len = sizeof addr;
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    }
    ~ConnectionCounter() { ::close(m_fd); }
    int port() const { return m_port; }
    int accepted()
    {
        for (;;) {
            const int c = ::accept(m_fd, nullptr, nullptr);
            if (c < 0)
                break;
            ::close(c);
            ++m_count;
        }
        return m_count;
    }

private:
    int m_fd = -1;
    int m_port = 0;
    int m_count = 0;
};

struct Env
{
    QString root;
    ProgramPaths paths;
    explicit Env(const QString &dir)
        : root(dir), paths(dir + QStringLiteral("/prog/ideaburst"), dir + QStringLiteral("/user"))
    {
    }
};

std::unique_ptr<Env> makeEnv()
{
    const QString dir = testenv::makeTempDir();
    QDir().mkpath(dir + QStringLiteral("/prog"));
    return std::make_unique<Env>(dir);
}

MainWindowOptions offlineOptions(const QString &systemLanguage = QStringLiteral("German (Germany)"),
                                 int *onlineCalls = nullptr)
{
    MainWindowOptions o;
    o.isOnline = [onlineCalls] {
        if (onlineCalls)
            ++*onlineCalls;
        return false;
    };
    o.systemLanguageName = systemLanguage;
    o.userLanguageId = QStringLiteral("de");
    return o;
}

} // namespace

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
    void unwritableSettingsStillClose();
    void closeWaitsForGo();
    void preselection_data();
    void preselection();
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
    void updateButtonOpensDialog();
    void appearanceListAndSwitch();
    void unsavedEditorBlocksStyleAndClose();
    void onlineStartOverLoopback();
    void appearanceSchemesAreReadable();
};

void TestMainWindow::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestMainWindow::cleanup()
{
    styles::apply(QStringLiteral("Windows"));
}

void TestMainWindow::controlsCarryTheirNames()
{
    auto env = makeEnv();
    TForm1 w(env->paths, offlineOptions());
    QCOMPARE(w.objectName(), QStringLiteral("Form1"));
    const char *names[] = {"pgc1", "ts1", "ts2", "ts3", "ts4", "ts5", "tsSupport",
                           "pnlFooterPanel", "LinkLabel1", "lbl11", "pgc2", "ts6", "ts7", "pnl2",
                           "Button1", "pnl3", "pnl4", "btn8", "btn9", "btn10", "btn11",
                           "pgcTextEditors", "pnlSearchPanel", "ScrollBox1", "pnlWebHelp",
                           "pnlWebAbout", "pnlWebContacts", "pnlWebSettings", "pnlSupport",
                           "img1", "lbl1", "edt1", "lbl2", "cbb1", "chk1", "cbbFrom", "cbbto",
                           "Button4", "Button2", "btn2", "btnButton2", "btn1", "btn3", "btn4",
                           "btn6", "btn5", "btn7", "JvSpeedButton1", "lbl10", "cbb2", "lbl9",
                           "cbb3", "chk2", "lbl5", "edt2", "Button5"};
    for (const char *n : names)
        QVERIFY2(w.findChild<QWidget *>(QLatin1String(n)) != nullptr, n);

    QCOMPARE(w.pgc1->count(), 6);
    QCOMPARE(w.pgc1->tabText(0), QStringLiteral("Thesaurus Tool"));
    QCOMPARE(w.pgc1->tabText(5), QStringLiteral("Support"));
    QCOMPARE(w.pgc2->tabText(0), QStringLiteral("Click for info"));
    QCOMPARE(w.pgc2->tabText(1), QStringLiteral("Text Processor"));
    QCOMPARE(w.edt1->placeholderText(), QStringLiteral("<Type text here>"));
    QCOMPARE(w.cbb1->count(), 3);
    QCOMPARE(w.cbb1->currentText(), QStringLiteral("Quick Match"));
    QCOMPARE(w.cbb2->count(), langs::ListCount);
    QCOMPARE(w.cbb2->currentText(), QStringLiteral("Danish [da]"));
    QCOMPARE(w.cbbFrom->width(), 50);
    QVERIFY(!w.cbbFrom->isEditable());
    QVERIFY(w.Button4->isHidden() && w.Button2->isHidden() && w.Button5->isHidden()
            && w.btn11->isHidden());
    QCOMPARE(w.lbl9->text(), QStringLiteral("Application appareance :"));
    QCOMPARE(w.lbl5->text(), QStringLiteral("Clipboard delimiter : "));
    QCOMPARE(w.JvSpeedButton1->text(), QStringLiteral("UPDATE"));
    QCOMPARE(w.updateButtonColor(), QColor(255, 128, 64));
    QCOMPARE(w.BoxPopoOvers, 0);
    QCOMPARE(w.LinkPrefix, QStringLiteral("de"));
    QCOMPARE(w.pnlFooterPanel->height(), 31);
    QCOMPARE(w.pgc1->height(), 105);
}

void TestMainWindow::firstStartDefaults()
{
    auto env = makeEnv();
    TForm1 w(env->paths, offlineOptions());
    QCOMPARE(w.edt2->text(), QStringLiteral(", ")); // design text until the first show
    w.show();
    QCOMPARE(w.edt2->text(), QStringLiteral(". "));
    QCOMPARE(w.aFont.family(), QStringLiteral("Arial"));
    QCOMPARE(w.aFont.pointSize(), 10);
    QVERIFY(!w.aFont.bold() && !w.aFont.italic() && !w.aFont.underline() && !w.aFont.strikeOut());
    QCOMPARE(w.aFontColor, 536870912);
    QCOMPARE(w.windowTitle(), QStringLiteral("Ideaburst Business Edition v. ") + buildInfoText());
    QCOMPARE(w.pgc1->currentWidget(), w.ts1);
    QCOMPARE(w.pnlBody->currentWidget(), w.pnlSearchPanel);
    QCOMPARE(w.pgc2->currentWidget(), w.ts6);
    QCOMPARE(w.JvProgressDialog1->caption(), QStringLiteral("Generating thesaurus..."));
    QVERIFY(!w.JvProgressDialog1->isVisible());
    QVERIFY(w.minimumWidth() <= 1120);
    QCOMPARE(w.size(), QSize(1150, 806));
    QVERIFY(!QFile::exists(env->paths.mainSettingsFile())); // only closing writes it
}

void TestMainWindow::closeWritesSettingsAndNextStartReadsThem()
{
    auto env = makeEnv();
    msg::Capture capture;
    {
        TForm1 w(env->paths, offlineOptions());
        w.show();
        QFont f(QStringLiteral("Courier New"));
        f.setPointSize(14);
        f.setBold(true);
        f.setUnderline(true);
        w.aFont = f;
        w.aFontColor = 0x0000FF; // red
        w.edt2->setText(QStringLiteral("  ;  "));
        w.setGeometry(60, 70, 1200, 700);
        QVERIFY(w.close());
        QVERIFY(!w.isVisible());
        QCOMPARE(w.pgc1->currentWidget(), w.ts1);
        QCOMPARE(w.JvProgressDialog1->caption(), QStringLiteral("Closing down application..."));
        QCOMPARE(w.JvProgressDialog1->text(), QStringLiteral("Please wait ..."));
        QVERIFY(!w.JvProgressDialog1->showCancel());
        QVERIFY(!w.tmr1->isActive());
    }
    QVERIFY(capture.messages.isEmpty());
    QVERIFY(QFile::exists(env->paths.mainSettingsFile()));
    const WindowPlacement stored = loadPlacement(env->paths.placementFile());
    QVERIFY(stored.valid);
    QCOMPARE(stored.width, 1200);
    QCOMPARE(stored.height, 700);
    QVERIFY(!stored.maximized);

    TForm1 next(env->paths, offlineOptions());
    next.show();
    QCOMPARE(next.aFont.family(), QStringLiteral("Courier New"));
    QCOMPARE(next.aFont.pointSize(), 14);
    QVERIFY(next.aFont.bold());
    QVERIFY(next.aFont.underline());
    QVERIFY(!next.aFont.italic());
    QCOMPARE(next.aFontColor, 0x0000FF);
    QCOMPARE(next.edt2->text(), QStringLiteral("  ;  "));
    QCOMPARE(next.size(), QSize(1200, 700));
    QCOMPARE(next.geometry().topLeft(), QPoint(60, 70));
    QVERIFY(!next.isMaximized());
}

void TestMainWindow::maximisedWindowComesBackMaximised()
{
    auto env = makeEnv();
    {
        TForm1 w(env->paths, offlineOptions());
        w.resize(1180, 720);
        w.show();
        w.setWindowState(Qt::WindowMaximized);
        QTRY_VERIFY(w.isMaximized());
        QVERIFY(w.close());
    }
    const WindowPlacement stored = loadPlacement(env->paths.placementFile());
    QVERIFY(stored.maximized);
    QCOMPARE(stored.width, 1180); // the restored size, not the maximised one
    QCOMPARE(stored.height, 720);

    TForm1 next(env->paths, offlineOptions());
    next.show();
    QTRY_VERIFY(next.isMaximized());
    next.setWindowState(Qt::WindowNoState);
    QTRY_COMPARE(next.size(), QSize(1180, 720));
}

void TestMainWindow::placementOffScreenComesBackCentred()
{
    auto env = makeEnv();
    WindowPlacement stored;
    stored.valid = true;
    stored.hasPos = true;
    stored.left = -30000; // a screen that is no longer there
    stored.top = -30000;
    stored.width = 300;   // narrower than the window can be
    stored.height = 700;
    savePlacement(env->paths.placementFile(), stored);

    TForm1 w(env->paths, offlineOptions());
    w.show();
    QCOMPARE(w.width(), w.minimumWidth());
    QCOMPARE(w.height(), 700);
    const QRect screen = w.screen()->availableGeometry();
    QVERIFY(qAbs(w.geometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(w.geometry().center().y() - screen.center().y()) <= 1);
}

void TestMainWindow::unwritableSettingsStillClose()
{
    auto env = makeEnv();
    // A folder where the settings file should be: the write is refused.
    QVERIFY(QDir().mkpath(env->paths.mainSettingsFile()));
    msg::Capture capture;
    TForm1 w(env->paths, offlineOptions());
    w.show();
    QVERIFY(w.close());
    QVERIFY(!w.isVisible());
    QCOMPARE(capture.messages.size(), 1);
    QCOMPARE(capture.messages.first().title, QStringLiteral("Error"));
    QVERIFY(capture.messages.first().text.contains(QStringLiteral("Unable to write to")));
}

void TestMainWindow::closeWaitsForGo()
{
    auto env = makeEnv();
    TForm1 w(env->paths, offlineOptions());
    w.show();
    w.goRunning = true;
    w.CancelTag = false;
    QSignalSpy closed(&w, &TForm1::formClosed);
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QVERIFY(w.CancelTag);
    QCOMPARE(closed.count(), 0); // the program goes on
    QVERIFY(!QFile::exists(env->paths.mainSettingsFile()));
    w.goRunning = false; // GO has seen the cancel request and ended
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(closed.count(), 1); // now it ends
    QVERIFY(QFile::exists(env->paths.mainSettingsFile()));
}

void TestMainWindow::preselection_data()
{
    QTest::addColumn<QString>("systemLanguage");
    QTest::addColumn<QString>("expectedItem");
    QTest::addColumn<bool>("matches");
    QTest::addColumn<QString>("expectedFrom"); // "" = no item selected

    QTest::newRow("English (United States)") << "English (United States)" << "English AUS [en]"
                                             << true << "en";
    QTest::newRow("Portuguese (Brazil)") << "Portuguese (Brazil)" << "Brazilian Portuguese [pt]"
                                         << true << "pt";
    QTest::newRow("German, code not offered") << "German (Germany)" << "German [de]" << true << "";
    QTest::newRow("no parenthesis") << "English" << "Danish [da]" << false << "da";
    QTest::newRow("unknown language") << "Klingon (Space)" << "Danish [da]" << false << "da";
}

void TestMainWindow::preselection()
{
    QFETCH(QString, systemLanguage);
    QFETCH(QString, expectedItem);
    QFETCH(bool, matches);
    QFETCH(QString, expectedFrom);

    auto env = makeEnv();
    TForm1 w(env->paths, offlineOptions(systemLanguage));
    w.cbbFrom->addItems({QStringLiteral("da"), QStringLiteral("en"), QStringLiteral("pt")});
    w.cbbFrom->setCurrentIndex(0);
    w.show();

    QCOMPARE(w.lbl11->text(), QStringLiteral("System language :") + systemLanguage);
    QCOMPARE(w.cbb2->currentText(), expectedItem);
    if (matches)
        QCOMPARE(w.SpellCheck1->Language(), w.cbb2->currentIndex() + 2);
    else
        QCOMPARE(w.SpellCheck1->Language(), int(langs::wdEnglishUS));
    QCOMPARE(w.cbbFrom->currentText(), expectedFrom);
    if (expectedFrom.isEmpty())
        QCOMPARE(w.cbbFrom->currentIndex(), -1);
}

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

void TestMainWindow::halfWidthRounding()
{
    QFETCH(int, clientWidth);
    QFETCH(int, half);
    QCOMPARE(TForm1::halfOf(clientWidth), half);
}

void TestMainWindow::panelWidthsOnResize()
{
    auto env = makeEnv();
    TForm1 w(env->paths, offlineOptions());
    w.show();
    w.setMinimumWidth(0); // the examples are narrower than the usual minimum
    w.setRightPanelHalf();

    w.resize(1001, 806);
    QCOMPARE(w.rightPanelWidth(), 500);
    QCOMPARE(w.pgc2->width(), 500);
    QCOMPARE(w.pnlBody->width(), 501);

    w.resize(1003, 806);
    QCOMPARE(w.pgc2->width(), 502);

    // full width, then a resize: back to half
    w.setRightPanelFull();
    QCOMPARE(w.pgc2->width(), 1003);
    QCOMPARE(w.pnlBody->width(), 0);
    w.resize(1201, 806);
    QCOMPARE(w.pgc2->width(), 600);
    QCOMPARE(w.pgc2->x(), 601);
}

void TestMainWindow::offlineStartStaysCollapsed()
{
    auto env = makeEnv();
    TForm1 w(env->paths, offlineOptions());
    QCOMPARE(w.rightPanelWidth(), 30);
    w.show();
    QCOMPARE(w.pgc2->width(), 30);
    w.resize(1300, 850);
    QCOMPARE(w.pgc2->width(), 30);
    QCOMPARE(w.pnlBody->width(), 1270);
    w.resize(1140, 800);
    QCOMPARE(w.pgc2->width(), 30);
    QTest::mouseClick(w.Button1, Qt::LeftButton); // "Hide" keeps it collapsed
    QCOMPARE(w.pgc2->width(), 30);
}

void TestMainWindow::hideCollapses()
{
    auto env = makeEnv();
    TForm1 w(env->paths, offlineOptions());
    w.show();
    w.setRightPanelHalf();
    QCOMPARE(w.pgc2->width(), 575);
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    QCOMPARE(w.rightPanelWidth(), 30);
    QCOMPARE(w.pgc2->width(), 30);
    w.resize(1250, 806); // and it stays collapsed on the next resize
    QCOMPARE(w.pgc2->width(), 30);
}

void TestMainWindow::helpButtonShowsHelpPanel()
{
    auto env = makeEnv();
    TForm1 w(env->paths, offlineOptions());
    w.show();
    QCOMPARE(w.pnlBody->currentWidget(), w.pnlSearchPanel);
    QTest::mouseClick(w.btn7, Qt::LeftButton);
    QCOMPARE(w.pgc1->currentWidget(), w.ts2);
    QCOMPARE(w.pnlBody->currentWidget(), w.pnlWebHelp);
    QVERIFY(w.pnlWebHelp->isVisible());
    QVERIFY(!w.pnlSearchPanel->isVisible());
}

void TestMainWindow::tabsBringTheirBodyPanels_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("panel");
    QTest::newRow("Help") << 1 << "pnlWebHelp";
    QTest::newRow("About") << 2 << "pnlWebAbout";
    QTest::newRow("Contact") << 3 << "pnlWebContacts";
    QTest::newRow("Settings") << 4 << "pnlWebSettings";
    QTest::newRow("Support") << 5 << "pnlSupport";
    QTest::newRow("Thesaurus Tool") << 0 << "pnlSearchPanel";
}

void TestMainWindow::tabsBringTheirBodyPanels()
{
    QFETCH(int, tab);
    QFETCH(QString, panel);
    auto env = makeEnv();
    TForm1 w(env->paths, offlineOptions());
    w.show();
    w.pgc1->setCurrentIndex(tab == 0 ? 4 : 0); // start somewhere else
    QTest::mouseClick(w.pgc1->tabBar(), Qt::LeftButton, {},
                      w.pgc1->tabBar()->tabRect(tab).center());
    QCOMPARE(w.pgc1->currentIndex(), tab);
    QCOMPARE(w.pnlBody->currentWidget()->objectName(), panel);
}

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

    auto env = makeEnv();
    int onlineCalls = 0;
    {
        msg::Capture capture;
        TForm1 w(env->paths, offlineOptions(QStringLiteral("German (Germany)"), &onlineCalls));
        w.show();
        QTest::qWait(50);
        QVERIFY(!w.JvProgressDialog1->isVisible()); // no language load at start
        QTest::mouseClick(w.btn7, Qt::LeftButton);  // the Help tab shows offline too
        w.close();
    }
    for (const char *v : vars)
        qunsetenv(v);
    QVERIFY(onlineCalls >= 2); // the create and the show steps both asked
    QCOMPARE(counter.accepted(), 0);
    QVERIFY(!QDir(env->paths.webCacheFolder()).exists()); // the cache is made online only
}

void TestMainWindow::progressDialogAndTimers()
{
    auto env = makeEnv();
    TForm1 w(env->paths, offlineOptions());
    w.show();
    ProgressDialog *d = w.JvProgressDialog1;
    QCOMPARE(d->maximum(), 1000);
    QCOMPARE(d->caption(), QStringLiteral("Generating thesaurus..."));
    QVERIFY(d->showCancel());
    QCOMPARE(w.tmr1->interval(), 500);
    QCOMPARE(w.tmr2->interval(), 2000);
    QCOMPARE(w.JvThreadTimer1->interval(), 5000);
    QVERIFY(!w.tmr1->isActive() && !w.tmr2->isActive() && !w.JvThreadTimer1->isActive());

    // Cancel sets the flag and does nothing else.
    d->show();
    w.CancelTag = false;
    QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
    QVERIFY(w.CancelTag);
    QVERIFY(d->isVisible());
    d->hide();

    d->setPosition(7);
    w.tmr1Timer();
    QCOMPARE(d->position(), 8);
    d->setPosition(1000);
    w.tmr1Timer();
    QCOMPARE(d->position(), 1000);

    // "UPDATE" blinks between orange and the button face.
    const QColor orange(255, 128, 64);
    QCOMPARE(w.updateButtonColor(), orange);
    w.tmr2Timer();
    QCOMPARE(w.updateButtonColor(), w.palette().color(QPalette::Button));
    w.tmr2Timer();
    QCOMPARE(w.updateButtonColor(), orange);
}

void TestMainWindow::updateButtonOpensDialog()
{
    auto env = makeEnv();
    TForm1 w(env->paths, offlineOptions());
    w.show();
    QWidget *seen = nullptr;
    w.onUpdateDialog = [&seen](QWidget *dialog) { seen = dialog; };
    QTest::mouseClick(w.JvSpeedButton1, Qt::LeftButton);
    QVERIFY(seen != nullptr);
    auto *text = seen->findChild<QLabel *>(QStringLiteral("updateText"));
    QVERIFY(text);
    QVERIFY(text->text().contains(buildInfoText()));
    delete seen;
}

void TestMainWindow::appearanceListAndSwitch()
{
    auto env = makeEnv();
    TForm1 w(env->paths, offlineOptions());
    w.show();
    QCOMPARE(w.cbb3->count(), 30);
    QCOMPARE(w.cbb3->currentIndex(), -1);
    QStringList items;
    for (int i = 0; i < w.cbb3->count(); ++i)
        items << w.cbb3->itemText(i);
    QStringList sorted = items;
    sorted.sort();
    QCOMPARE(items, sorted);
    QVERIFY(items.contains(QStringLiteral("Windows")));
    QVERIFY(items.contains(QStringLiteral("Metropolis UI Black")));

    const QString systemStyle = QApplication::style()->name();
    const int carbon = w.cbb3->findText(QStringLiteral("Carbon"));
    w.cbb3->setCurrentIndex(carbon);
    w.cbb3Change();
    QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    QVERIFY(QApplication::palette().color(QPalette::Window).lightness() < 80);
    QTRY_VERIFY(w.edt1->palette().color(QPalette::Base).lightness() < 80);
    QCOMPARE(styles::current(), QStringLiteral("Carbon"));

    w.cbb3->setCurrentIndex(w.cbb3->findText(QStringLiteral("Windows")));
    w.cbb3Change();
    QCOMPARE(QApplication::style()->name(), systemStyle);
    QCOMPARE(QApplication::palette().color(QPalette::Window),
             QApplication::style()->standardPalette().color(QPalette::Window));

    // The choice is not kept: the next window starts with nothing chosen.
    w.cbb3->setCurrentIndex(carbon);
    w.cbb3Change();
    w.close();
    TForm1 next(env->paths, offlineOptions());
    QCOMPARE(next.cbb3->currentIndex(), -1);
}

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
    QCOMPARE(windows.size(), 29); // every scheme looks different
    QVERIFY(styles::isDark(QStringLiteral("Metropolis UI Black")));
    QVERIFY(!styles::isDark(QStringLiteral("Light")));
    QVERIFY(!styles::apply(QStringLiteral("No such style")));
}

void TestMainWindow::unsavedEditorBlocksStyleAndClose()
{
    auto env = makeEnv();
    msg::Capture capture;
    capture.defaultAnswer = QMessageBox::Cancel;
    TForm1 w(env->paths, offlineOptions());
    w.show();
    w.pgc2->setCurrentWidget(w.ts7); // opens the first editor tab
    QCOMPARE(w.pgcTextEditors->count(), 1);
    auto *form = w.pgcTextEditors->widget(0)->findChild<TTextProcessorForm *>();
    QVERIFY(form);
    form->editor()->insertPlainText(QStringLiteral("draft"));
    QTRY_VERIFY(form->isModified());

    // The appearance stays as it is while an editor holds changes.
    w.cbb3->setCurrentIndex(w.cbb3->findText(QStringLiteral("Carbon")));
    w.cbb3Change();
    QCOMPARE(capture.texts(),
             QStringList{QStringLiteral("Appaerance change is not allowed when using text editor.")});
    QCOMPARE(styles::current(), QStringLiteral("Windows"));
    QCOMPARE(w.cbb3->currentIndex(), -1);

    // Cancel at the save question keeps the program open; the main settings
    // were written before the question, the closing dialog never came.
    capture.clear();
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QVERIFY(!capture.messages.isEmpty());
    QVERIFY(capture.messages.last().question);
    QVERIFY(QFile::exists(env->paths.mainSettingsFile()));
    QVERIFY(!w.JvProgressDialog1->isVisible());
    QCOMPARE(w.JvProgressDialog1->caption(), QStringLiteral("Generating thesaurus..."));
    QVERIFY(!w.tmr1->isActive());

    // "No" lets it close.
    capture.defaultAnswer = QMessageBox::No;
    QVERIFY(w.close());
    QVERIFY(!w.isVisible());
}

void TestMainWindow::onlineStartOverLoopback()
{
    LoopbackServer server; // answers 404 to everything
    server.start();
    auto env = makeEnv();
    {
        // Every service address of the program points at the loopback server.
        QSettings ini(env->paths.editorSettingsFile(), QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("Services"));
        const QString base = server.baseUrl();
        ini.setValue(QStringLiteral("TokenURL"), base + QStringLiteral("/v2/OAuth2-13"));
        ini.setValue(QStringLiteral("TranslatorURL"), base + QStringLiteral("/v2/Http.svc"));
        ini.setValue(QStringLiteral("RhymesURL"), base + QStringLiteral("/talk"));
        ini.setValue(QStringLiteral("DictionaryURL"), base);
        ini.setValue(QStringLiteral("SiteURL"), base);
        ini.setValue(QStringLiteral("UpdateURL"), base + QStringLiteral("/IdeaburstUpdate.INF"));
        ini.endGroup();
    }
    MainWindowOptions o = offlineOptions(QStringLiteral("English (United States)"));
    int onlineCalls = 0;
    o.isOnline = [&onlineCalls] {
        ++onlineCalls;
        return true;
    };
    msg::Capture capture;
    TForm1 w(env->paths, o);
    QCOMPARE(w.rightPanelWidth(), TForm1::halfOf(w.clientWidth()));
    QVERIFY(QDir(env->paths.webCacheFolder()).exists());
    w.show();
    QVERIFY(onlineCalls >= 2);
    // The language load failed (404); start-up went on and put everything back.
    QVERIFY(!w.JvProgressDialog1->isVisible());
    QCOMPARE(w.JvProgressDialog1->caption(), QStringLiteral("Generating thesaurus..."));
    QVERIFY(w.JvProgressDialog1->showCancel());
    QVERIFY(!w.tmr1->isActive());
    QCOMPARE(w.cbb2->currentText(), QStringLiteral("English AUS [en]"));
    QCOMPARE(w.lbl11->text(), QStringLiteral("System language :English (United States)"));
    QVERIFY(!server.requests().empty());
    w.resize(1300, 806);
    QCOMPARE(w.pgc2->width(), 650);
    QVERIFY(w.close());
}

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
