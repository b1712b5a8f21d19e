// The RTF reader on hand-written files in the styles of the programs that
// write RTF: WordPad, Word, LibreOffice, and broken files.
#include "editor/rtf/rtf_document.h"
#include "base/std_strings.h"
#include "support/test_env.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>
#include <QtTest>

#include <algorithm>

namespace {

// Reads a fixture from the test data's rtf folder. A missing file stops the whole run with qFatal
// instead of failing one test, because every caller needs its bytes.
QByteArray fixture(const QString &name)
{
    QFile f(testenv::dataDir() + QStringLiteral("/rtf/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

// Blocks are numbered from 0, in document order.
QTextBlock blockAt(const QTextDocument &doc, int n) { return doc.findBlockByNumber(n); }

// The format of the fragment that holds the text.
QTextCharFormat formatOf(const QTextDocument &doc, const QString &text)
{
    // Walks every fragment of every block in order and returns the format of the first one whose
    // text contains the string. A short key such as ", " therefore matches its earliest fragment.
    // If nothing matches, a default QTextCharFormat comes back, and its properties read as unset.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(text))
                return it.fragment().charFormat();
    return QTextCharFormat();
}

// One string per block, in order, so a document's paragraph count is the list's size.
QStringList paragraphs(const QTextDocument &doc)
{
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        out << b.text();
    return out;
}

// Collects the image formats of the fragments of one block, or of every block when block is -1.
QList<QTextImageFormat> images(const QTextDocument &doc, int block = -1)
{
    QList<QTextImageFormat> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // With a block number given, every other block is passed over.
        if (block >= 0 && b.blockNumber() != block)
            continue;
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                out << it.fragment().charFormat().toImageFormat();
    }
    return out;
}

// The first font family the format names, or an empty string when it names none. Tests compare
// against QString() to mean "no font named".
QString family(const QTextCharFormat &f)
{
    const QStringList families = f.fontFamilies().toStringList();
    return families.isEmpty() ? QString() : families.first();
}

} // namespace

// Each slot reads a fixture or an inline RTF string into a fresh QTextDocument and checks its
// text, character and block formats, lists, pictures or limits. Each slot named with _data
// supplies the rows for the slot of the same name, and Qt runs that slot once per row.
class TestRtfReader : public QObject
{
    Q_OBJECT
private slots:
    void wordpadText();
    void wordpadCharacterFormatting();
    void wordpadParagraphFormatting();
    void oldStyleLists();
    void unicodeEscapes_data();
    void unicodeEscapes();
    void listTableLists();
    void pictureShownOnce();
    void otherPictureKindsBecomePlaceholders();
    void unknownDestinationsSkipped();
    void hyperlinkKeepsResultText();
    void tablesFlattened();
    void eastAsianDoubleByte_data();
    void eastAsianDoubleByte();
    void nulAfterLastBrace();
    void malformedDocumentKeepsText();
    void truncatedFilesNeverCrash();
    void deepNestingIsBounded();
    void hugeBinaryAndPictureSizes();
    void legacyCodePages_data();
    void legacyCodePages();
    void plainResetsCharacterFormatting();
    void textWithoutSizeIsTwelvePoints();
    void pageBreakStartsParagraph();
    void notRtfIsPlainText_data();
    void notRtfIsPlainText();
    void fuzzRegressions();
    void paragraphsBeyondTheBoundAreRefused_data();
    void paragraphsBeyondTheBoundAreRefused();
    void tableEntriesBeyondTheBoundAreIgnored();
};

// The wordpad fixture gives ten paragraphs.
void TestRtfReader::wordpadText()
{
    QTextDocument doc;
    rtf::read(fixture(QStringLiteral("wordpad.rtf")), &doc);
    const QStringList p = paragraphs(doc);
    QCOMPARE(p.size(), 10);
    QCOMPARE(p.at(0), QStringLiteral("Café crème brûlée"));
    QCOMPARE(p.at(1), QStringLiteral("Bold, italic, underlined, struck, red, marked, Arial 16"));
    QCOMPARE(p.at(5), QStringLiteral("First bullet")); // the \pntext label is not text
    // A tab stays a tab, and a line break inside a paragraph comes out as U+2028 within the same
    // block, not as a new block.
    QCOMPARE(p.at(9), QStringLiteral("Tab\there") + QChar(0x2028) + QStringLiteral("next line"));
}

void TestRtfReader::wordpadCharacterFormatting()
{
    QTextDocument doc;
    rtf::read(fixture(QStringLiteral("wordpad.rtf")), &doc);
    // The first run's size and font come from the fixture's own table and size words, not from a
    // default.
    QCOMPARE(formatOf(doc, "Café").fontPointSize(), 11.0);
    QCOMPARE(family(formatOf(doc, "Café")), QStringLiteral("Calibri"));
    QCOMPARE(formatOf(doc, "Bold").fontWeight(), int(QFont::Bold));
    // The ", " between the formatted words is plain, so bold does not leak past its run.
    QCOMPARE(formatOf(doc, ", ").fontWeight(), int(QFont::Normal));
    QVERIFY(formatOf(doc, "italic").fontItalic());
    QVERIFY(!formatOf(doc, "Bold").fontItalic());
    QVERIFY(formatOf(doc, "underlined").fontUnderline());
    QVERIFY(formatOf(doc, "struck").fontStrikeOut());
    QCOMPARE(formatOf(doc, "red").foreground().color(), QColor(255, 0, 0));
    QCOMPARE(formatOf(doc, "marked").background().color(), QColor(255, 255, 0));
    // Marking sets only the background. The foreground is left unset, which reads as NoBrush.
    QCOMPARE(formatOf(doc, "marked").foreground().style(), Qt::NoBrush);
    QCOMPARE(family(formatOf(doc, "Arial 16")), QStringLiteral("Arial"));
    QCOMPARE(formatOf(doc, "Arial 16").fontPointSize(), 16.0);
}

void TestRtfReader::wordpadParagraphFormatting()
{
    QTextDocument doc;
    rtf::read(fixture(QStringLiteral("wordpad.rtf")), &doc);
    // Blocks 2 to 4 are the centred, right-aligned and justified paragraphs of the fixture.
    const QTextBlockFormat centred = blockAt(doc, 2).blockFormat();
    QCOMPARE(centred.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // Proportional line height is in percent, so 150.0 is one and a half lines.
    QCOMPARE(centred.lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
    QCOMPARE(centred.lineHeight(), 150.0);
    const QTextBlockFormat right = blockAt(doc, 3).blockFormat();
    QCOMPARE(right.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(right.lineHeight(), 200.0);
    const QTextBlockFormat justified = blockAt(doc, 4).blockFormat();
    QCOMPARE(justified.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    // RTF lengths are in twips and the reader divides them by kTwipsPerPixel, so the expected
    // values are computed the same way rather than written as pixel numbers.
    QCOMPARE(justified.textIndent(), 720 / rtf::kTwipsPerPixel);
    QCOMPARE(justified.leftMargin(), 360 / rtf::kTwipsPerPixel);
    QCOMPARE(justified.rightMargin(), 240 / rtf::kTwipsPerPixel);
    QCOMPARE(justified.topMargin(), 120 / rtf::kTwipsPerPixel);
    QCOMPARE(justified.bottomMargin(), 200 / rtf::kTwipsPerPixel);
    // \sl276\slmult1 is Word's "1.15".
    QCOMPARE(blockAt(doc, 0).blockFormat().lineHeight(), 115.0);
}

// Paragraphs of old-style numbering become lists. Blocks 5 and 6 share one bullet list, and blocks
// 7 and 8 share a second, separate decimal list. The plain paragraphs on either side, 4 and 9, are
// in no list.
void TestRtfReader::oldStyleLists()
{
    QTextDocument doc;
    rtf::read(fixture(QStringLiteral("wordpad.rtf")), &doc);
    QTextList *bullets = blockAt(doc, 5).textList();
    QVERIFY(bullets);
    QCOMPARE(blockAt(doc, 6).textList(), bullets);
    QCOMPARE(bullets->format().style(), QTextListFormat::ListDisc);
    QTextList *numbers = blockAt(doc, 7).textList();
    QVERIFY(numbers);
    QVERIFY(numbers != bullets);
    QCOMPARE(blockAt(doc, 8).textList(), numbers);
    QCOMPARE(numbers->format().style(), QTextListFormat::ListDecimal);
    // itemText counts within its own list, so the second numbered item is "2.".
    QCOMPARE(numbers->itemText(blockAt(doc, 8)), QStringLiteral("2."));
    QVERIFY(!blockAt(doc, 9).textList());
    QVERIFY(!blockAt(doc, 4).textList());
}

void TestRtfReader::unicodeEscapes_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("expected");
    QTest::newRow("cyrillic") << 0 << QStringLiteral("Cyrillic: Привет");
    QTest::newRow("cjk") << 1 << QStringLiteral("CJK: 中文");
    QTest::newRow("uc2 skips two bytes") << 2 << QStringLiteral("Two: 日本 end");
    QTest::newRow("uc0 skips nothing") << 3 << QStringLiteral("Zero: €™end");
    QTest::newRow("uc restored after inner group") << 4 << QStringLiteral("Mixed: Яаб!");
    QTest::newRow("negative values") << 5
                                     << QStringLiteral("Negative: ") + QChar(0xF0B7) + QChar(0xA1C6) + QChar(0xFF64);
    QTest::newRow("surrogate pair") << 6 << QStringLiteral("Surrogates: ") + QString::fromUcs4(U"\U0001F60A", 1);
    // The bytes still to skip after \uN end with the group: the text after it is kept.
    QTest::newRow("group ends during the skip") << 7 << QStringLiteral("Group end: ПXЯY");
}

void TestRtfReader::unicodeEscapes()
{
    QFETCH(int, line);
    QFETCH(QString, expected);
    QTextDocument doc;
    rtf::read(fixture(QStringLiteral("unicode.rtf")), &doc);
    // The fixture has exactly eight paragraphs, and each row checks one of them.
    QCOMPARE(doc.blockCount(), 8);
    QCOMPARE(blockAt(doc, line).text(), expected);
}

// Word-style lists defined in \listtable and referred to through \listoverridetable.
void TestRtfReader::listTableLists()
{
    QTextDocument doc;
    rtf::read(fixture(QStringLiteral("lists_word.rtf")), &doc);
    QCOMPARE(paragraphs(doc),
             QStringList({"Shopping:", "Apples", "Green ones", "Pears", "Steps:", "Wash", "Cut", "Small pieces",
                          "Serve"}));
    QTextList *fruit = blockAt(doc, 1).textList();
    QVERIFY(fruit);
    // The Symbol-font bullet reads as a disc.
    QCOMPARE(fruit->format().style(), QTextListFormat::ListDisc); // Symbol \u-3913 bullet
    // The list's indent is its level plus one: level 0 gives indent 1, and the nested "Green ones"
    // gets indent 2 in a QTextList of its own.
    QCOMPARE(fruit->format().indent(), 1);
    QCOMPARE(blockAt(doc, 3).textList(), fruit);
    QTextList *sub = blockAt(doc, 2).textList();
    QVERIFY(sub && sub != fruit);
    QCOMPARE(sub->format().style(), QTextListFormat::ListCircle); // "o" bullet
    QCOMPARE(sub->format().indent(), 2);

    // Numbers come from the list table only: every \listtext is empty.
    QTextList *steps = blockAt(doc, 5).textList();
    QVERIFY(steps);
    QCOMPARE(steps->format().style(), QTextListFormat::ListDecimal);
    // Numbering runs 1., 2., then 3. for block 8, even though the lettered list's block 7 lies
    // between: the steps list carries on past it.
    QCOMPARE(steps->itemText(blockAt(doc, 5)), QStringLiteral("1."));
    QCOMPARE(steps->itemText(blockAt(doc, 6)), QStringLiteral("2."));
    QCOMPARE(steps->itemText(blockAt(doc, 8)), QStringLiteral("3."));
    QTextList *letters = blockAt(doc, 7).textList();
    QVERIFY(letters);
    QCOMPARE(letters->format().style(), QTextListFormat::ListLowerAlpha);
    // The lettered level gets lower-alpha style with ")" after the letter.
    QCOMPARE(letters->itemText(blockAt(doc, 7)), QStringLiteral("a)"));
    // The hanging indent belongs to the list: no extra margin on the block.
    QCOMPARE(blockAt(doc, 5).blockFormat().leftMargin(), 0.0);
    // Text indent is also zero, so the list format alone places the item.
    QCOMPARE(blockAt(doc, 5).blockFormat().textIndent(), 0.0);
}

// Block 0 holds a single image character between "Before " and " after". Removing U+FFFC leaves
// the two spaces that surrounded it.
void TestRtfReader::pictureShownOnce()
{
    QTextDocument doc;
    rtf::read(fixture(QStringLiteral("picture.rtf")), &doc);
    QCOMPARE(blockAt(doc, 0).text().remove(QChar(0xFFFC)), QStringLiteral("Before  after"));
    const auto pics = images(doc, 0);
    QCOMPARE(pics.size(), 1); // the \nonshppict copy is not shown
    // The shown size comes from the picture's stated size in twips, 600 by 450, converted to
    // pixels. The decoded image itself stays 4 by 3.
    QCOMPARE(pics.first().width(), 600 / rtf::kTwipsPerPixel);
    QCOMPARE(pics.first().height(), 450 / rtf::kTwipsPerPixel);
    // The image format's name is the URL of a resource added to the document, and that resource
    // holds the decoded QImage.
    const QVariant res = doc.resource(QTextDocument::ImageResource, QUrl(pics.first().name()));
    const QImage image = res.value<QImage>();
    QCOMPARE(image.size(), QSize(4, 3));
    QCOMPARE(QColor(image.pixel(1, 1)), QColor(255, 0, 0));
}

// The picture in block 1, which the reader does not decode, shows as a generated placeholder image
// at its stated size of 1440 by 720 twips.
void TestRtfReader::otherPictureKindsBecomePlaceholders()
{
    QTextDocument doc;
    rtf::read(fixture(QStringLiteral("picture.rtf")), &doc);
    const auto pics = images(doc, 1);
    QCOMPARE(pics.size(), 1);
    QCOMPARE(pics.first().width(), 1440 / rtf::kTwipsPerPixel);
    QCOMPARE(pics.first().height(), 720 / rtf::kTwipsPerPixel);
    const QImage placeholder = doc.resource(QTextDocument::ImageResource, QUrl(pics.first().name())).value<QImage>();
    QVERIFY(!placeholder.isNull());
    // Two pictures, two different names.
    QVERIFY(pics.first().name() != images(doc, 0).first().name());
}

// Groups the reader does not show never reach the text: skipped destinations, the style sheet, the
// font table and generator information. Font names still apply to the runs that use them.
void TestRtfReader::unknownDestinationsSkipped()
{
    QTextDocument doc;
    rtf::read(fixture(QStringLiteral("office.rtf")), &doc);
    const QString all = doc.toPlainText();
    QVERIFY2(!all.contains("nested") && !all.contains("hidden"), qPrintable(all));
    QVERIFY(!all.contains("Normal") && !all.contains("Times") && !all.contains("LibreOffice"));
    QCOMPARE(blockAt(doc, 0).text(), QStringLiteral("Visit Example now."));
    QCOMPARE(blockAt(doc, 1).text(), QStringLiteral("Shown."));
    QCOMPARE(family(formatOf(doc, "Shown")), QStringLiteral("Liberation Sans"));
}

// The field's result text carries the link: an anchor with the field's URL, underlined, in dark
// blue (0, 0, 128). The text on either side is not part of it.
void TestRtfReader::hyperlinkKeepsResultText()
{
    QTextDocument doc;
    rtf::read(fixture(QStringLiteral("office.rtf")), &doc);
    const QTextCharFormat link = formatOf(doc, "Example");
    QVERIFY(link.isAnchor());
    QCOMPARE(link.anchorHref(), QStringLiteral("https://example.org/page"));
    QVERIFY(link.fontUnderline());
    QCOMPARE(link.foreground().color(), QColor(0, 0, 128));
    QVERIFY(!formatOf(doc, "Visit").isAnchor());
    QVERIFY(!formatOf(doc, " now.").isAnchor());
}

// Each table row becomes one paragraph with a tab between its cells. The office fixture comes to
// five blocks in all.
void TestRtfReader::tablesFlattened()
{
    QTextDocument doc;
    rtf::read(fixture(QStringLiteral("office.rtf")), &doc);
    QCOMPARE(blockAt(doc, 2).text(), QStringLiteral("A1\tB1"));
    QCOMPARE(blockAt(doc, 3).text(), QStringLiteral("C2\tD2"));
    QCOMPARE(blockAt(doc, 4).text(), QStringLiteral("After table"));
    QCOMPARE(doc.blockCount(), 5);
}

void TestRtfReader::eastAsianDoubleByte_data()
{
    // Each row names a block of eastasian.rtf. Double-byte characters arrive as pairs of \'hh
    // escapes and are decoded with the code page of the run's font.
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("expected");
    QTest::newRow("GBK, ASCII second byte") << 0 << QStringLiteral("GBK: 你好 丄");
    QTest::newRow("Shift-JIS") << 1 << QStringLiteral("SJIS: アイ");
    QTest::newRow("Big5") << 2 << QStringLiteral("Big5: 人");
    QTest::newRow("Korean") << 3 << QStringLiteral("Korean: 가");
    QTest::newRow("Western charset in a GBK document") << 4 << QStringLiteral("Latin: café");
}

void TestRtfReader::eastAsianDoubleByte()
{
    QFETCH(int, line);
    QFETCH(QString, expected);
    QTextDocument doc;
    rtf::read(fixture(QStringLiteral("eastasian.rtf")), &doc);
    QCOMPARE(blockAt(doc, line).text(), expected);
    // The font name in the font table is itself double-byte encoded and must be decoded the same
    // way as the text.
    QCOMPARE(family(formatOf(doc, "Font")), QStringLiteral("宋体")); // a GBK-encoded font name
}

// Bytes after the final closing brace add nothing: one block, holding only "Last line".
void TestRtfReader::nulAfterLastBrace()
{
    QTextDocument doc;
    rtf::read(fixture(QStringLiteral("nul_end.rtf")), &doc);
    QCOMPARE(doc.blockCount(), 1);
    QCOMPARE(doc.toPlainText(), QStringLiteral("Last line"));
}

// A broken file still yields its text in order.
void TestRtfReader::malformedDocumentKeepsText()
{
    QTextDocument doc;
    rtf::read(fixture(QStringLiteral("malformed.rtf")), &doc);
    const QStringList p = paragraphs(doc);
    // Only the first three paragraphs are checked. Whatever follows them may vary.
    QVERIFY(p.size() >= 3);
    QCOMPARE(p.at(0), QStringLiteral("One zz two three"));
    // The broken PNG shows as a placeholder picture in front of "Four".
    QCOMPARE(images(doc, 1).size(), 1);
    // The placeholder character is removed before comparing. The "}" in the expected text shows a
    // brace kept as text here.
    QVERIFY2(QString(p.at(1)).remove(QChar(0xFFFC)).startsWith(QStringLiteral("Four } five")), qPrintable(p.at(1)));
    QVERIFY(p.at(1).endsWith(QStringLiteral("sixseven")));
    QCOMPARE(p.at(2), QStringLiteral("deep4 eight"));
}

// Reads prefixes of several fixtures and checks that every paragraph whose \par lies wholly inside
// the prefix reads exactly as in the whole file.
void TestRtfReader::truncatedFilesNeverCrash()
{
    // In these files every \par ends a paragraph of the text.
    static const QRegularExpression par(QStringLiteral("\\\\par(?![a-z])"));
    // In these fixtures each \par ends one paragraph of the text, so counting marks counts
    // finished paragraphs.
    for (const QString &name : {QStringLiteral("wordpad.rtf"), QStringLiteral("lists_word.rtf"),
                               QStringLiteral("picture.rtf"), QStringLiteral("eastasian.rtf")}) {
        const QByteArray data = fixture(name);
        QTextDocument whole;
        rtf::read(data, &whole);
        const QStringList expected = paragraphs(whole);
        // Where each paragraph is finished: after its \par and the character
        // that ends the control word.
        QList<qsizetype> finishedAt;
        // fromLatin1 maps each byte to one character, so match offsets equal byte offsets in data.
        // For example, "\par " starting at offset 100 ends at 104, and +1 gives 105: a prefix of
        // 105 bytes or more holds the whole mark.
        for (auto it = par.globalMatch(QString::fromLatin1(data)); it.hasNext();)
            finishedAt << it.next().capturedEnd() + 1;
        // The pattern must find some marks, and never more than the paragraphs the whole read
        // produced.
        QVERIFY2(!finishedAt.isEmpty() && finishedAt.size() <= expected.size(), qPrintable(name));
        // Cuts at 6, 11, 16 and so on bytes; 6 is the length of "{\rtf1". Each prefix is read into
        // a fresh document.
        for (qsizetype n = 6; n < data.size(); n += 5) {
            QTextDocument doc;
            rtf::read(data.left(n), &doc);
            const QStringList got = paragraphs(doc);
            // Only paragraphs finished inside the prefix must match. The last, partial one may
            // differ or be missing.
            const auto finished = std::count_if(finishedAt.begin(), finishedAt.end(), [n](qsizetype at) { return at <= n; });
            QVERIFY2(got.size() >= finished, qPrintable(QStringLiteral("%1 cut at %2").arg(name).arg(n)));
            for (qsizetype i = 0; i < finished; ++i)
                QCOMPARE(got.at(i), expected.at(i));
        }
    }
}

// 200000 nested groups must neither exhaust the stack nor take more than five seconds, and the
// text outside them must survive.
void TestRtfReader::deepNestingIsBounded()
{
    QByteArray data = "{\\rtf1 start ";
    data += QByteArray(200000, '{');
    data += "inner";
    data += QByteArray(200000, '}');
    data += " end}";
    QElapsedTimer timer;
    timer.start();
    QTextDocument doc;
    rtf::read(data, &doc);
    QVERIFY(timer.elapsed() < 5000);
    QVERIFY(doc.toPlainText().startsWith(QStringLiteral("start")));
    QVERIFY(doc.toPlainText().endsWith(QStringLiteral("end")));
}

// Picture sizes beyond 32-bit range, a negative goal width and a \bin count larger than the rest
// of the input. The reader must still show both pictures between "a" and "b". Nothing after
// \bin4000000000 shows, the "x" included.
void TestRtfReader::hugeBinaryAndPictureSizes()
{
    QTextDocument doc;
    rtf::read("{\\rtf1 a{\\pict\\pngblip\\picw2000000000\\pich2000000000\\picwgoal2000000000 0}"
              "{\\pict\\wmetafile8\\picwgoal-40\\pichgoal99999999999 abc}b\\bin4000000000 }x}",
              &doc);
    QCOMPARE(doc.toPlainText().remove(QChar(0xFFFC)), QStringLiteral("ab"));
    // Both pictures are there, between "a" and "b", at sizes that can be shown.
    QCOMPARE(doc.toPlainText(), QStringLiteral("a") + QChar(0xFFFC) + QChar(0xFFFC) + QStringLiteral("b"));
    const QList<QTextImageFormat> pictures = images(doc);
    QCOMPARE(pictures.size(), 2);
    for (const QTextImageFormat &f : pictures) {
        // Sizes are kept between 1 and 20000 whatever the file states.
        QVERIFY(f.width() >= 1 && f.width() <= 20000);
        QVERIFY(f.height() >= 1 && f.height() <= 20000);
    }
}

void TestRtfReader::legacyCodePages_data()
{
    // The code page comes from \ansicpg, from a font's \fcharset or from a font's \cpg. An unknown
    // page reads as 1252. Raw bytes of 128 and above are decoded like \'hh escapes.
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ansicpg1251") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}")
                                 << QStringLiteral("Привет");
    QTest::newRow("fcharset238 is 1250") << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset238 Arial CE;}}\\f0 "
                                                       "\\'b3\\'f3d\\'9f}")
                                         << QStringLiteral("łódź");
    QTest::newRow("fcharset161 is 1253") << QByteArray("{\\rtf1{\\fonttbl{\\f1\\fcharset161 Arial Greek;}}\\f1 "
                                                       "\\'e1\\'e2\\'e3}")
                                         << QStringLiteral("αβγ");
    QTest::newRow("ansicpg1255") << QByteArray("{\\rtf1\\ansi\\ansicpg1255 \\'f9\\'ec\\'e5\\'ed}")
                                 << QStringLiteral("שלום");
    QTest::newRow("cpg in font table") << QByteArray("{\\rtf1{\\fonttbl{\\f0\\cpg1254 Arial;}}\\f0 \\'fe\\'f0}")
                                       << QStringLiteral("şğ");
    QTest::newRow("unknown code page is 1252") << QByteArray("{\\rtf1\\ansi\\ansicpg4242 \\'e9\\'80}")
                                               << QStringLiteral("é€");
    QTest::newRow("raw 8-bit bytes") << QByteArray("{\\rtf1\\ansi\\ansicpg1252 caf\xe9}") << QStringLiteral("café");
}

void TestRtfReader::legacyCodePages()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, expected);
    QTextDocument doc;
    rtf::read(data, &doc);
    QCOMPARE(doc.toPlainText(), expected);
}

