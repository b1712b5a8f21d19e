// GO in the main window over a small fixture thesaurus: the columns it
// builds, its refusals, and the buttons and handlers of the columns.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

#include "app/main_settings.h"
#include "base/program_paths.h"
#include "app/ui/main_window.h"
#include "base/ui/messages.h"
#include "base/ui/progress_dialog.h"
#include "support/main_window_fixture.h"
#include "thesaurus/go_session.h"
#include "thesaurus/synonym_provider.h"
#include "support/test_env.h"
#include "thesaurus/language_table.h"
#include "thesaurus/ui/result_column.h"
#include "thesaurus/ui/synonym_tree_window.h"
#include "thesaurus/ui/word_list_view.h"

using testenv::child;

namespace {
// A null model gives an empty list, because the null check sits in the loop condition.
QStringList describe(const WordListModel *words)
{
    QStringList out;
    for (int i = 0; words && i < words->count(); ++i)
        out << QStringLiteral("%1/%2").arg(words->text(i)).arg(words->level(i));
    return out;
}

// Delivers pending deleteLater events and then whatever they post; tests call it after closing a
// tree window and then expect liveCount back at its earlier value.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}
} // namespace

// One main window serves all slots: created in initTestCase and reset in cleanupTestCase. init
// restores the router, delimiter, column hooks and clipboard setter before each slot, but the word
// font, colour and columns carry over, so slot order matters and the closing test must run last.
// Helpers look widgets up by object name each time instead of keeping pointers.
class TestGoWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProgramPaths> paths;
    // Declared after paths, so the window, built from *paths, is destroyed before it.
    std::unique_ptr<MainWindow> mainWindow;

    // Looked up anew on each call, because a GO changes the set of column widgets.
    QList<ResultColumn *> columns() const { return ResultColumn::columnsOf(child<QScrollArea>(*mainWindow, "columnsArea")); }
    GoSession *session() const { return child<GoSession>(*mainWindow, "goSession"); }
    // The word-list font, as the "Font" dialog offers it (once a font was
    // chosen there); the dialog is cancelled.
    QFont offeredFont()
    {
        // The hook fills `offered` and cancels, so reading the font leaves wordFont unchanged;
        // restoring `chosen` keeps any hook a test had set.
        QFont offered;
        const auto chosen = columnhooks::fontDialog;
        columnhooks::fontDialog = [&](QFont &font) {
            offered = font;
            return false;
        };
        child<QPushButton>(*mainWindow, "fontButton")->click();
        columnhooks::fontDialog = chosen;
        return offered;
    }
    // The column menu opened over a word makes it the word of the menu.
    void openMenuOver(ResultColumn *column, int row)
    {
        // Emitting the signal with the centre of the row's rect stands in for a right-click;
        // hiding the menu afterwards leaves no popup open while the menu's word stays set.
        WordListView *list = column->list();
        emit list->customContextMenuRequested(list->visualRect(list->words()->index(row)).center());
        column->menu()->hide();
    }
    // The synonym tree windows of a word.
    static SynonymTreeWindow *treeOf(const QString &word)
    {
        // Hidden windows are skipped, so a closed tree not yet deleted is not returned.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *t = qobject_cast<SynonymTreeWindow *>(w); t && t->rootWord() == word && t->isVisible())
                return t;
        return nullptr;
    }
    QStringList captions() const
    {
        QStringList out;
        for (ResultColumn *c : columns())
            out << c->caption();
        return out;
    }
    // GO runs on its worker: this waits for its end.
    void waitForGo() { QTRY_VERIFY(!session()->isRunning()); }
    // Level indexes 0, 1 and 2 are used by the rows as Quick Match, Ideaburst and Alpha 3.
    void go(const QString &phrase, int level)
    {
        child<QComboBox>(*mainWindow, "levelBox")->setCurrentIndex(level);
        child<QLineEdit>(*mainWindow, "phraseEdit")->setText(phrase);
        child<QPushButton>(*mainWindow, "goButton")->click();
        waitForGo();
    }
    // Runs `check` once, at the first word GO reports (GO is then under way).
    void atFirstWord(std::function<void()> check)
    {
        // The connection lives in a shared_ptr so the lambda, which captures the pointer before
        // the connection is stored, can disconnect itself on its first call.
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = connect(session(), &GoSession::progressText, mainWindow.get(), [once, check] {
            QObject::disconnect(*once);
            check();
        });
    }
    // Left edge of a column within the row of columns.
    int leftOf(ResultColumn *column) const { return column->geometry().left(); }
    // A few rounds of events with short waits let layouts settle before geometry is read.
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(5);
        }
    }

