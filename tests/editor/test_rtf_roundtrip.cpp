// Writing a document as RTF and reading it back gives the same text and the
// same formatting: fragment formats, block formats, lists and pictures.
#include "editor/rtf/rtf_document.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>
#include <QtTest>

#include <functional>

namespace {

using Builder = std::function<void(QTextDocument &)>;

// Returns the first family name the format sets. A format that sets none gets the document's
// default family, so a run that never named a font compares equal to one read back with that name
// stated.
QString family(const QTextCharFormat &f, const QTextDocument &doc)
{
    const QStringList families = f.fontFamilies().toStringList();
    return families.isEmpty() ? doc.defaultFont().family() : families.first();
}

// Uses the same fallback for size. A format without the FontPointSize property reports the default
// font's size instead of its unset value, so the default and an explicit size of the same value
// print alike.
double pointSize(const QTextCharFormat &f, const QTextDocument &doc)
{
    return f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : doc.defaultFont().pointSizeF();
}

// What a user sees of a character: one line per character run.
QStringList describeChars(const QTextDocument &doc)
{
    // Emits one entry per QChar rather than per fragment. Two documents that split the same
    // formatted text into different fragments therefore still give equal lists. Block separators
    // are not part of any fragment, so paragraph breaks are left to describeBlocks.
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            const QTextCharFormat f = fr.charFormat();
            // A character outside the BMP, such as the emoji in the unicode row, is a surrogate
            // pair and so yields two entries here.
            for (const QChar ch : fr.text()) {
                // Weight is folded to w1 for DemiBold or heavier and w0 otherwise. Bold and
                // DemiBold therefore compare equal, while Normal differs. The size prints as a
                // plain number, so 10.5 stays "10.5".
                QString d = QStringLiteral("%1|%2|%3|w%4")
                                .arg(QString(ch), family(f, doc))
                                .arg(pointSize(f, doc))
                                .arg(f.fontWeight() >= QFont::DemiBold ? 1 : 0);
                // Vertical alignment is printed as its enum integer, so superscript, subscript and
                // normal runs all differ from each other.
                d += QStringLiteral("|i%1u%2s%3v%4")
                         .arg(f.fontItalic())
                         .arg(f.fontUnderline())
                         .arg(f.fontStrikeOut())
                         .arg(int(f.verticalAlignment()));
                // A NoBrush style prints "-". An unset colour is then distinct from every explicit
                // one, black included, while a set colour prints as its #rrggbb name.
                d += QStringLiteral("|fg%1|bg%2")
                         .arg(f.foreground().style() == Qt::NoBrush ? QStringLiteral("-") : f.foreground().color().name(),
                              f.background().style() == Qt::NoBrush ? QStringLiteral("-") : f.background().color().name());
                // Only link runs get their target appended, so a lost or altered href shows as a
                // difference.
                if (f.isAnchor())
                    d += QStringLiteral("|a:") + f.anchorHref();
                // For an image character the text description is replaced whole. It becomes the
                // requested width and height, the resource's pixel size, and the colour of pixel
                // (0,0). The red picture of the pictures row gives "image 40x30 4x3 #ff0000", the
                // unsized blue one "image 0x0 10x20 #0000ff". A missing resource gives a null
                // image: size 0x0 and no colour.
                if (f.isImageFormat()) {
                    const QTextImageFormat img = f.toImageFormat();
                    const QImage image = doc.resource(QTextDocument::ImageResource, QUrl(img.name())).value<QImage>();
                    d = QStringLiteral("image %1x%2 %3x%4 %5")
                            .arg(img.width())
                            .arg(img.height())
                            .arg(image.width())
                            .arg(image.height())
                            .arg(image.isNull() ? QString() : QColor(image.pixel(0, 0)).name());
                }
                out << d;
            }
        }
    }
    return out;
}