// \plain drops every character property set before it. The text before it has \fs40, which in
// half-points is 20 pt.
void TestRtfReader::plainResetsCharacterFormatting()
{
    QTextDocument doc;
    rtf::read("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\b\\i\\ul\\cf1\\fs40 loud\\plain quiet}", &doc);
    const QTextCharFormat loud = formatOf(doc, "loud");
    QVERIFY(loud.fontWeight() == QFont::Bold && loud.fontItalic() && loud.fontUnderline());
    QCOMPARE(loud.fontPointSize(), 20.0);
    const QTextCharFormat quiet = formatOf(doc, "quiet");
    QVERIFY(quiet.fontWeight() != QFont::Bold && !quiet.fontItalic() && !quiet.fontUnderline());
    QCOMPARE(quiet.foreground().style(), Qt::NoBrush);
    // After \plain no size is stored at all rather than an explicit 12, so the document default
    // applies.
    QVERIFY(!quiet.hasProperty(QTextFormat::FontPointSize));
}

// RTF's default size is 12 pt: unsized text shows and saves so, whatever
// default the document had; sized text keeps its size.
void TestRtfReader::textWithoutSizeIsTwelvePoints()
{
    // An 8 pt default is set beforehand. Reading replaces it with 12 pt and keeps the family.
    QTextDocument doc;
    QFont small(QStringLiteral("Arial"));
    small.setPointSize(8);
    doc.setDefaultFont(small);
    rtf::read("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 plain {\\fs40 big}\\par}", &doc);
    QCOMPARE(doc.defaultFont().pointSize(), 12);
    QCOMPARE(doc.defaultFont().family(), QStringLiteral("Arial"));
    QCOMPARE(formatOf(doc, "big").fontPointSize(), 20.0);
    // Writing gives the unsized run \fs24, 24 half-points being 12 pt, while the sized run keeps
    // \fs40.
    const QByteArray saved = rtf::write(&doc);
    QVERIFY2(saved.contains("\\fs24\\b0"), saved.constData()); // the unsized run, then its other properties
    QVERIFY2(saved.contains("\\fs40 big"), saved.constData());
}

