/*
 * Tests the load and save of the main settings (font name, colour, size, style bits and clipboard
 * delimiter) and of the window placement. Each test works in a fresh temp directory. It writes
 * through saveMainSettings or savePlacement, or plants raw bytes, then reads back with
 * loadMainSettings or loadPlacement and compares fields. Some tests open the settings file
 * directly as an EncipheredIni with kMainSettingsKey, to check the stored form or to plant values
 * the saver would never write. Failing writes are produced by a plain file standing where a folder
 * should be, or by a FullDisk.
 */
#include "base/enciphered_ini.h"
#include "app/main_settings.h"
#include "base/window_placement.h"
#include "support/full_disk.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QtTest>

class TestMainSettings : public QObject
{
    Q_OBJECT
private slots:
    void firstStartDefaults();
    void delimiter_data();
    void delimiter();
    void fontRoundTrip();
    void storedValues_data();
    void storedValues();
    void refusedSaveFails();
    void fullDiskKeepsSettings();
    void colors_data();
    void colors();
    void systemColorFollowsPalette();
    void styleBits_data();
    void styleBits();
    void placementRoundTrip_data();
    void placementRoundTrip();
    void placementNeedsEmptyVersion_data();
    void placementNeedsEmptyVersion();
    void placementPositionNeedsBothKeys();
    void placementSaveFailureIsIgnored();
};

namespace {
// QVERIFY returns only from this helper, so a failed open is recorded but the calling test goes on
// with its next step.
void writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}
} // namespace

void TestMainSettings::firstStartDefaults()
{
    const QString path = testenv::makeTempDir() + "/Ideaburst.ibp";
    // The file does not exist yet, so every field comes from the defaults, and the later check
    // shows that loading does not create the file.
    const MainSettings s = loadMainSettings(path);
    QCOMPARE(s.fontName, QStringLiteral("Arial"));
    QCOMPARE(s.fontColor, 536870912);
    QCOMPARE(s.fontSize, 10);
    QCOMPARE(s.fontStyle, 0);
    QCOMPARE(s.delimiter, QStringLiteral(". "));
    QVERIFY(!QFile::exists(path));
    const QFont f = fontFromSettings(s);
    QCOMPARE(f.family(), QStringLiteral("Arial"));
    QCOMPARE(f.pointSize(), 10);
    QCOMPARE(styleBitsOf(f), 0);
    // The default colour value 536870912 maps to an invalid QColor, which callers read as "no
    // colour chosen".
    QVERIFY(!colorFromValue(s.fontColor).isValid());
}

void TestMainSettings::delimiter_data()
{
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("loaded");
    QTest::newRow("leading and trailing blanks") << "  -  " << "  -  ";
    QTest::newRow("trailing blank") << ", " << ", ";
    QTest::newRow("tab") << "\t" << "\t";
    QTest::newRow("empty") << "" << "";
    // Degree signs inside the delimiter do not survive a save and load: " °x° " comes back as " x
    // ", and "°°" comes back empty.
    QTest::newRow("degree is lost") << QString::fromUtf8(" °x° ") << " x ";
    QTest::newRow("only degrees") << QString::fromUtf8("°°") << "";
    QTest::newRow("quotes kept") << "\" \"" << "\" \"";
}

void TestMainSettings::delimiter()
{
    QFETCH(QString, saved);
    QFETCH(QString, loaded);
    const QString path = testenv::makeTempDir() + "/Ideaburst.ibp";
    MainSettings s;
    s.delimiter = saved;
    QVERIFY(saveMainSettings(path, s));
    // The stored form is checked by reading the raw key. ", " is stored as "°, °", and " °x° " is
    // stored as "° °°x°° °" once the inner marks are doubled.
    QCOMPARE(loadMainSettings(path).delimiter, loaded);
    // Stored between two degree marks, inner ones doubled.
    EncipheredIni ini(path);
    // Without the same key as the saver, readString would not recover the plain text.
    ini.useBuiltInCipher(kMainSettingsKey);
    QString inner = saved;
    inner.replace(QChar(0xB0), QString(2, QChar(0xB0)));
    QCOMPARE(ini.readString("General", "ClipBoardDelimiter", "?"), QChar(0xB0) + inner + QChar(0xB0));
}

