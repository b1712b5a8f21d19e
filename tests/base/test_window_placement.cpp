// Fitting a stored window placement onto the screens there are now.
#include <QtTest>

#include "base/window_placement.h"
#include "support/test_env.h"

Q_DECLARE_METATYPE(WindowPlacement)

namespace {
// Builds a placement as if read back from storage, marked valid; hasPos false means no position
// was stored.
WindowPlacement stored(int left, int top, int width, int height, bool hasPos = true)
{
    WindowPlacement p;
    p.valid = true;
    p.hasPos = hasPos;
    p.left = left;
    p.top = top;
    p.width = width;
    p.height = height;
    return p;
}

// The first rect is the one a window is centred on, as the expected rows show; the second lies
// directly to its right.
const QList<QRect> kTwoScreens = {QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1024)};
// kCurrent is the size used when no positive size is stored; kMinimum is the smallest width and
// height the fit allows.
const QSize kCurrent(1150, 806);
const QSize kMinimum(1120, 400);
} // namespace

class TestWindowPlacement : public QObject
{
    Q_OBJECT
private slots:
    void fit_data()
    {
        QTest::addColumn<WindowPlacement>("placement");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("fits: unchanged") << stored(60, 70, 1200, 700) << QRect(60, 70, 1200, 700);
        QTest::newRow("on the second screen") << stored(2000, 10, 1150, 800) << QRect(2000, 10, 1150, 800);
        // A size too big for the screen is cut to the screen it is on, here the first one at
        // 1920x1040.
        QTest::newRow("largest int size") << stored(0, 0, 2147483647, 2147483647) << QRect(0, 0, 1920, 1040);
        QTest::newRow("largest size, far position")
            << stored(2147483647, 2147483647, 2147483647, 2147483647) << QRect(0, 0, 1920, 1040);
        // The position 1950,5 lies on the second screen, so the window fills that screen,
        // 1280x1024 at 1920,0.
        QTest::newRow("largest size on the second screen")
            << stored(1950, 5, 2147483647, 2147483647) << QRect(1920, 0, 1280, 1024);
        // Centring on the first screen: (1920-1200)/2 gives 360 and (1040-700)/2 gives 170.
        QTest::newRow("off every screen: centred on the primary")
            << stored(-30000, -30000, 1200, 700) << QRect(360, 170, 1200, 700);
        // The window spans 1000 to 2200, mostly on the first screen, so it is moved to 1920-1200 =
        // 720 and 1040-700 = 340.
        QTest::newRow("over the right edge: pulled back")
            << stored(1000, 600, 1200, 700) << QRect(720, 340, 1200, 700);
        // The window spans 2500 to 3700 and mostly covers the second screen, whose right edge 3200
        // gives 3200-1200 = 2000.
        QTest::newRow("most on the second screen: pulled onto it")
            << stored(2500, 100, 1200, 700) << QRect(2000, 100, 1200, 700);
        // Only the width is raised to the minimum 1120; the height 700 is already above 400.
        QTest::newRow("narrower than the minimum") << stored(10, 10, 300, 700) << QRect(10, 10, 1120, 700);
        QTest::newRow("no size stored: the current one") << stored(10, 10, 0, 0) << QRect(10, 10, 1150, 806);
        QTest::newRow("no position: centred") << stored(0, 0, 1200, 700, false) << QRect(360, 170, 1200, 700);
        QTest::newRow("negative size counts as none") << stored(10, 10, -5, -5) << QRect(10, 10, 1150, 806);
    }
    void fit()
    {
        QFETCH(WindowPlacement, placement);
        QFETCH(QRect, expected);
        // Set on every row to check that the fit keeps the maximized flag.
        placement.maximized = true;
        const WindowPlacement p = fitPlacementToScreens(placement, kTwoScreens, kCurrent, kMinimum);
        QVERIFY(p.valid);
        QVERIFY(p.hasPos);
        QVERIFY(p.maximized);
        QCOMPARE(QRect(p.left, p.top, p.width, p.height), expected);
    }

    void smallScreenWinsOverTheMinimum()
    {
        // The minimum 1120x400 would not fit on an 800x600 screen, so the screen size wins.
        const WindowPlacement p = fitPlacementToScreens(stored(0, 0, 2000, 2000), {QRect(0, 0, 800, 600)},
                                                        kCurrent, kMinimum);
        QCOMPARE(QRect(p.left, p.top, p.width, p.height), QRect(0, 0, 800, 600));
    }

    // The window system's frame (a title bar, borders) has to fit as well.
    void frameFits_data()
    {
        QTest::addColumn<WindowPlacement>("placement");
        QTest::addColumn<QRect>("expected");
        // The frame takes 4+4 from the width and 28+4 from the height of 1024x768, leaving
        // 1016x736 at 4,28.
        QTest::newRow("the design size, centred") << stored(0, 0, 1150, 806, false) << QRect(4, 28, 1016, 736);
        QTest::newRow("the whole screen at the corner") << stored(0, 0, 1024, 768) << QRect(4, 28, 1016, 736);
        QTest::newRow("fits with its frame: unchanged") << stored(100, 100, 800, 500) << QRect(100, 100, 800, 500);
        // The title bar needs 28 pixels above the window, so top moves from 5 to 28.
        QTest::newRow("title bar above the screen") << stored(100, 5, 800, 500) << QRect(100, 28, 800, 500);
        // 310+720+4 = 1034 passes 1024, so left becomes 1024-4-720 = 300.
        QTest::newRow("border past the right edge: pulled back") << stored(310, 100, 720, 500) << QRect(300, 100, 720, 500);
    }
    void frameFits()
    {
        QFETCH(WindowPlacement, placement);
        QFETCH(QRect, expected);
        const QMargins frame(4, 28, 4, 4);
        const WindowPlacement p =
            fitPlacementToScreens(placement, {QRect(0, 0, 1024, 768)}, kCurrent, QSize(600, 400), frame);
        QCOMPARE(QRect(p.left, p.top, p.width, p.height), expected);
        // Whatever the row, the window plus its frame must lie inside the screen.
        QVERIFY(QRect(0, 0, 1024, 768).contains(QRect(p.left, p.top, p.width, p.height).marginsAdded(frame)));
    }

