// The main window on a 1024 x 768 screen: a first start and a restored
// placement fit on it, frame included, and the input row keeps its controls
// apart at that width.
#include "app/ui/main_window.h"
#include "base/program_paths.h"
#include "base/window_placement.h"
#include "support/main_window_fixture.h"
#include "support/test_env.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using testenv::child;

namespace {

const QSize kScreen(1024, 768);

using Env = testenv::ProgramEnv;

MainWindowOptions offlineOptions()
{
    MainWindowOptions o;
    o.isOnline = [] { return false; };
    o.systemLanguageName = QStringLiteral("English (United States)");
    o.systemLocale = QStringLiteral("en_US");
    o.userLanguageId = QStringLiteral("en");
    return o;
}

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The controls of the input row that overlap or come closer than `gap`
// pixels side by side, and those that stick out of the row.
QStringList crowdedControls(QWidget *row, int gap)
{
    QList<QWidget *> shown;
    for (QWidget *w : row->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->isVisible())
            shown << w;
    QStringList crowded;
    for (QWidget *w : std::as_const(shown))
        if (!row->rect().contains(w->geometry()))
            crowded << w->objectName() + QStringLiteral(" outside the row at ") + describe(w->geometry());
    for (qsizetype i = 0; i < shown.size(); ++i)
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            const QRect a = shown.at(i)->geometry();
            const QRect b = shown.at(j)->geometry();
            const bool sameLine = a.top() <= b.bottom() && b.top() <= a.bottom();
            if (sameLine && a.adjusted(-gap, 0, gap, 0).intersects(b))
                crowded << shown.at(i)->objectName() + QStringLiteral(" / ") + shown.at(j)->objectName();
        }
    return crowded;
}

} // namespace

class TestSmallScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void firstStartFitsTheScreen();
    void restoredPlacementFitsTheScreen_data();
    void restoredPlacementFitsTheScreen();
    void inputRowKeepsItsControlsApart_data();
    void inputRowKeepsItsControlsApart();
    void narrowWindowReflowsTheInputRow_data();
    void narrowWindowReflowsTheInputRow();
};

void TestSmallScreen::initTestCase()
{
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), kScreen);
}

// The design size (1150 x 806) once put Help, UPDATE and the footer off a
// 1024 x 768 screen.
void TestSmallScreen::firstStartFitsTheScreen()
{
    auto env = testenv::makeProgramEnv();
    MainWindow w(env->paths, offlineOptions());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRect area = w.screen()->availableGeometry();
    QTRY_VERIFY2(area.contains(w.frameGeometry()), qPrintable(describe(w.frameGeometry())));
    QVERIFY(w.width() >= area.width() - 20); // it takes the room there is
    QVERIFY(w.height() >= area.height() - 40);
    QVERIFY(!QFile::exists(env->paths.placementFile()));
}

void TestSmallScreen::restoredPlacementFitsTheScreen_data()
{
    QTest::addColumn<QRect>("stored");
    QTest::newRow("the design size at the corner") << QRect(0, 0, 1150, 806);
    QTest::newRow("the whole screen, frame not counted") << QRect(0, 0, 1024, 768);
    QTest::newRow("over the bottom right") << QRect(300, 200, 1000, 700);
    QTest::newRow("above and left of the screen") << QRect(-40, -30, 900, 600);
}

void TestSmallScreen::restoredPlacementFitsTheScreen()
{
    QFETCH(QRect, stored);
    auto env = testenv::makeProgramEnv();
    WindowPlacement p;
    p.valid = true;
    p.hasPos = true;
    p.left = stored.left();
    p.top = stored.top();
    p.width = stored.width();
    p.height = stored.height();
    savePlacement(env->paths.placementFile(), p);

    MainWindow w(env->paths, offlineOptions());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRect area = w.screen()->availableGeometry();
    QTRY_VERIFY2(area.contains(w.frameGeometry()), qPrintable(describe(w.frameGeometry())));
}

void TestSmallScreen::inputRowKeepsItsControlsApart_data()
{
    QTest::addColumn<bool>("maximised");
    QTest::newRow("first start") << false;
    QTest::newRow("maximised") << true;
}