QStringList describeBlocks(const QTextDocument &doc)
{
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat f = b.blockFormat();
        // Only the horizontal bits are kept. An explicit AlignLeft and no alignment at all (0)
        // both become AlignLeft, so a default block matches one read back as left-aligned.
        int align = int(f.alignment() & Qt::AlignHorizontal_Mask);
        if (align == Qt::AlignLeft || align == 0)
            align = Qt::AlignLeft;
        // Margins and the text indent print with one decimal, e.g. a text indent of -10 gives
        // "fi-10.0". Values that round to the same tenth therefore compare equal.
        QString d = QStringLiteral("a%1 l%2 r%3 t%4 b%5 fi%6")
                        .arg(align)
                        .arg(f.leftMargin(), 0, 'f', 1)
                        .arg(f.rightMargin(), 0, 'f', 1)
                        .arg(f.topMargin(), 0, 'f', 1)
                        .arg(f.bottomMargin(), 0, 'f', 1)
                        .arg(f.textIndent(), 0, 'f', 1);
        // Three forms count as single spacing: no LineHeight property, proportional 100, or
        // SingleHeight. Writer and reader may use any of them. Any other spacing prints its type
        // number and height, e.g. proportional 150 gives "lh1/150.0".
        const bool single = !f.hasProperty(QTextFormat::LineHeight)
            || (f.lineHeightType() == QTextBlockFormat::ProportionalHeight && f.lineHeight() == 100)
            || f.lineHeightType() == QTextBlockFormat::SingleHeight;
        d += single ? QStringLiteral(" single")
                    : QStringLiteral(" lh%1/%2").arg(f.lineHeightType()).arg(f.lineHeight(), 0, 'f', 1);
        // Only the AlwaysBefore flag is checked. Other page-break flags are not compared.
        if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            d += QStringLiteral(" break");
        // A list block adds the list's style number, its indent level and the label the list
        // computes for this block. For example, the second item of a decimal list with suffix "."
        // shows '2.'.
        if (QTextList *list = b.textList()) {
            const QTextListFormat lf = list->format();
            d += QStringLiteral(" list%1 indent%2 '%3'").arg(lf.style()).arg(lf.indent()).arg(list->itemText(b));
        }
        // The block text follows the format, so text moving between blocks also shows as a
        // difference.
        out << d + QStringLiteral(" :") + b.text();
    }
    return out;
}

// Returns a fresh cursor at the document's end. Every builder helper appends there, so a row's
// document is built strictly in call order.
QTextCursor atEnd(QTextDocument &doc)
{
    QTextCursor c(&doc);
    c.movePosition(QTextCursor::End);
    return c;
}

// Each run gets a fresh QTextCharFormat, so it carries only what the lambda sets and nothing from
// the preceding text.
void addText(QTextDocument &doc, const QString &text, const std::function<void(QTextCharFormat &)> &fmt = {})
{
    QTextCharFormat f;
    if (fmt)
        fmt(f);
    atEnd(doc).insertText(text, f);
}

// The new block also gets a fresh format. Alignment, margins and list membership of the previous
// block are not carried over, which is how the bullets row ends its list before "after".
void newBlock(QTextDocument &doc, const std::function<void(QTextBlockFormat &)> &fmt = {})
{
    QTextBlockFormat f;
    if (fmt)
        fmt(f);
    atEnd(doc).insertBlock(f);
}

// A new block with the current block's format: the next item of a list.
void nextItem(QTextDocument &doc) { atEnd(doc).insertBlock(); }

// Replaces the last block's format rather than merging into it. This is the only helper that can
// format the document's first block, which newBlock never creates.
void setBlock(QTextDocument &doc, const std::function<void(QTextBlockFormat &)> &fmt)
{
    QTextBlockFormat f;
    fmt(f);
    atEnd(doc).setBlockFormat(f);
}

// The resource name comes from the colour without its '#', so red gives "test-image-ff0000". Two
// images of one colour share a name, and the second addResource replaces the first. A width or
// height of zero or less stays unset, so that side shows at the image's natural size.
QString addImage(QTextDocument &doc, QSize pixels, QColor colour, double w, double h)
{
    // The image is RGB32 and filled with one colour, so any pixel, including the (0,0) one that
    // describeChars reads, gives that colour back.
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(colour);
    const QString name = QStringLiteral("test-image-%1").arg(colour.name().mid(1));
    doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat f;
    f.setName(name);
    if (w > 0)
        f.setWidth(w);
    if (h > 0)
        f.setHeight(h);
    atEnd(doc).insertImage(f);
    return name;
}

