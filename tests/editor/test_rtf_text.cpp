// The converter's text output (the reader's text sink, no QTextDocument)
// against what the editor shows: the same RTF read into a QTextDocument and
// taken as text with rtf::plainText must give the same bytes, for every RTF
// fixture, for documents made for each kind of content, and for damaged
// copies of all of them.
#include "editor/rtf/rtf_document.h"
#include "editor/rtf/reading/rtf_text.h"
#include "base/std_strings.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextDocument>
#include <QtTest>

namespace {

// The converter's bytes: its text output as it writes it.
QByteArray converterText(const QByteArray &rtfData)
{
    // The text comes from rtf::utf8TextOfRtf alone, with no QTextDocument built, so these bytes
    // are the converter's UTF-8 exactly as it writes it and can be compared byte for byte with the
    // editor's path.
    return stdstrings::toQByteArray(rtf::utf8TextOfRtf(stdstrings::bytesOf(rtfData)));
}

// The plain-text counterpart of converterText: raw bytes go through rtf::utf8TextOfPlainText and
// come back as a QByteArray without any QTextDocument.
QByteArray converterTextOfPlainText(const QByteArray &data)
{
    return stdstrings::toQByteArray(rtf::utf8TextOfPlainText(stdstrings::bytesOf(data)));
}

// The editor's path: each call fills a fresh QTextDocument, so no state carries from one row to
// the next, and the text is taken with the same plainText call and flag as the plain-text helper.
QString documentText(const QByteArray &rtfData)
{
    QTextDocument document;
    rtf::read(rtfData, &document);
    return rtf::plainText(&document, true);
}

// Same as documentText, but the bytes are read with rtf::readPlainText, so both sides of
// plainTextGivesTheEditorsText treat the input as text rather than RTF.
QString documentTextOfPlainText(const QByteArray &data)
{
    QTextDocument document;
    rtf::readPlainText(data, &document);
    return rtf::plainText(&document, true);
}

// Every RTF fixture and regression case, and the fuzzer's corpus when one
// was kept beside its target.
QStringList fixtureFiles()
{
    // Folders are listed in a fixed order and each is sorted by name, so row order and the damage
    // drawn from the shared generator stay the same from run to run; a folder that does not exist
    // adds no files.
    QStringList files;
    const QStringList folders = {testenv::dataDir() + QStringLiteral("/rtf"),
                                 testenv::dataDir() + QStringLiteral("/rtf/regressions"),
                                 QStringLiteral(IB_BINARY_DIR "/corpus")};
    // Only plain files are taken; subfolders are not descended into, so the regressions folder is
    // listed by its own entry and not again under rtf.
    for (const QString &folder : folders)
        for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files, QDir::Name))
            files << info.filePath();
    return files;
}

// A file that cannot be opened yields an empty array, so it is compared as an empty document
// instead of failing here.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The words the fuzzer splices in (fuzz/rtf.dict), as damage to documents.
QList<QByteArray> dictionaryWords()
{
    // Only lines of the form name="value" count; blank lines and other lines of the dictionary do
    // not match and are skipped.
    QList<QByteArray> words;
    const QByteArray dict = fileBytes(testenv::dataDir() + QStringLiteral("/../../fuzz/rtf.dict"));
    static const QRegularExpression entry(QStringLiteral("^\\w+=\"(.*)\"$"));
    for (const QByteArray &line : dict.split('\n')) {
        const QRegularExpressionMatch m = entry.match(QString::fromLatin1(line));
        if (m.hasMatch())
            words << m.captured(1).toLatin1().replace("\\\\", "\\").replace("\\\"", "\"");
    }
    // These words are always added, so the list is never empty even when the dictionary cannot be
    // read, and damaged() can always pick one.
    words << "{" << "}" << "\\" << "\\par " << "\\u8233?" << "\\u-1072?" << "\\'e9" << "\\cell " << "\\row ";
    return words;
}

