// The RTF writer's output and the whole-document load and save.
#include "editor/rtf/rtf_document.h"
#include "base/std_strings.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QtTest>

#include <unistd.h>

namespace {

// Builds a throwaway document holding one run of text in the given format and returns the writer's
// bytes. The default format is empty, so the run carries no character formatting of its own.
QByteArray writeText(const QString &text, const QTextCharFormat &format = QTextCharFormat())
{
    QTextDocument doc;
    QTextCursor(&doc).insertText(text, format);
    return rtf::write(&doc);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array, so a missing output fails the content
    // checks instead of stopping the test.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // QVERIFY here returns only from this helper, so a failed open does not stop the calling test
    // at this point.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// The body after the header: everything from the first \pard on.
QByteArray body(const QByteArray &rtfData) { return rtfData.mid(rtfData.indexOf("\\pard")); }

// Probes by creating a file and removing it whether or not the open succeeded.
// failedSaveKeepsEarlierFile uses it to learn whether taking away write permission really stops
// writes.
bool canWriteIn(const QString &dir)
{
    QFile probe(dir + QStringLiteral("/probe"));
    const bool ok = probe.open(QIODevice::WriteOnly);
    probe.remove();
    return ok;
}

// The LibreOffice that converts RTF to text here, or empty: soffice may be
// present without its word processor (a dictionary package can bring in
// the core alone), which then converts nothing.  A minimal document tells.
QString workingLibreOffice()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        return {};
    // Each call gets its own temporary folder. The UserInstallation argument below puts the
    // LibreOffice profile inside that folder as well.
    const QString dir = testenv::makeTempDir();
    QFile probe(dir + QStringLiteral("/probe.rtf"));
    // QFile::write returns -1 on failure, so a probe that cannot be written counts as no working
    // LibreOffice.
    if (!probe.open(QIODevice::WriteOnly) || probe.write("{\\rtf1\\ansi probe\\par}") < 0)
        return {};
    // Closed before conversion so the bytes are on disk when soffice reads the file.
    probe.close();
    QProcess lo;
    lo.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + dir + QStringLiteral("/profile"),
                       QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                       QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("--outdir"), dir, probe.fileName()});
    // Waits up to 120000 ms, two minutes. A conversion that has not finished by then counts as not
    // working.
    if (!lo.waitForFinished(120000))
        return {};
    // The converter names its output after the input with a .txt extension in the --outdir folder.
    // soffice is returned only if that output holds the probe word.
    return readFile(dir + QStringLiteral("/probe.txt")).contains("probe") ? soffice : QString();
}
} // namespace

class TestRtfWriter : public QObject
{
    Q_OBJECT
private slots:
    void headerAndEnd();
    void nonAsciiEscaped_data();
    void nonAsciiEscaped();
    void specialCharacters_data();
    void specialCharacters();
    void characterFormatting();
    void paragraphFormatting();
    void bulletsWrittenBothWays();
    void numbersWrittenBothWays();
    void pictureAsPng();
    void saveAndLoadByExtension_data();
    void saveAndLoadByExtension();
    void rtfNameWithoutRtfContentIsPlainText();
    void textFileInWindows1252();
    void failedSaveKeepsEarlierFile();
    void saveIntoMissingFolderFails();
    void loadOfMissingFileLeavesDocument();
    void libreOfficeReadsOurFiles();
    void libreOfficeKeepsOurLists();
};

void TestRtfWriter::headerAndEnd()
{
    const QByteArray out = writeText(QStringLiteral("Hello"));
    // The header must come first. Font 0 is the default, and the colour table opens with an empty
    // entry, so the first real colour is number 1.
    QVERIFY(out.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0"));
    QVERIFY(out.contains("{\\fonttbl{\\f0"));
    QVERIFY(out.contains("{\\colortbl ;"));
    // The space before "Hello" ends the preceding control word and is not part of the text.
    QVERIFY(out.contains(" Hello\\par"));
    QVERIFY(out.endsWith("}\r\n"));
}

void TestRtfWriter::nonAsciiEscaped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("escaped");
    QTest::newRow("latin") << QStringLiteral("é") << QByteArray("\\u233?");
    QTest::newRow("cyrillic") << QStringLiteral("Я") << QByteArray("\\u1071?");
    QTest::newRow("cjk below 32768") << QStringLiteral("中") << QByteArray("\\u20013?");
    QTest::newRow("above 32767 is negative") << QStringLiteral("가") << QByteArray("\\u-21504?");
    QTest::newRow("private use") << QString(QChar(0xF0B7)) << QByteArray("\\u-3913?");
    // U+1F60A is two UTF-16 code units, 0xD83D and 0xDE0A. That is 55357 and 56842, each written
    // minus 65536 as -10179 and -8694.
    QTest::newRow("surrogate pair") << QString::fromUcs4(U"\U0001F60A", 1) << QByteArray("\\u-10179?\\u-8694?");
}