void TestMainSettings::fontRoundTrip()
{
    const QString path = testenv::makeTempDir() + "/Ideaburst.ibp";
    MainSettings s;
    s.fontName = QStringLiteral("Liberation Serif");
    s.fontColor = 0x00336699;
    s.fontSize = 14;
    // Style 5 is bit 1 (bold) plus bit 4 (underline), as the checks on the QFont below confirm.
    s.fontStyle = 5;
    s.delimiter = QStringLiteral(" | ");
    QVERIFY(saveMainSettings(path, s));
    const MainSettings r = loadMainSettings(path);
    QCOMPARE(r.fontName, s.fontName);
    QCOMPARE(r.fontColor, s.fontColor);
    QCOMPARE(r.fontSize, 14);
    QCOMPARE(r.fontStyle, 5);
    QCOMPARE(r.delimiter, s.delimiter);
    const QFont f = fontFromSettings(r);
    QVERIFY(f.bold());
    QVERIFY(!f.italic());
    QVERIFY(f.underline());
    QVERIFY(!f.strikeOut());
    // The colour value keeps red in its low byte, then green, then blue, so 0x00336699 gives red
    // 0x99, green 0x66 and blue 0x33.
    QCOMPARE(colorFromValue(r.fontColor), QColor(0x99, 0x66, 0x33));
}

void TestMainSettings::storedValues_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("expected");
    // Hex text is accepted: "0x0C" reads as 12. A size that is not a number, or is zero or
    // negative, falls back to 10.
    QTest::newRow("hex size") << "FontSize" << "0x0C" << 12;
    QTest::newRow("word size") << "FontSize" << "big" << 10;
    QTest::newRow("zero size") << "FontSize" << "0" << 10;
    QTest::newRow("negative size") << "FontSize" << "-3" << 10;
    QTest::newRow("hex colour") << "FontColor" << "0xFF0000" << 0xFF0000;
    QTest::newRow("system colour") << "FontColor" << "-16777208" << -16777208;
    // A colour that is not a number falls back to the default 536870912, while a negative
    // system-colour value is kept as it is.
    QTest::newRow("word colour") << "FontColor" << "red" << 536870912;
    // Only the low four style bits are kept, so 0x103 becomes 3. An empty style reads as 0.
    QTest::newRow("style high bits dropped") << "FontStyle" << "0x103" << 3;
    QTest::newRow("empty style") << "FontStyle" << "" << 0;
}

void TestMainSettings::storedValues()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(int, expected);
    const QString path = testenv::makeTempDir() + "/Ideaburst.ibp";
    EncipheredIni ini(path);
    ini.useBuiltInCipher(kMainSettingsKey);
    // The value is written under the "Font" section with the same key as the loader, so the
    // loader's parsing of odd text is what gets tested.
    QVERIFY(ini.writeString("Font", key, value));
    const MainSettings s = loadMainSettings(path);
    // This picks the field that belongs to the key written above.
    const int got = key == "FontSize" ? s.fontSize : key == "FontColor" ? s.fontColor : s.fontStyle;
    QCOMPARE(got, expected);
}

void TestMainSettings::refusedSaveFails()
{
    // The folder of the settings file is a plain file: nothing can be made there.
    const QString dir = testenv::makeTempDir();
    writeAll(dir + "/blocker", "x");
    const QString path = dir + "/blocker/Ideaburst.ibp";
    const Result<void> saved = saveMainSettings(path, MainSettings());
    // Result<void> tests false on failure, and message() carries the path and the system's reason.
    QVERIFY2(!saved, "no error");
    QCOMPARE(saved.message(), QStringLiteral("Unable to write to ") + path + QStringLiteral(": Not a directory"));
}

