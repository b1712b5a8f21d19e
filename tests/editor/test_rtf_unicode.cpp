// The reader's own Unicode functions (no QtCore) against the Qt functions
// they stand in for: the converter and the editor must read every file to
// the same text, so each answer has to be Qt's, for every character and for
// malformed data as much as for good.
#include "editor/rtf/reading/rtf_unicode.h"
#include "base/std_strings.h"

#include <QStringDecoder>
#include <QtTest>

#include <random>

namespace {

using stdstrings::toQString;

// Hex values of each UTF-16 unit, joined by spaces, for failure messages; for example "é€" gives
// "e9 20ac".
QString unitsOf(const QString &text)
{
    QStringList units;
    for (QChar c : text)
        units << QString::number(c.unicode(), 16);
    return units.join(QLatin1Char(' '));
}

// Only Qt's DirL counts as left to right, and DirR and DirAL as right to left; every other class,
// weak ones included, maps to Neutral.
rtf::unicode::Direction qtStrongDirection(char32_t c)
{
    switch (QChar::direction(c)) {
    case QChar::DirL:
        return rtf::unicode::Direction::LeftToRight;
    case QChar::DirR:
    case QChar::DirAL:
        return rtf::unicode::Direction::RightToLeft;
    default:
        return rtf::unicode::Direction::Neutral;
    }
}

// Compares fromUtf8 with a fresh QStringDecoder given all of the data once.
void compareFromUtf8(const QByteArray &data)
{
    // A fresh decoder given all the data at once, so no state is left over from an earlier chunk,
    // and its hasError() is compared as well as its text.
    QStringDecoder decoder(QStringConverter::Utf8);
    const QString expected = decoder(data);
    bool error = false;
    const QString actual = toQString(rtf::unicode::fromUtf8(stdstrings::bytesOf(data), &error));
    // The input as spaced hex, used in both failure messages.
    const QByteArray input = data.toHex(' ');
    QVERIFY2(actual == expected, qPrintable(QStringLiteral("%1: %2 instead of %3").arg(
                                     QString::fromLatin1(input), unitsOf(actual), unitsOf(expected))));
    // The reader's error flag must be set exactly when Qt's decoder reports an error.
    QVERIFY2(error == decoder.hasError(), input.constData());
}

void compareFromUtf16(const QByteArray &data, bool littleEndian)
{
    // The byte order is fixed by the caller, and a byte-order mark in the data is handled however
    // Qt's decoder handles it; no error flag is compared here.
    QStringDecoder decoder(littleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    const QString expected = decoder(data);
    const QString actual = toQString(rtf::unicode::fromUtf16(stdstrings::bytesOf(data), littleEndian));
    QVERIFY2(actual == expected, qPrintable(QStringLiteral("%1 (%2): %3 instead of %4").arg(
                                     QString::fromLatin1(data.toHex(' ')),
                                     littleEndian ? QStringLiteral("LE") : QStringLiteral("BE"),
                                     unitsOf(actual), unitsOf(expected))));
}

void compareToUtf8(const QString &text)
{
    const QByteArray expected = text.toUtf8();
    const std::string actual = rtf::unicode::toUtf8(stdstrings::utf16Of(text));
    QVERIFY2(QByteArray::fromStdString(actual) == expected, qPrintable(unitsOf(text)));
    // appendUtf8 must keep what the string already holds and add the same bytes that toUtf8 gives.
    std::string appended = "before ";
    rtf::unicode::appendUtf8(appended, stdstrings::utf16Of(text));
    QVERIFY2(QByteArray::fromStdString(appended) == "before " + expected, qPrintable(unitsOf(text)));
}

// Bytes that go wrong in UTF-8 more often than at random: continuation
// bytes, lead bytes, encoded surrogates, byte-order marks and plain ASCII
// between them.
QByteArray utf8ishBytes(std::mt19937 &random)
{
    // Whole sequences placed among the random bytes, each one left as it stands.
    static const QByteArray pieces[] = {
        "\xED\xA0\x80", "\xED\xBF\xBF", "\xEF\xBB\xBF", "\xEF\xBF\xBF", "\xF4\x8F\xBF\xBF", "\xF4\x90\x80\x80",
        "\xE0\x80\x80", "\xC0\xAF", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "abcdefghijklmnopqrstuvwxyz"};
    QByteArray data;
    // The loop runs until the size reaches a length of 0 to 47, and a whole piece can take it past
    // that length.
    const int length = int(random() % 48);
    while (data.size() < length) {
        // Out of ten draws, three give printable ASCII, two a continuation byte, two a lead byte
        // from 0xC0 to 0xF7, two a whole piece and one any byte at all.
        const unsigned kind = random() % 10;
        if (kind < 3)
            data += char(0x20 + random() % 0x5F);
        else if (kind < 5)
            data += char(0x80 + random() % 0x40);
        else if (kind < 7)
            data += char(0xC0 + random() % 0x38);
        else if (kind < 9)
            data += pieces[random() % std::size(pieces)];
        else
            data += char(random() % 0x100);
    }
    return data;
}

} // namespace

class TestRtfUnicode : public QObject
{
    Q_OBJECT

private slots:
    void strongDirectionIsQtsForEveryCodePoint();
    void isSpaceIsQtsForEveryUnit();
    void trimmedIsQts();
    void startsWithIgnoringCaseFoldsAsQt();
    void startsWithIgnoringCaseAtTheEdges_data();
    void startsWithIgnoringCaseAtTheEdges();
    void fromUtf8IsQtsDecoder_data();
    void fromUtf8IsQtsDecoder();
    void fromUtf8OfRandomBytesIsQtsDecoder();
    void fromUtf16IsQtsDecoder_data();
    void fromUtf16IsQtsDecoder();
    void toUtf8IsQts_data();
    void toUtf8IsQts();
    void randomUtf16IsQts();
};

void TestRtfUnicode::strongDirectionIsQtsForEveryCodePoint()
{
    // Every code point up to U+10FFFF, and after that three values beyond that range, which must
    // also get Qt's answer.
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (rtf::unicode::strongDirection(c) != qtStrongDirection(c))
            QFAIL(qPrintable(QStringLiteral("U+%1").arg(unsigned(c), 4, 16, QLatin1Char('0'))));
    }
    for (char32_t c : {0x110000u, 0x7FFFFFFFu, 0xFFFFFFFFu})
        QVERIFY(rtf::unicode::strongDirection(c) == qtStrongDirection(c));
}

