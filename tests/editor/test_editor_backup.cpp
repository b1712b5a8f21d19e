// The editor window's backup schedule: the list, the timer's interval for
// every entry, the two 30-minute entries, switching off, the stored index,
// and a backup tick with a controlled clock writing a readable document.
#include "base/program_paths.h"
#include "base/ui/messages.h"
#include "editor/rtf/rtf_document.h"
#include "editor/ui/editor_control.h"
#include "editor/ui/editor_backup_menu.h"
#include "editor/ui/editor_window.h"
#include "support/editor_window_fixture.h"
#include "support/test_env.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QProperty>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

struct Window : testenv::EditorWindowFixture
{
    explicit Window(const QByteArray &ini = QByteArray()) : EditorWindowFixture(Options{.editorSettings = ini}) {}
    QTimer *timer() const { return w->findChild<QTimer *>(QStringLiteral("backupTimer")); }
    QMenu *list() const { return EditorWindowFixture::list("backupList"); }
    QAction *entry(int index) const { return list()->actions().at(index); }
    int checked() const { return checkedIndex("backupList"); }
    QStringList backupNames() const
    {
        return QDir(paths->backupFolder()).entryList(QDir::Files, QDir::Name);
    }
};

} // namespace

class TestEditorBackup : public QObject
{
    Q_OBJECT
private slots:
    void folderCreatedWithTheWindow();
    void scheduleList();
    void intervals_data();
    void intervals();
    void thirtyMinuteEntriesDoNotRestart();
    void disabledStopsTheTimer();
    void storedIndex_data();
    void storedIndex();
    void tickWritesReadableBackup();
    void tickKeepsSixBackups();
    void failedSaveReportedTimerStaysOn();
    void openBackupsFolder();
};

// A freshly built window already has its backup folder on disk, while the timer stays idle because
// no schedule entry has been chosen yet.
void TestEditorBackup::folderCreatedWithTheWindow()
{
    Window win;
    QVERIFY(QFileInfo(win.paths->backupFolder()).isDir());
    QVERIFY(!win.timer()->isActive());
}

// The captions are compared exactly, including the trailing space after "Disabled". The two
// identical "30 min." entries sit at indices 3 and 4. With no stored settings, nothing is checked
// and checked() reports -1.
void TestEditorBackup::scheduleList()
{
    Window win;
    QStringList captions;
    for (QAction *a : win.list()->actions())
        captions << a->text();
    QCOMPARE(captions, (QStringList{"Disabled ", "5 min.", "10 min.", "30 min.", "30 min.", "40 min.", "50 min.",
                                    "60 min."}));
    QCOMPARE(win.checked(), -1);
}

// Each row maps a menu index to the timer interval in milliseconds, at 60000 ms per minute, so the
// 5-minute entry expects 300000.
void TestEditorBackup::intervals_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("interval"); // 0: timer off
    QTest::newRow("disabled") << 0 << 0;
    QTest::newRow("5") << 1 << 5 * 60000;
    QTest::newRow("10") << 2 << 10 * 60000;
    QTest::newRow("30 a") << 3 << 30 * 60000;
    QTest::newRow("30 b") << 4 << 30 * 60000;
    QTest::newRow("40") << 5 << 40 * 60000;
    QTest::newRow("50") << 6 << 50 * 60000;
    QTest::newRow("60") << 7 << 60 * 60000;
}

// Every row triggers one entry on a new window. The checked index must follow the entry, and the
// timer runs only for a nonzero interval, whose value is then compared.
void TestEditorBackup::intervals()
{
    QFETCH(int, index);
    QFETCH(int, interval);
    Window win;
    win.entry(index)->trigger();
    QCOMPARE(win.checked(), index);
    QCOMPARE(win.timer()->isActive(), interval > 0);
    if (interval > 0)
        QCOMPARE(win.timer()->interval(), interval);
}