void TestRtfWriter::nonAsciiEscaped()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, escaped);
    const QByteArray out = writeText(text);
    QVERIFY2(out.contains(escaped), out.constData());
    // The cast matters because char may be signed: a byte of 0x80 or more would read as negative
    // and slip past the comparison.
    for (const char c : out)
        QVERIFY(static_cast<unsigned char>(c) < 0x80);
}

void TestRtfWriter::specialCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("escaped");
    // Backslash and braces are RTF syntax and get a backslash. Tab, U+2028 (QTextDocument's line
    // break inside a block) and the no-break space become control words. The space after \tab and
    // \line only ends the word.
    QTest::newRow("backslash") << QStringLiteral("a\\b") << QByteArray("a\\\\b");
    QTest::newRow("braces") << QStringLiteral("{x}") << QByteArray("\\{x\\}");
    QTest::newRow("tab") << QStringLiteral("a\tb") << QByteArray("a\\tab b");
    QTest::newRow("line break") << QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b")
                                << QByteArray("a\\line b");
    QTest::newRow("no-break space") << QStringLiteral("a") + QChar(0xA0) + QStringLiteral("b")
                                    << QByteArray("a\\~b");
}

void TestRtfWriter::specialCharacters()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, escaped);
    const QByteArray out = writeText(text);
    // Only the body is searched, so nothing in the header can satisfy the check.
    QVERIFY2(body(out).contains(escaped), out.constData());
}

void TestRtfWriter::characterFormatting()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Arial")});
    f.setFontPointSize(13);
    f.setFontWeight(QFont::Bold);
    f.setFontItalic(true);
    f.setFontUnderline(true);
    f.setFontStrikeOut(true);
    f.setForeground(QColor(255, 0, 0));
    f.setBackground(QColor(255, 255, 0));
    c.insertText(QStringLiteral("styled"), f);
    c.insertText(QStringLiteral(" plain"), QTextCharFormat());
    const QByteArray out = rtf::write(&doc);
    // Arial becomes f1 because f0 is the default font.
    QVERIFY2(out.contains("{\\f1\\fnil\\fcharset0 Arial;}"), out.constData());
    // Red is colour 1 and yellow colour 2, since entry 0 is the empty one.
    QVERIFY(out.contains("{\\colortbl ;\\red255\\green0\\blue0;\\red255\\green255\\blue0;}"));
    const QByteArray b = body(out);
    // 13 points is written as \fs26 because \fs counts half-points. The order of the control words
    // is part of what is checked.
    QVERIFY2(b.contains("\\f1\\fs26\\b\\i\\ul\\strike\\cf1\\highlight2"), b.constData());
    // Returning to an empty format switches each attribute off explicitly. The first of the two
    // spaces ends \highlight0, and the second is the text's own leading space.
    QVERIFY2(b.contains("\\b0\\i0\\ulnone\\strike0\\cf0\\highlight0  plain"), b.constData());
}

void TestRtfWriter::paragraphFormatting()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextBlockFormat bf;
    bf.setAlignment(Qt::AlignHCenter);
    bf.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    bf.setTextIndent(10);
    bf.setLeftMargin(20);
    c.setBlockFormat(bf);
    c.insertText(QStringLiteral("one"));
    QTextBlockFormat dbl;
    dbl.setAlignment(Qt::AlignRight);
    dbl.setLineHeight(200, QTextBlockFormat::ProportionalHeight);
    c.insertBlock(dbl);
    c.insertText(QStringLiteral("two"));
    const QByteArray b = body(rtf::write(&doc));
    // Lengths are written at 15 twips per unit: indent 10 gives \fi150 and margin 20 gives \li300.
    // The 150% proportional height becomes \sl360 with \slmult1, taking 240 as single spacing.
    QVERIFY2(b.contains("\\pard\\qc\\fi150\\li300\\sl360\\slmult1"), b.constData());
    // Same conversion: 200% gives \sl480. The block sets no indents, so none are expected.
    QVERIFY2(b.contains("\\pard\\qr\\sl480\\slmult1"), b.constData());
}

