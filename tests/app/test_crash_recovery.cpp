// Unsaved work after a crash, as the user meets it in the main window: the
// next start asks, naming each document and its age; Restore puts the
// documents back in tabs, modified and under their names, without writing
// over their files; Ask later keeps them, Discard deletes them; a clean
// close leaves no journal behind.
#include "app/ui/main_window.h"
#include "base/ui/messages.h"
#include "editor/crash_journal.h"
#include "editor/ui/editor_control.h"
#include "editor/ui/editor_tabs.h"
#include "editor/ui/editor_window.h"
#include "support/main_window_fixture.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>

#include <memory>

using testenv::child;

namespace {

using testenv::editorAt;
using testenv::switchToEditors;
using testenv::typeInto;


// Finds the window's journal by object name and sets both of its timing arguments to zero before a
// test waits on it; returns null when the window has none. It is called again for each new window,
// since each has its own journal.
CrashJournal *journalOf(MainWindow &w)
{
    auto *journal = w.findChild<CrashJournal *>(QStringLiteral("crashJournal"));
    if (journal)
        journal->setTiming(0, 0);
    return journal;
}

// Root folder under the program's data folder; journals are subfolders of it, as the crafted one
// below is.
QString journalRoot(const testenv::ProgramEnv &env)
{
    return QDir(env.paths.dataFolder()).filePath(QStringLiteral("Journal"));
}

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    // An empty array when the file cannot be opened, so a missing file never equals written
    // content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // QVERIFY returns from this helper only, so the calling test goes on after a failed write,
    // though the failure is still reported.
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(data), data.size());
}

// A journal left by a copy that crashed, holding one document never saved.
QString leaveCrashedJournal(const testenv::ProgramEnv &env, const QString &text)
{
    crashjournal::Entry e;
    e.caption = QStringLiteral("File 3");
    // Three minutes and five seconds back, which the question must show as "3 minutes ago".
    e.written = QDateTime::currentDateTimeUtc().addSecs(-3 * 60 - 5);
    // The text wrapped as one paragraph of a minimal RTF document.
    e.rtf = "{\\rtf1 " + text.toUtf8() + "\\par}\n";
    const QString folder = journalRoot(env) + QStringLiteral("/4242-1700000000000");
    writeFile(folder + QStringLiteral("/1.journal"), crashjournal::encode(e));
    return folder;
}

// The first captured question whose text opens with the restore prompt, or null; plain messages
// are skipped.
const msg::Record *recoveryQuestion(const msg::Capture &capture)
{
    for (const msg::Record &r : capture.messages)
        if (r.question && r.text.startsWith(QStringLiteral("Restore unsaved work?")))
            return &r;
    return nullptr;
}

} // namespace

class TestCrashRecovery : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void restoredAfterACrash();
    void laterKeepsDiscardDeletes_data();
    void laterKeepsDiscardDeletes();
    void damagedJournalTold();
    void cleanCloseLeavesNoJournal();
};

void TestCrashRecovery::restoredAfterACrash()
{
    auto env = testenv::makeProgramEnv();
    const QString story = env->root + QStringLiteral("/story.rtf");
    writeFile(story, "{\\rtf1 Chapter one\\par}\n");
    const QByteArray storyOnDisk = contentOf(story);
    msg::Capture capture;
    QString crashed;
    {
        MainWindow w(env->paths, testenv::offlineWindowOptions());
        w.show();
        CrashJournal *journal = journalOf(w);
        QVERIFY(journal);
        switchToEditors(w);
        typeInto(editorAt(w, 0), QStringLiteral("never saved"));
        switchToEditors(w);
        editorAt(w, 1)->openFile(story);
        typeInto(editorAt(w, 1), QStringLiteral("Draft: "));
        // Both documents must be journaled and the journal idle before the window is destroyed, or
        // the folder the second window reads could lack an entry.
        QTRY_COMPARE(journal->entryCount(), 2);
        QTRY_VERIFY(journal->isIdle());
        crashed = journal->folder();
        // The window goes without closing, as in a crash.
    }
    QVERIFY(QFileInfo::exists(crashed));
    // No question yet: recovery is offered only when a later window starts.
    QVERIFY(!recoveryQuestion(capture));

    // Yes is the Restore button, as the captions check shows; the answer is queued before the
    // window asks.
    capture.answers = {QMessageBox::Yes};
    MainWindow w(env->paths, testenv::offlineWindowOptions());
    journalOf(w);
    w.show();
    QTRY_VERIFY(recoveryQuestion(capture));
    const msg::Record question = *recoveryQuestion(capture);
    QVERIFY2(question.text.contains(QStringLiteral("File 1 (never saved) \u2014 just now")), qPrintable(question.text));
    QVERIFY2(question.text.contains(QStringLiteral("story.rtf \u2014 just now")), qPrintable(question.text));
    QCOMPARE(question.defaultButton, QMessageBox::Yes);
    QVERIFY(question.captions.contains({QMessageBox::Yes, QStringLiteral("Restore")}));
    QVERIFY(question.captions.contains({QMessageBox::No, QStringLiteral("Discard")}));

    auto *tabs = child<QTabWidget>(w, "editorTabs");
    QTRY_COMPARE(tabs->count(), 2); // the text processor's empty tab took the first
    EditorWindow *untitled = editorAt(w, 0);
    EditorWindow *restoredStory = editorAt(w, 1);
    QTRY_COMPARE(untitled->editor()->toPlainText(), QStringLiteral("never saved"));
    QVERIFY(untitled->isModified());
    QCOMPARE(untitled->fileName(), QString());
    QTRY_COMPARE(restoredStory->editor()->toPlainText(), QStringLiteral("Draft: Chapter one"));
    QCOMPARE(restoredStory->fileName(), QFileInfo(story).absoluteFilePath());
    QVERIFY(restoredStory->isModified());
    QCOMPARE(tabs->tabText(1), QStringLiteral("story.rtf*"));
    // The first restored document's tab is current.
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(contentOf(story), storyOnDisk); // nothing written by itself

    // The old journal goes once this copy's journal holds the documents.
    QTRY_VERIFY(!QFileInfo::exists(crashed));
    // Called on the same window again, so it reaches that window's journal, now holding both
    // restored documents.
    QTRY_COMPARE(journalOf(w)->entryCount(), 2);

    // Save writes to the original file.
    QVERIFY(restoredStory->saveFile(false));
    QVERIFY(contentOf(story).contains("Draft: Chapter one"));
    // Saving drops the story's entry, leaving only the untitled document's.
    QTRY_COMPARE(journalOf(w)->entryCount(), 1);
}