void TestEditorBackup::thirtyMinuteEntriesDoNotRestart()
{
    Window win;
    // Counted to the millisecond instead of in the whole seconds of so long
    // a timer, so that a few milliseconds of counting show.
    win.timer()->setTimerType(Qt::PreciseTimer);
    // A start, stop or restart of the timer shows at once as a change of its
    // "active" state.
    int startsAndStops = 0;
    // The notifier removes itself when destroyed, so it must live as long as the counting. It
    // fires on each change of the timer's active state.
    const QPropertyNotifier watch = win.timer()->bindableActive().addNotifier([&] { ++startsAndStops; });
    win.entry(3)->trigger();
    QVERIFY(win.timer()->isActive());
    QCOMPARE(win.timer()->interval(), 30 * 60000);
    // The first trigger starts a stopped timer, so at least one change must have been counted.
    QVERIFY(startsAndStops > 0);
    // Waiting until at least 3 ms have run off means that a restart would later show as the
    // remaining time growing back.
    QTRY_VERIFY_WITH_TIMEOUT(win.timer()->remainingTime() <= 30 * 60000 - 3, 2000);
    const int before = win.timer()->remainingTime();
    startsAndStops = 0;
    win.entry(4)->trigger();
    QCOMPARE(win.checked(), 4);
    QVERIFY(win.timer()->isActive());
    QCOMPARE(startsAndStops, 0); // the first 30 minutes go on counting
    QCOMPARE(win.timer()->interval(), 30 * 60000);
    // The remaining time can only have shrunk since "before", which shows that the second
    // 30-minute entry kept the running count.
    QVERIFY2(win.timer()->remainingTime() <= before,
             qPrintable(QStringLiteral("%1 > %2").arg(win.timer()->remainingTime()).arg(before)));
    // another interval starts the counting afresh
    win.entry(2)->trigger();
    QVERIFY(startsAndStops > 0);
    QCOMPARE(win.timer()->interval(), 10 * 60000);
    // After switching to 10 minutes, the remaining time lies within 1.5 s of the full interval, so
    // the count began again.
    QVERIFY2(win.timer()->remainingTime() > 10 * 60000 - 1500, qPrintable(QString::number(win.timer()->remainingTime())));
}

// Choosing the disabled entry after a running one stops the timer instead of leaving it at its old
// interval.
void TestEditorBackup::disabledStopsTheTimer()
{
    Window win;
    win.entry(1)->trigger();
    QVERIFY(win.timer()->isActive());
    win.entry(0)->trigger();
    QVERIFY(!win.timer()->isActive());
}

// The settings are CRLF-separated ini text with a Scheduled key in the Backup group. A missing
// key, an index past the eight entries or a non-number all leave nothing checked and the timer
// off.
void TestEditorBackup::storedIndex_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<int>("checked");
    QTest::addColumn<int>("interval");
    QTest::newRow("10 minutes") << QByteArray("[Backup]\r\nScheduled=2\r\n") << 2 << 10 * 60000;
    QTest::newRow("disabled") << QByteArray("[Backup]\r\nScheduled=0\r\n") << 0 << 0;
    QTest::newRow("missing") << QByteArray("[Font]\r\nFontSize=12\r\n") << -1 << 0;
    QTest::newRow("beyond the list") << QByteArray("[Backup]\r\nScheduled=9\r\n") << -1 << 0;
    QTest::newRow("not a number") << QByteArray("[Backup]\r\nScheduled=often\r\n") << -1 << 0;
}

void TestEditorBackup::storedIndex()
{
    QFETCH(QByteArray, ini);
    QFETCH(int, checked);
    QFETCH(int, interval);
    Window win(ini);
    QCOMPARE(win.checked(), checked);
    QCOMPARE(win.timer()->isActive(), interval > 0);
    if (interval > 0)
        QCOMPARE(win.timer()->interval(), interval);
    // The window's own index query agrees with the menu, including -1 for every unusable stored
    // value.
    QCOMPARE(win.w->backupScheduleIndex(), checked);
}

