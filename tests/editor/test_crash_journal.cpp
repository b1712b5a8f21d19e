// The journal of unsaved work without a window: what an edit leaves on the
// disk, what a save, a discard or a clean close takes away, what the next
// start finds (and what it must not take: a live copy's work, a damaged
// entry), and a failing disk told once.
#include "editor/crash_journal.h"
#include "editor/editor_document.h"
#include "editor/rtf/rtf_document.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <memory>

namespace {
// Appends text at the end, bold or normal. This changes the document, which is what the journal
// watches for.
void typeInto(EditorDocument &doc, const QString &text, bool bold = false)
{
    QTextCursor c(doc.textDocument());
    c.movePosition(QTextCursor::End);
    QTextCharFormat f;
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    c.insertText(text, f);
}

// A journal that writes as soon as the event loop turns.
std::unique_ptr<CrashJournal> quickJournal(const QString &root)
{
    // A pause and a longest delay of zero schedule the write for the next turn of the event loop.
    // The write is still asynchronous, so the tests wait with QTRY for entryCount and isIdle.
    CrashJournal::Options o;
    o.root = root;
    o.pauseMs = 0;
    o.maxDelayMs = 0;
    return std::make_unique<CrashJournal>(o);
}

QStringList journalFolders(const QString &root)
{
    // Lists only subfolders. In these tests each journal with entries makes one folder under its
    // root.
    return QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

void writeFile(const QString &path, const QByteArray &data)
{
    // Makes the parent folders first, so entries can be planted at nested paths such as
    // 123-456/1.journal.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(data), data.size());
}

crashjournal::Entry sampleEntry()
{
    crashjournal::Entry e;
    e.fileName = QStringLiteral("/home/someone/story.rtf");
    e.caption = QStringLiteral("story.rtf");
    // A fixed instant in UTC milliseconds, so the round trip can compare the time exactly.
    e.written = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    e.rtf = QByteArrayLiteral("{\\rtf1 Once upon a time\\par}\n");
    return e;
}
} // namespace

class TestCrashJournal : public QObject
{
    Q_OBJECT
private slots:
    void entryRoundTrip();
    void writtenAfterAnEdit();
    void continuousTypingStillWritten();
    void savedOrDiscardedEntryGoes();
    void cleanCloseRemovesTheJournal();
    void restoredWithFormattingNameAndModified();
    void damagedEntrySetAside_data();
    void damagedEntrySetAside();
    void liveJournalNotOffered();
    void failingWriteToldOnce();
    void ageText_data();
    void ageText();
};

void TestCrashJournal::entryRoundTrip()
{
    const crashjournal::Entry e = sampleEntry();
    // Encoding and then decoding must give back every field. The decoded entry also reports that
    // it is modified.
    const Result<crashjournal::Entry> back = crashjournal::decode(crashjournal::encode(e));
    QVERIFY2(back, qPrintable(back.message()));
    QCOMPARE(back->fileName, e.fileName);
    QCOMPARE(back->caption, e.caption);
    QCOMPARE(back->written, e.written);
    QCOMPARE(back->rtf, e.rtf);
    QVERIFY(back->modified);
}

void TestCrashJournal::writtenAfterAnEdit()
{
    const QString root = testenv::makeTempDir() + QStringLiteral("/Journal");
    auto journal = quickJournal(root);
    EditorDocument doc;
    // The callback supplies the caption. Before any edit nothing is unsaved, so no folder exists
    // yet.
    journal->watch(&doc, [] { return QStringLiteral("File 2"); });
    QCOMPARE(journalFolders(root), QStringList()); // nothing unsaved, no journal

    typeInto(doc, QStringLiteral("never saved words"));
    // Wait for idle as well as the count, so that the file is complete before it is read and
    // decoded.
    QTRY_COMPARE(journal->entryCount(), 1);
    QTRY_VERIFY(journal->isIdle());
    const QStringList entries = QDir(journal->folder()).entryList({QStringLiteral("*.journal")}, QDir::Files);
    QCOMPARE(entries.size(), 1);
    QFile f(QDir(journal->folder()).filePath(entries.first()));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const Result<crashjournal::Entry> entry = crashjournal::decode(f.readAll());
    QVERIFY2(entry, qPrintable(entry.message()));
    QCOMPARE(entry->caption, QStringLiteral("File 2"));
    QCOMPARE(entry->fileName, QString());
    QVERIFY(entry->rtf.contains("never saved words"));
    // Besides the entry, the folder holds a "lock" file while the journal is alive.
    QVERIFY(QFileInfo::exists(QDir(journal->folder()).filePath(QStringLiteral("lock"))));
}

void TestCrashJournal::continuousTypingStillWritten()
{
    // Keys every few milliseconds for longer than the longest delay: the
    // pause never comes, the entry is written all the same.
    const QString root = testenv::makeTempDir();
    // The pause of 60 s is longer than the test waits, so only the 50 ms longest delay can start a
    // round. Typing every 5 ms never leaves a pause.
    CrashJournal journal({root, 60'000, 50, {}});
    EditorDocument doc;
    journal.watch(&doc, {});
    QSignalSpy rounds(&journal, &CrashJournal::roundFinished);
    QTimer typist; // a key every few milliseconds
    connect(&typist, &QTimer::timeout, &doc, [&doc] { typeInto(doc, QStringLiteral("x")); });
    typist.start(5);
    QTRY_VERIFY_WITH_TIMEOUT(!rounds.isEmpty(), 10'000);
    // The typist still running shows that the round came during typing, not after it stopped.
    QVERIFY(typist.isActive());
    QCOMPARE(journal.entryCount(), 1);
}

void TestCrashJournal::savedOrDiscardedEntryGoes()
{
    const QString dir = testenv::makeTempDir();
    auto journal = quickJournal(dir + QStringLiteral("/Journal"));
    EditorDocument saved, discarded;
    saved.setFileName(dir + QStringLiteral("/story.rtf"));
    journal->watch(&saved, {});
    journal->watch(&discarded, {});
    typeInto(saved, QStringLiteral("kept by a save"));
    typeInto(discarded, QStringLiteral("thrown away"));
    QTRY_COMPARE(journal->entryCount(), 2);
    QTRY_VERIFY(journal->isIdle());

    // A successful save takes that document's entry away, leaving only the discarded one.
    QCOMPARE(saved.save(), QString());
    QTRY_COMPARE(journal->entryCount(), 1);
    QTRY_VERIFY(journal->isIdle());

    // "Don't save" before New: an empty, unmodified document.
    discarded.startNew();
    // An empty, unmodified document has nothing to keep, so its entry goes. With no entries left,
    // the folder goes too.
    discarded.setModified(false);
    QTRY_COMPARE(journal->entryCount(), 0);
    QTRY_VERIFY(journal->isIdle());
    QCOMPARE(journalFolders(dir + QStringLiteral("/Journal")), QStringList()); // an empty journal goes too
}

void TestCrashJournal::cleanCloseRemovesTheJournal()
{
    const QString root = testenv::makeTempDir();
    auto journal = quickJournal(root);
    EditorDocument doc;
    journal->watch(&doc, {});
    typeInto(doc, QStringLiteral("unsaved"));
    QTRY_COMPARE(journal->entryCount(), 1);
    QTRY_VERIFY(journal->isIdle());
    QCOMPARE(journalFolders(root).size(), 1);

    // closeCleanly removes the folder at once. Afterwards no round runs, so waiting 100 ms for
    // roundFinished times out.
    journal->closeCleanly();
    QCOMPARE(journalFolders(root), QStringList());
    typeInto(doc, QStringLiteral(" more")); // after the close nothing is written
    QSignalSpy rounds(journal.get(), &CrashJournal::roundFinished);
    QVERIFY(!rounds.wait(100));
    QCOMPARE(journalFolders(root), QStringList());
}

void TestCrashJournal::restoredWithFormattingNameAndModified()
{
    const QString dir = testenv::makeTempDir();
    const QString root = dir + QStringLiteral("/Journal");
    const QString story = dir + QStringLiteral("/story.rtf");
    {
        EditorDocument original;
        original.setFileName(story);
        typeInto(original, QStringLiteral("plain "));
        QCOMPARE(original.save(), QString());
        auto journal = quickJournal(root);
        journal->watch(&original, [] { return QStringLiteral("story.rtf"); });
        typeInto(original, QStringLiteral("bold"), true);
        QTRY_COMPARE(journal->entryCount(), 1);
        QTRY_VERIFY(journal->isIdle());
        // The copy ends without closing (the journal goes first): its
        // journal is left, its lock let go of.
    }
    // The copy ended without closeCleanly, so its folder is still there for the next start.
    QCOMPARE(journalFolders(root).size(), 1);
    // The file as it was saved, kept so the test can later show that restoring wrote nothing to
    // it.
    const QByteArray onDisk = [&] {
        QFile f(story);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    // The first look returns the entry and nothing set aside, and the stored file name is
    // absolute.
    const crashjournal::Found found = crashjournal::findOrphans(root, QString());
    QCOMPARE(found.setAside, QStringList());
    QCOMPARE(found.entries.size(), 1);
    const crashjournal::Entry &e = found.entries.first();
    QCOMPARE(e.fileName, QFileInfo(story).absoluteFilePath());
    QCOMPARE(e.caption, QStringLiteral("story.rtf"));
    // Held while the user decides: a second look finds nothing to take.
    QCOMPARE(crashjournal::findOrphans(root, QString()).entries.size(), 0);

    EditorDocument restored;
    // The restore passes the disk stamp from the entry, so the restored document can still notice
    // later changes to the file.
    QVERIFY(restored.restore(e.rtf, e.fileName, e.diskStamp));
    QCOMPARE(restored.textDocument()->toPlainText(), QStringLiteral("plain bold"));
    QCOMPARE(restored.fileName(), QFileInfo(story).absoluteFilePath());
    QVERIFY(restored.isModified());
    QTextCursor at(restored.textDocument());
    // "plain " takes positions 0 to 5. At position 8 the format comes from the 'o' of "bold",
    // which is bold. At position 3 it comes from the 'a' of "plain", which is normal.
    at.setPosition(8);
    QCOMPARE(at.charFormat().fontWeight(), int(QFont::Bold));
    at.setPosition(3);
    QCOMPARE(at.charFormat().fontWeight(), int(QFont::Normal));
    // Nothing was written over the file; a save still sees another
    // program's change to it.
    QFile f(story);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), onDisk);
    f.close();
    QVERIFY(!restored.changedOnDisk());
    // An edit undone takes it back to the restored text, not to the file's.
    typeInto(restored, QStringLiteral("!"));
    // Undo takes back only the "!"; the restored text stays and the document stays modified.
    restored.textDocument()->undo();
    QCOMPARE(restored.textDocument()->toPlainText(), QStringLiteral("plain bold"));
    QVERIFY(restored.isModified());
    // Another writer replaces the file, and changedOnDisk now reports it by comparing against the
    // stamp from the entry.
    writeFile(story, QByteArrayLiteral("{\\rtf1 someone else's text\\par}\n"));
    QVERIFY(restored.changedOnDisk());
}

void TestCrashJournal::damagedEntrySetAside_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("reason");
    const QByteArray good = crashjournal::encode(sampleEntry());
    QByteArray otherVersion = good;
    // Only the format number in the header changes, so the entry is refused as coming from another
    // version.
    otherVersion.replace("IDEABURST-JOURNAL 1", "IDEABURST-JOURNAL 7");
    QByteArray changed = good;
    // The change keeps the same length, so the size still matches and only the checksum fails.
    changed.replace("Once", "Onse"); // the same length, another text
    QTest::newRow("not an entry") << QByteArrayLiteral("\x00\x01garbage") << QStringLiteral("not a journal entry");
    QTest::newRow("another version") << otherVersion << QStringLiteral("another version of the program (format 7");
    QTest::newRow("cut short") << good.left(good.size() - 5) << QStringLiteral("cut short");
    // 40 bytes end inside the header itself.
    QTest::newRow("header cut short") << good.left(40) << QStringLiteral("cut short");
    QTest::newRow("checksum") << changed << QStringLiteral("checksum");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("not a journal entry");
}

void TestCrashJournal::damagedEntrySetAside()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, reason);
    const QString root = testenv::makeTempDir();
    // The entry sits in a folder with no lock file, so findOrphans takes it as left behind.
    writeFile(root + QStringLiteral("/123-456/1.journal"), data);
    const crashjournal::Found found = crashjournal::findOrphans(root, QString());
    QCOMPARE(found.entries.size(), 0);
    QCOMPARE(found.setAside.size(), 1);
    QVERIFY2(found.setAside.first().contains(reason), qPrintable(found.setAside.first()));
    // The set-aside copy goes into the root. Its name joins the folder and file names with '-' and
    // adds ".damaged".
    const QString aside = root + QStringLiteral("/123-456-1.journal.damaged");
    QVERIFY2(found.setAside.first().contains(aside), qPrintable(found.setAside.first()));
    QFile kept(aside);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), data); // set aside as it was, never trusted
    // The folder is removed once nothing usable is left in it.
    QVERIFY(!QFileInfo::exists(root + QStringLiteral("/123-456"))); // nothing left to offer
    // The next start says nothing more.
    QCOMPARE(crashjournal::findOrphans(root, QString()).setAside, QStringList());
}

