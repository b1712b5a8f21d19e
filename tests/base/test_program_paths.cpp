// Where the program keeps its files: beside itself when that folder is its
// own and writable, else in the per-user folders.
#include <QTest>

#include "base/program_paths.h"
#include "support/test_env.h"

class TestProgramPaths : public QObject
{
    Q_OBJECT
private slots:
    void settingsFolder_data()
    {
        QTest::addColumn<QString>("programFolder"); // "<temp>" stands for a writable temporary folder
        QTest::addColumn<bool>("forceReadOnly");
        QTest::addColumn<bool>("besideProgram");
        QTest::newRow("portable copy") << "<temp>" << false << true;
        QTest::newRow("read-only by choice") << "<temp>" << true << false;
        // Root may write to these, but an installed program keeps one user's
        // files in that user's folders.
        QTest::newRow("installed in /usr/bin") << "/usr/bin" << false << false;
        QTest::newRow("installed in /usr/local/bin") << "/usr/local/bin" << false << false;
        QTest::newRow("installed in /opt") << "/opt/ideaburst/bin" << false << false;
        QTest::newRow("missing folder") << "/nonexistent/ideaburst" << false << false;
    }

    void settingsFolder()
    {
        QFETCH(QString, programFolder);
        QFETCH(bool, forceReadOnly);
        QFETCH(bool, besideProgram);
        if (programFolder == QLatin1String("<temp>"))
            programFolder = testenv::makeTempDir();
        const QString userRoot = testenv::makeTempDir();
        const ProgramPaths paths(programFolder + QStringLiteral("/ideaburst"), userRoot, forceReadOnly);
        QCOMPARE(paths.mainSettingsFile(), (besideProgram ? programFolder : userRoot + QStringLiteral("/config"))
                                               + QStringLiteral("/ideaburst.ibp"));
        QCOMPARE(paths.startDocument(), (besideProgram ? programFolder : userRoot + QStringLiteral("/data"))
                                            + QStringLiteral("/IdeaburstProText.rtf"));
    }
};

QTEST_MAIN(TestProgramPaths)
#include "test_program_paths.moc"