void TestMainSettings::fullDiskKeepsSettings()
{
    // The settings of the last run stay readable when closing meets a full disk.
    const QString dir = testenv::makeTempDir();
    MainSettings before;
    before.fontSize = 17;
    QVERIFY(saveMainSettings(dir + "/ideaburst.ibp", before));
    QFile stored(dir + "/ideaburst.ibp");
    QVERIFY(stored.open(QIODevice::ReadOnly));
    // The bytes of the good save are kept so that the same file can be placed on the full disk.
    const QByteArray earlier = stored.readAll();

    FullDisk disk;
    disk.put("ideaburst.ibp", earlier);
    disk.fill();
    MainSettings after;
    after.fontSize = 23;
    const QString error = saveMainSettings(disk.path("ideaburst.ibp"), after).message();
    disk.release();
    // The failed save still reports the path and the system's reason.
    QCOMPARE(error, QStringLiteral("Unable to write to ") + disk.path("ideaburst.ibp") + QStringLiteral(": No space left on device"));
    // The earlier file still loads with size 17 rather than 23, so the failed write did not spoil
    // it.
    QCOMPARE(loadMainSettings(disk.path("ideaburst.ibp")).fontSize, 17);
    // Only the one settings file is left in the folder: the failed save left no other file behind.
    QCOMPARE(disk.files(), QStringList{"ideaburst.ibp"});
}

void TestMainSettings::colors_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QColor>("color");
    QTest::newRow("default") << 536870912 << QColor();
    QTest::newRow("none") << 0x1FFFFFFF << QColor();
    QTest::newRow("red") << 0x0000FF << QColor(255, 0, 0);
    QTest::newRow("green") << 0x00FF00 << QColor(0, 255, 0);
    QTest::newRow("blue") << 0xFF0000 << QColor(0, 0, 255);
    QTest::newRow("black") << 0 << QColor(0, 0, 0);
}

void TestMainSettings::colors()
{
    QFETCH(int, value);
    QFETCH(QColor, color);
    QCOMPARE(colorFromValue(value), color);
    // An invalid colour always converts back to the default 536870912. That is why the "none" row
    // (0x1FFFFFFF) does not round-trip, and the expected value switches on isValid.
    QCOMPARE(valueFromColor(color), color.isValid() ? value : 536870912);
}

void TestMainSettings::systemColorFollowsPalette()
{
    // clWindowText (system colour 8) and clHighlight (13).
    QCOMPARE(colorFromValue(int(0xFF000008u)), QGuiApplication::palette().color(QPalette::Text));
    QCOMPARE(colorFromValue(int(0xFF00000Du)), QGuiApplication::palette().color(QPalette::Highlight));
    // A system-colour index with no matching palette role gives an invalid colour.
    QVERIFY(!colorFromValue(int(0xFF0000EEu)).isValid());
}

void TestMainSettings::styleBits_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<bool>("strike");
    QTest::newRow("none") << 0 << false << false << false << false;
    QTest::newRow("bold+underline") << 5 << true << false << true << false;
    QTest::newRow("italic+strike") << 10 << false << true << false << true;
    QTest::newRow("all") << 15 << true << true << true << true;
    QTest::newRow("high bits ignored") << 0x700 << false << false << false << false;
}

void TestMainSettings::styleBits()
{
    QFETCH(int, bits);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, underline);
    QFETCH(bool, strike);
    QFont f(QStringLiteral("Arial"));
    // The font starts out bold and italic, so each row also checks that applyStyleBits clears
    // those bits when they are absent, not only that it sets them.
    f.setBold(true);
    f.setItalic(true);
    applyStyleBits(f, bits);
    QCOMPARE(f.bold(), bold);
    QCOMPARE(f.italic(), italic);
    QCOMPARE(f.underline(), underline);
    QCOMPARE(f.strikeOut(), strike);
    // styleBitsOf reports only the low four bits, so the row with 0x700 reads back as 0.
    QCOMPARE(styleBitsOf(f), bits & 0x0F);
}

