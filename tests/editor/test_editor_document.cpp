// The editor's document without a window: open and save (RTF and plain
// text), the modified flag, protection, a failed save, the backups and the
// stored font.
#include "base/atomic_file.h"
#include "editor/editor_document.h"
#include "editor/editor_settings.h"
#include "support/full_disk.h"
#include "support/test_env.h"
#include "support/document_files.h"
#include "support/test_files.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Inserting through a cursor at the end goes through the text document's undo stack like typing,
// so it marks the document modified and can be undone.
void typeInto(EditorDocument &doc, const QString &text)
{
    QTextCursor c(doc.textDocument());
    c.movePosition(QTextCursor::End);
    c.insertText(text);
}
} // namespace

class TestEditorDocument : public QObject
{
    Q_OBJECT
private slots:
    void openSaveRoundTrip_data();
    void openSaveRoundTrip();
    void modifiedFlag_data();
    void modifiedFlag();
    void protectionKeepsSaving();
    void failedOpenChangesNothing();
    void droppedPartsOfTheOpenedFile_data();
    void droppedPartsOfTheOpenedFile();
    void changedOnDisk_data();
    void changedOnDisk();
    void twoDocumentsOfOneFile();
    void openRefusesNameItCannotKeep_data();
    void openRefusesNameItCannotKeep();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();
    void saveRefusesWhatItMustNotReplace_data();
    void saveRefusesWhatItMustNotReplace();
    void backupsWritten();
    void storedFont_data();
    void storedFont();
};

// One RTF row, with a font table, and one plain-text row, each with the plain text the opened
// document must show.
void TestEditorDocument::openSaveRoundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("text");
    QTest::newRow("rtf") << "letter.rtf" << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Dear friend,\\par}")
                         << "Dear friend,";
    QTest::newRow("plain text") << "notes.txt" << QByteArray("first line\nsecond line") << "first line\nsecond line";
}

void TestEditorDocument::openSaveRoundTrip()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, text);
    // Every row gets its own temporary folder, so the check for leftover files sees only this
    // file.
    const QString path = testenv::makeTempDir() + QLatin1Char('/') + name;
    QVERIFY(testenv::writeFile(path, content));

    EditorDocument doc;
    // The spy catches documentReplaced, whose first argument is the text document that open()
    // installs.
    QSignalSpy replaced(&doc, &EditorDocument::documentReplaced);
    // Before any open, the title is the untitled name "New Document.rtf".
    QCOMPARE(doc.title(), QStringLiteral("New Document.rtf"));
    QCOMPARE(doc.open(path), QString());
    QCOMPARE(replaced.size(), 1);
    QCOMPARE(replaced.constFirst().constFirst().value<QTextDocument *>(), doc.textDocument());
    QCOMPARE(doc.textDocument()->toPlainText(), text);
    // fileName() holds the absolute path even when open() was given another form of it.
    QCOMPARE(doc.fileName(), QFileInfo(path).absoluteFilePath());
    QCOMPARE(doc.title(), name);
    QVERIFY(!doc.isModified());
    QVERIFY(!doc.textDocument()->isUndoAvailable()); // the load is no undo step

    typeInto(doc, QStringLiteral(" More."));
    // Saving clears the modified flag. Reading the file back shows the appended text after the
    // loaded one.
    QCOMPARE(doc.save(), QString());
    QVERIFY(!doc.isModified());
    QCOMPARE(testenv::docText(path), text + QStringLiteral(" More."));
    // no temporary file is left beside it
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

// Each row runs the step letters in order and then checks the modified flag and canSave().
void TestEditorDocument::modifiedFlag_data()
{
    QTest::addColumn<QString>("steps"); // e edit, s save, o open, n startNew + untitled, c clear flag, u undo, r redo
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("canSave");
    QTest::newRow("fresh") << "" << false << false;
    QTest::newRow("edited") << "e" << true << true;
    QTest::newRow("saved") << "es" << false << false;
    QTest::newRow("edited after saving") << "ese" << true << true;
    QTest::newRow("opened") << "eo" << false << false;
    // After startNew with an empty name and a cleared flag, canSave() is true although nothing is
    // modified, unlike the fresh row, which has a file name.
    QTest::newRow("new document") << "esn" << false << true;
    QTest::newRow("flag cleared") << "esec" << false << false;
    QTest::newRow("edit undone") << "eu" << false << false;
    QTest::newRow("edit after saving undone") << "eseu" << false << false;
    // Undoing past the text that was saved counts as modified again, just as editing forward
    // would.
    QTest::newRow("undone past the saved text") << "esu" << true << true;
    QTest::newRow("undone and redone") << "eur" << true << true;
    QTest::newRow("undone back to the second save") << "esesu" << true << true;
    QTest::newRow("opened, edited, undone") << "oeu" << false << false;
}