// A damaged copy: a few cuts, repeats, flipped bytes and spliced words.
QByteArray damaged(const QByteArray &data, QRandomGenerator &random, const QList<QByteArray> &words)
{
    QByteArray out = data;
    // Between one and six changes, each applied to the result of the one before, so later
    // positions refer to the already damaged bytes.
    const int changes = 1 + int(random.bounded(6));
    for (int i = 0; i < changes; ++i) {
        // The position lies in [0, size), or is 0 for an empty array so that bounded() is never
        // asked for a bound of zero; every kind of change except the byte flip inserts or removes
        // from this position.
        const qsizetype at = out.isEmpty() ? 0 : qsizetype(random.bounded(quint32(out.size())));
        // Kinds 0 to 2 cut up to 39 bytes, repeat up to 199 bytes from the position, or overwrite
        // one byte; kinds 3 and 4 both fall to the default, so splicing a word is twice as likely
        // as each other change.
        switch (random.bounded(5)) {
        case 0: out.remove(at, qsizetype(random.bounded(40))); break;
        case 1: out.insert(at, out.mid(at, qsizetype(random.bounded(200)))); break;
        case 2:
            // An empty array has no byte to overwrite, so the flip is skipped there.
            if (at < out.size())
                out[at] = char(random.bounded(256));
            break;
        default: out.insert(at, words.at(qsizetype(random.bounded(quint32(words.size()))))); break;
        }
    }
    return out;
}

QByteArray wrap(const char *body)
{
    // The header gives four fonts, three of them with their own \fcharset, and a color table; rows
    // switch between \f0 and \f3 to test per-font code pages, and the body is closed with one
    // final brace.
    return QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset2 Symbol;}"
                      "{\\f2\\fnil\\fcharset204 Cyr;}{\\f3\\fnil\\fcharset128 MS Gothic;}}"
                      "{\\colortbl ;\\red255\\green0\\blue0;}\n")
        + body + "}\n";
}

// Two lists, listid 7 with four levels and listid 8 with two, and overrides mapping ls1 to 7, ls2
// to 8 and ls3 to listid 99, for which no list exists, so rows can refer to a missing list as well
// as to good ones.
const char kListTable[] =
    "{\\*\\listtable{\\list\\listtemplateid1"
    "{\\listlevel\\levelnfc0\\levelstartat3{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}"
    "{\\listlevel\\levelnfc4\\levelstartat1{\\leveltext\\'03(\\'01);}{\\levelnumbers\\'02;}}"
    "{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3913 ?;}}"
    "{\\listlevel\\levelnfc2{\\leveltext\\'02\\'03\\tab;}}"
    "\\listid7}"
    "{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01o;}}{\\listlevel\\levelnfc1\\levelstartat4999{\\leveltext\\'02\\'01.;}}"
    "\\listid8}}"
    "{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}{\\listoverride\\listid8\\ls2}{\\listoverride\\listid99\\ls3}}\n";

} // namespace

class TestRtfText : public QObject
{
    Q_OBJECT

private slots:
    void fixturesGiveTheEditorsText_data();
    void fixturesGiveTheEditorsText();
    void madeDocumentsGiveTheEditorsText_data();
    void madeDocumentsGiveTheEditorsText();
    void damagedDocumentsGiveTheEditorsText();
    void plainTextGivesTheEditorsText_data();
    void plainTextGivesTheEditorsText();
};

// One row per fixture file, named by its file name; the check for at least ten files makes a
// misplaced data folder fail instead of passing with no rows.
void TestRtfText::fixturesGiveTheEditorsText_data()
{
    QTest::addColumn<QString>("path");
    const QStringList files = fixtureFiles();
    QVERIFY(files.size() >= 10);
    for (const QString &file : files)
        QTest::newRow(qPrintable(QFileInfo(file).fileName())) << file;
}

void TestRtfText::fixturesGiveTheEditorsText()
{
    QFETCH(QString, path);
    const QByteArray data = fileBytes(path);
    // The editor's QString is encoded to UTF-8 so that both sides are compared as bytes.
    QCOMPARE(converterText(data), documentText(data).toUtf8());
}

