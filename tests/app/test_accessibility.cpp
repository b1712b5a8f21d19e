// What a screen reader finds in every window: a name for each control, the
// level of each word, the focus at start and a Tab order that reads like the
// window.
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

#include "app/ui/main_window.h"
#include "thesaurus/go_session.h"
#include "base/ui/progress_dialog.h"
#include "online/ui/update_dialog.h"
#include "base/program_paths.h"
#include "boxes/ui/box_settings_dialog.h"
#include "boxes/ui/writing_box.h"
#include "editor/ui/find_dialogs.h"
#include "word_services/ui/rhyme_window.h"
#include "support/accessibility.h"
#include "support/main_window_fixture.h"
#include "support/test_env.h"
#include "thesaurus/language_table.h"
#include "thesaurus/ui/result_column.h"
#include "thesaurus/ui/spelling_dialog.h"
#include "thesaurus/ui/synonym_tree_window.h"
#include "thesaurus/ui/word_list_view.h"

using testenv::child;

using WindowFactory = std::function<QWidget *(MainWindow &)>;
// Registering the factory type lets it travel through QTest's data columns and QFETCH.
Q_DECLARE_METATYPE(WindowFactory)

class TestAccessibility : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProgramPaths> paths;
    // One main window serves every test function, so state left by one test (columns, chosen tabs,
    // level) is what the next one starts from.
    std::unique_ptr<MainWindow> mainWindow;

    // Sets the level and phrase, clicks GO, then polls with the event loop until the session stops
    // running, so the result columns exist before any check.
    void go(const QString &phrase, int level)
    {
        child<QComboBox>(*mainWindow, "levelBox")->setCurrentIndex(level);
        child<QLineEdit>(*mainWindow, "phraseEdit")->setText(phrase);
        child<QPushButton>(*mainWindow, "goButton")->click();
        QTRY_VERIFY(!child<GoSession>(*mainWindow, "goSession")->isRunning()); // GO runs on its worker
    }