void TestEditorDocument::modifiedFlag()
{
    QFETCH(QString, steps);
    QFETCH(bool, modified);
    QFETCH(bool, canSave);
    const QString dir = testenv::makeTempDir();
    const QString path = dir + QStringLiteral("/doc.rtf");
    QVERIFY(testenv::writeFile(path, "{\\rtf1 saved\\par}"));
    EditorDocument doc;
    // A file name is set first so that every 's' step has somewhere to write.
    doc.setFileName(dir + QStringLiteral("/out.rtf"));
    QSignalSpy changes(&doc, &EditorDocument::modifiedChanged);
    for (QChar step : steps) {
        switch (step.unicode()) {
        case 'e': typeInto(doc, QStringLiteral("x")); break;
        case 's': QCOMPARE(doc.save(), QString()); break;
        case 'o': QCOMPARE(doc.open(path), QString()); break;
        case 'n':
            doc.startNew();
            doc.setFileName(QString());
            doc.setModified(false);
            break;
        case 'c': doc.setModified(false); break;
        case 'u': doc.textDocument()->undo(); break;
        case 'r': doc.textDocument()->redo(); break;
        }
    }
    QCOMPARE(doc.isModified(), modified);
    QCOMPARE(doc.canSave(), canSave);
    // The last modifiedChanged signal must carry the final state. The check is skipped when no
    // change was signalled.
    if (!changes.isEmpty())
        QCOMPARE(changes.constLast().constFirst().toBool(), modified);
}

void TestEditorDocument::protectionKeepsSaving()
{
    const QString dir = testenv::makeTempDir();
    EditorDocument doc;
    QVERIFY(!doc.isProtected());
    typeInto(doc, QStringLiteral("guarded"));
    doc.setProtected(true);
    QVERIFY(doc.isProtected());
    // a protected document is still saved; the protection outlives the file
    // commands, as the lock button stays pressed
    doc.setFileName(dir + QStringLiteral("/kept.rtf"));
    QCOMPARE(doc.save(), QString());
    QCOMPARE(testenv::docText(dir + QStringLiteral("/kept.rtf")), QStringLiteral("guarded"));
    QCOMPARE(doc.open(dir + QStringLiteral("/kept.rtf")), QString());
    QVERIFY(doc.isProtected());
    doc.startNew();
    QVERIFY(doc.isProtected());
    doc.setProtected(false);
    QVERIFY(!doc.isProtected());
}

// A failed open leaves everything as it was: no documentReplaced signal, the same QTextDocument
// and text, the old file name and the modified flag. The error names the missing path.
void TestEditorDocument::failedOpenChangesNothing()
{
    const QString dir = testenv::makeTempDir();
    EditorDocument doc;
    doc.setFileName(dir + QStringLiteral("/mine.rtf"));
    typeInto(doc, QStringLiteral("unsaved"));
    QTextDocument *before = doc.textDocument();
    QSignalSpy replaced(&doc, &EditorDocument::documentReplaced);
    const QString missing = dir + QStringLiteral("/missing.rtf");
    const QString error = doc.open(missing);
    QVERIFY(!error.isEmpty());
    QVERIFY2(error.contains(missing), qPrintable(error));
    QCOMPARE(replaced.size(), 0);
    QCOMPARE(doc.textDocument(), before);
    QCOMPARE(doc.textDocument()->toPlainText(), QStringLiteral("unsaved"));
    QCOMPARE(doc.fileName(), dir + QStringLiteral("/mine.rtf"));
    QVERIFY(doc.isModified());
}

// RTF headers and footnotes are reported by name, in that order. A .txt file with RTF-looking
// bytes reports nothing, since it is read as plain text.
void TestEditorDocument::droppedPartsOfTheOpenedFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("dropped");
    QTest::newRow("header and footnote") << QStringLiteral("notes.rtf")
                                         << QByteArray("{\\rtf1{\\header\\pard Top\\par}note{\\footnote\\pard See\\par}\\par}")
                                         << QStringList{QStringLiteral("headers"), QStringLiteral("footnotes")};
    QTest::newRow("plain RTF") << QStringLiteral("plain.rtf") << QByteArray("{\\rtf1 text\\par}") << QStringList();
    QTest::newRow("text file") << QStringLiteral("notes.txt") << QByteArray("{\\header Top}") << QStringList();
}

