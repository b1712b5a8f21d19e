// Definitions in the main window, over a fixture WordNet: the search box's
// and the columns' "Define “word”" items, the first sense in a column
// word's tooltip, the offline dictionary when the online one cannot be used,
// and WordNet's opposites in an editor's context menu.
#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QComboBox>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QUrl>

#include <memory>

#include "app/ui/main_window.h"
#include "thesaurus/go_session.h"
#include "editor/ui/editor_window.h"
#include "meanings/dictd_fixture.h"
#include "meanings/ui/definition_window.h"
#include "support/main_window_fixture.h"
#include "support/test_env.h"
#include "thesaurus/ui/result_column.h"
#include "thesaurus/ui/word_list_view.h"

using testenv::child;

namespace {

// Takes the place of the desktop's browser: initTestCase registers it for both http and https, so
// every address the window hands to QDesktopServices::openUrl ends up in opened instead of a real
// browser.
class BrowserStandIn : public QObject
{
    Q_OBJECT
public:
    // Addresses in the order they were opened; onlineDictionaryFallsBack clears it before
    // counting.
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

// Writes a dictd dictionary named "wn" into a new temporary folder with three entries: "bright"
// with one synonym and the opposite "dull", "slash" with a single noun sense, and "good" with two
// opposites. The folder is returned for MainWindowOptions::dictdFolders.
QString wordNetFolder()
{
    const QString dir = testenv::makeTempDir();
    dictdfixture::write(
        dir, "wn",
        {{"bright", "bright\n    adj 1: emitting or reflecting light readily [syn: {brilliant}] [ant: {dull}]\n"},
         {"slash", "slash\n    n 1: a punctuation mark (/) used to separate related items\n"},
         {"good", "good\n    adj 1: having desirable qualities [ant: {bad}, {evil}]\n"}});
    return dir;
}

} // namespace

class TestDefinitions : public QObject
{
    Q_OBJECT

    BrowserStandIn browser;
    // The isOnline callback reads this on every call, so flipping it in the middle of a test
    // changes what the next openDictionaryPageOf does.
    bool online = false;
    std::unique_ptr<ProgramPaths> paths;
    std::unique_ptr<MainWindow> mainWindow;

    // Looked up by object name each time; null when no definition window exists.
    DefinitionWindow *definitionWindow() const
    {
        return mainWindow->findChild<DefinitionWindow *>(QStringLiteral("definitionWindow"));
    }
    void closeDefinitionWindow()
    {
        if (DefinitionWindow *w = definitionWindow()) {
            w->close();
            // The check below expects the window to be gone at once, so any deletion that closing
            // has posted is carried out here rather than on a later event-loop turn.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QVERIFY(!definitionWindow());
    }
    // Opens the search box's context menu for the given text and caret by emitting its signal
    // directly, with no real mouse press. It hides the menu again and returns its "DefineItem"
    // action, or null if the menu has none.
    QAction *phraseMenuItem(const QString &text, int caret)
    {
        auto *edit = child<QLineEdit>(*mainWindow, "phraseEdit");
        edit->setText(text);
        edit->setCursorPosition(caret);
        emit edit->customContextMenuRequested(QPoint(1, 1));
        auto *menu = child<QMenu>(*mainWindow, "phraseMenu");
        menu->hide();
        return menu->findChild<QAction *>(QStringLiteral("DefineItem"));
    }
    ResultColumn *go(const QString &phrase)
    {
        // Sets the level box to its third entry before running GO.
        child<QComboBox>(*mainWindow, "levelBox")->setCurrentIndex(2);
        child<QLineEdit>(*mainWindow, "phraseEdit")->setText(phrase);
        child<QPushButton>(*mainWindow, "goButton")->click();
        // GO runs on its worker; one that does not end gives no column.
        if (!QTest::qWaitFor([this] { return !child<GoSession>(*mainWindow, "goSession")->isRunning(); }))
            return nullptr;
        const QList<ResultColumn *> columns = ResultColumn::columnsOf(child<QScrollArea>(*mainWindow, "columnsArea"));
        // Zero columns or more than one also give null, so a caller always gets either the single
        // result column or nothing.
        return columns.size() == 1 ? columns.first() : nullptr;
    }
    // Linear scan of the list model; returns the first matching row, or -1 when the word is
    // absent.
    int rowOf(const WordListModel *words, const QString &word)
    {
        for (int i = 0; i < words->count(); ++i)
            if (words->text(i) == word)
                return i;
        return -1;
    }

private slots:
    void initTestCase()
    {
        // Keeps the settings and data that QStandardPaths locates in Qt's test locations, not in
        // the user's real folders.
        QStandardPaths::setTestModeEnabled(true);
        QDesktopServices::setUrlHandler("http", &browser, "open");
        QDesktopServices::setUrlHandler("https", &browser, "open");
        paths = testenv::makeInstalledPaths();
        MainWindowOptions options = testenv::fixtureWindowOptions();
        options.dictdFolders = {wordNetFolder()};
        // Captures this, so the window sees the current value of online rather than a copy taken
        // here.
        options.isOnline = [this] { return online; };
        mainWindow = std::make_unique<MainWindow>(*paths, options);
        mainWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mainWindow.get()));
        QVERIFY(testenv::chooseEnglishThesaurus(*mainWindow));
    }

    void cleanupTestCase()
    {
        mainWindow.reset();
        QDesktopServices::unsetUrlHandler("http");
        QDesktopServices::unsetUrlHandler("https");
    }