void TestRtfUnicode::isSpaceIsQtsForEveryUnit()
{
    for (unsigned unit = 0; unit <= 0xFFFF; ++unit) {
        // Every UTF-16 unit, lone surrogates included, must give Qt's isSpace answer.
        if (rtf::unicode::isSpace(char16_t(unit)) != QChar(char16_t(unit)).isSpace())
            QFAIL(qPrintable(QString::number(unit, 16)));
    }
}

void TestRtfUnicode::trimmedIsQts()
{
    for (unsigned unit = 0; unit <= 0xFFFF; ++unit) {
        const QString edge = QChar(char16_t(unit));
        // Each unit alone, doubled, and placed around an inner "a b", so trimming at both ends and
        // keeping inner spaces are both checked.
        for (const QString &text : {edge, edge + edge, edge + QStringLiteral("a b") + edge + edge}) {
            if (toQString(rtf::unicode::trimmed(stdstrings::utf16Of(text))) != text.trimmed())
                QFAIL(qPrintable(QString::number(unit, 16)));
        }
    }
    QCOMPARE(toQString(rtf::unicode::trimmed(u" \t\r\n\u3000")), QString());
    // Line separators and no-break spaces at the edges are trimmed, while the space inside is
    // kept.
    QCOMPARE(toQString(rtf::unicode::trimmed(u"\u2028 HYPERLINK \"x\" \u00A0")), QStringLiteral("HYPERLINK \"x\""));
}

