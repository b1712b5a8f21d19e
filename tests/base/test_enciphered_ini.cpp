/*
 * Tests EncipheredIni, which stores each value in an ini file after passing it through an encipher
 * routine keyed by a 16-bit start key, and passes it back through a decipher routine on reading.
 * useBuiltInCipher selects the built-in V1 cipher, setCipher takes routines of the caller's own,
 * and with neither the values are stored plain. The helper stored() reads the same key through a
 * plain IniFile, so a test can hold the raw stored text against what EncipheredIni gives back. The
 * tests cover round trips, fixed vectors, malformed stored text, integers and the "$hh" hex
 * helpers.
 */
#include "base/enciphered_ini.h"
#include "support/test_env.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // Gives an empty array when the file is missing or cannot be opened, so callers can compare
    // bytes without a separate check.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // QVERIFY returns from this helper only, not from the test that called it, but a failed open
    // still marks that test as failed.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QString stored(const QString &path, const QString &section, const QString &key)
{
    // Goes through a plain IniFile, so the result is the stored text as it is, ciphered or not;
    // "<missing>" shows that the key is absent.
    return IniFile(path).readString(section, key, QStringLiteral("<missing>"));
}

} // namespace

class TestCryptingIni : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void knownVectorKeepsOldFilesReadable();
    void malformedStoredValueGivesDefault_data();
    void malformedStoredValueGivesDefault();
    void missingKeyGivesDefaultUnchanged();
    void integersPassThroughTheCipher();
    void withoutRoutinesBehavesAsPlainIni();
    void hexHelpers();
};

void TestCryptingIni::roundTrip_data()
{
    QTest::addColumn<QString>("value");
    // 400 printable ASCII characters, cycling through the 95 codes from space onwards.
    QString long400;
    for (int i = 0; i < 400; ++i)
        long400 += QChar(0x20 + i % 95);
    QTest::newRow("empty") << QString();
    QTest::newRow("Arial") << QStringLiteral("Arial");
    QTest::newRow("delimiter with degree") << QString::fromUtf8("°, °°°");
    QTest::newRow("blanks around") << QStringLiteral("  x  ");
    QTest::newRow("above U+00FF") << QString::fromUtf8("Шрифт 宋体 €");
    QTest::newRow("surrogate pair") << QString::fromUtf8("a\xF0\x9F\x98\x80z");
    QTest::newRow("400 characters") << long400;
}

void TestCryptingIni::roundTrip()
{
    QFETCH(QString, value);
    const QString path = testenv::makeTempDir() + "/m.ibp";
    {
        EncipheredIni ini(path);
        ini.useBuiltInCipher(kMainSettingsKey);
        QVERIFY(ini.writeString("S", "k", value));
    }
    // Stored as "$hh" groups, six characters per character, nothing plain.
    const QString raw = stored(path, "S", "k");
    // Each UTF-16 unit becomes two "$hh" groups of three characters, low byte first. "Arial" has 5
    // units, so it is stored as 10 groups, 30 characters. A surrogate pair counts as two units.
    QCOMPARE(raw.size(), value.size() * 6);
    QVERIFY(QRegularExpression("^(\\$[0-9A-F]{2})*$").match(raw).hasMatch());
    // Skipped for an empty or blank value, where a search for it in the file would prove nothing.
    if (!value.trimmed().isEmpty())
        QVERIFY(!readAll(path).contains(value.toUtf8()));

    EncipheredIni again(path);
    again.useBuiltInCipher(kMainSettingsKey);
    QCOMPARE(again.readString("S", "k", "default"), value);

    // Another start key cannot read it back.
    if (!value.isEmpty()) {
        EncipheredIni other(path);
        // Flipping bit 8 of the start key changes K shr 8, the mask of the first character, so
        // even the first character deciphers to something else.
        other.useBuiltInCipher(kMainSettingsKey ^ 0x0100);
        QVERIFY(other.readString("S", "k", "default") != value);
    }
}

void TestCryptingIni::knownVectorKeepsOldFilesReadable()
{
    // Worked out by hand with the cipher the files have always used:
    // e = c xor (K shr 8), K = ((K + e) * 52845 + 22719) mod 65536.
    QCOMPARE(EncipheredIni::encryptV1("Arial", 0x4A17), QStringLiteral("$0B$00$37$00$60$00$76$00$EA$00"));
    QCOMPARE(EncipheredIni::encryptV1("Hello, World", 0x1234),
             QStringLiteral("$5A$00$E6$00$3E$00$53$00$41$00$D7$00$C2$00$DE$00$59$00$00$00$56$00$E4$00"));

    const QString path = testenv::makeTempDir() + "/old.ibp";
    // A line in the V1 form, with CR LF line ends, written without going through EncipheredIni; it
    // must read back as plain text.
    writeAll(path, "[Font]\r\nFontName=$0B$00$37$00$60$00$76$00$EA$00\r\n");
    EncipheredIni ini(path);
    ini.useBuiltInCipher(0x4A17);
    QCOMPARE(ini.readString("Font", "FontName", "x"), QStringLiteral("Arial"));
    // Lower-case hex digits are accepted on reading, although encryptV1 writes upper case.
    QCOMPARE(EncipheredIni::decryptV1("$5a$00$e6$00$3e$00$53$00$41$00$d7$00$c2$00$de$00$59$00$00$00$56$00$e4$00", 0x1234)
                 .valueOr(QString()),
             QStringLiteral("Hello, World"));
}