// Encodes the image into memory in the named format. The result of save is not checked.
QByteArray imageBytes(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A 2 by 2 pixel, 24-bit device-independent bitmap: header, then two rows
// of three pixels' worth of bytes, each padded to four.
QByteArray smallDib()
{
    QByteArray d;
    // Appends v in the given number of bytes, low byte first. For example, put(40, 4) appends 28
    // 00 00 00.
    auto put = [&d](quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            d.append(char((v >> (8 * i)) & 0xFF));
    };
    put(40, 4); put(2, 4); put(2, 4); put(1, 2); put(24, 2);
    put(0, 4); put(16, 4); put(2835, 4); put(2835, 4); put(0, 4); put(0, 4);
    d.append(QByteArray::fromHex("0000ff00ff000000" "ff0000ffffff0000"));
    return d;
}

// The bytes of the first picture of the given kind in RTF output.
QByteArray pictureBytes(const QByteArray &rtfText, const QByteArray &kind)
{
    // The kind must follow "{\pict" immediately, e.g. "\pngblip". Only the first match is used.
    const qsizetype at = rtfText.indexOf("{\\pict" + kind);
    if (at < 0)
        return QByteArray("<no picture of that kind>");
    // The hex is taken from the first line break after the tag up to the next '}'. This relies on
    // the size controls sitting on the tag's line and on the picture group having no nested group.
    // Failure returns a readable marker, so a QCOMPARE against real bytes fails with that marker
    // shown.
    qsizetype i = rtfText.indexOf('\n', at);
    const qsizetype end = rtfText.indexOf('}', at);
    if (i < 0 || end < i)
        return QByteArray("<malformed>");
    QByteArray hex = rtfText.mid(i, end - i);
    // Line breaks are removed before decoding the hex.
    hex.replace("\r", "").replace("\n", "");
    return QByteArray::fromHex(hex);
}

} // namespace

// Lets a std::function be stored in a QTest data column and fetched with QFETCH.
Q_DECLARE_METATYPE(Builder)

class TestRtfRoundTrip : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls each _data slot once to fill its table, then runs the matching slot once per
    // row.
    void roundTrip_data();
    void roundTrip();
    void secondRoundTripIsStable();
    void fixturesSurviveRoundTrip_data();
    void fixturesSurviveRoundTrip();
    void picturesKeepKindAndBytes_data();
    void picturesKeepKindAndBytes();
    void listNumbersSurvive_data();
    void listNumbersSurvive();
    void pictureAndNumbersSurviveSave();
};