    // Runs after every test function and every data row, so each one starts with no definition
    // window.
    void cleanup() { closeDefinitionWindow(); }

    void searchBoxMenu_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("item");
        QTest::newRow("one word") << "bright" << 0 << "Define \u201cbright\u201d";
        QTest::newRow("blanks around") << "  bright " << 0 << "Define \u201cbright\u201d";
        // In "good bright", caret 7 falls inside "bright" (characters 5 to 10), so the item names
        // that word and not "good".
        QTest::newRow("the word at the caret") << "good bright" << 7 << "Define \u201cbright\u201d";
    }
    void searchBoxMenu()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QString, item);
        QAction *define = phraseMenuItem(text, caret);
        QVERIFY(define);
        QCOMPARE(define->text(), item);
        QVERIFY(define->isEnabled());
        define->trigger();
        DefinitionWindow *window = definitionWindow();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->page().word, QStringLiteral("bright"));
        QVERIFY(window->page().found());
        // "dull" comes from the fixture's [ant: {dull}] for "bright".
        QCOMPARE(window->page().opposites, QStringList{"dull"});
    }

    void emptySearchBoxHasNothingToDefine()
    {
        // With no text there is no word to name, so the item reads just "Define" and is disabled.
        QAction *define = phraseMenuItem(QString(), 0);
        QVERIFY(define);
        QCOMPARE(define->text(), QStringLiteral("Define"));
        QVERIFY(!define->isEnabled());
    }

    // The column menu defines the word under it; the word's tooltip says its
    // first sense (looked up off the interface thread: it comes soon after).
    void columnMenuAndTooltip()
    {
        // The result column for "cut" must list "slash" for this test to go on.
        ResultColumn *column = go(QStringLiteral("cut"));
        QVERIFY(column);
        WordListView *list = column->list();
        const int slash = rowOf(list->words(), QStringLiteral("slash"));
        QVERIFY(slash >= 0);
        // QTRY_COMPARE keeps polling because the sense is looked up off the interface thread. The
        // expected text is the word and its relation in the column, then the fixture's "n" shown
        // as "noun:" with its first sense.
        QTRY_COMPARE(list->words()->index(slash).data(Qt::ToolTipRole).toString(),
                     QStringLiteral("slash \u2014 synonym\nnoun: a punctuation mark (/) used to separate related items"));

        // The centre of the row's rectangle, so the menu request falls on "slash" itself.
        const QPoint at = list->visualRect(list->words()->index(slash)).center();
        emit list->customContextMenuRequested(at);
        column->menu()->hide();
        QAction *define = column->menu()->findChild<QAction *>(QStringLiteral("defineAction"));
        QVERIFY(define);
        QCOMPARE(define->text(), QStringLiteral("Define \u201cslash\u201d"));
        define->trigger();
        QVERIFY(definitionWindow());
        QCOMPARE(definitionWindow()->page().word, QStringLiteral("slash"));
    }

    // "Browse to online dictionary" hands the page to the browser; with no
    // connection the offline dictionary answers as well, saying why.
    void onlineDictionaryFallsBack()
    {
        // Online: exactly one address reaches the browser and no definition window opens.
        online = true;
        browser.opened.clear();
        mainWindow->openDictionaryPageOf(QStringLiteral("bright"));
        QCOMPARE(browser.opened.size(), 1);
        QVERIFY(!definitionWindow());

        // Offline: the same call opens the definition window instead, with the notice label
        // explaining why.
        online = false;
        mainWindow->openDictionaryPageOf(QStringLiteral("bright"));
        DefinitionWindow *window = definitionWindow();
        QVERIFY(window);
        QCOMPARE(window->page().word, QStringLiteral("bright"));
        auto *notice = child<QLabel>(*window, "noticeLabel");
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(),
                 QStringLiteral("The online dictionary could not be reached; showing the offline dictionary."));
    }

    // An editor's Opposites list has WordNet's opposites too, and its Define
    // item opens the window.
    void editorMenu()
    {
        // Showing the Text Processor page creates the first editor tab, so widget(0) exists
        // afterwards.
        child<QTabWidget>(*mainWindow, "rightTabs")->setCurrentWidget(child<QWidget>(*mainWindow, "textProcessorTab"));
        auto *editor = child<QTabWidget>(*mainWindow, "editorTabs")->widget(0)->findChild<EditorWindow *>();
        QVERIFY(editor);
        editor->editor()->setPlainText(QStringLiteral("so bright"));
        QMenu menu;
        // Position 5 lies inside "bright" in "so bright" (characters 3 to 8), so the items are
        // built for that word.
        editor->addWordItems(&menu, 5);
        QMenu *opposites = nullptr;
        QAction *define = nullptr;
        // Only the top-level actions are scanned; "Opposites" is a submenu, and its first entry is
        // checked below.
        for (QAction *a : menu.actions()) {
            if (a->text() == QLatin1String("Opposites"))
                opposites = a->menu();
            if (a->text() == QStringLiteral("Define \u201cbright\u201d"))
                define = a;
        }
        QVERIFY(opposites);
        QCOMPARE(opposites->actions().value(0)->text(), QStringLiteral("dull"));
        QVERIFY(define);
        define->trigger();
        QVERIFY(definitionWindow());
        QCOMPARE(definitionWindow()->page().word, QStringLiteral("bright"));
    }
};

QTEST_MAIN(TestDefinitions)
#include "test_definitions.moc"
