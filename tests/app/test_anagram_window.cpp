/*
 * Drives the main window's anagram search from the phrase box's context menu. Each test types into
 * the box and triggers the menu item. An accepted word is searched on a worker and ends in a
 * summary message and a list window of anagrams; a refused input gets a message at once and no
 * window. Every test builds its own window over a fresh temporary folder, offline and reading
 * words from the test data, so results do not depend on the machine.
 */
#include "base/program_paths.h"
#include "app/ui/main_window.h"
#include "base/ui/messages.h"
#include "word_services/ui/rhyme_window.h"
#include "test_env.h"

#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>
#include "support/main_window_fixture.h"

using testenv::child;

namespace {
// Member order matters: paths is constructed before mainWindow, whose constructor receives it.
struct Window
{
    ProgramPaths paths;
    MainWindow mainWindow;
    explicit Window(const QString &dir)
        : paths(dir + "/prog/ideaburst", dir + "/user"), mainWindow(paths, options())
    {
    }
    // Keeps the window offline and fixes the system language and locale to US English. The
    // thesaurus and dictionary are both read from the test data's spelling folder, so the word
    // counts checked below come from that data alone.
    static MainWindowOptions options()
    {
        MainWindowOptions o;
        o.isOnline = [] { return false; };
        o.systemLanguageName = QStringLiteral("English (United States)");
        o.systemLocale = QStringLiteral("en_US");
        o.wordSource.thesaurusFolders = {testenv::dataDir() + "/spelling"};
        o.wordSource.dictionaryFolders = {testenv::dataDir() + "/spelling"};
        return o;
    }
};

std::unique_ptr<Window> makeWindow()
{
    const QString dir = testenv::makeTempDir();
    // Only the prog folder is created here; the user folder the paths name is left uncreated.
    QDir().mkpath(dir + "/prog");
    return std::make_unique<Window>(dir);
}

QAction *anagramItem(MainWindow &mainWindow)
{
    // The menu of the search box, as a right click opens it.
    auto *menu = child<QMenu>(mainWindow, "phraseMenu");
    // Emitting the signal fills the menu as a right click would; hiding it straight away leaves no
    // popup open while its action is used.
    emit child<QLineEdit>(mainWindow, "phraseEdit")->customContextMenuRequested(QPoint(1, 1));
    menu->hide();
    // Null when the menu holds no action of that object name.
    return menu->findChild<QAction *>(QStringLiteral("FindAnagramsItem"));
}
} // namespace

class TestAnagramWindow : public QObject
{
    Q_OBJECT
private slots:
    void listsTheAnagrams()
    {
        auto w = makeWindow();
        child<QLineEdit>(w->mainWindow, "phraseEdit")->setText("tca");
        QAction *item = anagramItem(w->mainWindow);
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("Find anagrams"));
        msg::Capture capture;
        item->trigger();
        // The search runs on a worker: the message and the window come when it is done.
        QTRY_COMPARE(capture.texts(),
                     QStringList{"Anagram Search Check Complete\n6 words checked\n2 anagrams found"});
        // The window comes only after the worker finishes, so it is looked for with a retrying
        // wait rather than once.
        RhymeWindow *window = nullptr;
        QTRY_VERIFY((window = w->mainWindow.findChild<RhymeWindow *>(QStringLiteral("anagramWindow"))));
        QCOMPARE(window->windowTitle(), QStringLiteral("Anagrams of tca"));
        QCOMPARE(window->words(), (QStringList{"cat", "act"}));
    }

    // Refused inputs: an empty box, blanks only, and nine letters, one more than the eight the
    // message allows.
    void refusals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << "Type a word to find its anagrams, first!";
        QTest::newRow("blanks only") << "   " << "Type a word to find its anagrams, first!";
        QTest::newRow("too long") << "abcdefghi" << "The anagram search takes words of at most 8 letters.";
    }
    void refusals()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        auto w = makeWindow();
        child<QLineEdit>(w->mainWindow, "phraseEdit")->setText(text);
        msg::Capture capture;
        anagramItem(w->mainWindow)->trigger();
        // A plain compare, not a retrying one: the refusal must already be captured when trigger
        // returns, and no window may exist.
        QCOMPARE(capture.texts(), QStringList{message});
        QVERIFY(!w->mainWindow.findChild<RhymeWindow *>(QStringLiteral("anagramWindow")));
    }
};

QTEST_MAIN(TestAnagramWindow)
#include "test_anagram_window.moc"