void TestEditorBackup::tickWritesReadableBackup()
{
    Window win;
    // The injected clock decides the backup's name, which is the clock value as yyyyMMddhhmmss
    // followed by "_backup.rtf".
    win.w->setClock([] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); });
    win.e()->setPlainText(QStringLiteral("keep a copy of me"));
    win.w->writeBackup();
    QCOMPARE(win.backupNames(), QStringList{"20260304050607_backup.rtf"});
    QTextDocument doc;
    // An empty error string from docio::load means the backup parsed as RTF.
    QCOMPARE(docio::load(win.paths->backupFolder() + QStringLiteral("20260304050607_backup.rtf"), &doc), QString());
    QCOMPARE(doc.toPlainText(), QStringLiteral("keep a copy of me"));
    // an unchanged document is written again at the next tick
    win.w->setClock([] { return QDateTime(QDate(2026, 3, 4), QTime(5, 11, 7)); });
    win.w->writeBackup();
    QCOMPARE(win.backupNames().size(), 2);
}

// Nine ticks 300 s apart run from 10:00:00 to 10:40:00. Only the six newest files stay, so the
// last name by sort order is the 10:40:00 one.
void TestEditorBackup::tickKeepsSixBackups()
{
    Window win;
    win.e()->setPlainText(QStringLiteral("x"));
    QDateTime at(QDate(2026, 1, 1), QTime(10, 0, 0));
    win.w->setClock([&at] { return at; });
    for (int i = 0; i < 9; ++i) {
        win.w->writeBackup();
        at = at.addSecs(300);
    }
    const QStringList names = win.backupNames();
    QCOMPARE(names.size(), 6);
    QCOMPARE(names.constLast(), QStringLiteral("20260101104000_backup.rtf"));
}

// The 5-minute entry starts the timer before the folder is made unusable.
void TestEditorBackup::failedSaveReportedTimerStaysOn()
{
    Window win;
    win.entry(1)->trigger();
    // the folder is gone and a file stands in its place
    QDir(win.paths->backupFolder()).removeRecursively();
    // cleanPath drops any trailing slash, so the file is created at the folder's own path and
    // blocks writing into it.
    QFile blocker(QDir::cleanPath(win.paths->backupFolder()));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Messages raised while the capture lives are collected in capture.messages, so the test can
    // count them.
    msg::Capture capture;
    win.w->writeBackup();
    QCOMPARE(capture.messages.size(), 1);
    QCOMPARE(capture.messages.constFirst().icon, msg::Icon::Error);
    // A failed write reports exactly one error and leaves the schedule running.
    QVERIFY(win.timer()->isActive());
}


void TestEditorBackup::openBackupsFolder()
{
    // The File menu's "Open backups folder" shows the folder the backups go
    // to; a desktop that cannot show it is told.
    Window win;
    // Removing the folder first checks that opening it makes it again.
    QDir(win.paths->backupFolder()).removeRecursively();
    QList<QUrl> opened;
    bool canOpen = true;
    // The opener is replaced by a lambda that records each URL and reports success or failure from
    // canOpen.
    win.w->backupMenu()->setFolderOpener([&](const QUrl &url) {
        opened << url;
        return canOpen;
    });
    QAction *open = win.action("openBackupsFolderAction");
    QVERIFY(open);
    QVERIFY(win.w->findChild<QMenu *>(QStringLiteral("fileMenu"))->actions().contains(open));
    open->trigger();
    QCOMPARE(opened.size(), 1);
    // The URL is a local-file URL of the folder's absolute path.
    QCOMPARE(opened.first(), QUrl::fromLocalFile(QDir(win.paths->backupFolder()).absolutePath()));
    QVERIFY(QFileInfo(win.paths->backupFolder()).isDir()); // made when missing
    // When the opener reports failure, one message follows, whose text contains "cannot be
    // opened".
    canOpen = false;
    msg::Capture capture;
    open->trigger();
    QCOMPARE(capture.messages.size(), 1);
    QVERIFY(capture.messages.first().text.contains(QStringLiteral("cannot be opened")));
}

// QTEST_MAIN supplies main(); the moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TestEditorBackup)
#include "test_editor_backup.moc"