// \page ends the paragraph "one", and only the block after it gets PageBreak_AlwaysBefore.
void TestRtfReader::pageBreakStartsParagraph()
{
    QTextDocument doc;
    rtf::read("{\\rtf1 one\\page two\\par}", &doc);
    QCOMPARE(paragraphs(doc), QStringList({"one", "two"}));
    QVERIFY(blockAt(doc, 1).blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    QVERIFY(!(blockAt(doc, 0).blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore));
}

void TestRtfReader::notRtfIsPlainText_data()
{
    // Input that does not start as RTF is read as plain text, with line ends splitting paragraphs.
    // The byte order mark is not kept as text. U+FFFC, which QTextDocument reserves for inline
    // objects, comes out as U+FFFD.
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("utf-8") << QByteArray("Gr\xc3\xbc\xc3\x9f""e\r\nzwei") << QStringList({"Grüße", "zwei"});
    QTest::newRow("windows-1252") << QByteArray("caf\xe9 \x80\rnext") << QStringList({"café €", "next"});
    QTest::newRow("utf-8 bom") << QByteArray("\xef\xbb\xbf{\\b x}") << QStringList({"{\\b x}"});
    QTest::newRow("not quite rtf") << QByteArray("{\\rt x}") << QStringList({"{\\rt x}"});
    QTest::newRow("object character") << QByteArray("a\xef\xbf\xbc") << QStringList({"a\xef\xbf\xbd"});
}

void TestRtfReader::notRtfIsPlainText()
{
    QFETCH(QByteArray, data);
    QFETCH(QStringList, expected);
    QTextDocument doc;
    rtf::read(data, &doc);
    QCOMPARE(paragraphs(doc), expected);
    // looksLikeRtf must also reject each of these, in agreement with the reader.
    QVERIFY(!rtf::looksLikeRtf(stdstrings::bytesOf(data)));
}

// Each regression file is read, written and read again. The second read's plain text must equal
// the first's.
void TestRtfReader::fuzzRegressions()
{
    // Inputs that once crashed the reader or did not survive a write and read.
    const QDir dir(testenv::dataDir() + QStringLiteral("/rtf/regressions"));
    const QStringList files = dir.entryList(QDir::Files);
    QVERIFY(!files.isEmpty());
    for (const QString &name : files) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QTextDocument doc;
        rtf::read(f.readAll(), &doc);
        QTextDocument again;
        rtf::read(rtf::write(&doc), &again);
        QCOMPARE(rtf::plainText(&again, true), rtf::plainText(&doc, true));
    }
}