void TestEditorDocument::droppedPartsOfTheOpenedFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, dropped);
    const QString path = testenv::makeTempDir() + QLatin1Char('/') + name;
    testenv::writeFile(path, content);
    EditorDocument doc;
    QCOMPARE(doc.open(path), QString());
    QCOMPARE(doc.droppedParts(), dropped);
    // forgetDroppedParts empties the list without reopening.
    doc.forgetDroppedParts();
    QCOMPARE(doc.droppedParts(), QStringList());
    // What a file held belongs to that file: a new document holds nothing.
    QCOMPARE(doc.open(path), QString());
    // startNew also empties the list that the reopened file filled.
    doc.startNew();
    QCOMPARE(doc.droppedParts(), QStringList());
}

void TestEditorDocument::changedOnDisk_data()
{
    QTest::addColumn<bool>("saved");   // the document last wrote the file (else it read it)
    QTest::addColumn<QString>("other"); // what someone else did to the file meanwhile
    QTest::addColumn<bool>("changed");
    for (const bool saved : {false, true}) {
        const char *origin = saved ? "after a save: " : "after opening: ";
        QTest::addRow("%snothing", origin) << saved << "nothing" << false;
        QTest::addRow("%sanother text", origin) << saved << "other text" << true;
        QTest::addRow("%sanother text of the same size", origin) << saved << "same size" << true;
        // The rows show that only different bytes count as a change. A rewrite with the same
        // bytes, a newer time alone, or a removed file do not.
        QTest::addRow("%sthe same text written anew", origin) << saved << "same text" << false;
        QTest::addRow("%stouched", origin) << saved << "touched" << false;
        QTest::addRow("%sremoved", origin) << saved << "removed" << false;
    }
}

void TestEditorDocument::changedOnDisk()
{
    QFETCH(bool, saved);
    QFETCH(QString, other);
    QFETCH(bool, changed);
    const QString path = testenv::makeTempDir() + QStringLiteral("/notes.txt");
    QVERIFY(testenv::writeFile(path, "read"));
    EditorDocument doc;
    QCOMPARE(doc.open(path), QString());
    if (saved) {
        typeInto(doc, QStringLiteral(" and written"));
        QCOMPARE(doc.save(), QString());
    }
    QVERIFY(!doc.changedOnDisk());
    // These are the bytes the document last read or wrote, used to build same-size and same-text
    // rewrites.
    const QByteArray mine = testenv::readFile(path);
    if (other == QLatin1String("other text")) {
        // atomicfile::write reports success with an empty message.
        QCOMPARE(atomicfile::write(path, "someone else's text").message(), QString());
    } else if (other == QLatin1String("same size")) {
        QFile file(path); // in place, as some programs write
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Overwriting in place with as many 'x' bytes keeps the size, so only the content tells
        // the change.
        QCOMPARE(file.write(QByteArray(mine.size(), 'x')), mine.size());
        QVERIFY(file.flush());
        // A later time than the document saw, even where clocks are coarse.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    } else if (other == QLatin1String("same text")) {
        QCOMPARE(atomicfile::write(path, mine).message(), QString());
    } else if (other == QLatin1String("touched")) {
        // The file is opened without writing, and only its modification time is moved forward.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    } else if (other == QLatin1String("removed")) {
        QVERIFY(QFile::remove(path));
    }
    QCOMPARE(doc.changedOnDisk(), changed);
    // A save makes what is on disk the document's own again.
    typeInto(doc, QStringLiteral("!"));
    QCOMPARE(doc.save(), QString());
    QVERIFY(!doc.changedOnDisk());
}

// Two copies of the program with one file: the one that saves second is
// the one that learns of the other's save.
void TestEditorDocument::twoDocumentsOfOneFile()
{
    const QString path = testenv::makeTempDir() + QStringLiteral("/IdeaburstProText.rtf");
    QVERIFY(testenv::writeFile(path, "{\\rtf1 start\\par}"));
    EditorDocument first;
    EditorDocument second;
    QCOMPARE(first.open(path), QString());
    QCOMPARE(second.open(path), QString());
    typeInto(first, QStringLiteral(" one"));
    typeInto(second, QStringLiteral(" two"));
    // Both copies are edited but unsaved, so the disk still holds what each of them read.
    QVERIFY(!first.changedOnDisk() && !second.changedOnDisk());
    QCOMPARE(first.save(), QString());
    QVERIFY(!first.changedOnDisk());
    // The first save changes the bytes that the second copy saw, while the first now owns them.
    QVERIFY(second.changedOnDisk());
    QCOMPARE(second.save(), QString()); // the user chose to overwrite
    QVERIFY(!second.changedOnDisk());
    // The second save turns the situation round: now the first copy sees a file it did not write.
    QVERIFY(first.changedOnDisk());
    // A new name is a file the document has not seen: nothing to compare.
    second.setFileName(path + QStringLiteral(".copy"));
    QVERIFY(!second.changedOnDisk());
}

