/*
 * Tests the backup helpers: the fixed list of intervals, how a file name is built from a time
 * stamp and an optional document name, which names count as backups, and how pruning and writing
 * limit the files kept for each document. Most tests work in a fresh temporary folder. They create
 * files with touch and read the folder back through backupFileNames. One test uses FullDisk so
 * that a write fails. The names are built so that sorting them as text also sorts them by time.
 */
#include "editor/backups.h"
#include "full_disk.h"
#include "test_env.h"

#include <QDir>
#include <QFile>
#include <QTextDocument>
#include <QtTest>

namespace {
// Creates or truncates a one-byte file so that the folder listing sees it. A failed open records a
// test failure through QVERIFY.
void touch(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}
} // namespace

class TestBackups : public QObject
{
    Q_OBJECT
private slots:
    void scheduleList()
    {
        const auto &s = backups::schedule();
        // The list has eight entries. Entry 0 is disabled, so an index of 0, a negative index or
        // one past the end gives an interval of 0 ms. Entries 3 and 4 share a caption and an
        // interval, and entry 7 is one hour.
        QCOMPARE(s.size(), 8);
        QCOMPARE(s.at(0).caption, QStringLiteral("Disabled "));
        QCOMPARE(s.at(1).caption, QStringLiteral("5 min."));
        QCOMPARE(s.at(3).caption, s.at(4).caption);
        QCOMPARE(backups::intervalMs(3), backups::intervalMs(4));
        QCOMPARE(backups::intervalMs(7), 60 * 60 * 1000);
        QCOMPARE(backups::intervalMs(0), 0);
        QCOMPARE(backups::intervalMs(-1), 0);
        QCOMPARE(backups::intervalMs(8), 0); // beyond the list: disabled
    }

