/*
 * Checks TextFormatter, which is built on a text cursor and reads back or changes the format of
 * the paragraphs that cursor covers: alignment, list numbering, first-line indent and line
 * spacing. Doc supplies a fresh three-paragraph document and a cursor over any range, and describe
 * renders each paragraph's visible format as a string. Comparing those strings before and after a
 * command shows exactly which paragraphs changed. The character commands are static and return
 * something that tests false when refused and otherwise dereferences to a format for the caller to
 * merge. The read-back queries report the attributes found at the cursor.
 */
#include "editor/text_formatter.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QtTest>

#include <functional>

using Numbering = TextFormatter::Numbering;
using NumberingStyle = TextFormatter::NumberingStyle;
using LineSpacing = TextFormatter::LineSpacing;

namespace {
// Three paragraphs; the command's cursor selects [from, to).
struct Doc
{
    QTextDocument doc;
    // The paragraphs start at 0, 11 and 23 (each earlier text plus one separator), and the
    // document ends at 33.
    Doc() { doc.setPlainText(QStringLiteral("first line\nsecond line\nthird line")); }
    // Anchor at from, position at to; equal values give a bare caret.
    QTextCursor cursor(int from, int to)
    {
        QTextCursor c(&doc);
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        return c;
    }
    QTextBlock block(int n) const { return doc.findBlockByNumber(n); }
};

// What a paragraph looks like, in one line.
QString describe(const QTextBlock &b)
{
    // Only the horizontal alignment bits are kept, so vertical flags never register as a change.
    QString out = QStringLiteral("align=%1").arg(int(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask));
    // List style, prefix and suffix appear only for a paragraph inside a list.
    if (const QTextList *l = b.textList())
        out += QStringLiteral(" list=%1 prefix=%2 suffix=%3").arg(int(l->format().style()))
                   .arg(l->format().numberPrefix(), l->format().numberSuffix());
    // The indent is rounded, so fractional noise does not count as a change.
    out += QStringLiteral(" indent=%1").arg(qRound(b.blockFormat().textIndent()));
    out += QStringLiteral(" height=%1/%2").arg(b.blockFormat().lineHeight()).arg(b.blockFormat().lineHeightType());
    return out;
}
} // namespace

class TestTextFormatter : public QObject
{
    Q_OBJECT
private slots:
    // A table of paragraph commands: what they read back from the cursor
    // afterwards, and which paragraphs they touched.
    void paragraphCommands_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<std::function<bool(TextFormatter &)>>("command");
        QTest::addColumn<std::function<QString(const TextFormatter &)>>("readBack");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QList<int>>("touched"); // paragraph numbers whose format changed

        using Command = std::function<bool(TextFormatter &)>;
        using Read = std::function<QString(const TextFormatter &)>;
        // Each reader turns the value into a string, so every row compares the same way whatever
        // it reads.
        const Read alignment = [](const TextFormatter &f) { return QString::number(int(f.alignment())); };
        const Read numbering = [](const TextFormatter &f) { return QString::number(int(f.numbering())); };
        const Read indent = [](const TextFormatter &f) { return QString::number(f.firstIndent()); };
        const Read spacing = [](const TextFormatter &f) { return QString::number(int(f.lineSpacing())); };