// Each row holds a lambda that builds its document from empty, using the helpers above.
void TestRtfRoundTrip::roundTrip_data()
{
    QTest::addColumn<Builder>("build");

    // Even a document with no text must write output ending in a newline and read back equal.
    QTest::newRow("empty document") << Builder([](QTextDocument &) {});
    QTest::newRow("plain paragraphs") << Builder([](QTextDocument &d) {
        addText(d, "First");
        newBlock(d);
        addText(d, "Second");
    });
    // The trailing newBlock leaves the last block empty, so a final empty paragraph must survive
    // the trip.
    QTest::newRow("empty paragraphs kept") << Builder([](QTextDocument &d) {
        addText(d, "a");
        newBlock(d);
        newBlock(d);
        addText(d, "b");
        newBlock(d);
    });
    QTest::newRow("bold italic underline strike") << Builder([](QTextDocument &d) {
        addText(d, "plain ");
        addText(d, "bold ", [](QTextCharFormat &f) { f.setFontWeight(QFont::Bold); });
        addText(d, "italic ", [](QTextCharFormat &f) { f.setFontItalic(true); });
        addText(d, "under ", [](QTextCharFormat &f) { f.setFontUnderline(true); });
        addText(d, "struck ", [](QTextCharFormat &f) { f.setFontStrikeOut(true); });
        addText(d, "all", [](QTextCharFormat &f) {
            f.setFontWeight(QFont::Bold);
            f.setFontItalic(true);
            f.setFontUnderline(true);
            f.setFontStrikeOut(true);
        });
        addText(d, " plain again");
    });
    // The last run sets only a family, so pointSize falls back to the default. That family holds
    // braces and a non-ASCII letter.
    QTest::newRow("fonts and sizes") << Builder([](QTextDocument &d) {
        addText(d, "Arial 8 ", [](QTextCharFormat &f) {
            f.setFontFamilies({"Arial"});
            f.setFontPointSize(8);
        });
        addText(d, "Times 72 ", [](QTextCharFormat &f) {
            f.setFontFamilies({"Times New Roman"});
            f.setFontPointSize(72);
        });
        addText(d, "Courier 10.5", [](QTextCharFormat &f) {
            f.setFontFamilies({"Courier New"});
            f.setFontPointSize(10.5);
        });
        addText(d, " Brace{}name", [](QTextCharFormat &f) { f.setFontFamilies({"Odd {Font} Näme"}); });
    });
    // Red appears in two runs separated by another colour, and the middle run also sets a
    // background.
    QTest::newRow("colours and highlight") << Builder([](QTextDocument &d) {
        addText(d, "red ", [](QTextCharFormat &f) { f.setForeground(QColor(255, 0, 0)); });
        addText(d, "teal on yellow ", [](QTextCharFormat &f) {
            f.setForeground(QColor(0, 128, 128));
            f.setBackground(QColor(255, 255, 0));
        });
        addText(d, "red again", [](QTextCharFormat &f) { f.setForeground(QColor(255, 0, 0)); });
    });
    QTest::newRow("superscript and subscript") << Builder([](QTextDocument &d) {
        addText(d, "x");
        addText(d, "2", [](QTextCharFormat &f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); });
        addText(d, " H");
        addText(d, "2", [](QTextCharFormat &f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); });
        addText(d, "O");
    });
    QTest::newRow("alignment") << Builder([](QTextDocument &d) {
        addText(d, "left");
        newBlock(d, [](QTextBlockFormat &f) { f.setAlignment(Qt::AlignHCenter); });
        addText(d, "centre");
        newBlock(d, [](QTextBlockFormat &f) { f.setAlignment(Qt::AlignRight); });
        addText(d, "right");
        newBlock(d, [](QTextBlockFormat &f) { f.setAlignment(Qt::AlignJustify); });
        addText(d, "justified");
    });
    // setBlock formats the first block. The second block has a negative text indent with a larger
    // left margin.
    QTest::newRow("indents and spacing") << Builder([](QTextDocument &d) {
        setBlock(d, [](QTextBlockFormat &f) {
            f.setTextIndent(10);
            f.setLeftMargin(20);
            f.setRightMargin(30);
            f.setTopMargin(6);
            f.setBottomMargin(12);
        });
        addText(d, "indented");
        newBlock(d, [](QTextBlockFormat &f) { f.setTextIndent(-10); f.setLeftMargin(40); });
        addText(d, "hanging");
    });
    // The first block has no LineHeight and so prints as single. The fixed block prints as
    // "lh2/20.0".
    QTest::newRow("line spacing 1.0 1.5 2") << Builder([](QTextDocument &d) {
        addText(d, "single");
        newBlock(d, [](QTextBlockFormat &f) { f.setLineHeight(150, QTextBlockFormat::ProportionalHeight); });
        addText(d, "one and a half");
        newBlock(d, [](QTextBlockFormat &f) { f.setLineHeight(200, QTextBlockFormat::ProportionalHeight); });
        addText(d, "double");
        newBlock(d, [](QTextBlockFormat &f) { f.setLineHeight(20, QTextBlockFormat::FixedHeight); });
        addText(d, "exactly 20");
        newBlock(d, [](QTextBlockFormat &f) { f.setLineHeight(18, QTextBlockFormat::MinimumHeight); });
        addText(d, "at least 18");
    });
    // createList puts the current block in a new list. nextItem's block keeps that format and so
    // joins the list, while newBlock's fresh format leaves it.
    QTest::newRow("bullets") << Builder([](QTextDocument &d) {
        addText(d, "intro");
        newBlock(d);
        QTextListFormat lf;
        lf.setStyle(QTextListFormat::ListDisc);
        atEnd(d).createList(lf);
        addText(d, "one");
        nextItem(d);
        addText(d, "two");
        newBlock(d);
        addText(d, "after");
    });
    QTest::newRow("numbering") << Builder([](QTextDocument &d) {
        QTextListFormat lf;
        lf.setStyle(QTextListFormat::ListDecimal);
        lf.setNumberSuffix(".");
        atEnd(d).createList(lf);
        addText(d, "first");
        nextItem(d);
        addText(d, "second");
        nextItem(d);
        addText(d, "third");
    });
    // Each newBlock plus createList starts a separate list with its own style. The circle list's
    // indent 2 is compared through the indent field.
    QTest::newRow("two lists and other kinds") << Builder([](QTextDocument &d) {
        QTextListFormat a;
        a.setStyle(QTextListFormat::ListUpperRoman);
        a.setNumberPrefix("(");
        a.setNumberSuffix(")");
        atEnd(d).createList(a);
        addText(d, "roman one");
        nextItem(d);
        addText(d, "roman two");
        newBlock(d);
        QTextListFormat b;
        b.setStyle(QTextListFormat::ListCircle);
        b.setIndent(2);
        atEnd(d).createList(b);
        addText(d, "nested circle");
        newBlock(d);
        QTextListFormat c;
        c.setStyle(QTextListFormat::ListLowerAlpha);
        atEnd(d).createList(c);
        addText(d, "letter");
        newBlock(d);
        QTextListFormat e;
        e.setStyle(QTextListFormat::ListSquare);
        atEnd(d).createList(e);
        addText(d, "square");
    });
    QTest::newRow("list item with first-line indent") << Builder([](QTextDocument &d) {
        QTextListFormat lf;
        lf.setStyle(QTextListFormat::ListDisc);
        atEnd(d).createList(lf);
        // The block format read after createList still refers to the list. Setting the modified
        // copy back therefore keeps the block in the list while adding the indent and margin.
        QTextBlockFormat bf = atEnd(d).blockFormat();
        bf.setTextIndent(10);
        bf.setLeftMargin(5);
        atEnd(d).setBlockFormat(bf);
        addText(d, "indented item");
    });
    // The first picture has an explicit size that differs from its pixels. The second has none and
    // uses its pixel size.
    QTest::newRow("pictures") << Builder([](QTextDocument &d) {
        addText(d, "a ");
        addImage(d, QSize(4, 3), QColor(255, 0, 0), 40, 30);
        addText(d, " b ");
        addImage(d, QSize(10, 20), QColor(0, 0, 255), 0, 0);
        addText(d, " c");
    });
    QTest::newRow("unicode and specials") << Builder([](QTextDocument &d) {
        // fromUcs4 with one code point yields a surrogate pair, followed by a private-use
        // character.
        addText(d, QStringLiteral("Café Привет 中文 ") + QString::fromUcs4(U"\U0001F60A", 1) + QChar(0xF0B7));
        // Backslash and braces are RTF syntax characters and must be escaped on the way out.
        addText(d, QStringLiteral(" back\\slash {braces} tab\there"));
        // Non-breaking space, soft hyphen and line separator must come back as the same
        // characters.
        addText(d, QStringLiteral(" nb") + QChar(0x00A0) + QStringLiteral("sp soft") + QChar(0x00AD)
                       + QStringLiteral("hy line") + QChar(0x2028) + QStringLiteral("break"));
    });
    QTest::newRow("hyperlink") << Builder([](QTextDocument &d) {
        addText(d, "see ");
        addText(d, "the page", [](QTextCharFormat &f) {
            f.setAnchor(true);
            // The href holds '?', '=' and '&', and describeChars compares it exactly.
            f.setAnchorHref("https://example.org/a?b=c&d");
            f.setFontUnderline(true);
        });
        addText(d, " now");
    });
    // Only the second block asks for a page break before it.
    QTest::newRow("page break") << Builder([](QTextDocument &d) {
        addText(d, "page one");
        newBlock(d, [](QTextBlockFormat &f) { f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore); });
        addText(d, "page two");
    });
}