    void namesSortInTimeOrder()
    {
        const QString dir = testenv::makeTempDir();
        const QDateTime t(QDate(2026, 3, 4), QTime(5, 6, 7));
        // The first name is the 14-digit stamp followed by "_backup.rtf". Once that file exists, a
        // second request for the same second puts "b" after the stamp.
        const QString first = backups::nextBackupPath(dir, t);
        QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("20260304050607_backup.rtf"));
        touch(first);
        const QString second = backups::nextBackupPath(dir, t);
        QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("20260304050607b_backup.rtf"));
        touch(second);
        const QString later = QFileInfo(backups::nextBackupPath(dir, t.addSecs(1))).fileName();
        QStringList names{QFileInfo(second).fileName(), later, QFileInfo(first).fileName()};
        // The names are sorted without regard to case. "…07_backup" comes before "…07b_backup"
        // because '_' sorts before 'b'. The next second's name differs in the stamp's last digit,
        // so it sorts last.
        std::sort(names.begin(), names.end(),
                  [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        QCOMPARE(names, (QStringList{QFileInfo(first).fileName(), QFileInfo(second).fileName(), later}));
        QVERIFY(backups::isBackupName(later));
        QVERIFY(!backups::isBackupName(QStringLiteral("notes.rtf")));
        // A name must carry the full stamp; a four-digit prefix is rejected.
        QVERIFY(!backups::isBackupName(QStringLiteral("2026_backup.rtf")));
    }

    void pruningKeepsOtherFiles()
    {
        const QString dir = testenv::makeTempDir();
        // "!" sorts before digits. Taking the first listed name would therefore delete this file,
        // and the test expects it to stay.
        touch(dir + "/!readme.txt");          // sorts before every backup
        touch(dir + "/.hidden");
        QDir(dir).mkdir("sub");
        for (int i = 0; i < 6; ++i)
            touch(dir + QStringLiteral("/2026010100000%1_backup.rtf").arg(i));
        QStringList names;
        QVERIFY(backups::backupFileNames(dir, names));
        // The listing leaves out hidden files and subfolders.
        QVERIFY(!names.contains(".hidden"));
        QVERIFY(!names.contains("sub"));

        // With six backups, prune deletes the oldest and returns its name. With five left, a
        // second call deletes nothing and returns an empty string.
        QCOMPARE(backups::prune(dir), QStringLiteral("20260101000000_backup.rtf"));
        QVERIFY(QFile::exists(dir + "/!readme.txt"));
        QCOMPARE(backups::prune(dir), QString()); // five left: nothing more to delete
    }

    void tickSettlesAtSixFiles()
    {
        const QString dir = testenv::makeTempDir();
        QTextDocument doc;
        doc.setPlainText("unchanged text");
        QDateTime t(QDate(2026, 1, 1), QTime(0, 0, 0));
        for (int i = 0; i < 9; ++i) {
            // Nine writes of unchanged text, five minutes apart, each return an empty error.
            // Afterwards the folder holds six backups and the first one is gone.
            QCOMPARE(backups::writeBackup(dir, t, &doc), QString());
            t = t.addSecs(300);
        }
        QStringList names;
        backups::backupFileNames(dir, names);
        QCOMPARE(names.size(), 6);
        QVERIFY(!names.contains("20260101000000_backup.rtf"));
    }

    void failedBackupDeletesNothing()
    {
        // Six backups and a full disk: the tick fails and all six stay.
        FullDisk disk;
        QStringList six;
        for (int i = 0; i < 6; ++i) {
            six << QStringLiteral("2026010100000%1_backup.rtf").arg(i);
            disk.put(six.constLast(), "{\\rtf1 x}");
        }
        disk.fill();
        QTextDocument doc;
        doc.setPlainText("the newest words");
        // The disk is released before the checks. The failed write must return an error and leave
        // exactly the six names that were put there, in the same order.
        const QString error = backups::writeBackup(disk.folder(), QDateTime(QDate(2026, 1, 2), QTime(0, 0)), &doc);
        disk.release();
        QVERIFY(!error.isEmpty());
        QCOMPARE(disk.files(), six);
    }

    void backupNamesItsDocument_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("part");
        QTest::newRow("saved file") << "/home/someone/story.rtf" << "20260304050607_story_backup.rtf" << "story";
        QTest::newRow("never saved") << "File 1" << "20260304050607_File 1_backup.rtf" << "File 1";
        // With no document name, the name has no document part; this is the earlier form.
        QTest::newRow("no name: earlier form") << "" << "20260304050607_backup.rtf" << "";
        // Each of : ? * < > | and " becomes '-', and the extension is dropped. For example,
        // "re:port?*<1>|"q"" becomes "re-port---1---q-".
        QTest::newRow("unsafe characters") << "/x/re:port?*<1>|\"q\".rtf" << "20260304050607_re-port---1---q-_backup.rtf"
                                           << "re-port---1---q-";
        QTest::newRow("line break") << "/x/a\nb.txt" << "20260304050607_a-b_backup.rtf" << "a-b";
        // A leading dot becomes '-', so the backup name does not start with a dot.
        QTest::newRow("hidden file") << "/x/.hidden" << "20260304050607_-hidden_backup.rtf" << "-hidden";
        // Blanks at both ends of the document name are trimmed.
        QTest::newRow("blanks at the ends") << "/x/  spaced  .rtf" << "20260304050607_spaced_backup.rtf" << "spaced";
        // The document part is cut to 40 characters.
        QTest::newRow("long") << "/x/" + QString(60, QLatin1Char('w')) + ".rtf"
                              << "20260304050607_" + QString(40, QLatin1Char('w')) + "_backup.rtf"
                              << QString(40, QLatin1Char('w'));
        // The character after the 39th w does not fit within the 40 allowed, so it is dropped
        // whole and the part keeps 39 w's.
        QTest::newRow("long, not cut in a character")
            << "/x/" + QString(39, QLatin1Char('w')) + QString::fromUtf8("\xF0\x9F\x93\x9D") + "z.rtf"
            << "20260304050607_" + QString(39, QLatin1Char('w')) + "_backup.rtf" << QString(39, QLatin1Char('w'));
        QTest::newRow("accented") << QString::fromUtf8("/x/r\xC3\xA9sum\xC3\xA9.rtf")
                                  << QString::fromUtf8("20260304050607_r\xC3\xA9sum\xC3\xA9_backup.rtf")
                                  << QString::fromUtf8("r\xC3\xA9sum\xC3\xA9");
    }

    void backupNamesItsDocument()
    {
        QFETCH(QString, document);
        QFETCH(QString, name);
        QFETCH(QString, part);
        const QString dir = testenv::makeTempDir();
        const QDateTime t(QDate(2026, 3, 4), QTime(5, 6, 7));
        const QString path = backups::nextBackupPath(dir, t, document);
        QCOMPARE(QFileInfo(path).fileName(), name);
        QVERIFY(backups::isBackupName(name));
        // documentOfBackup gives back the document part, and it is empty for the earlier form.
        QCOMPARE(backups::documentOfBackup(name), part);
        // A second backup of the same second takes a letter and still names the document.
        touch(path);
        const QString second = QFileInfo(backups::nextBackupPath(dir, t, document)).fileName();
        // The "b" goes at index 14, right after the 14-digit stamp and before the underscore.
        QCOMPARE(second, QString(name).insert(14, QLatin1Char('b')));
        QVERIFY(backups::isBackupName(second));
        QCOMPARE(backups::documentOfBackup(second), part);
    }

    void pruningKeepsEachDocumentsBackups()
    {
        const QString dir = testenv::makeTempDir();
        for (int i = 0; i < 7; ++i)
            touch(dir + QStringLiteral("/2026010100000%1_story_backup.rtf").arg(i));
        touch(dir + "/20251231000000_notes_backup.rtf");
        touch(dir + "/20251231000001_notes_backup.rtf");
        for (int i = 0; i < 3; ++i)
            touch(dir + QStringLiteral("/2025010100000%1_backup.rtf").arg(i)); // the earlier form
        // Pruning counts each document's backups apart. Story's seven exceed the five kept, so two
        // calls remove its two oldest. Notes with two and the three unnamed backups stay under the
        // limit, which leaves 10 files.
        QCOMPARE(backups::prune(dir), QStringLiteral("20260101000000_story_backup.rtf"));
        QCOMPARE(backups::prune(dir), QStringLiteral("20260101000001_story_backup.rtf"));
        QCOMPARE(backups::prune(dir), QString()); // five of story, two of notes, three unnamed
        QStringList names;
        backups::backupFileNames(dir, names);
        QCOMPARE(names.size(), 10);
        QVERIFY(names.contains("20251231000000_notes_backup.rtf"));
        QVERIFY(names.contains("20250101000000_backup.rtf"));
    }

    void sameSecondGetsDistinctNames()
    {
        const QString dir = testenv::makeTempDir();
        QTextDocument a, b;
        a.setPlainText("first tab");
        b.setPlainText("second tab");
        const QDateTime t(QDate(2026, 1, 1), QTime(12, 0, 0));
        // Two documents written in the same second both succeed and get distinct names.
        QCOMPARE(backups::writeBackup(dir, t, &a), QString());
        QCOMPARE(backups::writeBackup(dir, t, &b), QString());
        QStringList names;
        backups::backupFileNames(dir, names);
        QCOMPARE(names.size(), 2);
    }
};

QTEST_MAIN(TestBackups)
#include "test_backups.moc"