void TestRtfText::madeDocumentsGiveTheEditorsText_data()
{
    QTest::addColumn<QByteArray>("rtf");
    // The smallest document, with no font table and no text.
    QTest::newRow("empty") << QByteArray("{\\rtf1}");
    QTest::newRow("nothing after the header") << wrap("");
    QTest::newRow("no last par") << wrap("one\\par two");
    QTest::newRow("last par and empty paragraphs") << wrap("\\par\\par one\\par\\par");
    QTest::newRow("pn bullets") << wrap(
        "{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-360\\li720 one\\par "
        "{\\*\\pn\\pnlvlblt{\\pntxtb o}}two\\par\\pard plain\\par "
        "{\\*\\pn\\pnlvlblt{\\pntxtb\\u9632?}}three\\par{\\*\\pn\\pnlvlblt{\\pntxtb\\u9632?}}four\\par");
    QTest::newRow("pn numbers continue across plain paragraphs") << wrap(
        "{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}one\\par{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}two\\par"
        "\\pard plain\\par{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}three\\par"
        "{\\*\\pn\\pnlvlbody\\pnlcltr\\pnstart5{\\pntxtb (}{\\pntxta )}}e\\par"
        "{\\*\\pn\\pnlvlbody\\pnucrm\\pnstart1{\\pntxta \\tab}}I\\par"
        "{\\*\\pn\\pnlvl3\\pnlcrm\\pnstart3{\\pntxta .}}deep\\par{\\*\\pn\\pnlvlcont}cont\\par");
    // The list table goes in front of the body; the body also refers to ls3, whose list is
    // missing, to ilvl8, a level that listid 7 does not define, and to ls9, which has no override.
    QTest::newRow("ls lists with levels and starts") << wrap(
        (QByteArray(kListTable)
         + "\\ls1\\ilvl0 a\\par\\ls1\\ilvl1 b\\par\\ls1\\ilvl1 c\\par\\ls1\\ilvl2 bullet\\par\\ls1\\ilvl3 tab\\par"
           "\\ls1\\ilvl0 d\\par\\pard plain\\par\\ls2\\ilvl0 circle\\par\\ls2\\ilvl1 roman\\par\\ls2\\ilvl1 over\\par"
           "\\ls3 unknown\\par\\ls1\\ilvl8 none\\par\\ls9\\ilvl0 missing\\par")
            .constData());
    QTest::newRow("right-to-left numbered items") << wrap(
        "{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}\\u1513?\\u1500?\\u1493?\\u1501? one\\par"
        "{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}123 \\u1605?\\u1585?\\u1581?\\u1576?\\u1575?\\par"
        "{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}abc \\u1513?\\par"
        "{\\*\\pn\\pnlvlbody\\pndec\\pnstart4{\\pntxta .}}\\u1513?\\par");
    QTest::newRow("tables") << wrap(
        "\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row\\trowd\\intbl\\cell\\cell c\\cell\\row after\\par"
        "\\intbl x\\cell\\cell\\cell\\pard y\\par");
    QTest::newRow("pictures") << wrap(
        "before {\\pict\\pngblip\\picw10\\pich10 89504e470d0a1a0a}after\\par"
        "{\\*\\shppict{\\pict\\wmetafile8\\picw100\\pich100 0102}}{\\nonshppict{\\pict\\wmetafile8 00}}\\par"
        "{\\pict\\dibitmap0\\picw2\\pich2\\bin4 abcd}\\par{\\pict}\\par"
        "{\\*\\shpinst{\\sp{\\sv{\\pict\\pngblip 00}}}}alone\\par");
    QTest::newRow("unicode and skips") << wrap(
        "\\uc1\\u8364?\\u-10179?\\u-8704? pair {\\uc2\\u20013\\'3f\\'3f}\\u55357?x\\u57000?\\u65532?\\u65535?\\par"
        "{\\upr{a}{\\*\\ud{\\u8364?}}}\\par\\u8233?split\\u8232?line\\u-560?frame\\u-559?end\\par");
    QTest::newRow("code pages") << wrap(
        "\\f2 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2\\par\\f3 \\'93\\'fa\\'96\\'7b\\par{\\f0\\'e9\\'80}\\par"
        "\\ansicpg1251 \\f0 \\'e0\\par\\mac\\f0\\'8e\\par");
    QTest::newRow("hidden text, fields, page") << wrap(
        "shown {\\v hidden} text\\par{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}}\\page next\\par"
        "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\sect\\pagebb p\\par{\\header head\\par}{\\footnote note}\\par");
    QTest::newRow("special characters") << wrap(
        "\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\~\\-\\_\\emspace\\enspace\\qmspace"
        "\\zwj\\zwnj\\ltrmark\\rtlmark\\tab\\line x\\{\\}\\\\\\par\n\r\\\n\\\rmore\t\\par");
    QTest::newRow("control characters") << wrap("a\\'01\\'0a\\'0d\\'1f b\\u10?\\u13?\\u0?\\par");
    // Nine hundred nested groups around one word, then all of them closed before the final text.
    QTest::newRow("deep groups") << QByteArray("{\\rtf1 ") + QByteArray(900, '{') + "deep" + QByteArray(900, '}')
                                           + " shallow\\par}";
    // Malformed inputs from here on: groups left open at the end, extra closing braces, text
    // before the first group, and data that is not RTF.
    QTest::newRow("unclosed") << QByteArray("{\\rtf1\\ansi{\\b bold\\par{\\i open");
    QTest::newRow("too many closes") << QByteArray("{\\rtf1 a}}}\\par b}");
    QTest::newRow("text before the first group") << QByteArray("  \r\n{\\rtf1 x\\par}");
    QTest::newRow("not rtf") << QByteArray("plain\r\ntext\rhere\n\xe9");
}