void TestRtfRoundTrip::roundTrip()
{
    QFETCH(Builder, build);
    QTextDocument original;
    build(original);
    const QByteArray rtfData = rtf::write(&original);
    QVERIFY(rtfData.endsWith('\n'));
    QTextDocument copy;
    rtf::read(rtfData, &copy);
    // toRawText keeps non-breaking spaces and line separators as they are, so one read back as a
    // plain space or newline still fails here.
    QCOMPARE(copy.toRawText(), original.toRawText());
    QCOMPARE(describeBlocks(copy), describeBlocks(original));
    QCOMPARE(describeChars(copy), describeChars(original));
}

void TestRtfRoundTrip::secondRoundTripIsStable()
{
    // Whatever the first write loses, writing the result again changes nothing.
    QTextDocument doc;
    // The fixture directory comes from the IB_TEST_DATA_DIR macro.
    QFile f(QStringLiteral(IB_TEST_DATA_DIR "/rtf/wordpad.rtf"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    rtf::read(f.readAll(), &doc);
    // Only the second and third writes are compared byte for byte. The first read may lose things,
    // but the output must then be a fixed point.
    const QByteArray once = rtf::write(&doc);
    QTextDocument again;
    rtf::read(once, &again);
    QCOMPARE(rtf::write(&again), once);
}

void TestRtfRoundTrip::fixturesSurviveRoundTrip_data()
{
    QTest::addColumn<QString>("name");
    // Each name is both the row tag and the fixture's file name.
    for (const char *name : {"wordpad.rtf", "unicode.rtf", "lists_word.rtf", "picture.rtf", "office.rtf",
                             "eastasian.rtf"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestRtfRoundTrip::fixturesSurviveRoundTrip()
{
    QFETCH(QString, name);
    QFile f(QStringLiteral(IB_TEST_DATA_DIR "/rtf/") + name);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QTextDocument doc;
    rtf::read(f.readAll(), &doc);
    QTextDocument copy;
    // Unlike roundTrip, the raw text is not compared directly. Text is still checked per block
    // through describeBlocks.
    rtf::read(rtf::write(&doc), &copy);
    QCOMPARE(describeBlocks(copy), describeBlocks(doc));
    QCOMPARE(describeChars(copy), describeChars(doc));
}

void TestRtfRoundTrip::picturesKeepKindAndBytes_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QByteArray>("bytes");
    // An invalid size means the natural image size is not checked. A valid one must equal the
    // decoded pixel size.
    QTest::addColumn<QSize>("decoded"); // invalid: shown as a placeholder
    QTest::addColumn<QSize>("shown");
    // Metafiles: Qt cannot draw them; their size is in hundredths of a
    // millimetre (2540 = one inch = 96 pixels) or given as a goal in twips.
    const QByteArray metafile = QByteArray::fromHex("d7cdc69a0000000000000000e803e8030000a00100000000");
    // The goal sizes of 1440 by 720 twips, at 15 twips per pixel, give the expected 96 by 48.
    QTest::newRow("wmf") << QByteArray("\\wmetafile8\\picw2540\\pich1270\\picwgoal1440\\pichgoal720")
                         << QByteArray::fromHex("010009000003220000000000") + metafile << QSize() << QSize(96, 48);
    // Without goals the native size is used: 5080 hundredths of a millimetre is two inches, or 192
    // pixels, and 2540 is 96.
    QTest::newRow("emf") << QByteArray("\\emfblip\\picw5080\\pich2540") << QByteArray("\x01\0\0\0 EMF") + metafile
                         << QSize() << QSize(192, 96);
    // A goal of 300 twips divided by 15 gives 20 pixels on each side, while the bitmap itself
    // decodes to 2 by 2.
    QTest::newRow("dib") << QByteArray("\\dibitmap0\\picw2\\pich2\\picwgoal300\\pichgoal300") << smallDib()
                         << QSize(2, 2) << QSize(20, 20);
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    // Goals of 450 and 300 twips give 30 by 20. In the JPEG row, 45 and 30 twips give 3 by 2,
    // equal to its pixels.
    QTest::newRow("png") << QByteArray("\\pngblip\\picw3\\pich2\\picwgoal450\\pichgoal300") << imageBytes(image, "PNG")
                         << QSize(3, 2) << QSize(30, 20);
    QTest::newRow("jpeg") << QByteArray("\\jpegblip\\picw3\\pich2\\picwgoal45\\pichgoal30") << imageBytes(image, "JPEG")
                          << QSize(3, 2) << QSize(3, 2);
}

void TestRtfRoundTrip::picturesKeepKindAndBytes()
{
    QFETCH(QByteArray, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, decoded);
    QFETCH(QSize, shown);
    // Builds a minimal RTF with the picture between "before " and " after", its controls, a CRLF,
    // then the hex.
    const QByteArray source = "{\\rtf1\\ansi before {\\pict" + kind + "\r\n" + bytes.toHex() + "} after\\par}";
    QTextDocument doc;
    rtf::read(source, &doc);
    QCOMPARE(doc.toPlainText(), QStringLiteral("before \uFFFC after"));

    QTextCursor c(&doc);
    // "before " is seven characters, so the picture is the character at position 7. Selecting 7 to
    // 8 makes charFormat report that character's format.
    c.setPosition(7);
    c.setPosition(8, QTextCursor::KeepAnchor);
    const QTextImageFormat f = c.charFormat().toImageFormat();
    QVERIFY(f.isValid());
    const QImage image = doc.resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
    const QSize natural = image.size();
    // A side the format leaves unset counts as the image's natural size, matching how
    // describeChars treats it.
    const QSize onScreen(qRound(f.width() > 0 ? f.width() : natural.width()),
                         qRound(f.height() > 0 ? f.height() : natural.height()));
    QCOMPARE(onScreen, shown);
    if (decoded.isValid())
        QCOMPARE(natural, decoded);

    // Written back in its own kind, byte for byte, and again after a second trip.
    const QByteArray once = rtf::write(&doc);
    // kind.left up to the first "\pic" after index 0 keeps only the picture type.
    // "\pngblip\picw3..." becomes "\pngblip", and "\dibitmap0\picw2..." becomes "\dibitmap0".
    QCOMPARE(pictureBytes(once, kind.left(kind.indexOf("\\pic", 1))), bytes);
    // The kind up to "\picwgoal", or all of it when there is none, must appear verbatim after
    // "{\pict". This requires the native size controls in their original order. On failure the
    // whole output is printed.
    QVERIFY2(once.contains("{\\pict" + kind.left(kind.indexOf("\\picwgoal") < 0 ? kind.size() : kind.indexOf("\\picwgoal"))),
             once.constData());
    QTextDocument again;
    rtf::read(once, &again);
    const QByteArray twice = rtf::write(&again);
    QCOMPARE(pictureBytes(twice, kind.left(kind.indexOf("\\pic", 1))), bytes);
    // The second write must also equal the first byte for byte, not just in its picture.
    QCOMPARE(twice, once);
}

void TestRtfRoundTrip::listNumbersSurvive_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("labelled"); // the text with each item's label, as read and after a round trip
    // This is an old-style numbering group: decimal, starting at 5, with "." after each number,
    // giving "5. a".
    const QByteArray pn = "{\\*\\pn\\pnlvlbody\\pndec\\pnstart5{\\pntxta .}}";
    QTest::newRow("old style starts at 5")
        << QByteArray("{\\rtf1\\ansi\\pard" + pn + "a\\par b\\par}") << QStringLiteral("5. a\n6. b\n");
    // The second group, after an unnumbered paragraph, must continue at 7 rather than restart at
    // 5.
    QTest::newRow("old style goes on after a plain paragraph")
        << QByteArray("{\\rtf1\\ansi\\pard" + pn + "a\\par b\\par\\pard plain\\par\\pard" + pn + "c\\par}")
        << QStringLiteral("5. a\n6. b\nplain\n7. c\n");
    // The list-table form is expected to label x and y "c)" and "d)". The paragraph after the
    // final \pard gets no label.
    QTest::newRow("list table starts at 3")
        << QByteArray("{\\rtf1\\ansi{\\*\\listtable{\\list{\\listlevel\\levelnfc4\\levelstartat3{\\leveltext\\'02\\'00);}"
                      "{\\levelnumbers\\'01;}}\\listid7}}{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}}"
                      "\\pard\\ls1\\ilvl0 x\\par y\\par\\pard z\\par}")
        << QStringLiteral("c) x\nd) y\nz\n");
    // The label must end in a real tab character, so each line reads number, tab, text.
    QTest::newRow("list table label ends in a tab")
        << QByteArray("{\\rtf1\\ansi{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00{\\tab};}"
                      "{\\levelnumbers\\'01;}}\\listid7}}{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}}"
                      "\\pard\\ls1\\ilvl0 x\\par y\\par}")
        << QStringLiteral("1\tx\n2\ty\n");
    // The last row's source is a fixture file, and its expected text ends with empty paragraphs.
    QFile abiword(QStringLiteral(IB_TEST_DATA_DIR "/rtf/abiword_lists.rtf"));
    QVERIFY(abiword.open(QIODevice::ReadOnly));
    QTest::newRow("AbiWord") << abiword.readAll()
                             << QStringLiteral("Steps\n1. Wash\n2. Cut\n3. Serve\nBetween\n1. Four\n2. Five\n"
                                               "\u2022 Apples\n\u2022 Pears\n\n\n\n"); // AbiWord ends with empty paragraphs
}

void TestRtfRoundTrip::listNumbersSurvive()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, labelled);
    QTextDocument doc;
    rtf::read(source, &doc);
    // Labels are compared both as first read and after a write and read, so the numbering's start
    // and continuation must be written out, not only displayed.
    QCOMPARE(rtf::plainText(&doc, true), labelled);
    QTextDocument copy;
    rtf::read(rtf::write(&doc), &copy);
    QCOMPARE(rtf::plainText(&copy, true), labelled);
}

void TestRtfRoundTrip::pictureAndNumbersSurviveSave()
{
    // Open, save, open: the WMF's bytes and the numbering starting at 3 stay.
    QTextDocument doc;
    // The test requires load to return an empty QString before comparing any content.
    QCOMPARE(docio::load(QStringLiteral(IB_TEST_DATA_DIR "/rtf/wmf_and_numbers.rtf"), &doc), QString());
    const QString labelled = QStringLiteral("A picture as WordPad stores it:\n\n3. third\n4. fourth\n"
                                            "a plain paragraph\n5. fifth\n");
    QCOMPARE(rtf::plainText(&doc, true), labelled);
    QFile source(QStringLiteral(IB_TEST_DATA_DIR "/rtf/wmf_and_numbers.rtf"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    // The reference WMF bytes are taken from the fixture with the same pictureBytes used on the
    // output. The size check rules out an empty or trivial result.
    const QByteArray wmf = pictureBytes(source.readAll(), "\\wmetafile8");
    QVERIFY(wmf.size() > 20);

    // The process id in the name keeps concurrent test processes from sharing a temporary file.
    const QString saved = QDir::tempPath() + QStringLiteral("/ideaburst-roundtrip-%1.rtf").arg(QCoreApplication::applicationPid());
    QCOMPARE(docio::save(saved, &doc), QString());
    QTextDocument reopened;
    QCOMPARE(docio::load(saved, &reopened), QString());
    QFile written(saved);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    written.close();
    // The file is closed and removed before the last two comparisons, so their failure leaves no
    // file behind.
    QFile::remove(saved);
    QCOMPARE(pictureBytes(bytes, "\\wmetafile8"), wmf);
    QCOMPARE(rtf::plainText(&reopened, true), labelled);
}

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TestRtfRoundTrip)
#include "test_rtf_roundtrip.moc"
