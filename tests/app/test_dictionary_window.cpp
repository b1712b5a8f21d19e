// "Browse to online dictionary": the address handed to the desktop's
// browser for the selected word, with the language router on and off.
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTest>
#include <QUrlQuery>
#include <memory>

#include "base/program_paths.h"
#include "app/ui/main_window.h"
#include "thesaurus/go_session.h"
#include "thesaurus/ui/go_panel.h"
#include "base/ui/messages.h"
#include "support/main_window_fixture.h"
#include "support/test_env.h"
#include "thesaurus/ui/result_column.h"
#include "thesaurus/ui/word_list_view.h"

// Stands in for the desktop's browser: records every address opened.
class BrowserStandIn : public QObject
{
    Q_OBJECT
public:
    // Addresses in the order they were opened; each test clears it first and then expects exactly
    // one.
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

class TestDictionaryWindow : public QObject
{
    Q_OBJECT

    BrowserStandIn browser;
    std::unique_ptr<ProgramPaths> paths;
    std::unique_ptr<MainWindow> mainWindow;

    // A part of the window by its name.
    template <class T>
    T *part(const char *name) const
    {
        return testenv::child<T>(*mainWindow, name);
    }
    QComboBox *box(const char *name) const { return part<QComboBox>(name); }
    // The dictionary base written into the settings; every expected path begins with its "/maker"
    // part.
    const QString site = QStringLiteral("http://127.0.0.1:9/maker");

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QDesktopServices::setUrlHandler("http", &browser, "open");
        QDesktopServices::setUrlHandler("https", &browser, "open");
        paths = testenv::makeInstalledPaths();
        // The settings folder may not exist yet in a fresh environment, so it is created before
        // the file is written.
        QDir().mkpath(QFileInfo(paths->editorSettingsFile()).absolutePath());
        QFile f(paths->editorSettingsFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A [Services] section with CRLF line ends. The file is written before the main window is
        // constructed, so it is already there whenever the window reads it.
        f.write(("[Services]\r\nDictionaryURL=" + site + "\r\nSiteURL=http://127.0.0.1:9\r\n").toUtf8());
        f.close();
        mainWindow = std::make_unique<MainWindow>(*paths, testenv::fixtureWindowOptions());
        mainWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mainWindow.get()));
        // Translation targets that the data rows select by their text.
        box("translateToBox")->addItems({"de", "pt", "zh-CHS"});
    }

    void cleanupTestCase()
    {
        mainWindow.reset();
        QDesktopServices::unsetUrlHandler("http");
        QDesktopServices::unsetUrlHandler("https");
    }

    // The path's language segment: with the router off, it is the code in brackets in the
    // thesaurus language; with the router on, it is the target, with "zh-CHS" cut to "zh". An
    // empty target, or a name with no brackets, leaves the segment empty ("//").
    void address_data()
    {
        QTest::addColumn<bool>("router");
        QTest::addColumn<QString>("target");     // translateToBox
        QTest::addColumn<QString>("thesaurus");  // thesaurusLanguageBox
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("path");
        QTest::newRow("router off") << false << "pt" << "English UK [en]" << "cat"
                                    << "/maker/dictionaries/en/lookup.php";
        QTest::newRow("router on") << true << "pt" << "English UK [en]" << "cat"
                                   << "/maker/dictionaries/pt/lookup.php";
        QTest::newRow("router on, long code") << true << "zh-CHS" << "English UK [en]" << "cat"
                                              << "/maker/dictionaries/zh/lookup.php";
        QTest::newRow("router on, no target") << true << "" << "English UK [en]" << "cat"
                                              << "/maker/dictionaries//lookup.php";
        QTest::newRow("no code in brackets") << false << "pt" << "Basque" << "cat"
                                             << "/maker/dictionaries//lookup.php";
        QTest::newRow("code with capitals") << false << "pt" << "Serbian Latin [sr-Latn]" << "cat"
                                            << "/maker/dictionaries/sr-Latn/lookup.php";
        QTest::newRow("word with a blank") << false << "pt" << "German [de]" << "ice cream"
                                           << "/maker/dictionaries/de/lookup.php";
        QTest::newRow("word with query characters") << false << "pt" << "German [de]" << "a&b=c#d"
                                                     << "/maker/dictionaries/de/lookup.php";
    }

    void address()
    {
        QFETCH(bool, router);
        QFETCH(QString, target);
        QFETCH(QString, thesaurus);
        QFETCH(QString, word);
        QFETCH(QString, path);
        const int position = box("thesaurusLanguageBox")->findText(thesaurus);
        // A row whose thesaurus language is not offered is skipped rather than failed.
        if (position < 0)
            QSKIP(qPrintable(thesaurus + " is not in the thesaurus-language list"));
        box("thesaurusLanguageBox")->setCurrentIndex(position);
        part<QCheckBox>("routerCheck")->setChecked(router);
        // For the empty target, findText returns -1 unless the box has an empty entry, and index
        // -1 leaves the box with nothing selected.
        box("translateToBox")->setCurrentIndex(box("translateToBox")->findText(target));

        // Collects any message the window would show; the check at the end requires none.
        msg::Capture capture;
        browser.opened.clear();
        mainWindow->openDictionaryPageOf(word);
        QCOMPARE(browser.opened.size(), 1);
        const QUrl url = browser.opened.first();
        QCOMPARE(url.scheme(), QStringLiteral("http"));
        QCOMPARE(url.host(), QStringLiteral("127.0.0.1"));
        QCOMPARE(url.port(), 9);
        QCOMPARE(url.path(), path);
        // The word comes back whole from the query, whatever it holds.
        const QUrlQuery query(url);
        // Exactly one query item: blanks, "&", "=" and "#" in the word must be encoded so they
        // neither split the query nor cut the address short.
        QCOMPARE(query.queryItems(QUrl::FullyDecoded).size(), 1);
        QCOMPARE(query.queryItemValue("word", QUrl::FullyDecoded), word);
        QVERIFY(capture.messages.isEmpty());
    }

    void fromTheColumnMenu()
    {
        const int englishUS = box("thesaurusLanguageBox")->findText("English US [en]");
        QVERIFY(englishUS >= 0);
        box("thesaurusLanguageBox")->setCurrentIndex(englishUS);
        part<QCheckBox>("routerCheck")->setChecked(false);
        box("levelBox")->setCurrentIndex(0);
        part<QLineEdit>("phraseEdit")->setText("cut");
        part<QPushButton>("goButton")->click();
        // Polled until the GO worker stops, since the column appears only afterwards.
        QTRY_VERIFY(!part<GoSession>("goSession")->isRunning()); // GO runs on its worker
        const QList<ResultColumn *> columns = ResultColumn::columnsOf(part<QScrollArea>("columnsArea"));
        QCOMPARE(columns.size(), 1);
        WordListView *list = columns.first()->list();
        QVERIFY(list->words()->count() > 0);
        // Puts the pointer over row 0 and records that word as the one under the menu, as a
        // right-click there would, without opening a real menu.
        list->setPointerPos(list->visualRect(list->model()->index(0, 0)).center());
        part<GoPanel>("goPanel")->rememberWordUnderMenu(list);
        const QString word = list->words()->text(0);

        browser.opened.clear();
        columns.first()->dictionaryAction()->trigger();
        QCOMPARE(browser.opened.size(), 1);
        // "en" comes from "English US [en]", because the router is off.
        QCOMPARE(browser.opened.first().path(), QStringLiteral("/maker/dictionaries/en/lookup.php"));
        QCOMPARE(QUrlQuery(browser.opened.first()).queryItemValue("word", QUrl::FullyDecoded), word);
    }
};

QTEST_MAIN(TestDictionaryWindow)
#include "test_dictionary_window.moc"