void TestRtfReader::paragraphsBeyondTheBoundAreRefused_data()
{
    // maxParagraphs is set to 100 below: exactly 100 opens, while 101 and 5000 are refused.
    QTest::addColumn<int>("paragraphs");
    QTest::addColumn<bool>("opens");
    QTest::newRow("at the bound") << 100 << true;
    QTest::newRow("one more") << 101 << false;
    QTest::newRow("mere paragraph marks") << 5000 << false;
}

void TestRtfReader::paragraphsBeyondTheBoundAreRefused()
{
    // A file of mere paragraph marks would take the memory of the machine as
    // a document: beyond the bound it is refused, with a reason, not kept.
    QFETCH(int, paragraphs);
    QFETCH(bool, opens);
    // paragraphs - 1 copies of "x\par " and then "last" make exactly that many blocks; for
    // example, 100 gives 99 marks plus the last paragraph.
    QByteArray data("{\\rtf1 ");
    for (int i = 1; i < paragraphs; ++i)
        data.append("x\\par ");
    data.append("last}");
    rtf::ReadLimits limits;
    limits.maxParagraphs = 100;
    QTextDocument doc;
    // dropped starts non-empty so that a refused read is seen to clear it.
    QStringList dropped{QStringLiteral("before")};
    // A refused read returns a failed Result with the message and leaves the document empty, with
    // its one empty block.
    const Result<void> read = rtf::readWithin(data, &doc, &dropped, limits);
    QCOMPARE(read.ok(), opens);
    if (opens) {
        QCOMPARE(doc.blockCount(), paragraphs);
        QCOMPARE(doc.lastBlock().text(), QStringLiteral("last"));
    } else {
        QCOMPARE(read.message(), QStringLiteral("The document has more than 100 paragraphs, more than the editor opens"));
        QCOMPARE(doc.blockCount(), 1);
        QVERIFY(doc.isEmpty());
        QVERIFY(dropped.isEmpty());
    }
    // A paste (read) is not refused: it keeps what fits under the default bound.
    QTextDocument pasted;
    // rtf::read uses the default limits. Every row, 5000 included, keeps all its paragraphs, so
    // that bound is at least 5000.
    rtf::read(data, &pasted);
    QCOMPARE(pasted.blockCount(), paragraphs);
}