// "Both ways" means the list-table form (\listtable, \ls1\ilvl0 on each item, \levelnfc23 for a
// bullet) and the older \pn form. The older form has a {\pntext} label per item and a Symbol font
// with \fcharset2 for the bullet glyph.
void TestRtfWriter::bulletsWrittenBothWays()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.createList(QTextListFormat::ListDisc);
    c.insertText(QStringLiteral("one"));
    c.insertBlock();
    c.insertText(QStringLiteral("two"));
    const QByteArray out = rtf::write(&doc);
    QVERIFY(out.contains("{\\*\\listtable"));
    QVERIFY(out.contains("\\levelnfc23"));
    // The override table maps list id 1001 to \ls1, which is the number each item paragraph refers
    // to.
    QVERIFY(out.contains("{\\*\\listoverridetable{\\listoverride\\listid1001\\listoverridecount0\\ls1}}"));
    // Two items, so two list references and two \pntext labels.
    QCOMPARE(out.count("\\ls1\\ilvl0"), 2);
    QCOMPARE(out.count("{\\pntext\\f"), 2);
    QVERIFY(out.contains("\\pnlvlblt"));
    QVERIFY(out.contains("\\fcharset2 Symbol;"));
}

void TestRtfWriter::numbersWrittenBothWays()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextListFormat lf;
    lf.setStyle(QTextListFormat::ListDecimal);
    lf.setNumberSuffix(QStringLiteral("."));
    c.createList(lf);
    c.insertText(QStringLiteral("one"));
    c.insertBlock();
    c.insertText(QStringLiteral("two"));
    const QByteArray out = rtf::write(&doc);
    QVERIFY(out.contains("\\levelnfc0"));
    // \'02 is the length of the level text: the placeholder \'00 for the level number, then the
    // "." suffix. \levelnumbers \'01 says the number sits at position 1.
    QVERIFY(out.contains("{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}"));
    // The older form spells each label out, "1." then "2.", followed by a tab, because a reader
    // without list support shows just this text.
    QVERIFY(out.contains("{\\pntext\\f0 1.\\tab}"));
    QVERIFY(out.contains("{\\pntext\\f0 2.\\tab}"));
    QVERIFY(out.contains("\\pnlvlbody"));
    QVERIFY(out.contains("\\pndec{\\pntxta .}"));
}

void TestRtfWriter::pictureAsPng()
{
    QTextDocument doc;
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::green);
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pic")), image);
    QTextImageFormat f;
    f.setName(QStringLiteral("pic"));
    f.setWidth(40);
    f.setHeight(30);
    QTextCursor(&doc).insertImage(f);
    const QByteArray out = rtf::write(&doc);
    // \picw and \pich give the 4×3 pixel size. The goal sizes are the displayed 40×30 at 15 twips
    // per unit, so 600×450. After a CRLF the hex data begins with the PNG signature.
    QVERIFY2(out.contains("{\\pict\\pngblip\\picw4\\pich3\\picwgoal600\\pichgoal450\r\n89504e47"), out.constData());
}

void TestRtfWriter::saveAndLoadByExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("rtfData");
    // Only a .txt name, in any letter case, saves plain text. Any other extension, or none, saves
    // RTF.
    QTest::newRow("rtf") << QStringLiteral("doc.rtf") << true;
    QTest::newRow("RTF upper case") << QStringLiteral("DOC.RTF") << true;
    QTest::newRow("txt") << QStringLiteral("doc.txt") << false;
    QTest::newRow("TXT upper case") << QStringLiteral("DOC.TxT") << false;
    QTest::newRow("other extension is rtf") << QStringLiteral("doc.doc") << true;
    QTest::newRow("no extension is rtf") << QStringLiteral("doc") << true;
}