void TestCrashRecovery::laterKeepsDiscardDeletes_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("journalKept");
    // Escape is captured as Cancel, the answer that keeps the journal for a later start.
    QTest::newRow("ask later (Escape)") << int(QMessageBox::Cancel) << true;
    QTest::newRow("discard") << int(QMessageBox::No) << false;
}

void TestCrashRecovery::laterKeepsDiscardDeletes()
{
    QFETCH(int, answer);
    QFETCH(bool, journalKept);
    auto env = testenv::makeProgramEnv();
    const QString crashed = leaveCrashedJournal(*env, QStringLiteral("lost words"));
    msg::Capture capture;
    capture.answers = {QMessageBox::StandardButton(answer)};
    MainWindow w(env->paths, testenv::offlineWindowOptions());
    // Spy on the offer, so the test waits for it rather than for the message.
    QSignalSpy offered(w.findChild<EditorTabs *>(QStringLiteral("editorTabsFeature")), &EditorTabs::recoveryOffered);
    w.show();
    QTRY_COMPARE(offered.size(), 1);
    QVERIFY(recoveryQuestion(capture));
    QVERIFY2(recoveryQuestion(capture)->text.contains(QStringLiteral("File 3 (never saved) \u2014 3 minutes ago")),
             qPrintable(recoveryQuestion(capture)->text));
    // Neither answer restores anything, so no tab opens.
    QCOMPARE(child<QTabWidget>(w, "editorTabs")->count(), 0); // nothing restored
    if (journalKept) {
        QVERIFY(QFileInfo::exists(crashed + QStringLiteral("/1.journal")));
    } else {
        QTRY_VERIFY(!QFileInfo::exists(crashed));
    }
}

void TestCrashRecovery::damagedJournalTold()
{
    auto env = testenv::makeProgramEnv();
    // A journal whose contents the program rejects as written by another version, in its own
    // subfolder of the root.
    writeFile(journalRoot(*env) + QStringLiteral("/77-1/1.journal"), "IDEABURST-JOURNAL 9\nfrom the future\n");
    msg::Capture capture;
    MainWindow w(env->paths, testenv::offlineWindowOptions());
    QSignalSpy offered(w.findChild<EditorTabs *>(QStringLiteral("editorTabsFeature")), &EditorTabs::recoveryOffered);
    w.show();
    QTRY_COMPARE(offered.size(), 1);
    // Exactly one plain message and no question, since nothing readable is left to restore.
    QCOMPARE(capture.messages.size(), 1);
    QVERIFY(!capture.messages.first().question);
    QVERIFY2(capture.messages.first().text.contains(QStringLiteral("another version of the program")),
             qPrintable(capture.messages.first().text));
    // The damaged file is moved to the root, named from its folder and file name joined by a dash:
    // "77-1/1.journal" becomes "77-1-1.journal.damaged".
    QVERIFY(QFileInfo::exists(journalRoot(*env) + QStringLiteral("/77-1-1.journal.damaged")));
}

void TestCrashRecovery::cleanCloseLeavesNoJournal()
{
    auto env = testenv::makeProgramEnv();
    msg::Capture capture;
    MainWindow w(env->paths, testenv::offlineWindowOptions());
    CrashJournal *journal = journalOf(w);
    w.show();
    switchToEditors(w);
    typeInto(editorAt(w, 0), QStringLiteral("not wanted"));
    QTRY_COMPARE(journal->entryCount(), 1);
    QTRY_VERIFY(journal->isIdle());
    // No to the save prompt on close, so the document is left unsaved, yet its journal must still
    // go.
    capture.answers = {QMessageBox::No}; // don't save
    QVERIFY(w.close());
    // Not one subfolder may remain under the journal root.
    QCOMPARE(QDir(journalRoot(*env)).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

QTEST_MAIN(TestCrashRecovery)
#include "test_crash_recovery.moc"