void TestRtfUnicode::startsWithIgnoringCaseFoldsAsQt()
{
    // Every unit in place of each letter of the one prefix the reader asks
    // about (KELVIN SIGN passes for a K), then every Latin-1 prefix byte.
    const QString hyperlink = QStringLiteral("HYPERLINK \"x\"");
    for (unsigned unit = 0; unit <= 0xFFFF; ++unit) {
        // The first nine characters are the letters of HYPERLINK, and each is swapped in turn for
        // the unit under test and checked against both an upper-case and a lower-case prefix.
        for (qsizetype i = 0; i < 9; ++i) {
            QString text = hyperlink;
            text[i] = QChar(char16_t(unit));
            for (const char *prefix : {"HYPERLINK", "hyperlink"}) {
                const bool expected = text.startsWith(QLatin1StringView(prefix), Qt::CaseInsensitive);
                if (rtf::unicode::startsWithIgnoringCase(stdstrings::utf16Of(text), prefix) != expected)
                    QFAIL(qPrintable(QStringLiteral("%1 at %2").arg(QString::number(unit, 16)).arg(i)));
            }
        }
        // The unit then "x" is checked against every prefix byte from 1 to 255 followed by "X";
        // byte 0 is left out.
        const QString text = QString(QChar(char16_t(unit))) + QStringLiteral("x");
        for (unsigned byte = 1; byte < 0x100; ++byte) {
            const char prefix[] = {char(byte), 'X'};
            const bool expected = text.startsWith(QLatin1StringView(prefix, 2), Qt::CaseInsensitive);
            if (rtf::unicode::startsWithIgnoringCase(stdstrings::utf16Of(text), std::string_view(prefix, 2)) != expected)
                QFAIL(qPrintable(QStringLiteral("%1 against byte %2").arg(QString::number(unit, 16), QString::number(byte, 16))));
        }
    }
}

void TestRtfUnicode::startsWithIgnoringCaseAtTheEdges_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("prefix");
    QTest::newRow("empty prefix") << QStringLiteral("HYPERLINK") << QByteArray("");
    QTest::newRow("empty text") << QStringLiteral("") << QByteArray("H");
    QTest::newRow("both empty") << QStringLiteral("") << QByteArray("");
    QTest::newRow("text shorter") << QStringLiteral("HYPER") << QByteArray("HYPERLINK");
    QTest::newRow("whole text") << QStringLiteral("hyperLink") << QByteArray("HYPERLINK");
    QTest::newRow("kelvin and long s") << QString::fromUtf16(u"\u212A\u017F") << QByteArray("ks");
    QTest::newRow("dotted capital I") << QString::fromUtf16(u"\u0130") << QByteArray("i");
    QTest::newRow("dotless small i") << QString::fromUtf16(u"\u0131") << QByteArray("I");
    QTest::newRow("surrogate pair") << QString::fromUtf16(u"\U0001D400") << QByteArray("A");
}

void TestRtfUnicode::startsWithIgnoringCaseAtTheEdges()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, prefix);
    // Qt's prefix is built with an explicit size so that it matches the std::string_view passed to
    // the reader.
    const QLatin1StringView qtPrefix(prefix.constData(), prefix.size());
    QCOMPARE(rtf::unicode::startsWithIgnoringCase(stdstrings::utf16Of(text), stdstrings::bytesOf(prefix)),
             text.startsWith(qtPrefix, Qt::CaseInsensitive));
    // A view with no data at all: Qt lets only a prefix with no data start it.
    QCOMPARE(rtf::unicode::startsWithIgnoringCase(std::u16string_view(), stdstrings::bytesOf(prefix)),
             QStringView().startsWith(qtPrefix, Qt::CaseInsensitive));
    // Both sides empty and without data.
    QCOMPARE(rtf::unicode::startsWithIgnoringCase(std::u16string_view(), std::string_view()),
             QStringView().startsWith(QLatin1StringView(), Qt::CaseInsensitive));
}