void TestRtfReader::tableEntriesBeyondTheBoundAreIgnored()
{
    // A header table naming more entries than the bound keeps the first
    // ones; what refers past them reads as if the entry were missing.
    QByteArray data("{\\rtf1{\\fonttbl");
    for (int i = 0; i < 30; ++i)
        data.append("{\\f" + QByteArray::number(i) + " Font" + QByteArray::number(i) + ";}");
    data.append("}{\\colortbl;");
    for (int i = 1; i < 30; ++i)
        data.append("\\red" + QByteArray::number(i) + "\\green0\\blue0;");
    data.append("}{\\*\\listtable");
    for (int i = 1; i <= 30; ++i)
        data.append("{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00);}}\\listid" + QByteArray::number(i) + "}");
    data.append("}{\\*\\listoverridetable");
    for (int i = 1; i <= 30; ++i)
        data.append("{\\listoverride\\listid" + QByteArray::number(i) + "\\ls" + QByteArray::number(i) + "}");
    // \f5, \cf5 and \ls5 fall within the bound; \f25, \cf25 and \ls25 fall past it.
    data.append("}\\f5\\cf5 kept\\par\\f25\\cf25 past\\par\\ls5 listed\\par\\pard\\ls25 not listed\\par}");
    rtf::ReadLimits limits;
    limits.maxTableEntries = 10;
    QTextDocument doc;
    QVERIFY(rtf::readWithin(data, &doc, nullptr, limits).ok());
    // The first fragment of each block carries that paragraph's run format.
    const QTextCharFormat kept = doc.findBlockByNumber(0).begin().fragment().charFormat();
    QCOMPARE(family(kept), QStringLiteral("Font5"));
    // Colour index 5 gives red 5, which shows that the index itself was looked up, not some other
    // entry.
    QCOMPARE(kept.foreground().color(), QColor(5, 0, 0));
    const QTextCharFormat past = doc.findBlockByNumber(1).begin().fragment().charFormat();
    // A font or colour past the bound leaves no family and no foreground, as an entry that is not
    // there would.
    QCOMPARE(family(past), QString());
    QVERIFY(!past.hasProperty(QTextFormat::ForegroundBrush));
    QVERIFY(doc.findBlockByNumber(2).textList());
    QCOMPARE(doc.findBlockByNumber(2).textList()->format().numberSuffix(), QStringLiteral(")"));
    // With true, plainText writes list labels in front of the items, as the expected string shows.
    QCOMPARE(rtf::plainText(&doc, true), QStringLiteral("kept\npast\n1) listed\n• not listed\n"));
}

QTEST_MAIN(TestRtfReader)
#include "test_rtf_reader.moc"
