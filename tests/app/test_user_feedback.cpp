// What the main window tells the user when a command finds nothing or
// cannot do its work: a dictionary page with no browser to show it, words
// of a phrase that gave no column, a phrase of blanks.
#include <QApplication>
#include <QClipboard>
#include <QTimer>
#include <QToolButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>
#include <memory>

#include "app/ui/main_window.h"
#include "thesaurus/go_session.h"
#include "base/program_paths.h"
#include "base/ui/messages.h"
#include "support/main_window_fixture.h"
#include "support/test_env.h"
#include "thesaurus/ui/result_column.h"
#include "word_services/ui/dictionary_page.h"

using testenv::child;

class TestUserFeedback : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProgramPaths> paths;
    std::unique_ptr<MainWindow> mainWindow;
    bool browserStarts = true;
    QList<QUrl> opened;

    void go(const QString &phrase)
    {
        child<QComboBox>(*mainWindow, "levelBox")->setCurrentIndex(0);
        child<QLineEdit>(*mainWindow, "phraseEdit")->setText(phrase);
        child<QPushButton>(*mainWindow, "goButton")->click();
        QTRY_VERIFY(!child<GoSession>(*mainWindow, "goSession")->isRunning()); // GO runs on its worker
    }
    QStringList captions() const
    {
        QStringList out;
        for (ResultColumn *c : ResultColumn::columnsOf(child<QScrollArea>(*mainWindow, "columnsArea")))
            out << c->caption().trimmed();
        return out;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        paths = testenv::makeInstalledPaths();
        MainWindowOptions options = testenv::fixtureWindowOptions();
        options.openInBrowser = [this](const QUrl &url) {
            opened << url;
            return browserStarts;
        };
        mainWindow = std::make_unique<MainWindow>(*paths, options);
        mainWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mainWindow.get()));
        QVERIFY(testenv::chooseEnglishThesaurus(*mainWindow));
    }
    void cleanupTestCase() { mainWindow.reset(); }

    void dictionaryWithoutBrowserSaysWhatToInstall_data()
    {
        QTest::addColumn<bool>("starts");
        QTest::newRow("browser starts") << true;
        QTest::newRow("no browser") << false;
    }
    void dictionaryWithoutBrowserSaysWhatToInstall()
    {
        QFETCH(bool, starts);
        browserStarts = starts;
        opened.clear();
        msg::Capture capture;
        mainWindow->openDictionaryPageOf(QStringLiteral("cat"));
        QCOMPARE(opened.size(), 1);
        if (starts) {
            QVERIFY(capture.messages.isEmpty());
            return;
        }
        QCOMPARE(capture.texts(), QStringList{DictionaryPageOpener::noBrowserMessage()});
        QVERIFY(DictionaryPageOpener::noBrowserMessage().contains(QStringLiteral("No web browser could be started")));
        QVERIFY(DictionaryPageOpener::noBrowserMessage().contains(QStringLiteral("firefox-esr")));
        QCOMPARE(capture.messages.first().icon, msg::Icon::Warning);
    }

    // Words that gave no column are named in one line under the columns,
    // with no message box; the next GO with columns for every word drops it.
    void wordsWithoutColumnAreNamed()
    {
        auto *note = child<QLabel>(*mainWindow, "noColumnsLabel");
        msg::Capture capture;
        go(QStringLiteral("cut xyzzyq"));
        QCOMPARE(captions(), QStringList{"cut"});
        QVERIFY(capture.messages.isEmpty());
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), QStringLiteral("No synonyms found for: xyzzyq"));

        go(QStringLiteral("cut"));
        QVERIFY(!note->isVisible());
        QVERIFY(capture.messages.isEmpty());
    }

    // A phrase of blanks is no phrase: the same message as an empty one,
    // and the columns stay.
    void blankPhraseIsEmpty_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
        QTest::newRow("tab") << "\t";
    }
    void blankPhraseIsEmpty()
    {
        QFETCH(QString, phrase);
        go(QStringLiteral("cut"));
        msg::Capture capture;
        go(phrase);
        QCOMPARE(capture.texts(), QStringList{"Write a phrase, first!"});
        QCOMPARE(captions(), QStringList{"cut"});
    }

    // The top Copy says for a few seconds, in the footer, what it did: no
    // box to close, and a text a screen reader hears change.
    void topCopySaysWhatItDid()
    {
        auto *notice = child<QLabel>(*mainWindow, "copyNotice");
        auto *copy = child<QPushButton>(*mainWindow, "copyButton");
        msg::Capture capture;
        go(QStringLiteral("cut"));
        const QList<ResultColumn *> columns = ResultColumn::columnsOf(child<QScrollArea>(*mainWindow, "columnsArea"));
        QCOMPARE(columns.size(), 1);
        copy->click();
        QCOMPARE(notice->text(), QStringLiteral("No words are checked: nothing copied"));
        columns.first()->checkAllButton()->click();
        copy->click();
        QVERIFY(!QGuiApplication::clipboard()->text().isEmpty());
        QCOMPARE(notice->text(), QStringLiteral("Checked words copied"));
        QCOMPARE(notice->accessibleName(), QStringLiteral("Checked words copied"));
        QVERIFY(capture.messages.isEmpty());
        // It goes by itself (here at once rather than after a few seconds).
        auto *timer = child<QTimer>(*mainWindow, "copyNoticeTimer");
        QVERIFY(timer->isActive());
        timer->start(0);
        QTRY_VERIFY(notice->text().isEmpty());
    }
};

QTEST_MAIN(TestUserFeedback)
#include "test_user_feedback.moc"