void TestRtfWriter::saveAndLoadByExtension()
{
    QFETCH(QString, name);
    QFETCH(bool, rtfData);
    const QString path = testenv::makeTempDir() + QLatin1Char('/') + name;
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("Grüße "), bold);
    c.insertText(QStringLiteral("{text}"), QTextCharFormat());
    c.insertBlock();
    c.insertText(QStringLiteral("second"));
    // save and load return an empty string on success and an error message otherwise.
    QCOMPARE(docio::save(path, &doc), QString());
    const QByteArray saved = readFile(path);
    QCOMPARE(rtf::looksLikeRtf(stdstrings::bytesOf(saved)), rtfData);
    if (!rtfData)
        QCOMPARE(saved, QByteArray("Gr\xc3\xbc\xc3\x9f""e {text}\nsecond"));

    QTextDocument loaded;
    // The old content must disappear: loading replaces the document rather than appending to it.
    loaded.setPlainText(QStringLiteral("old content"));
    QCOMPARE(docio::load(path, &loaded), QString());
    QCOMPARE(loaded.toPlainText(), doc.toPlainText());
    // Bold on the first fragment survives only through RTF, so it matches the rtfData column.
    QCOMPARE(loaded.begin().begin().fragment().charFormat().fontWeight() == QFont::Bold, rtfData);
    QVERIFY(!loaded.isModified());
}

void TestRtfWriter::rtfNameWithoutRtfContentIsPlainText()
{
    QTextDocument doc;
    // The file has an .rtf name, but its content decides: text that is not RTF loads as plain
    // text.
    QCOMPARE(docio::load(testenv::dataDir() + QStringLiteral("/rtf/not_rtf.rtf"), &doc), QString());
    QCOMPARE(doc.toPlainText(), QStringLiteral("Plain café text\nsecond line\n"));

    // A .txt file is plain text even when it holds RTF.
    const QString path = testenv::makeTempDir() + QStringLiteral("/looks.txt");
    // The opposite case: a .txt name wins over RTF content, which then loads as literal
    // characters.
    writeFile(path, "{\\rtf1 {\\b bold}}");
    QCOMPARE(docio::load(path, &doc), QString());
    QCOMPARE(doc.toPlainText(), QStringLiteral("{\\rtf1 {\\b bold}}"));
}

void TestRtfWriter::textFileInWindows1252()
{
    const QString path = testenv::makeTempDir() + QStringLiteral("/old.txt");
    // These bytes are not valid UTF-8, so loading falls back to Windows-1252: 0xEF is ï, 0x93 and
    // 0x94 are curly quotes, and CRLF becomes one line break.
    writeFile(path, "na\xefve \x93quoted\x94\r\nline two");
    QTextDocument doc;
    QCOMPARE(docio::load(path, &doc), QString());
    QCOMPARE(doc.toPlainText(), QStringLiteral("naïve “quoted”\nline two"));
}

void TestRtfWriter::failedSaveKeepsEarlierFile()
{
    const QString dir = testenv::makeTempDir();
    const QString path = dir + QStringLiteral("/kept.rtf");
    writeFile(path, "earlier content");
    // Read and execute only, so nothing can be created in the folder, neither a new file nor a
    // temporary one.
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    bool immutable = false;
    if (canWriteIn(dir)) {
        // A privileged user writes through permissions; the immutable flag stops even them.
        immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), dir}) == 0;
        // Skips if chattr failed or the folder is still writable. Before skipping it undoes
        // whatever it changed, so the temporary folder can be removed.
        if (!immutable || canWriteIn(dir)) {
            if (immutable)
                QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), dir});
            QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QSKIP("cannot make a folder read-only here");
        }
    }
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("new content"));
    const QString error = docio::save(path, &doc);
    // Permissions are restored before any check, because a failing QVERIFY returns at once and
    // would leave the folder locked.
    if (immutable)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), dir});
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!error.isEmpty());
    QVERIFY2(error.contains(QStringLiteral("kept.rtf")), qPrintable(error));
    // The earlier file is untouched, and no leftover temporary or partial file sits beside it.
    QCOMPARE(readFile(path), QByteArray("earlier content"));
    QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("kept.rtf")});
}

void TestRtfWriter::saveIntoMissingFolderFails()
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("x"));
    // The "missing" subfolder is never created: save does not make parent folders, fails, and
    // leaves no file.
    const QString path = testenv::makeTempDir() + QStringLiteral("/missing/doc.rtf");
    QVERIFY(!docio::save(path, &doc).isEmpty());
    QVERIFY(!QFile::exists(path));
}