// Maximised at 1024 pixels, the phrase box once ran into the level box.
void TestSmallScreen::inputRowKeepsItsControlsApart()
{
    QFETCH(bool, maximised);
    auto env = testenv::makeProgramEnv();
    MainWindow w(env->paths, offlineOptions());
    if (maximised)
        w.showMaximized();
    else
        w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    if (maximised)
        QTRY_VERIFY(w.isMaximized());
    QVERIFY(w.width() <= kScreen.width());

    auto *row = child<QWidget>(w, "thesaurusTab");
    const QStringList crowded = crowdedControls(row, 4);
    QVERIFY2(crowded.isEmpty(), qPrintable(crowded.join(QStringLiteral("; "))));
    // The phrase box keeps room for a phrase.
    QVERIFY2(child<QLineEdit>(w, "phraseEdit")->width() >= 150,
             qPrintable(QString::number(child<QLineEdit>(w, "phraseEdit")->width())));
    // The footer, with the system language at its right end, is on the screen.
    auto *footer = child<QWidget>(w, "footerPanel");
    const QRect footerOnScreen(footer->mapToGlobal(QPoint(0, 0)), footer->size());
    QVERIFY2(w.screen()->availableGeometry().contains(footerOnScreen), qPrintable(describe(footerOnScreen)));
}

void TestSmallScreen::narrowWindowReflowsTheInputRow_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("800") << 800;
    QTest::newRow("900") << 900;
    QTest::newRow("1024") << 1024;
}

// Narrower than its design, down to 800 pixels (a large scale factor on a
// laptop), the row moves controls to a second line instead of laying them
// over each other.
void TestSmallScreen::narrowWindowReflowsTheInputRow()
{
    QFETCH(int, width);
    auto env = testenv::makeProgramEnv();
    MainWindow w(env->paths, offlineOptions());
    w.setMinimumWidth(qMin(w.minimumWidth(), width));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.resize(width, 700);
    QTRY_COMPARE(w.width(), width);
    auto *row = child<QWidget>(w, "thesaurusTab");
    QTRY_VERIFY2(crowdedControls(row, 2).isEmpty(), qPrintable(crowdedControls(row, 2).join(QStringLiteral("; "))));
    // No two controls of the row cover each other, whatever their line.
    QList<QWidget *> shown;
    for (QWidget *c : row->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (c->isVisible())
            shown << c;
    for (qsizetype i = 0; i < shown.size(); ++i)
        for (qsizetype j = i + 1; j < shown.size(); ++j)
            QVERIFY2(!shown.at(i)->geometry().intersects(shown.at(j)->geometry()),
                     qPrintable(shown.at(i)->objectName() + QStringLiteral(" / ") + shown.at(j)->objectName()));
    // Help and UPDATE stay on the screen, clear of the section tabs.
    auto *tabs = child<QTabWidget>(w, "topTabs");
    for (const char *name : {"helpButton", "updateButton"}) {
        auto *button = child<QPushButton>(w, name);
        QVERIFY2(button->isVisible(), name);
        const QRect onWindow(button->mapTo(&w, QPoint(0, 0)), button->size());
        QVERIFY2(w.rect().contains(onWindow), qPrintable(describe(onWindow)));
        for (int i = 0; i < tabs->count(); ++i) {
            QTabBar *bar = tabs->tabBar();
            const QRect tab(bar->mapTo(&w, bar->tabRect(i).topLeft()), bar->tabRect(i).size());
            QVERIFY2(!tab.intersects(onWindow), qPrintable(QString::fromLatin1(name) + " / tab " + QString::number(i)));
        }
    }
    QVERIFY2(child<QLineEdit>(w, "phraseEdit")->width() >= 120,
             qPrintable(QString::number(child<QLineEdit>(w, "phraseEdit")->width())));
}

int main(int argc, char **argv)
{
    // A screen of a small laptop or an old monitor for the offscreen platform.
    QTemporaryDir dir;
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && dir.isValid()) {
        const QString config = dir.filePath(QStringLiteral("small_screen.json"));
        QFile f(config);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(QStringLiteral("{\"screens\": [{\"name\": \"Small\", \"x\": 0, \"y\": 0, \"width\": %1, "
                                   "\"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                        .arg(kScreen.width())
                        .arg(kScreen.height())
                        .toUtf8());
            f.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
        }
    }
    QApplication app(argc, argv);
    TestSmallScreen test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_small_screen.moc"
