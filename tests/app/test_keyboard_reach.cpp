// The main window from the keyboard alone: where Tab goes, the side panel
// opened without the mouse, and the context menus opened by Shift+F10 and
// the Menu key.
#include <algorithm>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "app/ui/main_window.h"
#include "base/program_paths.h"
#include "support/main_window_fixture.h"
#include "support/test_env.h"

using testenv::child;

class TestKeyboardReach : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProgramPaths> paths;
    std::unique_ptr<MainWindow> mainWindow;

    QTabWidget *side() const { return child<QTabWidget>(*mainWindow, "rightTabs"); }
    QWidget *topTabBar() const { return child<QTabWidget>(*mainWindow, "topTabs")->tabBar(); }
    void collapse()
    {
        side()->setCurrentIndex(0);
        child<QWidget>(*mainWindow, "hideInfoButton")->setFocus();
        QTest::keyClick(child<QWidget>(*mainWindow, "hideInfoButton"), Qt::Key_Space);
        QCOMPARE(mainWindow->rightPanelWidth(), MainWindow::kCollapsedWidth);
    }
    // The stops of Tab (or Shift+Tab), from the search box round to it again.
    QList<QWidget *> tabStops(bool backwards = false)
    {
        QList<QWidget *> stops;
        QWidget *start = child<QLineEdit>(*mainWindow, "phraseEdit");
        start->setFocus(Qt::OtherFocusReason);
        for (int i = 0; i < 100; ++i) {
            QTest::keyClick(QApplication::focusWidget(), backwards ? Qt::Key_Backtab : Qt::Key_Tab);
            QWidget *now = QApplication::focusWidget();
            if (!now || now == start)
                break;
            stops << now;
        }
        return stops;
    }
    static QString describe(QWidget *w)
    {
        return QStringLiteral("%1 (%2)").arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()));
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        paths = testenv::makeInstalledPaths();
        mainWindow = std::make_unique<MainWindow>(*paths, testenv::fixtureWindowOptions());
        mainWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mainWindow.get()));
        mainWindow->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(mainWindow.get()));
        QVERIFY(testenv::chooseEnglishThesaurus(*mainWindow));
    }
    void cleanupTestCase() { mainWindow.reset(); }

    // Tab stops only where the user can see something, with the side
    // panel collapsed, at half and at full width.
    void tabSkipsWhatCannotBeSeen_data()
    {
        QTest::addColumn<QString>("width");
        QTest::newRow("collapsed") << "collapsed";
        QTest::newRow("half") << "half";
        QTest::newRow("full") << "full";
    }
    void tabSkipsWhatCannotBeSeen()
    {
        QFETCH(QString, width);
        collapse();
        if (width != QLatin1String("collapsed"))
            side()->setCurrentIndex(1); // the text processor, with its width buttons
        if (width == QLatin1String("full"))
            child<QAbstractButton>(*mainWindow, "fullWidthButton")->click();
        QCoreApplication::processEvents();
        const QList<QWidget *> stops = tabStops();
        QVERIFY(stops.size() > 3);
        for (QWidget *w : stops)
            QVERIFY2(w->isVisible() && !w->visibleRegion().isEmpty() && w->width() > 0, qPrintable(describe(w)));
        collapse();
    }

    // Tab starts at the top tabs: they come right after the footer and
    // right before the search box.
    void tabOrderStartsAtTheTopTabs()
    {
        collapse();
        const QList<QWidget *> stops = tabStops();
        QVERIFY(!stops.isEmpty());
        QCOMPARE(describe(stops.last()), describe(topTabBar()));
        QVERIFY(stops.size() >= 2);
        QCOMPARE(describe(stops.at(stops.size() - 2)), describe(child<QLabel>(*mainWindow, "authorsLink")));
    }

    // Shift+Tab goes round the same stops the other way; the footer's link
    // once held it for good (the label looked for a link before its only one
    // and found that one again).
    void backtabGoesRoundTheOtherWay()
    {
        collapse();
        QList<QWidget *> forwards = tabStops();
        std::reverse(forwards.begin(), forwards.end());
        QStringList expected, found;
        for (QWidget *w : std::as_const(forwards))
            expected << describe(w);
        for (QWidget *w : tabStops(true))
            found << describe(w);
        QCOMPARE(found, expected);
    }

    // The footer's link opens with Return whichever way Tab came to it.
    void footerLinkOpensFromTheKeyboard_data()
    {
        QTest::addColumn<bool>("backwards");
        QTest::newRow("Tab") << false;
        QTest::newRow("Shift+Tab") << true;
    }
    void footerLinkOpensFromTheKeyboard()
    {
        QFETCH(bool, backwards);
        collapse();
        auto *link = child<QLabel>(*mainWindow, "authorsLink");
        QSignalSpy opened(link, &QLabel::linkActivated);
        QWidget *from = backwards ? topTabBar() : side()->tabBar(); // the stops beside it
        from->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(from, backwards ? Qt::Key_Backtab : Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), link);
        QTest::keyClick(link, Qt::Key_Return);
        QCOMPARE(opened.count(), 1);
    }

    // A side tab chosen from the keyboard or by its accessibility action
    // opens the collapsed panel at half width, as a click does.
    void sideTabOpensWithoutTheMouse_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("arrow key") << "arrow";
        QTest::newRow("space on the current tab") << "space";
        QTest::newRow("accessibility action") << "action";
    }
    void sideTabOpensWithoutTheMouse()
    {
        QFETCH(QString, how);
        collapse();
        QTabBar *bar = side()->tabBar();
        bar->setFocus(Qt::TabFocusReason);
        if (how == QLatin1String("arrow")) {
            QTest::keyClick(bar, Qt::Key_Right);
            QCOMPARE(side()->currentIndex(), 1);
        } else if (how == QLatin1String("space")) {
            QTest::keyClick(bar, Qt::Key_Space);
        } else {
            QAccessibleInterface *tabs = QAccessible::queryAccessibleInterface(bar);
            QVERIFY(tabs);
            QAccessibleInterface *tab = tabs->child(1);
            QVERIFY(tab && tab->actionInterface());
            tab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            QCOMPARE(side()->currentIndex(), 1);
        }
        QCOMPARE(mainWindow->rightPanelWidth(), MainWindow::halfOf(mainWindow->clientWidth()));
        collapse();
    }

    // Shift+F10 and the Menu key open the search box's menu.
    void phraseMenuFromTheKeyboard_data()
    {
        QTest::addColumn<bool>("menuKey");
        QTest::newRow("Shift+F10") << false;
        QTest::newRow("Menu key") << true;
    }
    void phraseMenuFromTheKeyboard()
    {
        QFETCH(bool, menuKey);
        auto *edit = child<QLineEdit>(*mainWindow, "phraseEdit");
        auto *menu = child<QMenu>(*mainWindow, "phraseMenu");
        edit->setFocus();
        if (menuKey) {
            // What the window system delivers for the Menu key.
            const QPoint at = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
            QContextMenuEvent event(QContextMenuEvent::Keyboard, at, edit->mapToGlobal(at));
            QApplication::sendEvent(edit, &event);
        } else {
            QTest::keyClick(edit, Qt::Key_F10, Qt::ShiftModifier);
        }
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(!menu->actions().isEmpty());
        menu->hide();
    }

    // The search box's menu offers what every text box's menu does (Undo
    // to Select All, working on the box) before the program's own items.
    void phraseMenuStartsWithTheEditItems()
    {
        auto *edit = child<QLineEdit>(*mainWindow, "phraseEdit");
        auto *menu = child<QMenu>(*mainWindow, "phraseMenu");
        edit->setText(QStringLiteral("bright day"));
        edit->selectAll();
        emit edit->customContextMenuRequested(QPoint(1, 1));
        QTRY_VERIFY(menu->isVisible());
        QStringList names;
        for (QAction *action : menu->actions())
            names << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
        const QStringList editItems = {"UndoItem", "RedoItem", "-", "CutItem", "CopyItem", "PasteItem",
                                       "DeleteItem", "-", "SelectAllItem", "-"};
        QCOMPARE(names.mid(0, editItems.size()), editItems);
        QCOMPARE(names.mid(editItems.size()).size(), 3);
        QVERIFY(names.contains(QStringLiteral("FindAnagramsItem")));
        QVERIFY(names.contains(QStringLiteral("DefineItem")));
        // The edit items act on the search box.
        menu->findChild<QAction *>(QStringLiteral("DeleteItem"))->trigger();
        QVERIFY(edit->text().isEmpty());
        menu->hide();
    }
};

QTEST_MAIN(TestKeyboardReach)
#include "test_keyboard_reach.moc"