void TestCryptingIni::malformedStoredValueGivesDefault_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::newRow("plain text") << QByteArray("Arial");
    QTest::newRow("six plain characters") << QByteArray("Arial!");
    QTest::newRow("bad digit") << QByteArray("$0B$0G");
    QTest::newRow("missing dollar") << QByteArray("$0B 00");
    // Groups come in pairs, one pair per UTF-16 unit, so three whole groups are refused; the next
    // row cuts the last group short.
    QTest::newRow("odd group count") << QByteArray("$0B$00$37");
    QTest::newRow("not a multiple of three") << QByteArray("$0B$00$3");
    QTest::newRow("dollars only") << QByteArray("$$$$$$");
}

void TestCryptingIni::malformedStoredValueGivesDefault()
{
    QFETCH(QByteArray, raw);
    const QString path = testenv::makeTempDir() + "/bad.ibp";
    // The same raw text goes under a string key and under an integer key, so that both readers are
    // seen falling back to their defaults.
    writeAll(path, "[Font]\r\nFontName=" + raw + "\r\nFontSize=" + raw + "\r\n");
    EncipheredIni ini(path);
    ini.useBuiltInCipher(kMainSettingsKey);
    QCOMPARE(ini.readString("Font", "FontName", "Arial"), QStringLiteral("Arial"));
    QCOMPARE(ini.readInteger("Font", "FontSize", 10), 10);
    const Result<QString> deciphered = EncipheredIni::decryptV1(QString::fromLatin1(raw), kMainSettingsKey);
    QVERIFY(!deciphered);
    // The message must quote the stored text it could not decipher.
    QVERIFY2(deciphered.message().contains(QString::fromLatin1(raw)), qPrintable(deciphered.message()));
}

void TestCryptingIni::missingKeyGivesDefaultUnchanged()
{
    const QString path = testenv::makeTempDir() + "/m.ibp";
    EncipheredIni ini(path);
    ini.useBuiltInCipher(kMainSettingsKey);
    // The default comes back as given and is not deciphered, and reading does not create the file.
    QCOMPARE(ini.readString("S", "k", QString::fromUtf8(". °Ж")), QString::fromUtf8(". °Ж"));
    QVERIFY(!QFile::exists(path));
}

void TestCryptingIni::integersPassThroughTheCipher()
{
    const QString path = testenv::makeTempDir() + "/m.ibp";
    EncipheredIni ini(path);
    ini.useBuiltInCipher(kMainSettingsKey);
    QVERIFY(ini.writeInteger("Font", "FontColor", -16777201));
    // Integers go through the cipher as well, so the stored text opens with a "$" group rather
    // than with digits.
    QVERIFY(stored(path, "Font", "FontColor").startsWith('$'));
    QCOMPARE(ini.readInteger("Font", "FontColor", 0), -16777201);
    QVERIFY(ini.writeString("Font", "FontSize", "0x10"));
    // The string "0x10" is deciphered first and then parsed by readInteger as hexadecimal, giving
    // 16.
    QCOMPARE(ini.readInteger("Font", "FontSize", 10), 16);
}

void TestCryptingIni::withoutRoutinesBehavesAsPlainIni()
{
    const QString path = testenv::makeTempDir() + "/p.ini";
    EncipheredIni ini(path);
    QVERIFY(ini.writeString("S", "k", "plain"));
    QCOMPARE(stored(path, "S", "k"), QStringLiteral("plain"));

    // Routines of one's own are used as given.
    ini.setCipher([](const QString &t, quint16) { return QString(t).prepend('<'); },
                        [](const QString &t, quint16) { return t.mid(1); }, 1);
    QVERIFY(ini.writeString("S", "k2", "v"));
    QCOMPARE(stored(path, "S", "k2"), QStringLiteral("<v"));
    QCOMPARE(ini.readString("S", "k2", "d"), QStringLiteral("v"));
    // A missing key gives its default without passing it through the decipher routine, which would
    // otherwise turn "d" into an empty string.
    QCOMPARE(ini.readString("S", "missing", "d"), QStringLiteral("d"));
}

void TestCryptingIni::hexHelpers()
{
    const QByteArray bytes("\x00\x7F\xA0\xFF", 4);
    // The second argument is the index of the last byte written: 3 gives all four bytes, and 1
    // gives only the first two.
    QCOMPARE(EncipheredIni::asHexString(bytes, 3), QStringLiteral("$00$7F$A0$FF"));
    QCOMPARE(EncipheredIni::asHexString(bytes, 1), QStringLiteral("$00$7F"));
    QCOMPARE(EncipheredIni::decodeHexString(QStringLiteral("$00$7F$A0$FF")).valueOr("junk"), bytes);
    const Result<QByteArray> cut = EncipheredIni::decodeHexString(QStringLiteral("$0"));
    QVERIFY(!cut);
    // "$0" is a group cut short; the message quotes the whole text it refused.
    QCOMPARE(cut.message(), QStringLiteral("'$0' is not a valid hexadecimal text"));
}

QTEST_GUILESS_MAIN(TestCryptingIni)
#include "test_enciphered_ini.moc"
