// ideaburst-rtf's text and HTML output load no Qt library at all (QtCore's start
// alone costs as much as a peer's whole run): a small conversion costs
// little more than starting a process.  The other outputs, made by
// its helper, still work from the build folder.
#include "support/test_env.h"
#include "support/test_files.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

namespace {

QString tool() { return QStringLiteral(IB_BINARY_DIR "/ideaburst-rtf"); }
QString fixture(const char *name) { return testenv::dataDir() + QStringLiteral("/rtf/") + QLatin1String(name); }

// The shared libraries the dynamic loader opened for a run, as it reports
// them on standard error (LD_DEBUG=files), and the run's status.
QByteArray loadedLibraries(const QStringList &args, int *status)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    p.setProcessEnvironment(env);
    p.start(tool(), args);
    *status = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardError();
}

} // namespace

class TestIdeaburstRtfText : public QObject
{
    Q_OBJECT

private slots:
    void textOutputLoadsNoQtLibrary_data();
    void textOutputLoadsNoQtLibrary();
    void otherOutputsStillLoadTheDocument();
};

void TestIdeaburstRtfText::textOutputLoadsNoQtLibrary_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::newRow("rtf") << fixture("lists_word.rtf") << "out.txt";
    QTest::newRow("rtf with a picture") << fixture("picture.rtf") << "out.txt";
    QTest::newRow("not rtf") << fixture("not_rtf.rtf") << "out.txt";
    QTest::newRow("rtf to html") << fixture("lists_word.rtf") << "out.html";
    QTest::newRow("rtf with pictures to html") << fixture("picture.rtf") << "out.htm";
    QTest::newRow("text to html") << fixture("utf8.txt") << "out.html";
}

void TestIdeaburstRtfText::textOutputLoadsNoQtLibrary()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    const QString out = testenv::makeTempDir() + QLatin1Char('/') + output;
    int status = -1;
    const QByteArray libraries = loadedLibraries({input, out}, &status);
    QCOMPARE(status, 0);
    QVERIFY2(libraries.contains("file=libc.so"), "the loader's report was not seen");
    QVERIFY2(!libraries.contains("libQt6"), "text or HTML output loaded a Qt library");
    QVERIFY(QFile::exists(out));
}

void TestIdeaburstRtfText::otherOutputsStillLoadTheDocument()
{
    // The .rtf output goes through the helper, which needs QtGui.
    const QString out = testenv::makeTempDir() + QStringLiteral("/out.rtf");
    int status = -1;
    const QByteArray libraries = loadedLibraries({fixture("lists_word.rtf"), out}, &status);
    QCOMPARE(status, 0);
    QVERIFY(libraries.contains("libQt6Gui.so"));
    QVERIFY(testenv::readFile(out).startsWith("{\\rtf1"));
}

QTEST_GUILESS_MAIN(TestIdeaburstRtfText)
#include "test_ideaburst_rtf_text.moc"
