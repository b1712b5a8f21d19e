// The editor's document without a window: open and save (RTF and plain
// text), the modified flag, protection, a failed save, the backups and the
// stored font.
#include "editor/editor_document.h"
#include "editor/editor_settings.h"
#include "support/full_disk.h"
#include "support/test_env.h"
#include "support/test_files.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

namespace {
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
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();
    void backupsWritten();
    void storedFont_data();
    void storedFont();
};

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
    const QString path = testenv::makeTempDir() + QLatin1Char('/') + name;
    QVERIFY(testenv::writeFile(path, content));

    EditorDocument doc;
    QSignalSpy replaced(&doc, &EditorDocument::documentReplaced);
    QCOMPARE(doc.title(), QStringLiteral("New Document.rtf"));
    QCOMPARE(doc.open(path), QString());
    QCOMPARE(replaced.size(), 1);
    QCOMPARE(replaced.constFirst().constFirst().value<QTextDocument *>(), doc.textDocument());
    QCOMPARE(doc.textDocument()->toPlainText(), text);
    QCOMPARE(doc.fileName(), QFileInfo(path).absoluteFilePath());
    QCOMPARE(doc.title(), name);
    QVERIFY(!doc.isModified());
    QVERIFY(!doc.textDocument()->isUndoAvailable()); // the load is no undo step

    typeInto(doc, QStringLiteral(" More."));
    QCOMPARE(doc.save(), QString());
    QVERIFY(!doc.isModified());
    QCOMPARE(testenv::docText(path), text + QStringLiteral(" More."));
    // no temporary file is left beside it
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

void TestEditorDocument::modifiedFlag_data()
{
    QTest::addColumn<QString>("steps"); // e edit, s save, o open, n startNew + untitled, c clear flag
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("canSave");
    QTest::newRow("fresh") << "" << false << false;
    QTest::newRow("edited") << "e" << true << true;
    QTest::newRow("saved") << "es" << false << false;
    QTest::newRow("edited after saving") << "ese" << true << true;
    QTest::newRow("opened") << "eo" << false << false;
    QTest::newRow("new document") << "esn" << false << true;
    QTest::newRow("flag cleared") << "esec" << false << false;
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
        }
    }
    QCOMPARE(doc.isModified(), modified);
    QCOMPARE(doc.canSave(), canSave);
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
    doc.forgetDroppedParts();
    QCOMPARE(doc.droppedParts(), QStringList());
    // What a file held belongs to that file: a new document holds nothing.
    QCOMPARE(doc.open(path), QString());
    doc.startNew();
    QCOMPARE(doc.droppedParts(), QStringList());
}

void TestEditorDocument::failedSaveKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("full disk") << "full";
    QTest::newRow("folder is a file") << "blocked";
}

void TestEditorDocument::failedSaveKeepsTheOldFile()
{
    QFETCH(QString, how);
    std::unique_ptr<FullDisk> disk;
    QString path;
    if (how == QLatin1String("full")) {
        disk = std::make_unique<FullDisk>();
        disk->put(QStringLiteral("doc.txt"), "earlier");
        path = disk->path(QStringLiteral("doc.txt"));
    } else {
        const QString dir = testenv::makeTempDir();
        QVERIFY(testenv::writeFile(dir + QStringLiteral("/blocker"), "earlier"));
        path = dir + QStringLiteral("/blocker/doc.txt");
    }
    EditorDocument doc;
    doc.setFileName(path);
    typeInto(doc, QStringLiteral("a much longer text than the earlier one"));
    if (disk)
        disk->fill();
    const QString error = doc.save();
    if (disk)
        disk->release();
    QVERIFY(!error.isEmpty());
    QVERIFY2(error.contains(path), qPrintable(error));
    QVERIFY(doc.isModified());
    QCOMPARE(doc.fileName(), path);
    if (disk) {
        QCOMPARE(testenv::readFile(path), QByteArray("earlier"));
        QCOMPARE(disk->files(), QStringList{QStringLiteral("doc.txt")});
    } else {
        QCOMPARE(testenv::readFile(QFileInfo(path).absolutePath()), QByteArray("earlier"));
    }
}

void TestEditorDocument::backupsWritten()
{
    const QString folder = testenv::makeTempDir() + QStringLiteral("/backup/");
    EditorDocument doc;
    doc.setBackupFolder(folder);
    QVERIFY(QFileInfo(folder).isDir());
    typeInto(doc, QStringLiteral("keep a copy of me"));
    QDateTime at(QDate(2026, 3, 4), QTime(5, 6, 7));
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
    doc.setBackupSchedule(2);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 10 * 60000);
    doc.setBackupSchedule(0);
    QVERIFY(!timer->isActive());
}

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
    if (!ini.isEmpty())
        QVERIFY(testenv::writeFile(file, ini));
    const QTextCharFormat f = EditorDocument::storedFont(EditorSettings::read(file));
    QCOMPARE(f.fontFamilies().toStringList(), QStringList{family});
    QCOMPARE(qRound(f.fontPointSize()), points);
    QCOMPARE(f.hasProperty(QTextFormat::ForegroundBrush), hasColor);
    if (hasColor)
        QCOMPARE(f.foreground().color(), QColor(255, 0, 0));
    QCOMPARE(f.fontWeight() >= QFont::Bold, bold);
    QCOMPARE(f.fontUnderline(), underline);
}

QTEST_MAIN(TestEditorDocument)
#include "test_editor_document.moc"