void TestRtfUnicode::fromUtf8IsQtsDecoder_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("ascii with a nul") << QByteArray("a\0b", 3);
    QTest::newRow("long ascii") << QByteArray("The reader copies plain text sixteen bytes at a time: \xC3\xA9 and on.");
    QTest::newRow("two, three and four bytes") << QByteArray("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    QTest::newRow("byte-order mark alone") << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("byte-order mark first") << QByteArray("\xEF\xBB\xBFok");
    QTest::newRow("two byte-order marks") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF");
    QTest::newRow("byte-order mark later") << QByteArray("a\xEF\xBB\xBF");
    QTest::newRow("byte-order mark cut short") << QByteArray("\xEF\xBB");
    QTest::newRow("continuation byte first") << QByteArray("\x80z");
    QTest::newRow("overlong two bytes") << QByteArray("\xC0\xAF\xC1\xBF");
    QTest::newRow("overlong three bytes") << QByteArray("\xE0\x80\xAF");
    QTest::newRow("overlong four bytes") << QByteArray("a\xF0\x80\x80\xAF");
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80");
    QTest::newRow("encoded surrogate pair") << QByteArray("\xED\xA0\xBD\xED\xB8\x80");
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80");
    QTest::newRow("five and six byte forms") << QByteArray("\xF8\x88\x80\x80\x80\xFC\x84\x80\x80\x80\x80");
    QTest::newRow("fe and ff") << QByteArray("\xFE\xFF");
    QTest::newRow("noncharacters") << QByteArray("\xEF\xBF\xBE\xEF\xBF\xBF\xEF\xB7\x90\xF4\x8F\xBF\xBF");
    QTest::newRow("cut short at the end") << QByteArray("a\xE2\x82");
    QTest::newRow("four bytes cut short") << QByteArray("a\xF0\x9F\x98");
    QTest::newRow("above U+10FFFF cut short") << QByteArray("a\xF4\x90\x80");
    QTest::newRow("only a lead byte") << QByteArray("\xC3");
    QTest::newRow("lead byte then ascii at the end") << QByteArray("\xE2\x41");
    QTest::newRow("lead byte then ascii") << QByteArray("\xE2\x82\x41\x42");
    QTest::newRow("two lead bytes") << QByteArray("\xC2\xC2z");
}

void TestRtfUnicode::fromUtf8IsQtsDecoder()
{
    QFETCH(QByteArray, data);
    compareFromUtf8(data);
}

void TestRtfUnicode::fromUtf8OfRandomBytesIsQtsDecoder()
{
    // A fixed seed, so every run checks the same 4000 inputs.
    std::mt19937 random(20240613);
    for (int i = 0; i < 4000; ++i) {
        const QByteArray data = utf8ishBytes(random);
        compareFromUtf8(data);
        // The same bytes after a run of ASCII long enough for the fast copy.
        compareFromUtf8(QByteArray("a plain ASCII lead-in of more than sixteen bytes ") + data);
        // QVERIFY2 in the helper returns only from the helper, so the loop checks for a failure
        // itself and stops at the first one.
        if (QTest::currentTestFailed())
            return;
    }
}

void TestRtfUnicode::fromUtf16IsQtsDecoder_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("littleEndian");
    for (bool little : {true, false}) {
        const char *order = little ? "LE" : "BE";
        // Each named case is added once for each byte order, with the order written into the row
        // name.
        auto row = [order, little](const char *name, const QByteArray &data) {
            QTest::addRow("%s %s", name, order) << data << little;
        };
        row("nothing", QByteArray());
        row("one byte", QByteArray("a"));
        row("odd last byte", QByteArray("a\0b", 3));
        row("byte-order mark FF FE", QByteArray("\xFF\xFE" "a\0", 4));
        row("byte-order mark FE FF", QByteArray("\xFE\xFF\0a", 4));
        row("byte-order mark alone", QByteArray("\xFF\xFE"));
        row("two byte-order marks", QByteArray("\xFF\xFE\xFF\xFE\xFE\xFF\xFE\xFF"));
        // Byte-order marks after the first unit, where they are not at the start of the data.
        row("byte-order mark later", QByteArray("a\0\xFF\xFE\0a\xFE\xFF", 8));
        row("unpaired high surrogate", QByteArray("\xD8\x00\x00\xD8" "a\0", 6));
        row("unpaired low surrogate", QByteArray("\xDC\x00\x00\xDC", 4));
        row("surrogate pair", QByteArray("\xD8\x3D\xDE\x00\x3D\xD8\x00\xDE", 8));
        row("nul units", QByteArray(6, '\0'));
    }
}