        // Caret 13 lies in the second paragraph, which starts at 11, so only paragraph 1 may
        // change.
        QTest::newRow("centre the caret's paragraph")
            << 13 << 13 << Command([](TextFormatter &f) { return f.setAlignment(Qt::AlignHCenter); }) << alignment
            << QString::number(int(Qt::AlignHCenter)) << QList<int>{1};
        QTest::newRow("right over two paragraphs")
            << 2 << 14 << Command([](TextFormatter &f) { return f.setAlignment(Qt::AlignRight); }) << alignment
            << QString::number(int(Qt::AlignRight)) << QList<int>{0, 1};
        QTest::newRow("justify")
            << 0 << 0 << Command([](TextFormatter &f) { return f.setAlignment(Qt::AlignJustify); }) << alignment
            << QString::number(int(Qt::AlignJustify)) << QList<int>{0};
        // A selection from 0 to 30 reaches into the third paragraph, which starts at 23.
        QTest::newRow("bullets over all three")
            << 0 << 30 << Command([](TextFormatter &f) { return f.setNumbering(Numbering::Bullet); }) << numbering
            << QString::number(int(Numbering::Bullet)) << QList<int>{0, 1, 2};
        // Ending a list where none exists must return false; the lambda negates the result so the
        // shared check still passes, and nothing may change.
        QTest::newRow("no list to end: nothing changes")
            << 0 << 0 << Command([](TextFormatter &f) { return !f.setNumbering(Numbering::None); }) << numbering
            << QString::number(int(Numbering::None)) << QList<int>{};
        // startNumberedList returns nothing, so the lambda returns true itself. The read-back
        // joins numbering, style and start, expecting Arabic, Period, 1.
        QTest::newRow("a numbered list: 1. from 1")
            << 12 << 12 << Command([](TextFormatter &f) { f.startNumberedList(); return true; })
            << Read([](const TextFormatter &f) {
                   return QStringLiteral("%1 %2 %3").arg(int(f.numbering())).arg(int(f.numberingStyle())).arg(f.numberingStart());
               })
            << QStringLiteral("%1 %2 1").arg(int(Numbering::Arabic)).arg(int(NumberingStyle::Period)) << QList<int>{1};
        QTest::newRow("first indent in points")
            << 0 << 0 << Command([](TextFormatter &f) { return f.setFirstIndent(30); }) << indent << "30"
            << QList<int>{0};
        // Starting from an unindented third paragraph, the expected -10 means one step is 10
        // points and a negative first indent is kept.
        QTest::newRow("a step less than nothing")
            << 25 << 25
            << Command([](TextFormatter &f) { return f.setFirstIndent(f.firstIndent() - TextFormatter::kIndentStepPoints); })
            << indent << "-10" << QList<int>{2};
        QTest::newRow("double spacing")
            << 0 << 14 << Command([](TextFormatter &f) { return f.setLineSpacing(LineSpacing::Double); }) << spacing
            << QString::number(int(LineSpacing::Double)) << QList<int>{0, 1};
        QTest::newRow("one and a half")
            << 0 << 0 << Command([](TextFormatter &f) { return f.setLineSpacing(LineSpacing::OneAndHalf); }) << spacing
            << QString::number(int(LineSpacing::OneAndHalf)) << QList<int>{0};
        // Exactly is refused without a height, and the spacing still reads Single.
        QTest::newRow("exactly needs a height: refused")
            << 0 << 0 << Command([](TextFormatter &f) { return !f.setLineSpacing(LineSpacing::Exactly); }) << spacing
            << QString::number(int(LineSpacing::Single)) << QList<int>{};
    }
    // Snapshots all three paragraphs, runs the command, which must return true, checks the
    // read-back, then compares each paragraph with its snapshot.
    void paragraphCommands()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(std::function<bool(TextFormatter &)>, command);
        QFETCH(std::function<QString(const TextFormatter &)>, readBack);
        QFETCH(QString, expected);
        QFETCH(QList<int>, touched);
        Doc d;
        QStringList before;
        for (int n = 0; n < 3; ++n)
            before << describe(d.block(n));
        TextFormatter f(d.cursor(from, to));
        QVERIFY(command(f));
        QCOMPARE(readBack(f), expected);
        for (int n = 0; n < 3; ++n)
            QCOMPARE(describe(d.block(n)) != before.at(n), touched.contains(n));
    }

    // After a list is removed, both list membership and the indent level must be gone from every
    // paragraph.
    void endingAListLeavesTheParagraphsUnindented()
    {
        Doc d;
        TextFormatter f(d.cursor(0, 30));
        QVERIFY(f.setNumbering(Numbering::Arabic));
        QVERIFY(f.setNumbering(Numbering::None));
        for (int n = 0; n < 3; ++n) {
            QVERIFY(!d.block(n).textList());
            QCOMPARE(d.block(n).blockFormat().indent(), 0);
        }
    }

    void numberingStyles_data()
    {
        QTest::addColumn<NumberingStyle>("style");
        QTest::addColumn<QString>("written"); // prefix + number + suffix
        // Each row's string is the list's prefix, the number 1 and the suffix, read from the first
        // paragraph's list format.
        QTest::newRow("parenthesis") << NumberingStyle::Parenthesis << "1)";
        QTest::newRow("period") << NumberingStyle::Period << "1.";
        QTest::newRow("enclosed") << NumberingStyle::Enclosed << "(1)";
        QTest::newRow("plain") << NumberingStyle::Plain << "1";
    }
    void numberingStyles()
    {
        QFETCH(NumberingStyle, style);
        QFETCH(QString, written);
        Doc d;
        TextFormatter f(d.cursor(0, 0));
        // A style can only be set on a list, so it is refused until Arabic numbering exists.
        QVERIFY(!f.setNumberingStyle(style)); // no list yet
        QVERIFY(f.setNumbering(Numbering::Arabic));
        QVERIFY(f.setNumberingStyle(style));
        QCOMPARE(f.numberingStyle(), style);
        const QTextListFormat lf = d.block(0).textList()->format();
        QCOMPARE(lf.numberPrefix() + QStringLiteral("1") + lf.numberSuffix(), written);
        // The start number is read back through the formatter, not the list format.
        QVERIFY(f.setNumberingStart(7));
        QCOMPARE(f.numberingStart(), 7);
    }

    // The character commands hand back the format to merge; out-of-range
    // values are refused.
    void characterChanges()
    {
        // An empty name, size 0, a size above kMaxFontPoints and an invalid colour are each
        // refused.
        QVERIFY(!TextFormatter::fontNameChange(QString()));
        QCOMPARE(TextFormatter::fontNameChange(QStringLiteral("Serif"))->fontFamilies().toStringList(),
                 QStringList{"Serif"});
        QVERIFY(!TextFormatter::fontSizeChange(0));
        QVERIFY(!TextFormatter::fontSizeChange(TextFormatter::kMaxFontPoints + 1));
        QCOMPARE(TextFormatter::fontSizeChange(12)->fontPointSize(), 12.0);
        QVERIFY(!TextFormatter::colorChange(QColor()));
        // Alpha 40 comes back as 255, so the foreground is always opaque.
        QCOMPARE(TextFormatter::colorChange(QColor(10, 20, 30, 40))->foreground().color(), QColor(10, 20, 30, 255));
        // Style flags round-trip through the built format unchanged.
        const QTextCharFormat bold = TextFormatter::styleChange(CharStyle::Bold | CharStyle::StrikeOut);
        QCOMPARE(styleOfFormat(bold), CharStyles(CharStyle::Bold | CharStyle::StrikeOut));
        QFont f;
        f.setItalic(true);
        f.setUnderline(true);
        QCOMPARE(TextFormatter::styleOfFont(f), CharStyles(CharStyle::Italic | CharStyle::Underline));
    }

    void characterAttributesAtTheCursor()
    {
        QTextDocument doc;
        // The document default, Sans at 11 points, is what text with no format of its own reports.
        QFont base(QStringLiteral("Sans"));
        base.setPointSize(11);
        doc.setDefaultFont(base);
        doc.setPlainText(QStringLiteral("plain bold"));
        QTextCursor bold(&doc);
        // Selects the word bold, positions 6 to 10, and merges bold, Serif, size 20 and red into
        // it.
        bold.setPosition(6);
        bold.setPosition(10, QTextCursor::KeepAnchor);
        QTextCharFormat fmt = TextFormatter::styleChange(CharStyle::Bold);
        fmt.merge(*TextFormatter::fontNameChange(QStringLiteral("Serif")));
        fmt.merge(*TextFormatter::fontSizeChange(20));
        fmt.merge(*TextFormatter::colorChange(Qt::red));
        bold.mergeCharFormat(fmt);

        QTextCursor inPlain(&doc);
        inPlain.setPosition(3);
        const TextFormatter plain(inPlain);
        QCOMPARE(plain.fontName(), QStringLiteral("Sans"));
        QCOMPARE(plain.fontSize(), 11);
        // No colour was set on the plain text, so ownColor is empty.
        QVERIFY(!plain.ownColor());
        QCOMPARE(plain.style(), CharStyles());

        QTextCursor inBold(&doc);
        inBold.setPosition(8);
        const TextFormatter marked(inBold);
        QCOMPARE(marked.fontName(), QStringLiteral("Serif"));
        QCOMPARE(marked.fontSize(), 20);
        QCOMPARE(*marked.ownColor(), QColor(Qt::red));
        QCOMPARE(marked.style(), CharStyles(CharStyle::Bold));
        // font() combines family, size and weight from the same position.
        const QFont font = marked.font();
        QCOMPARE(font.family(), QStringLiteral("Serif"));
        QCOMPARE(font.pointSize(), 20);
        QVERIFY(font.bold());
    }

    void pointsAndPixels()
    {
        // Conversion works at a 4:3 ratio both ways: 72 points are 96 pixels, and 96 pixels come
        // back as 72 points.
        QCOMPARE(TextFormatter::pointsToPixels(72), 96);
        QCOMPARE(TextFormatter::pixelsToPoints(96), 72.0);
    }
};

QTEST_MAIN(TestTextFormatter)
#include "test_text_formatter.moc"