void TestRtfText::madeDocumentsGiveTheEditorsText()
{
    QFETCH(QByteArray, rtf);
    QCOMPARE(converterText(rtf), documentText(rtf).toUtf8());
}

void TestRtfText::damagedDocumentsGiveTheEditorsText()
{
    // Every fixture plus one small list document is the starting point for 40 damaged copies each.
    QList<QByteArray> sources;
    for (const QString &file : fixtureFiles())
        sources << fileBytes(file);
    sources << wrap(kListTable) + "\\ls1\\ilvl1 b\\par\\ls2 c\\par{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}n\\par";
    const QList<QByteArray> words = dictionaryWords();
    // A fixed seed, drawn on in fixture order, so each run damages every source the same way;
    // adding or reordering fixtures changes the damage given to the sources after it.
    QRandomGenerator random(20240611); // the same damage every run
    for (const QByteArray &source : std::as_const(sources)) {
        for (int i = 0; i < 40; ++i) {
            const QByteArray data = damaged(source, random, words);
            const QByteArray ours = converterText(data);
            const QByteArray editors = documentText(data).toUtf8();
            // The first difference stops the test; the damaged bytes are written to a new
            // temporary folder if the file opens, and the failure message gives that path.
            if (ours != editors) {
                // The document kept for a look, and for the regression fixtures.
                const QString kept = testenv::makeTempDir() + QStringLiteral("/damaged.rtf");
                QFile f(kept);
                if (f.open(QIODevice::WriteOnly))
                    f.write(data);
                QFAIL(qPrintable(QStringLiteral("the text differs for the document kept in %1").arg(kept)));
            }
        }
    }
}

void TestRtfText::plainTextGivesTheEditorsText_data()
{
    QTest::addColumn<QByteArray>("text");
    // Empty input, mixed line ends, UTF-8 with a byte-order mark, Windows-1252 bytes, UTF-16 with
    // a mark, and noncharacters; then every fixture is read again as plain text.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("line ends") << QByteArray("a\r\nb\rc\nd\n\n");
    QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9\xE2\x80\xA8next\xE2\x80\xA9para");
    QTest::newRow("windows-1252") << QByteArray("caf\xe9 \x80 \x01\tend");
    // The explicit length of 12 is needed because the data holds nul bytes, where a plain string
    // literal would stop.
    QTest::newRow("utf-16") << QByteArray("\xFF\xFE" "a\0\n\0\x28\x20" "b\0\xFC\xFF", 12);
    QTest::newRow("noncharacters") << QByteArray("x\xEF\xB7\x90y\xEF\xBF\xBCz\xEF\xBF\xBF");
    for (const QString &file : fixtureFiles())
        QTest::newRow(qPrintable(QStringLiteral("as text: ") + QFileInfo(file).fileName())) << fileBytes(file);
}

void TestRtfText::plainTextGivesTheEditorsText()
{
    QFETCH(QByteArray, text);
    // Both sides read the same bytes as text, and the editor's result is encoded to UTF-8 for a
    // byte comparison.
    QCOMPARE(converterTextOfPlainText(text), documentTextOfPlainText(text).toUtf8());
}

QTEST_MAIN(TestRtfText)
#include "test_rtf_text.moc"