// Each row is a file name as raw bytes that are not valid UTF-8.
void TestEditorDocument::openRefusesNameItCannotKeep_data()
{
    QTest::addColumn<QByteArray>("name"); // the bytes on disk
    QTest::newRow("Latin-1 byte") << QByteArray("caf\xe9.rtf");
    QTest::newRow("cut UTF-8 sequence") << QByteArray("note\xe2\x80.txt");
}

// The program gets such a name from the system or a dropped address with
// the bytes replaced: it names no file, and the user
// learns why instead of "No such file".
void TestEditorDocument::openRefusesNameItCannotKeep()
{
    QFETCH(QByteArray, name);
    const QString dir = testenv::makeTempDir();
    // The raw open() puts the bytes on disk undecoded. O_EXCL makes it fail if the name already
    // exists.
    const int fd = ::open((QFile::encodeName(dir) + '/' + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, "text", 4), ssize_t(4));
    ::close(fd);
    EditorDocument doc;
    typeInto(doc, QStringLiteral("unsaved"));
    // The name as Qt decodes it from the system, with U+FFFD for the bytes.
    const QString path = dir + QLatin1Char('/') + QFile::decodeName(name);
    // This check confirms that the decoding really lost bytes for this row.
    QVERIFY(path.contains(QChar::ReplacementCharacter));
    const QString error = doc.open(path);
    // The whole message is compared, with the decoded path inserted into it.
    QCOMPARE(error, QStringLiteral("Cannot open \"%1\": The name holds bytes that are not UTF-8 text, which this "
                                   "program cannot keep. Rename the file to open it")
                        .arg(path));
    // The refused open leaves the unsaved text in place.
    QCOMPARE(doc.textDocument()->toPlainText(), QStringLiteral("unsaved"));
}

void TestEditorDocument::failedSaveKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("full disk") << "full";
    QTest::newRow("folder is a file") << "blocked";
}

// A save fails either on a full disk or because the parent folder's path is a regular file. In
// both cases, the old content must survive.
void TestEditorDocument::failedSaveKeepsTheOldFile()
{
    QFETCH(QString, how);
    std::unique_ptr<FullDisk> disk;
    QString path;
    if (how == QLatin1String("full")) {
        disk = std::make_unique<FullDisk>();
        // The earlier file is put in place before the disk is filled, so it exists at its old
        // size.
        disk->put(QStringLiteral("doc.txt"), "earlier");
        path = disk->path(QStringLiteral("doc.txt"));
    } else {
        const QString dir = testenv::makeTempDir();
        QVERIFY(testenv::writeFile(dir + QStringLiteral("/blocker"), "earlier"));
        path = dir + QStringLiteral("/blocker/doc.txt");
    }
    EditorDocument doc;
    doc.setFileName(path);
    // The new text is longer than "earlier", so the save needs more room than the old file held.
    typeInto(doc, QStringLiteral("a much longer text than the earlier one"));
    if (disk)
        disk->fill();
    const QString error = doc.save();
    if (disk)
        disk->release();
    QVERIFY(!error.isEmpty());
    QVERIFY2(error.contains(path), qPrintable(error));
    // The failed save leaves the document modified and keeps its file name.
    QVERIFY(doc.isModified());
    QCOMPARE(doc.fileName(), path);
    if (disk) {
        QCOMPARE(testenv::readFile(path), QByteArray("earlier"));
        // Only doc.txt remains, so no temporary file from the failed save is left on the disk.
        QCOMPARE(disk->files(), QStringList{QStringLiteral("doc.txt")});
    } else {
        // The blocking file, which is the path's parent, still holds its old bytes.
        QCOMPARE(testenv::readFile(QFileInfo(path).absolutePath()), QByteArray("earlier"));
    }
}

void TestEditorDocument::saveRefusesWhatItMustNotReplace_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("read-only file") << "read-only" << "is read-only";
    QTest::newRow("link to a named pipe") << "fifo" << "not a regular file";
}