void TestCrashJournal::liveJournalNotOffered()
{
    // Another running copy holds its journal's lock: its work is not ours.
    const QString root = testenv::makeTempDir();
    auto live = quickJournal(root);
    EditorDocument doc;
    live->watch(&doc, {});
    typeInto(doc, QStringLiteral("another copy's work"));
    QTRY_COMPARE(live->entryCount(), 1);
    QTRY_VERIFY(live->isIdle());

    // While the live journal holds its lock, its entry is neither offered nor set aside, and its
    // folder and entry are left in place.
    const crashjournal::Found found = crashjournal::findOrphans(root, QStringLiteral("1-2"));
    QCOMPARE(found.entries.size(), 0);
    QCOMPARE(found.setAside, QStringList());
    QCOMPARE(live->entryCount(), 1);
    QVERIFY(QFileInfo::exists(live->folder()));

    // Once that copy is gone (its lock let go of), the work is offered.
    live.reset();
    QCOMPARE(crashjournal::findOrphans(root, QStringLiteral("1-2")).entries.size(), 1);
}

void TestCrashJournal::failingWriteToldOnce()
{
    // The journal's place is under a plain file: no folder can be made.
    const QString dir = testenv::makeTempDir();
    writeFile(dir + QStringLiteral("/blocker"), "x");
    // The root lies under a plain file, so every attempt to make the folder fails.
    auto journal = quickJournal(dir + QStringLiteral("/blocker/Journal"));
    EditorDocument doc;
    journal->watch(&doc, {});
    QSignalSpy failed(journal.get(), &CrashJournal::writeFailed);
    QSignalSpy rounds(journal.get(), &CrashJournal::roundFinished);
    for (int key = 0; key < 5; ++key) {
        typeInto(doc, QStringLiteral("k"));
        // Each key waits for its own round, so all five rounds run and fail.
        QTRY_COMPARE(rounds.size(), key + 1);
    }
    // Five failures emit writeFailed only once, and its message names the path.
    QCOMPARE(failed.size(), 1);
    QVERIFY2(failed.first().first().toString().contains(QStringLiteral("blocker")),
             qPrintable(failed.first().first().toString()));
}

void TestCrashJournal::ageText_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    // Under a minute reads "just now". 61 s reads "1 minute ago", in the singular. 190 s reads "3
    // minutes ago", counting whole minutes only. A negative age also reads "just now".
    QTest::newRow("now") << 5 << QStringLiteral("just now");
    QTest::newRow("one minute") << 61 << QStringLiteral("1 minute ago");
    QTest::newRow("minutes") << 3 * 60 + 10 << QStringLiteral("3 minutes ago");
    QTest::newRow("hours") << 5 * 3600 << QStringLiteral("5 hours ago");
    QTest::newRow("days") << 3 * 86400 << QStringLiteral("3 days ago");
    QTest::newRow("clock turned back") << -100 << QStringLiteral("just now");
}

void TestCrashJournal::ageText()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    // The written time is fixed and the test moves the current time by the row's number of
    // seconds.
    const QDateTime written = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    QCOMPARE(crashjournal::ageText(written, written.addSecs(seconds)), text);
}

QTEST_MAIN(TestCrashJournal)
#include "test_crash_journal.moc"