void TestMainSettings::placementRoundTrip_data()
{
    QTest::addColumn<bool>("maximized");
    QTest::newRow("normal") << false;
    QTest::newRow("maximised") << true;
}

void TestMainSettings::placementRoundTrip()
{
    QFETCH(bool, maximized);
    // The "new folder" subfolder does not exist yet. The first load therefore finds nothing, and
    // savePlacement must create the folder itself.
    const QString path = testenv::makeTempDir() + "/new folder/IBP.ini";
    QVERIFY(!loadPlacement(path).valid);
    WindowPlacement p;
    // A negative top is kept as it is through the round trip.
    p.top = -20;
    p.left = 130;
    p.width = 900;
    p.height = 640;
    p.maximized = maximized;
    savePlacement(path, p);
    const WindowPlacement r = loadPlacement(path);
    QVERIFY(r.valid);
    QVERIFY(r.hasPos);
    QCOMPARE(r.top, -20);
    QCOMPARE(r.left, 130);
    QCOMPARE(r.width, 900);
    QCOMPARE(r.height, 640);
    QCOMPARE(r.maximized, maximized);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file is written exactly: CRLF line ends, a [Form1] section, an empty VERSION, and STATE
    // 1 or 0.
    QCOMPARE(f.readAll(), QByteArray("[Form1]\r\nVERSION=\r\nTOP=-20\r\nLEFT=130\r\nWIDTH=900\r\nHEIGHT=640\r\nSTATE=")
                              + (maximized ? "1" : "0") + "\r\n");
}

void TestMainSettings::placementNeedsEmptyVersion_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("valid");
    QTest::newRow("no version") << QByteArray("[Form1]\r\nWIDTH=500\r\nHEIGHT=400\r\n") << false;
    QTest::newRow("other version") << QByteArray("[Form1]\r\nVERSION=2\r\nWIDTH=500\r\n") << false;
    QTest::newRow("empty version") << QByteArray("[Form1]\r\nVERSION=\r\nWIDTH=500\r\n") << true;
    // A placement is valid only in a [Form1] section whose VERSION key is present and empty.
    QTest::newRow("other section") << QByteArray("[Form2]\r\nVERSION=\r\nWIDTH=500\r\n") << false;
}

void TestMainSettings::placementNeedsEmptyVersion()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, valid);
    const QString path = testenv::makeTempDir() + "/IBP.ini";
    writeAll(path, file);
    const WindowPlacement p = loadPlacement(path);
    QCOMPARE(p.valid, valid);
    if (valid) {
        QCOMPARE(p.width, 500);
        // A missing HEIGHT reads as 0, and a missing STATE reads as not maximised.
        QCOMPARE(p.height, 0);
        QVERIFY(!p.maximized);
    }
}

void TestMainSettings::placementPositionNeedsBothKeys()
{
    const QString path = testenv::makeTempDir() + "/IBP.ini";
    writeAll(path, "[Form1]\r\nVERSION=\r\nTOP=50\r\nWIDTH=-5\r\nHEIGHT=junk\r\nSTATE=1\r\n");
    const WindowPlacement p = loadPlacement(path);
    QVERIFY(p.valid);
    // TOP without LEFT leaves hasPos false. A negative width and a height that is not a number
    // both read as 0.
    QVERIFY(!p.hasPos);
    QCOMPARE(p.width, 0);
    QCOMPARE(p.height, 0);
    // STATE=1 still marks the window maximised, even though the position and size were rejected.
    QVERIFY(p.maximized);
}

void TestMainSettings::placementSaveFailureIsIgnored()
{
    const QString dir = testenv::makeTempDir();
    writeAll(dir + "/blocker", "x");
    WindowPlacement p;
    p.width = 10;
    savePlacement(dir + "/blocker/IBP.ini", p); // must not throw
    // savePlacement reports nothing back, so the test can only check that no file appeared.
    QVERIFY(!QFile::exists(dir + "/blocker/IBP.ini"));
}

QTEST_MAIN(TestMainSettings)
#include "test_main_settings.moc"