// Save follows the document's links, but a read-only file or a pipe at
// their end is not replaced: the user is told why and the text stays
// unsaved.
void TestEditorDocument::saveRefusesWhatItMustNotReplace()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString dir = testenv::makeTempDir();
    const QString target = dir + QStringLiteral("/target.txt");
    // The target is either a named pipe or a file with read permission only, reached through the
    // symlink made below.
    if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0644), 0);
    } else {
        QVERIFY(testenv::writeFile(target, "earlier"));
        QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    }
    const QString path = dir + QStringLiteral("/doc.txt");
    QVERIFY(QFile::link(target, path));
    EditorDocument doc;
    doc.setFileName(path);
    typeInto(doc, QStringLiteral("new text"));
    const QString error = doc.save();
    // The error names the link path the document uses, together with the row's reason.
    QVERIFY2(error.contains(path) && error.contains(reason), qPrintable(error));
    QVERIFY(doc.isModified());
    // The link itself is not replaced by a regular file.
    QVERIFY(QFileInfo(path).isSymLink());
    if (kind == QLatin1String("fifo")) {
        struct stat st{};
        // lstat on the target confirms that it is still a pipe and nothing was written in its
        // place.
        QCOMPARE(::lstat(QFile::encodeName(target).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
    } else {
        QCOMPARE(testenv::readFile(target), QByteArray("earlier"));
    }
}

void TestEditorDocument::backupsWritten()
{
    // setBackupFolder creates the missing folder, which the next line checks.
    const QString folder = testenv::makeTempDir() + QStringLiteral("/backup/");
    EditorDocument doc;
    doc.setBackupFolder(folder);
    QVERIFY(QFileInfo(folder).isDir());
    typeInto(doc, QStringLiteral("keep a copy of me"));
    QDateTime at(QDate(2026, 3, 4), QTime(5, 6, 7));
    // Eight backups 300 s apart run from 05:06:07 to 05:41:07. Keeping six drops the first two, so
    // the oldest kept is 05:16:07.
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(doc.writeBackup(at), QString());
        at = at.addSecs(300);
    }
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    QCOMPARE(names.size(), 6); // the newest and the five before it
    QCOMPARE(names.constFirst(), QStringLiteral("20260304051607_backup.rtf"));
    QCOMPARE(names.constLast(), QStringLiteral("20260304054107_backup.rtf"));
    QCOMPARE(testenv::docText(folder + names.constLast()), QStringLiteral("keep a copy of me"));
    QVERIFY(doc.isModified()); // a backup is no save

    // the schedule runs the timer; the disabled entry stops it
    auto *timer = doc.findChild<QTimer *>(QStringLiteral("backupTimer"));
    QVERIFY(timer);
    // Index 2 gives 10 minutes, the same mapping as the window's list. Index 0 stops the timer.
    doc.setBackupSchedule(2);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 10 * 60000);
    doc.setBackupSchedule(0);
    QVERIFY(!timer->isActive());
}

// With no ini the font is Arial at 12 points. In the rows shown, FontColor=255 gives red,
// FontStyle=5 gives bold and underline, and the other row leaves no foreground brush set and
// neither style.
void TestEditorDocument::storedFont_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("hasColor");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("underline");
    QTest::newRow("defaults") << QByteArray() << "Arial" << 12 << false << false << false;
    QTest::newRow("all keys") << QByteArray("[Font]\r\nFontName=Courier New\r\nFontColor=255\r\nFontSize=20\r\nFontStyle=5\r\n")
                              << "Courier New" << 20 << true << true << true;
    QTest::newRow("automatic colour") << QByteArray("[Font]\r\nFontColor=536870912\r\nFontStyle=2\r\n") << "Arial" << 12
                                      << false << false << false;
}

void TestEditorDocument::storedFont()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, family);
    QFETCH(int, points);
    QFETCH(bool, hasColor);
    QFETCH(bool, bold);
    QFETCH(bool, underline);
    const QString file = testenv::makeTempDir() + QStringLiteral("/Ideaburst.ini");
    // The defaults row writes no file at all, so read() gets a path that does not exist.
    if (!ini.isEmpty())
        QVERIFY(testenv::writeFile(file, ini));
    const QTextCharFormat f = EditorDocument::storedFont(EditorSettings::read(file));
    QCOMPARE(f.fontFamilies().toStringList(), QStringList{family});
    // The point size is a double, so it is rounded before comparing with the whole number.
    QCOMPARE(qRound(f.fontPointSize()), points);
    QCOMPARE(f.hasProperty(QTextFormat::ForegroundBrush), hasColor);
    if (hasColor)
        QCOMPARE(f.foreground().color(), QColor(255, 0, 0));
    // Bold is tested as a weight of at least QFont::Bold rather than as one exact weight.
    QCOMPARE(f.fontWeight() >= QFont::Bold, bold);
    QCOMPARE(f.fontUnderline(), underline);
}

QTEST_MAIN(TestEditorDocument)
#include "test_editor_document.moc"