void TestRtfWriter::loadOfMissingFileLeavesDocument()
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("unchanged"));
    // A failed load must keep both the text and the modified flag.
    doc.setModified(true);
    const QString error = docio::load(testenv::makeTempDir() + QStringLiteral("/nothing.rtf"), &doc);
    QVERIFY(!error.isEmpty());
    QVERIFY(error.contains(QStringLiteral("nothing.rtf")));
    QCOMPARE(doc.toPlainText(), QStringLiteral("unchanged"));
    QVERIFY(doc.isModified());
}

void TestRtfWriter::libreOfficeReadsOurFiles()
{
    // Converts what we write to text with LibreOffice, when it is installed.
    const QString soffice = workingLibreOffice();
    if (soffice.isEmpty())
        QSKIP("LibreOffice Writer is not installed");
    const QString dir = testenv::makeTempDir();
    QTextDocument doc;
    QFile f(testenv::dataDir() + QStringLiteral("/rtf/wordpad.rtf"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    rtf::read(f.readAll(), &doc);
    QTextCursor c(&doc);
    c.movePosition(QTextCursor::End);
    c.insertBlock();
    c.insertText(QStringLiteral("Привет 中文 ") + QString::fromUcs4(U"\U0001F60A", 1));
    QCOMPARE(docio::save(dir + QStringLiteral("/ours.rtf"), &doc), QString());

    QProcess lo;
    lo.setWorkingDirectory(dir);
    // Same conversion as in workingLibreOffice, with a profile inside this test's folder.
    lo.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + dir + QStringLiteral("/profile"),
                       QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                       QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("--outdir"), dir,
                       dir + QStringLiteral("/ours.rtf")});
    QVERIFY(lo.waitForFinished(120000));
    const QString text = QString::fromUtf8(readFile(dir + QStringLiteral("/ours.txt")));
    // Empty output means the conversion failed. The converter's error output is shown as the
    // reason.
    QVERIFY2(!text.isEmpty(), lo.readAllStandardError().constData());
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r?\n")));
    // Trailing empty lines are dropped so only the text lines are compared.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        if (line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        // LibreOffice indents list items in its text export.
        while (line.startsWith(u' '))
            line.remove(0, 1);
    }
    // Splitting on '\n' leaves as the last element whatever follows the final newline, and
    // removeLast drops it.
    QStringList ours = rtf::plainText(&doc, true).split(u'\n');
    ours.removeLast();
    for (QString &line : ours)
        line.replace(QChar(0x2028), u'\n');
    QCOMPARE(lines.join(u'\n').replace(QChar(0x2028), u'\n'), ours.join(u'\n'));
}

void TestRtfWriter::libreOfficeKeepsOurLists()
{
    // A document with bullets, numbers and nested items, as Word writes it,
    // saved by us: LibreOffice must show the same labels.
    const QString soffice = workingLibreOffice();
    if (soffice.isEmpty())
        QSKIP("LibreOffice Writer is not installed");
    const QString dir = testenv::makeTempDir();
    QTextDocument doc;
    QFile f(testenv::dataDir() + QStringLiteral("/rtf/lists_word.rtf"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    rtf::read(f.readAll(), &doc);
    QCOMPARE(docio::save(dir + QStringLiteral("/lists.rtf"), &doc), QString());

    QProcess lo;
    lo.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + dir + QStringLiteral("/profile"),
                       QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                       QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("--outdir"), dir,
                       dir + QStringLiteral("/lists.rtf")});
    QVERIFY(lo.waitForFinished(120000));
    QStringList lines;
    for (QString line : QString::fromUtf8(readFile(dir + QStringLiteral("/lists.txt")))
                            .split(QRegularExpression(QStringLiteral("\\r?\\n")), Qt::SkipEmptyParts)) {
        line.remove(QChar(0xFEFF));
        lines << line.trimmed();
    }
    // Nine non-empty lines. Index 1 is the first bullet item.
    QCOMPARE(lines.size(), 9);
    QCOMPARE(lines.at(1), QStringLiteral("\u2022 Apples"));
    // The nested item under the bullet must keep its own label and must not turn into a number.
    QVERIFY2(lines.at(2).endsWith(QStringLiteral(" Green ones")) && !lines.at(2).startsWith(QStringLiteral("1")),
             qPrintable(lines.at(2)));
    // The last four lines show the outer numbering continuing with 3 after the nested "a)" item.
    QCOMPARE(lines.mid(5), (QStringList{"1. Wash", "2. Cut", "a) Small pieces", "3. Serve"}));
}

QTEST_MAIN(TestRtfWriter)
#include "test_rtf_writer.moc"