    void nothingStoredStaysNothing()
    {
        WindowPlacement none;
        // An invalid placement stays invalid, and with no screens the stored size is returned
        // untouched.
        QVERIFY(!fitPlacementToScreens(none, kTwoScreens, kCurrent, kMinimum).valid);
        const WindowPlacement p = stored(5, 5, 2147483647, 10);
        QCOMPARE(fitPlacementToScreens(p, {}, kCurrent, kMinimum).width, 2147483647);
    }

    // The file as the newcomer had it: the largest int for the size.
    void hugeFileValuesAreReadAsStored()
    {
        const QString dir = testenv::makeTempDir();
        QFile f(dir + "/IBP.ini");
        QVERIFY(f.open(QIODevice::WriteOnly));
        // STATE=1 is read as maximized, as the check below expects.
        f.write("[Form1]\r\nVERSION=\r\nTOP=0\r\nLEFT=0\r\nWIDTH=2147483647\r\nHEIGHT=2147483647\r\nSTATE=1\r\n");
        f.close();
        const WindowPlacement p = loadPlacement(dir + "/IBP.ini");
        QVERIFY(p.valid && p.maximized);
        const WindowPlacement fitted = fitPlacementToScreens(p, kTwoScreens, kCurrent, kMinimum);
        QCOMPARE(QSize(fitted.width, fitted.height), QSize(1920, 1040));
    }

    // A start places the window before the window system has drawn its
    // frame: the frame of the last run, kept in the file, stands for it, so
    // that a window stored at the screen's corner comes back with its title
    // bar on the screen.  A value that is no frame is not taken.
    void lastFrameKeepsTheTitleBarOnTheScreen_data()
    {
        QTest::addColumn<QByteArray>("frameKeys");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("frame of the last run") << QByteArray("FRAMELEFT=4\r\nFRAMETOP=28\r\nFRAMERIGHT=4\r\nFRAMEBOTTOM=4\r\n")
                                              << QMargins(4, 28, 4, 4) << QRect(4, 28, 1016, 736);
        QTest::newRow("no frame stored") << QByteArray() << QMargins() << QRect(0, 0, 1024, 768);
        // A title bar of 99999 cannot be a frame, so all four values are dropped, not just that
        // one.
        QTest::newRow("not a frame") << QByteArray("FRAMELEFT=4\r\nFRAMETOP=99999\r\nFRAMERIGHT=4\r\nFRAMEBOTTOM=4\r\n")
                                     << QMargins() << QRect(0, 0, 1024, 768);
        // A negative side rejects the whole frame, and so the window keeps the full screen at 0,0.
        QTest::newRow("negative") << QByteArray("FRAMELEFT=-4\r\nFRAMETOP=28\r\n") << QMargins()
                                  << QRect(0, 0, 1024, 768);
    }
    void lastFrameKeepsTheTitleBarOnTheScreen()
    {
        QFETCH(QByteArray, frameKeys);
        QFETCH(QMargins, frame);
        QFETCH(QRect, expected);
        const QString dir = testenv::makeTempDir();
        QFile f(dir + "/IBP.ini");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Form1]\r\nVERSION=\r\nTOP=0\r\nLEFT=0\r\nWIDTH=1024\r\nHEIGHT=768\r\nSTATE=0\r\n" + frameKeys);
        f.close();
        const WindowPlacement p = loadPlacement(dir + "/IBP.ini");
        // Only a frame that is accepted is carried into the placement; the rejected rows expect
        // empty margins.
        QCOMPARE(p.frame, frame);
        const WindowPlacement fitted =
            fitPlacementToScreens(p, {QRect(0, 0, 1024, 768)}, kCurrent, QSize(600, 400), p.frame);
        QCOMPARE(QRect(fitted.left, fitted.top, fitted.width, fitted.height), expected);
    }

    void frameIsStoredAndReadBack()
    {
        const QString file = testenv::makeTempDir() + "/IBP.ini";
        WindowPlacement p = stored(4, 28, 900, 600);
        p.frame = QMargins(1, 22, 3, 5);
        // A save followed by a load must give back both the rectangle and the frame.
        savePlacement(file, p);
        const WindowPlacement back = loadPlacement(file);
        QCOMPARE(QRect(back.left, back.top, back.width, back.height), QRect(4, 28, 900, 600));
        QCOMPARE(back.frame, QMargins(1, 22, 3, 5));
    }
};

QTEST_GUILESS_MAIN(TestWindowPlacement)
#include "test_window_placement.moc"