void TestRtfUnicode::fromUtf16IsQtsDecoder()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, littleEndian);
    compareFromUtf16(data, littleEndian);
}

void TestRtfUnicode::toUtf8IsQts_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing") << QString();
    QTest::newRow("one to four bytes") << QString::fromUtf16(u"a\u00E9\u20AC\U0001F600\uFFFF");
    QTest::newRow("nul") << QString(QChar(0));
    QTest::newRow("unpaired high surrogate") << QString(QChar(0xD800)) + QStringLiteral("a");
    QTest::newRow("high surrogate at the end") << QStringLiteral("a") + QChar(0xDBFF);
    QTest::newRow("unpaired low surrogate") << QString(QChar(0xDC00)) + QChar(0xDFFF);
    QTest::newRow("two high surrogates then a low") << QString(QChar(0xD800)) + QChar(0xD800) + QChar(0xDC00);
    QTest::newRow("low then high") << QString(QChar(0xDC00)) + QChar(0xD800);
    // ASCII goes in blocks of eight: others at every place in a block, and
    // a pair cut by a block's end.
    QString blocks;
    // Seventeen blocks with é inserted at place i % 9, so it appears at each of the nine places in
    // or after the eight letters, and each block ends with a surrogate pair.
    for (int i = 0; i < 17; ++i)
        blocks += QStringLiteral("abcdefgh").insert(i % 9, QChar(0x00E9)) + QChar(0xD83D) + QChar(0xDE00);
    QTest::newRow("others inside ASCII blocks") << blocks;
    // Seven letters and then a pair, so the high surrogate is the eighth unit and its low
    // surrogate falls into the next block.
    QTest::newRow("pair at a block's end") << QStringLiteral("abcdefg") + QChar(0xD83D) + QChar(0xDE00) + QStringLiteral("x");
    // Long texts are measured before they are written.
    QTest::newRow("longer than a line") << blocks.repeated(40) + QChar(0xDC00) + QStringLiteral("end");
}

void TestRtfUnicode::toUtf8IsQts()
{
    QFETCH(QString, text);
    compareToUtf8(text);
}

void TestRtfUnicode::randomUtf16IsQts()
{
    std::mt19937 random(1161);
    for (int i = 0; i < 4000; ++i) {
        QString text;
        // Up to 23 units, with high and low surrogates, ASCII, U+FEFF or the unit after it, and,
        // twice as often as each of these, any unit at all.
        const int length = int(random() % 24);
        for (int j = 0; j < length; ++j) {
            const unsigned kind = random() % 6;
            if (kind == 0)
                text += QChar(char16_t(0xD800 + random() % 0x400));
            else if (kind == 1)
                text += QChar(char16_t(0xDC00 + random() % 0x400));
            else if (kind == 2)
                text += QChar(char16_t(random() % 0x80));
            else if (kind == 3)
                text += QChar(char16_t(0xFEFF + random() % 2));
            else
                text += QChar(char16_t(random() % 0x10000));
        }
        compareToUtf8(text);
        QByteArray little;
        QByteArray big;
        for (QChar c : text) {
            // cell() is the low byte and row() the high byte of a unit, so this gives the same
            // units as little-endian and as big-endian bytes.
            little += char(c.cell());
            little += char(c.row());
            big += char(c.row());
            big += char(c.cell());
        }
        compareFromUtf16(little, true);
        compareFromUtf16(big, false);
        // Cut to an odd length.
        compareFromUtf16(little.chopped(little.isEmpty() ? 0 : 1), true);
        compareFromUtf16(big.chopped(big.isEmpty() ? 0 : 1), false);
        // The helpers' checks return only from the helpers, so the loop stops itself after the
        // first failure.
        if (QTest::currentTestFailed())
            return;
    }
}

QTEST_MAIN(TestRtfUnicode)
#include "test_rtf_unicode.moc"