private slots:
    void initTestCase()
    {
        // Test mode moves QStandardPaths to test locations, keeping the user's own settings out of
        // the run.
        QStandardPaths::setTestModeEnabled(true);
        paths = testenv::makeInstalledPaths();
        mainWindow = std::make_unique<MainWindow>(*paths, testenv::fixtureWindowOptions());
        mainWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mainWindow.get()));
        // The English thesaurus must be chosen before any slot runs GO.
        QVERIFY(testenv::chooseEnglishThesaurus(*mainWindow));
    }

    void cleanupTestCase()
    {
        // Closes tree windows left by earlier slots and flushes their deletion before the main
        // window is reset.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<SynonymTreeWindow *>(w))
                w->close();
        flushDeletes();
        mainWindow.reset();
    }

    void init()
    {
        // Before each slot: router off and ", " as delimiter. Hooks are cleared, and the colour
        // hook cancels, so a font dialog accepted by a test leaves the colour alone unless that
        // test sets its own hook.
        child<QCheckBox>(*mainWindow, "routerCheck")->setChecked(false);
        child<QLineEdit>(*mainWindow, "delimiterEdit")->setText(QStringLiteral(", "));
        columnhooks::saveDialog = {};
        columnhooks::fontDialog = {};
        columnhooks::colorDialog = [](QColor &) { return false; };
        wordlist::setClipboardSetter({});
    }

    // Once a window is up, the thesaurus of its language opens on its own
    // thread while the user types: its index table is there before any GO.
    void thesaurusOpensOnceWindowIsUp()
    {
        // Its own window with its own empty index-cache folder: no table exists before show and
        // exactly one appears afterwards; the wait then lasts until the provider has finished
        // opening.
        const auto ownPaths = testenv::makeInstalledPaths();
        MainWindowOptions options = testenv::fixtureWindowOptions();
        options.wordSource.indexCacheFolder = testenv::makeTempDir();
        const QDir tables(options.wordSource.indexCacheFolder);
        MainWindow window(*ownPaths, options);
        QVERIFY(tables.entryList(QDir::Files).isEmpty());
        window.show();
        QTRY_COMPARE(tables.entryList(QDir::Files).size(), 1);
        QTRY_VERIFY(!child<SynonymProvider>(window, "synonymProvider")->isOpeningThesaurus());
    }

    void goBuildsColumns_data()
    {
        // Each row gives the level index, the expected captions and the words of the first column
        // only.
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<int>("level");
        QTest::addColumn<QStringList>("expectedCaptions");
        QTest::addColumn<QStringList>("firstColumn");
        QTest::newRow("quick match") << "cut" << 0 << QStringList{"  cut"}
                                     << QStringList{"slash/0", "gash/0", "trim/0"};
        // Gash enters at level 1 and keeps gash (level 0) out: one word, one place.
        // "slash" lists "cut" again: the headword stays out of its own column.
        QTest::newRow("ideaburst") << "cut" << 1 << QStringList{"  cut"}
                                   << QStringList{"slash/0", "slit/1", "Gash/1", "trim/0", "clip/1"};
        QTest::newRow("alpha 3") << "cut" << 2 << QStringList{"  cut"}
                                 << QStringList{"slash/0", "slit/1", "opening/2", "Gash/1", "wound/2", "trim/0",
                                                "clip/1", "snip/2"};
        // A word without synonyms leaves no column.
        QTest::newRow("dropped first") << "zzz cut" << 0 << QStringList{"  cut"}
                                       << QStringList{"slash/0", "gash/0", "trim/0"};
        // The quoted pair becomes one piece; cone yields no column from the fixture, so only one
        // caption is expected.
        QTest::newRow("quoted group") << "'ice cream' cone" << 0 << QStringList{"  ice cream"}
                                      << QStringList{"dessert/0", "sorbet/0"};
        // Columns follow phrase order; firstColumn checks only good's words.
        QTest::newRow("two columns") << "good cut" << 0 << QStringList{"  good", "  cut"}
                                     << QStringList{"fine/0", "nice/0"};
    }
    void goBuildsColumns()
    {
        QFETCH(QString, phrase);
        QFETCH(int, level);
        QFETCH(QStringList, expectedCaptions);
        QFETCH(QStringList, firstColumn);
        // Captures the messages the window would show; a successful GO shows none.
        msg::Capture capture;
        go(phrase, level);
        QVERIFY(capture.messages.isEmpty());
        QCOMPARE(captions(), expectedCaptions);
        QCOMPARE(describe(columns().constFirst()->words()), firstColumn);
        // Every column is numbered by its position, 140 wide, completed, visible and with nothing
        // ticked.
        for (int i = 0; i < columns().size(); ++i) {
            ResultColumn *column = columns().at(i);
            QCOMPARE(column->columnNumber(), i);
            QCOMPARE(column->width(), 140);
            QVERIFY(column->isCompleted());
            QVERIFY(column->isVisible());
            for (int row = 0; row < column->words()->count(); ++row)
                QVERIFY(!column->words()->isChecked(row));
        }
        QVERIFY(child<QScrollArea>(*mainWindow, "columnsArea")->isVisible());
        QVERIFY(!child<ProgressDialog>(*mainWindow, "progressDialog")->isVisible());
        QVERIFY(!session()->isRunning());
        // GO leaves no override cursor behind.
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
        // The provider is back at the settings choice.
        QCOMPARE(child<SynonymProvider>(*mainWindow, "synonymProvider")->language().displayText(),
                 child<QComboBox>(*mainWindow, "thesaurusLanguageBox")->currentText());
    }

    void columnsStandSideBySideInCreationOrder()
    {
        // Three known words give three columns; left edges grow in creation order, and the first
        // column spans the full viewport height.
        go(QStringLiteral("good cut fine"), 0);
        settle();
        const QList<ResultColumn *> cs = columns();
        QCOMPARE(cs.size(), 3);
        QVERIFY(leftOf(cs[0]) < leftOf(cs[1]));
        QVERIFY(leftOf(cs[1]) < leftOf(cs[2]));
        QCOMPARE(cs[0]->height(), child<QScrollArea>(*mainWindow, "columnsArea")->viewport()->height());
        QCOMPARE(session()->wordsInPhrase(), 3);
    }

    void refusals_data()
    {
        // columnsAfter counts the columns after the second GO; the first GO always leaves one
        // "cut" column.
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("columnsAfter");
        // An empty phrase is refused and the earlier column stays.
        QTest::newRow("empty phrase keeps the columns")
            << "" << 0 << "Write a phrase, first!" << 1;
        // Eleven pieces exceed the ten-word limit; the refusal clears the earlier column, leaving
        // none.
        QTest::newRow("eleven words")
            << "a b c d e f g h i j k" << 0 << "Max 10 words at a time !" << 0;
        // Level index 2 allows at most three words, while the same four words at level 1 run and
        // give four columns.
        QTest::newRow("four words at alpha 3")
            << "cut good fine slash" << 2
            << "Only 3 words at a time when requesting an Alpha 3 result!" << 0;
        QTest::newRow("four words at ideaburst run") << "cut good fine slash" << 1 << "" << 4;
        // Ten is still allowed, and each repeated word gets its own column.
        QTest::newRow("ten words run") << "cut cut cut cut cut cut cut cut cut cut" << 0 << "" << 10;
    }
    void refusals()
    {
        QFETCH(QString, phrase);
        QFETCH(int, level);
        QFETCH(QString, message);
        QFETCH(int, columnsAfter);
        // Baseline: one column, so the counts after the second GO show whether it was kept or
        // cleared.
        go(QStringLiteral("cut"), 0);
        QCOMPARE(columns().size(), 1);
        msg::Capture capture;
        go(phrase, level);
        // Exactly the expected message, or none at all when the row expects none.
        QCOMPARE(capture.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(columns().size(), columnsAfter);
        QVERIFY(child<QScrollArea>(*mainWindow, "columnsArea")->isVisible());
        QVERIFY(!session()->isRunning());
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    }

    // The level box takes no typed text (a typed name once became a fourth
    // item); an item beyond the three still counts as no level: Quick Match,
    // without the Alpha 3 limit.
    void levelBeyondTheThreeWorksAtQuickMatchWithoutTheLimit()
    {
        // A fourth item is added by code and removed at the end, so later slots see the usual
        // three.
        auto *level = child<QComboBox>(*mainWindow, "levelBox");
        QVERIFY(!level->isEditable());
        level->addItem(QStringLiteral("deeper"));
        level->setCurrentIndex(3);
        child<QLineEdit>(*mainWindow, "phraseEdit")->setText(QStringLiteral("cut good fine slash"));
        msg::Capture capture;
        child<QPushButton>(*mainWindow, "goButton")->click();
        waitForGo();
        QVERIFY(capture.messages.isEmpty());
        // Four words run without the Alpha 3 refusal, and the first column equals the Quick Match
        // result for cut.
        QCOMPARE(columns().size(), 4);
        QCOMPARE(describe(columns().constFirst()->words()), (QStringList{"slash/0", "gash/0", "trim/0"}));
        go(QStringLiteral("cut"), 3);
        QCOMPARE(describe(columns().constFirst()->words()), (QStringList{"slash/0", "gash/0", "trim/0"}));
        level->removeItem(3);
        level->setCurrentIndex(0);
    }

    // Return in the phrase field starts GO; isRunning is already true right after the key, since
    // GO runs on its worker. A typed letter afterwards only edits the text and starts nothing.
    void enterKeyStartsGo()
    {
        go(QStringLiteral("cut"), 0);
        child<QLineEdit>(*mainWindow, "phraseEdit")->setText(QStringLiteral("good"));
        child<QLineEdit>(*mainWindow, "phraseEdit")->setFocus();
        QTest::keyClick(child<QLineEdit>(*mainWindow, "phraseEdit"), Qt::Key_Return);
        QVERIFY(session()->isRunning());
        waitForGo();
        QCOMPARE(captions(), QStringList{"  good"});
        QTest::keyClick(child<QLineEdit>(*mainWindow, "phraseEdit"), Qt::Key_A);
        QCOMPARE(child<QLineEdit>(*mainWindow, "phraseEdit")->text(), QStringLiteral("gooda"));
        QCOMPARE(captions(), QStringList{"  good"});
    }

    void secondGoWhileRunningIsIgnored()
    {
        bool tried = false;
        bool runningSeen = false;
        // cancelShown starts true, so the check fails if the handler never runs.
        bool areaHidden = false, progressShown = false, cancelShown = true;
        int progressMaximum = 0;
        QString progressText;
        // The window handles events while GO runs on its worker; a GO
        // asked for meanwhile must not disturb the one under way.
        atFirstWord([&] {
            runningSeen = session()->isRunning();
            areaHidden = !child<QScrollArea>(*mainWindow, "columnsArea")->isVisible();
            progressShown = child<ProgressDialog>(*mainWindow, "progressDialog")->isVisible();
            cancelShown = child<ProgressDialog>(*mainWindow, "progressDialog")->showCancel();
            progressMaximum = child<ProgressDialog>(*mainWindow, "progressDialog")->maximum();
            progressText = child<ProgressDialog>(*mainWindow, "progressDialog")->text();
            child<QLineEdit>(*mainWindow, "phraseEdit")->setText(QStringLiteral("fine"));
            child<QPushButton>(*mainWindow, "goButton")->click();
            tried = true;
        });
        // The inner click asks for "fine" while "good cut" runs at level 1; the captions
        // afterwards show only good and cut, so that click was ignored.
        go(QStringLiteral("good cut"), 1);
        QVERIFY(tried);
        QVERIFY(runningSeen);
        // Meanwhile: results area hidden, progress shown without its cancel
        // button, one step per piece, the word at hand as its text.
        QVERIFY(areaHidden);
        QVERIFY(progressShown);
        QVERIFY(!cancelShown);
        // Two pieces in "good cut" give a maximum of 2.
        QCOMPARE(progressMaximum, 2);
        // The text names fine, which is not a word of the phrase but the first level-0 synonym of
        // good in the fixture.
        QCOMPARE(progressText, QStringLiteral("Generating word list for fine"));
        QCOMPARE(captions(), (QStringList{"  good", "  cut"}));
        QVERIFY(!session()->isRunning());
        // And GO runs again afterwards.
        go(QStringLiteral("fine"), 0);
        QCOMPARE(captions(), QStringList{"  fine"});
    }

    void progressBarCountsThePiecesDone()
    {
        // Values are recorded only while the session runs, so the reset after GO is not counted.
        auto *bar = child<ProgressDialog>(*mainWindow, "progressDialog")->findChild<QProgressBar *>(QStringLiteral("progressBar"));
        QVERIFY(bar);
        QList<int> seen;
        QMetaObject::Connection c = connect(bar, &QProgressBar::valueChanged, [&](int v) {
            if (session()->isRunning())
                seen << v;
        });
        // Three pieces, the middle one without words: the bar moves one step
        // per piece and never runs ahead of the pieces done.
        go(QStringLiteral("good zzzqx cut"), 0);
        disconnect(c);
        QCOMPARE(captions(), (QStringList{"  good", "  cut"}));
        // Three pieces give a maximum of 3, yet while running the bar reaches at most 2: the
        // unknown piece is counted, and the bar never moves backwards.
        QCOMPARE(bar->maximum(), 3);
        QVERIFY2(!seen.isEmpty(), "the bar moved");
        QCOMPARE(seen.last(), 2);
        for (int i = 0; i < seen.size(); ++i) {
            QVERIFY(seen[i] <= 2);
            if (i > 0)
                QVERIFY(seen[i] >= seen[i - 1]);
        }
    }

    void saveAndCopyBuildRowsAcrossColumns()
    {
        // cut ticks slash (row 0) and trim (row 2); good ticks nice (row 1).
        go(QStringLiteral("cut good"), 0);
        QList<ResultColumn *> cs = columns();
        QCOMPARE(cs.size(), 2);
        cs[0]->words()->setChecked(0, true); // slash
        cs[0]->words()->setChecked(2, true); // trim
        cs[1]->words()->setChecked(1, true); // nice
        child<QLineEdit>(*mainWindow, "delimiterEdit")->setText(QStringLiteral(";"));
        // The wide view moves the second column to the front; the rows keep
        // the creation order.
        QTest::mouseDClick(cs[1]->label(), Qt::LeftButton);

        child<QPushButton>(*mainWindow, "copyButton")->click();
        // Row i joins the i-th ticked word of each column in creation order, with the delimiter
        // after every word and CRLF after every row: "slash;nice;" then "trim;", since good has
        // only one ticked word.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("slash;nice;\r\ntrim;\r\n"));

        const QString file = testenv::makeTempDir() + "/words.txt";
        int dialogs = 0;
        // The hook counts calls, so the check shows the save dialog is asked once.
        columnhooks::saveDialog = [&] { ++dialogs; return file; };
        child<QPushButton>(*mainWindow, "saveButton")->click();
        QCOMPARE(dialogs, 1);
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("slash;nice;\r\ntrim;\r\n"));
        // A second double-click returns the column to narrow view for later slots.
        QTest::mouseDClick(cs[1]->label(), Qt::LeftButton);
    }

    void saveWritesUtf8WithoutBom()
    {
        // The amp entries contain '&'; they are written as-is in UTF-8, and the file starts
        // straight with the text, with no byte-order mark.
        go(QStringLiteral("amp"), 0);
        columns().constFirst()->words()->setAllChecked(true);
        const QString file = testenv::makeTempDir() + "/amp.txt";
        columnhooks::saveDialog = [&] { return file; };
        child<QPushButton>(*mainWindow, "saveButton")->click();
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The ", " delimiter from init follows each word, then CRLF per row.
        QCOMPARE(saved.readAll(), QByteArray("rock & roll, \r\nR&B, \r\n"));
    }

    void saveCancelledOrNothingTicked()
    {
        go(QStringLiteral("cut"), 0);
        const QString dir = testenv::makeTempDir();
        // An empty path from the dialog counts as cancelled: nothing is written.
        columnhooks::saveDialog = [] { return QString(); };
        child<QPushButton>(*mainWindow, "saveButton")->click();
        QVERIFY(QDir(dir).isEmpty());
        // Nothing ticked: an empty file; Copy: an empty text.
        columnhooks::saveDialog = [&] { return dir + "/empty.txt"; };
        // With nothing ticked the save still creates a file, of size 0.
        child<QPushButton>(*mainWindow, "saveButton")->click();
        QCOMPARE(QFileInfo(dir + "/empty.txt").size(), 0);
        // The clipboard is preset so the empty result shows the copy overwrote it.
        QGuiApplication::clipboard()->setText(QStringLiteral("old"));
        child<QPushButton>(*mainWindow, "copyButton")->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    }

    // A failure the user can meet ends in a message where it happens: no
    // error leaves the handler.
    void knownFailuresEndInAMessage_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("title");
        // title is the expected message title; an empty one means the application's display name
        // and no icon.
        QTest::newRow("save to a folder that is not there") << "save" << "Error";
        QTest::newRow("copy to a refusing clipboard") << "copy" << "Error";
        QTest::newRow("GO without the thesaurus of the language") << "go" << "";
    }
    void knownFailuresEndInAMessage()
    {
        QFETCH(QString, action);
        QFETCH(QString, title);
        go(QStringLiteral("cut"), 0);
        columns().constFirst()->words()->setChecked(0, true);
        // The folders on this path are never created, so the write fails.
        const QString file = testenv::makeTempDir() + "/no/such/folder/words.txt";
        columnhooks::saveDialog = [&] { return file; };
        // Accepts only empty text, so copying the ticked word is refused; only the copy row relies
        // on it.
        wordlist::setClipboardSetter([](const QString &text) { return text.isEmpty(); });
        auto *languages = child<QComboBox>(*mainWindow, "thesaurusLanguageBox");
        const int english = languages->currentIndex();
        QString expected;
        // German has no thesaurus in the fixture; the expected text is the provider's own message
        // for it.
        if (action == "go") {
            const int german = languages->findText(QStringLiteral("German [de]"));
            QVERIFY(german >= 0);
            languages->setCurrentIndex(german);
            expected = child<SynonymProvider>(*mainWindow, "synonymProvider")
                           ->missingThesaurusMessage(langs::byDisplayText(QStringLiteral("German [de]")));
        }
        msg::Capture capture;
        bool escaped = false;
        try {
            if (action == "save") {
                expected = QStringLiteral("Cannot write file \"%1\". ").arg(QDir::toNativeSeparators(file));
                child<QPushButton>(*mainWindow, "saveButton")->click();
            } else if (action == "copy") {
                expected = QStringLiteral("Cannot set clipboard!");
                columns().constFirst()->copyButton()->click();
            } else {
                go(QStringLiteral("Haus"), 0);
            }
        } catch (...) {
            escaped = true;
        }
        // The clipboard's retries wait off a timer: their message comes later.
        QTRY_COMPARE(capture.messages.size(), 1);
        // Language and clipboard setter are restored before the checks, as a failed QVERIFY
        // returns early and would leave them for later slots.
        languages->setCurrentIndex(english);
        wordlist::setClipboardSetter({});
        QVERIFY(!escaped);
        // Still one after the wait: the retries end in a single message.
        QCOMPARE(capture.messages.size(), 1);
        QVERIFY2(capture.messages.first().text.startsWith(expected), qPrintable(capture.messages.first().text));
        // An empty title is the application's.
        QCOMPARE(capture.messages.first().title, title.isEmpty() ? QGuiApplication::applicationDisplayName() : title);
        QCOMPARE(capture.messages.first().icon, title.isEmpty() ? msg::Icon::None : msg::Icon::Error);
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
        // The failed save leaves no file behind.
        QVERIFY(!QFile::exists(file));
        QVERIFY(!session()->isRunning());
    }

    void clearClipboard()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("something"));
        child<QPushButton>(*mainWindow, "clearClipboardButton")->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    }

    void checkAllButtonOfAColumn()
    {
        // Level 1 gives cut five words, so the ticks below cover several rows.
        go(QStringLiteral("cut"), 1);
        ResultColumn *column = columns().constFirst();
        WordListModel *words = column->words();
        // Everything ticked by hand first: the fresh button still ticks all.
        words->setAllChecked(true);
        words->setChecked(1, false);
        column->checkAllButton()->click();
        QCOMPARE(words->checkedWords().size(), words->count());
        // The button alternates between ticking and unticking all on each press, whatever is
        // ticked: this press clears every tick although only row 0 was off.
        words->setChecked(0, false);
        column->checkAllButton()->click();
        QCOMPARE(words->checkedWords().size(), 0);
        column->checkAllButton()->click();
        QCOMPARE(words->checkedWords().size(), words->count());
    }

    void copyButtonOfAColumn()
    {
        go(QStringLiteral("cut"), 0);
        ResultColumn *column = columns().constFirst();
        // Rows 0 and 2 are slash and trim; the copy puts ", " after each word.
        column->words()->setChecked(0, true);
        column->words()->setChecked(2, true);
        msg::Capture capture;
        column->copyButton()->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("slash, trim, "));
        QCOMPARE(capture.texts(), QStringList{"Now you can paste the words in your editor window"});
    }

    void wideViewAndBack()
    {
        // After settling, the second column stands right of the first.
        go(QStringLiteral("good cut"), 1);
        settle();
        ResultColumn *second = columns().at(1);
        QVERIFY(leftOf(second) > 0);
        QTest::mouseDClick(second->label(), Qt::LeftButton);
        settle();
        QVERIFY(second->isWide());
        // The wide column takes half the client width (see halfOf), moves to the front, lays its
        // list out in three columns and turns horizontal scrolling off.
        QCOMPARE(second->width(), MainWindow::halfOf(mainWindow->clientWidth()));
        QCOMPARE(leftOf(second), 0);
        QCOMPARE(second->list()->columns(), 3);
        QCOMPARE(child<QScrollArea>(*mainWindow, "columnsArea")->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // Items run down the first of three columns, then on into the next.
        WordListView *list = second->list();
        // Each item is a third of the viewport wide.
        QCOMPARE(list->visualRect(list->words()->index(0)).width(), list->viewport()->width() / 3);

        // A real double-click on the label toggles back.
        QTest::mouseDClick(second->label(), Qt::LeftButton);
        settle();
        QVERIFY(!second->isWide());
        QCOMPARE(second->width(), 140);
        QCOMPARE(leftOf(second), 0); // stays at the front
        QCOMPARE(second->list()->columns(), 1);
        QCOMPARE(child<QScrollArea>(*mainWindow, "columnsArea")->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    }

    void halfWidthRoundsTiesToEven_data()
    {
        QTest::addColumn<int>("client");
        QTest::addColumn<int>("half");
        QTest::newRow("even") << 1150 << 575;
        // 1121 / 2 = 560.5, and the tie goes to the even 560; 1123 / 2 = 561.5 goes to 562.
        QTest::newRow("odd, half to even down") << 1121 << 560;
        QTest::newRow("odd, half to even up") << 1123 << 562;
    }
    void halfWidthRoundsTiesToEven()
    {
        QFETCH(int, client);
        QFETCH(int, half);
        QCOMPARE(MainWindow::halfOf(client), half);
    }

    void menuOpensOnlyOverAnItem()
    {
        go(QStringLiteral("cut"), 0);
        settle();
        ResultColumn *column = columns().constFirst();
        WordListView *list = column->list();
        // Sets slash as the menu's word before the request below, which hits no item.
        openMenuOver(column, 0); // slash
        const QRect last = list->visualRect(list->words()->index(2));
        // A point 15 px below the last item's rect lies on no item, so no menu opens.
        emit list->customContextMenuRequested(QPoint(last.center().x(), last.bottom() + 15));
        QVERIFY(!column->menu()->isVisible());
        // The menu's word is still the one before: Alpha 3 opens its tree.
        column->alpha3Action()->trigger();
        QVERIFY(treeOf(QStringLiteral("slash")));
        treeOf(QStringLiteral("slash"))->close();
        const QRect second = list->visualRect(list->words()->index(1));
        emit list->customContextMenuRequested(second.center());
        // Over gash the menu opens and gash becomes its word.
        QVERIFY(column->menu()->isVisible());
        column->menu()->hide();
        column->alpha3Action()->trigger();
        QVERIFY(treeOf(QStringLiteral("gash")));
        treeOf(QStringLiteral("gash"))->close();
        flushDeletes();
    }

    void alpha3MenuItemOpensTheTreeOfTheSelectedWord()
    {
        go(QStringLiteral("cut"), 0);
        ResultColumn *column = columns().constFirst();
        openMenuOver(column, 0); // slash
        // liveCount taken first, so exactly one new window can be shown.
        const int before = SynonymTreeWindow::liveCount();
        column->alpha3Action()->trigger();
        QCOMPARE(SynonymTreeWindow::liveCount(), before + 1);
        SynonymTreeWindow *newest = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *t = qobject_cast<SynonymTreeWindow *>(w); t && t->rootWord() == QStringLiteral("slash"))
                newest = t;
        QVERIFY(newest);
        // slash's tree has three children under its top item in the fixture.
        QCOMPARE(newest->tree()->topLevelItem(0)->childCount(), 3);
        newest->close();
        flushDeletes();
    }

    void doubleClickOnAWordOpensItsTree()
    {
        go(QStringLiteral("cut"), 0);
        settle();
        WordListView *list = columns().constFirst()->list();
        const int before = SynonymTreeWindow::liveCount();
        const QRect last = list->visualRect(list->words()->index(2));
        // Below the last item: nothing.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                           QPoint(last.center().x(), last.bottom() + 15));
        QCOMPARE(SynonymTreeWindow::liveCount(), before);
        // On "trim" (away from its check box): the tree of trim.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                           QPoint(last.right() - 10, last.center().y()));
        QCOMPARE(SynonymTreeWindow::liveCount(), before + 1);
        // Takes the last tree among the top-level widgets, the one just opened.
        SynonymTreeWindow *tree = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *t = qobject_cast<SynonymTreeWindow *>(w))
                tree = t;
        QVERIFY(tree);
        QCOMPARE(tree->rootWord(), QStringLiteral("trim"));
        QCOMPARE(tree->windowTitle(), QStringLiteral("trim"));
        QVERIFY(tree->isVisible());
        // Opening a tree shows no progress dialog.
        QVERIFY(!child<ProgressDialog>(*mainWindow, "progressDialog")->isVisible());
        tree->close();
        flushDeletes();
        QCOMPARE(SynonymTreeWindow::liveCount(), before);
    }

    void treeOfAWordWithoutSynonymsClosesSilently()
    {
        // Level 2 is needed for opening to appear at row 2.
        go(QStringLiteral("cut"), 2);
        ResultColumn *column = columns().constFirst();
        QCOMPARE(column->words()->text(2), QStringLiteral("opening")); // no entry of its own
        msg::Capture capture;
        const int before = SynonymTreeWindow::liveCount();
        openMenuOver(column, 2);
        column->alpha3Action()->trigger();
        flushDeletes();
        // The window for a word without an entry goes away with no message and no progress shown,
        // leaving liveCount as it was.
        QCOMPARE(SynonymTreeWindow::liveCount(), before);
        QVERIFY(capture.messages.isEmpty());
        QVERIFY(!child<ProgressDialog>(*mainWindow, "progressDialog")->isVisible());
    }

    void fontStepsHaveNoBounds()
    {
        go(QStringLiteral("cut good"), 0);
        // The user chooses a 3-point font.
        QFont start;
        // The hook sets 3 points and accepts; it is cleared right after, so later clicks use no
        // chosen font.
        columnhooks::fontDialog = [&start](QFont &font) {
            font.setPointSize(3);
            start = font;
            return true;
        };
        child<QPushButton>(*mainWindow, "fontButton")->click();
        columnhooks::fontDialog = {};
        for (ResultColumn *c : columns())
            QCOMPARE(c->font().pointSize(), 3);
        // Five shrink presses from 3 request -2.
        for (int i = 0; i < 5; ++i)
            child<QPushButton>(*mainWindow, "shrinkFontButton")->click();
        // Requested -2: the font cannot go below one point.
        QCOMPARE(offeredFont().pointSize(), 1);
        for (ResultColumn *c : columns()) {
            QCOMPARE(c->font().pointSize(), 1);
            QCOMPARE(c->list()->font().pointSize(), 1);
        }
        // The presses below one point were counted: three "+" reach 1 again,
        // the fourth gives 2.
        for (int i = 0; i < 3; ++i)
            child<QPushButton>(*mainWindow, "growFontButton")->click();
        QCOMPARE(offeredFont().pointSize(), 1);
        child<QPushButton>(*mainWindow, "growFontButton")->click();
        QCOMPARE(offeredFont().pointSize(), 2);
        QCOMPARE(columns().constFirst()->font().pointSize(), 2);
        child<QPushButton>(*mainWindow, "growFontButton")->click();
        QCOMPARE(offeredFont().pointSize(), 3);
        // A new GO takes wordFont.
        go(QStringLiteral("cut"), 0);
        QCOMPARE(columns().constFirst()->font().pointSize(), 3);
        // Item heights stay as set at creation.
        QCOMPARE(columns().constFirst()->list()->itemHeight(), WordListView::defaultItemHeight());
    }

    void fontDialogSetsColumnsAndAFont()
    {
        go(QStringLiteral("cut good"), 0);
        QFont seen;
        // The hook records the font it is offered, then sets 17 points italic and accepts.
        columnhooks::fontDialog = [&](QFont &font) {
            seen = font;
            font.setPointSize(17);
            font.setItalic(true);
            return true;
        };
        child<QPushButton>(*mainWindow, "fontButton")->click();
        QCOMPARE(offeredFont().pointSize(), 17);
        QVERIFY(offeredFont().italic());
        for (ResultColumn *c : columns())
            QCOMPARE(c->font().pointSize(), 17);
        // From now on the dialog opens with wordFont, "+" included.
        child<QPushButton>(*mainWindow, "growFontButton")->click();
        // The hook runs again here: it sees 18 after the "+" and sets 17 once more, which the
        // cancelled dialog below keeps.
        child<QPushButton>(*mainWindow, "fontButton")->click();
        QCOMPARE(seen.pointSize(), 18);
        // Cancelled: nothing changes.
        columnhooks::fontDialog = [&](QFont &font) {
            font.setPointSize(5);
            return false;
        };
        child<QPushButton>(*mainWindow, "fontButton")->click();
        QCOMPARE(offeredFont().pointSize(), 17);
    }

    // The colour chosen after the font reaches the columns' captions, new
    // columns, the synonym tree and the value kept in the settings.
    void fontColourIsChosenAndApplied()
    {
        go(QStringLiteral("cut good"), 0);
        const int before = kDefaultColorValue; // no colour chosen yet
        // The colour hook runs after an accepted font dialog; it records the offered colour and
        // returns red.
        const QColor red(200, 0, 0);
        QColor offered;
        columnhooks::fontDialog = [](QFont &) { return true; };
        columnhooks::colorDialog = [&](QColor &color) {
            offered = color;
            color = red;
            return true;
        };
        child<QPushButton>(*mainWindow, "fontButton")->click();
        // With no colour chosen yet, the offered colour comes from the default value.
        QCOMPARE(offered, colorFromValue(before));
        for (ResultColumn *c : columns())
            QCOMPARE(c->label()->palette().color(QPalette::WindowText), red);

        // A new column also takes red for its caption.
        go(QStringLiteral("cut"), 0);
        QCOMPARE(columns().constFirst()->label()->palette().color(QPalette::WindowText), red);

        // The tree opened from a column uses the chosen colour for its text.
        openMenuOver(columns().constFirst(), 0); // slash
        columns().constFirst()->alpha3Action()->trigger();
        SynonymTreeWindow *tree = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *t = qobject_cast<SynonymTreeWindow *>(w); t && t->rootWord() == QStringLiteral("slash"))
                tree = t;
        QVERIFY(tree);
        QCOMPARE(tree->tree()->palette().color(QPalette::Text), red);
        tree->close();
        flushDeletes();

        // The colour dialog cancelled: the colour stays, the font is taken.
        columnhooks::fontDialog = [](QFont &font) {
            font.setPointSize(15);
            return true;
        };
        columnhooks::colorDialog = [](QColor &color) {
            color = Qt::blue;
            return false;
        };
        child<QPushButton>(*mainWindow, "fontButton")->click();
        QCOMPARE(offeredFont().pointSize(), 15);
        go(QStringLiteral("cut"), 0);
        QCOMPARE(columns().constFirst()->label()->palette().color(QPalette::WindowText), red);
        QCOMPARE(columns().constFirst()->font().pointSize(), 15);
    }

    // Last: the window goes.
    void closingWhileGoRunsWaitsForGo()
    {
        // The close is requested from the first progress report, with GO under way at level 1.
        bool closeTried = false;
        atFirstWord([&] {
            closeTried = true;
            mainWindow->close();
        });
        go(QStringLiteral("cut good"), 1);
        QVERIFY(closeTried);
        QVERIFY(!session()->isRunning());
        // GO stopped early: the close request cancelled it.
        QVERIFY(session()->isCancelled());
        QVERIFY(!child<ProgressDialog>(*mainWindow, "progressDialog")->isVisible());
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(!mainWindow->isVisible(), 5000);
    }
};

QTEST_MAIN(TestGoWindow)
#include "test_go_window.moc"