private slots:
    void initTestCase()
    {
        // Test mode keeps the settings and caches the window writes away from the user's real
        // locations.
        QStandardPaths::setTestModeEnabled(true);
        paths = testenv::makeInstalledPaths();
        mainWindow = std::make_unique<MainWindow>(*paths, testenv::fixtureWindowOptions());
        mainWindow->show();
        // Waiting for exposure first gives focus and accessibility checks a window the window
        // system has actually shown.
        QVERIFY(QTest::qWaitForWindowExposed(mainWindow.get()));
        QVERIFY(testenv::chooseEnglishThesaurus(*mainWindow));
    }

    void cleanupTestCase()
    {
        // Windows made by the tests that delete themselves on close only post their deletion; the
        // next line runs those deletions before the main window goes.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != mainWindow.get() && w->isVisible())
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mainWindow.reset();
    }

    // The phrase box has the focus as soon as the window shows.
    void phraseBoxHasFocusAtStart()
    {
        // QtTest runs slots in declaration order, so this check sees the focus as initTestCase
        // left it, before any other test clicks or types.
        QCOMPARE(mainWindow->focusWidget(), static_cast<QWidget *>(child<QLineEdit>(*mainWindow, "phraseEdit")));
    }

    // Every tab of the main window, with result columns and an editor open.
    void mainWindowNamesEveryControl()
    {
        // GO first, then the text processor tab, so result columns and at least one editor are
        // present while every tab is scanned.
        go(QStringLiteral("good cut"), 2);
        QVERIFY(!ResultColumn::columnsOf(child<QScrollArea>(*mainWindow, "columnsArea")).isEmpty());
        child<QTabWidget>(*mainWindow, "rightTabs")->setCurrentWidget(child<QWidget>(*mainWindow, "textProcessorTab"));
        QCoreApplication::processEvents();
        QVERIFY(child<QTabWidget>(*mainWindow, "editorTabs")->count() >= 1);
        // Each pair of top tab and side tab is visited, and events are processed so the switch
        // takes effect before the scan.
        for (int top = 0; top < child<QTabWidget>(*mainWindow, "topTabs")->count(); ++top) {
            child<QTabWidget>(*mainWindow, "topTabs")->setCurrentIndex(top);
            for (int right = 0; right < child<QTabWidget>(*mainWindow, "rightTabs")->count(); ++right) {
                child<QTabWidget>(*mainWindow, "rightTabs")->setCurrentIndex(right);
                QCoreApplication::processEvents();
                const QStringList unnamed = a11y::unnamedControls(mainWindow.get());
                // The failure message names the tab pair and every unnamed control found.
                QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("top tab %1, side tab %2: %3")
                                                           .arg(top).arg(right).arg(unnamed.join("; "))));
            }
        }
        // Puts the tabs back so later tests start from the first top tab and the info tab.
        child<QTabWidget>(*mainWindow, "topTabs")->setCurrentIndex(0);
        child<QTabWidget>(*mainWindow, "rightTabs")->setCurrentWidget(child<QWidget>(*mainWindow, "infoTab"));
    }

    // A combo box is announced by what it is for, its value after it (Qt's
    // own interface on Linux reads the value as the name).
    void comboBoxesSpeakNameThenValue()
    {
        // Level index 0 is chosen so its value can be checked against its text at the end.
        child<QComboBox>(*mainWindow, "levelBox")->setCurrentIndex(0);
        const QList<std::pair<QComboBox *, QString>> combos = {
            {child<QComboBox>(*mainWindow, "levelBox"), QStringLiteral("Level")},
            {child<QComboBox>(*mainWindow, "translateFromBox"), QStringLiteral("Translate from")},
            {child<QComboBox>(*mainWindow, "translateToBox"), QStringLiteral("Translate to")},
            {child<QComboBox>(*mainWindow, "thesaurusLanguageBox"), QStringLiteral("Thesaurus language")},
            {child<QComboBox>(*mainWindow, "appearanceBox"), QStringLiteral("Application appearance")}};
        // A name equal to the value would fail here: the name must be the fixed purpose text and
        // the value the current text.
        for (const auto &[combo, name] : combos) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(combo);
            QVERIFY(iface);
            QCOMPARE(iface->role(), QAccessible::ComboBox);
            QCOMPARE(iface->text(QAccessible::Name), name);
            QCOMPARE(iface->text(QAccessible::Value), combo->currentText());
        }
        QCOMPARE(QAccessible::queryAccessibleInterface(child<QComboBox>(*mainWindow, "levelBox"))->text(QAccessible::Value),
                 QStringLiteral("Quick Match"));
    }

    void otherWindowsNameEveryControl_data()
    {
        // Each row builds one window; the main window is passed only for rows that need its
        // objects, as the synonym tree does.
        QTest::addColumn<WindowFactory>("make");
        QTest::newRow("find") << WindowFactory([](MainWindow &) -> QWidget * {
            return new FindReplaceDialog(FindReplaceDialog::FindOnly);
        });
        QTest::newRow("replace") << WindowFactory([](MainWindow &) -> QWidget * {
            return new FindReplaceDialog(FindReplaceDialog::FindAndReplace);
        });
        QTest::newRow("box settings") << WindowFactory([](MainWindow &) -> QWidget * { return new BoxSettingsDialog; });
        QTest::newRow("character box") << WindowFactory([](MainWindow &) -> QWidget * {
            return WritingBox::create(nullptr, 140, 0);
        });
        QTest::newRow("word box") << WindowFactory([](MainWindow &) -> QWidget * {
            return WritingBox::create(nullptr, 0, 25);
        });
        QTest::newRow("rhymes") << WindowFactory([](MainWindow &) -> QWidget * {
            auto *w = new RhymeWindow(QStringLiteral("cat"), QFont(), nullptr);
            // The constructor turns on deletion on close; it is turned off because the test's
            // unique_ptr owns the window.
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            // One word gives the list a row whose cell is scanned as well.
            w->addWord(QStringLiteral("hat"));
            return w;
        });
        QTest::newRow("spelling") << WindowFactory([](MainWindow &) -> QWidget * {
            auto *d = new SpellingSuggestionDialog;
            d->setWord(QStringLiteral("teh"), {QStringLiteral("the"), QStringLiteral("tech")});
            return d;
        });
        QTest::newRow("progress") << WindowFactory([](MainWindow &) -> QWidget * { return new ProgressDialog; });
        QTest::newRow("update") << WindowFactory([](MainWindow &) -> QWidget * { return new UpdateDialog; });
        QTest::newRow("synonym tree") << WindowFactory([](MainWindow &w) -> QWidget * {
            SynonymTreeContext c;
            c.provider = child<SynonymProvider>(w, "synonymProvider");
            // open() may give no window; the null pointer then makes QVERIFY(window) fail instead
            // of crashing.
            QPointer<SynonymTreeWindow> tree = SynonymTreeWindow::open(QStringLiteral("cut"), c);
            if (tree)
                tree->setAttribute(Qt::WA_DeleteOnClose, false);
            return tree.data();
        });
    }

    void otherWindowsNameEveryControl()
    {
        QFETCH(WindowFactory, make);
        // The unique_ptr frees the window at the end of each row, including when a QVERIFY returns
        // early.
        std::unique_ptr<QWidget> window(make(*mainWindow));
        QVERIFY(window);
        window->show();
        // The window is shown and events are processed before the scan, so the controls and their
        // interfaces are in place.
        QCoreApplication::processEvents();
        const QStringList unnamed = a11y::unnamedControls(window.get());
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join("; ")));
    }

    // The word lists say whose synonyms they hold, and every word says its
    // level (shown by colour alone before) and shows whole in a tooltip.
    void wordListsSpeakWordAndLevel()
    {
        // "cut" at level 2 gives exactly one column, whose list and buttons are named after that
        // word.
        go(QStringLiteral("cut"), 2);
        const QList<ResultColumn *> columns = ResultColumn::columnsOf(child<QScrollArea>(*mainWindow, "columnsArea"));
        QCOMPARE(columns.size(), 1);
        WordListView *list = columns.first()->list();
        QCOMPARE(a11y::spokenName(list), QStringLiteral("Synonyms of cut"));
        QCOMPARE(a11y::spokenName(columns.first()->checkAllButton()),
                 QStringLiteral("Check or uncheck all synonyms of cut"));
        QCOMPARE(a11y::spokenName(columns.first()->copyButton()),
                 QStringLiteral("Copy the checked synonyms of cut"));

        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(list);
        QVERIFY(iface);
        const WordListModel *words = list->words();
        // slash/0, cut/1, gash/2 (the fixture's Alpha 3 order)
        const QList<std::pair<int, QString>> expected = {
            {0, QStringLiteral("synonym")}, {1, QStringLiteral("synonym of a synonym")},
            {2, QStringLiteral("third-level synonym")}};
        // In this list the row index equals the word's level, so rows 0, 1 and 2 cover each level
        // text once.
        for (const auto &[row, level] : expected) {
            QCOMPARE(words->level(row), row);
            QAccessibleInterface *cell = iface->child(row);
            QVERIFY(cell);
            // The cell's name is the word alone; the level goes into the description and is not
            // added to the name.
            QCOMPARE(cell->text(QAccessible::Name), words->text(row));
            QCOMPARE(cell->text(QAccessible::Description), level);
            QCOMPARE(words->index(row).data(Qt::ToolTipRole).toString(),
                     words->text(row) + QStringLiteral(" \u2014 ") + level);
        }
    }

    // Tab goes through the input row in reading order, then the word lists
    // (columns made by GO included), then the side panel.
    void tabOrderFollowsReading()
    {
        // "good cut" at level 0 gives two columns, so the order between columns is tested as well
        // as inside one.
        go(QStringLiteral("good cut"), 0);
        const QList<ResultColumn *> columns = ResultColumn::columnsOf(child<QScrollArea>(*mainWindow, "columnsArea"));
        QCOMPARE(columns.size(), 2);
        QStringList expected = {"phraseEdit", "levelBox", "routerCheck", "translateFromBox", "translateToBox",
                                "goButton", "saveButton", "copyButton", "clearClipboardButton", "fontButton",
                                "growFontButton", "shrinkFontButton", "helpButton", "updateButton", "columnsArea"};
        // The column controls are compared by identity: each column's check-all button, copy
        // button and list, then the side tabs.
        QList<QWidget *> expectedWidgets;
        for (ResultColumn *c : columns)
            expectedWidgets << c->checkAllButton() << c->copyButton() << c->list();
        expectedWidgets << child<QTabWidget>(*mainWindow, "rightTabs");

        QList<QWidget *> chain;
        QWidget *w = child<QLineEdit>(*mainWindow, "phraseEdit");
        // The walk starts at the phrase box and stops when the chain comes back to it; the empty
        // check lets the first step run, and 500 steps stop a chain that never closes.
        for (int i = 0; i < 500 && (chain.isEmpty() || w != child<QLineEdit>(*mainWindow, "phraseEdit")); ++i) {
            chain << w;
            w = w->nextInFocusChain();
        }
        QStringList names;
        QList<QWidget *> wanted;
        for (QWidget *c : chain) {
            // Only main-window controls outside result columns are matched by name, so a column's
            // own controls cannot count as input-row controls.
            if (expected.contains(c->objectName()) && c->window() == mainWindow.get() && !ResultColumn::ofControl(c))
                names << c->objectName();
            if (expectedWidgets.contains(c))
                wanted << c;
        }
        // Comparing lists makes the order count, and a control reached twice fails as well.
        QCOMPARE(names, expected);
        QCOMPARE(wanted, expectedWidgets);
        // The columns come after the input row and before the side panel.
        QVERIFY(chain.indexOf(child<QPushButton>(*mainWindow, "updateButton")) < chain.indexOf(columns.first()->checkAllButton()));
        QVERIFY(chain.indexOf(columns.last()->list()) < chain.indexOf(child<QTabWidget>(*mainWindow, "rightTabs")));
    }
};

// The class is declared in this file, so its moc output is included here for Q_OBJECT and the
// slots to work.
QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
