// The converter's HTML output (the reader's HTML sink, no QTextDocument)
// against the HTML it wrote before, QTextDocument's own: both pages read
// back as a browser would show them must give the same text, paragraphs,
// list labels and formats run by run, for every RTF fixture and for
// documents made for each kind of content.  The markup differs (see the
// sink); what a reader of the page sees does not.
#include "editor/rtf/rtf_document.h"
#include "editor/rtf/reading/rtf_html.h"
#include "editor/rtf/reading/list_labels.h"
#include "base/std_strings.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QtTest>

namespace {

// Pictures kept in memory, numbered as the converter numbers its files.
class MemoryPictures : public rtf::PictureFiles
{
public:
    std::string save(std::string_view bytes, std::string_view extension, std::string *) override
    {
        files.emplace_back(bytes);
        return "doc_files/picture-" + std::to_string(files.size()) + '.' + std::string(extension);
    }
    std::vector<std::string> files;
};

QString newHtml(const QByteArray &rtfData, MemoryPictures *pictures = nullptr)
{
    MemoryPictures own;
    rtf::HtmlProblem problem;
    const std::string html = rtf::htmlOfRtf(stdstrings::bytesOf(rtfData), pictures ? *pictures : own, &problem);
    return QString::fromUtf8(html.data(), qsizetype(html.size()));
}

// The HTML the converter wrote before: the document the editor reads,
// 12 pt where the RTF names no size, as QTextDocument writes it.
QString oldHtml(const QByteArray &rtfData)
{
    rtf::LinearListDocument document;
    QFont base = document.defaultFont();
    base.setPointSize(rtf::kDefaultPointSize);
    document.setDefaultFont(base);
    rtf::read(rtfData, &document);
    return document.toHtml();
}

// The text a browser shows: tags stripped, entities decoded, one line per
// paragraph or list item.
QString visibleText(const QString &html)
{
    QString body = html.mid(html.indexOf(QStringLiteral("<body")));
    static const QRegularExpression breaks(QStringLiteral("<br />"));
    static const QRegularExpression blockEnds(QStringLiteral("</(p|li)>|<(ul|ol)[^>]*>"));
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression newlines(QStringLiteral("\n"));
    body.replace(newlines, QString());
    static const QRegularExpression styles(QStringLiteral("<style[^>]*>.*?</style>"));
    body.replace(styles, QString());
    body.replace(QStringLiteral("<p style=\"-qt-paragraph-type:empty;\"><br /></p>"), QStringLiteral("</p>"));
    body.replace(QRegularExpression(QStringLiteral("<p style=\"-qt-paragraph-type:empty;[^\"]*\"><br /></p>")),
                 QStringLiteral("</p>"));
    body.replace(breaks, QStringLiteral("\u2028"));
    body.replace(blockEnds, QStringLiteral("\n"));
    body.replace(tags, QString());
    body.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    body.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    body.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    body.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    body.replace(QStringLiteral("&nbsp;"), QStringLiteral("\u00a0"));
    static const QRegularExpression blankLines(QStringLiteral("\n+"));
    body.replace(blankLines, QStringLiteral("\n"));
    return body;
}

// What a page shows as text, one line per paragraph, read back by
// QTextDocument's HTML reader.
QString shownText(const QTextDocument &page) { return rtf::plainText(&page, false); }

// The labels a browser gives the new page's list items, in order: a
// bullet, or the number counted from the list's start with the prefix and
// suffix of its marker rule ("1." without one).
QStringList browserLabels(const QString &html)
{
    static const QRegularExpression token(QStringLiteral(
        R"re(ol\.(l\d+) > li::marker \{ content: "((?:[^"\\]|\\.)*)" counter\(list-item, ([a-z-]+)\) "((?:[^"\\]|\\.)*)"; \})re"
        R"re(|<(ol|ul)(?: class="(l\d+)")?(?: start="(\d+)")? style="[^"]*list-style-type:([a-z-]+);|<li[ >])re"));
    static const QStringList styles = {QString(), "disc", "circle", "square", "decimal", "lower-alpha", "upper-alpha",
                                       "lower-roman", "upper-roman"};
    const auto cssText = [](QString text) {
        text.replace(QStringLiteral("\\3C "), QStringLiteral("<")).replace(QStringLiteral("\\9 "), QStringLiteral("\t"));
        static const QRegularExpression escaped(QStringLiteral(R"re(\\(.))re"));
        return text.replace(escaped, QStringLiteral("\\1"));
    };
    QHash<QString, QPair<QString, QString>> markers; // class: prefix, suffix
    QStringList labels;
    rtf::ListLabelFormat format;
    int number = 1;
    for (const QRegularExpressionMatch &m : token.globalMatch(html)) {
        if (!m.captured(1).isEmpty()) {
            markers.insert(m.captured(1), {cssText(m.captured(2)), cssText(m.captured(4))});
        } else if (!m.captured(5).isEmpty()) {
            format = rtf::ListLabelFormat();
            format.style = -int(styles.indexOf(m.captured(8)));
            number = m.captured(7).isEmpty() ? 1 : m.captured(7).toInt();
            if (markers.contains(m.captured(6))) {
                format.prefix = markers.value(m.captured(6)).first.toStdU16String();
                QString suffix = markers.value(m.captured(6)).second;
                if (suffix.endsWith(u' '))
                    suffix.chop(1);
                format.suffix = suffix.toStdU16String();
            }
        } else if (rtf::isBulletStyle(format.style)) {
            labels << QStringLiteral("\u2022");
        } else {
            labels << QString::fromStdU16String(rtf::listLabel(format, number++ - 1));
        }
    }
    return labels;
}

// The new page as a browser shows it, labels and all, one line per
// paragraph: the text output's own lines.
QString labelledText(const QString &html)
{
    QTextDocument page;
    page.setHtml(html);
    const QStringList labels = browserLabels(html);
    QStringList lines = shownText(page).split(u'\n');
    int item = 0;
    int line = 0;
    for (QTextBlock block = page.begin(); block.isValid(); block = block.next()) {
        if (block.textList() && item < labels.size()) {
            const QString label = labels.at(item++);
            lines[line].prepend(label.endsWith(u'\t') ? label : label + u' ');
        }
        line += 1 + int(block.text().count(QChar::LineSeparator));
    }
    return item == labels.size() ? lines.join(u'\n') : QStringLiteral("%1 labels for %2 items").arg(labels.size()).arg(item);
}

// Where the old page named the platform's font (its <body> did, for text
// whose document names none), the new one names none: a browser shows its
// own default font there.
QString namedFont(const QString &family)
{
    return family == QFont().family() || family == QStringLiteral("Sans Serif") ? QString() : family;
}

// The formats a reader sees, character by character: "b" bold, "i" italic,
// "u" underline, "s" strike-out, "^"/"_" super-/subscript, the colour, the
// marking, the size, the font named and the link, each paragraph's
// alignment and list on its own line.
QStringList shownFormats(const QTextDocument &page)
{
    QStringList lines;
    for (QTextBlock block = page.begin(); block.isValid(); block = block.next()) {
        QString line = QStringLiteral("block align=%1 list=%2")
                           .arg(int(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute))
                           .arg(block.textList() ? block.textList()->format().style() : 0);
        lines << line;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat f = fragment.charFormat();
            const QStringList families = f.fontFamilies().toStringList();
            const QString run = QStringLiteral("%1%2%3%4 v%5 fg=%6 bg=%7 pt=%8 font=%9 href=%10")
                                    .arg(f.fontWeight() >= QFont::Bold ? "b" : "")
                                    .arg(f.fontItalic() ? "i" : "")
                                    .arg(f.fontUnderline() ? "u" : "")
                                    .arg(f.fontStrikeOut() ? "s" : "")
                                    .arg(int(f.verticalAlignment()))
                                    .arg(f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().name()
                                                                                   : QString())
                                    .arg(f.hasProperty(QTextFormat::BackgroundBrush) ? f.background().color().name()
                                                                                   : QString())
                                    .arg(f.fontPointSize())
                                    .arg(namedFont(families.value(0)))
                                    .arg(f.anchorHref());
            // One entry a character, so that runs cut differently compare equal.
            for (int i = 0; i < fragment.length(); ++i)
                lines << run;
        }
    }
    return lines;
}

// Every RTF fixture and regression case.
QStringList fixtureFiles()
{
    QStringList files;
    for (const QString &folder :
         {testenv::dataDir() + QStringLiteral("/rtf"), testenv::dataDir() + QStringLiteral("/rtf/regressions")})
        for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files, QDir::Name))
            files << info.filePath();
    return files;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray wrap(const char *body)
{
    return QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset2 Symbol;}"
                      "{\\f2\\fnil Times \\'27New\\'27 <Roman> & Co;}}"
                      "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue255;}\n")
        + body + "}\n";
}

} // namespace

class TestRtfHtml : public QObject
{
    Q_OBJECT

private slots:
    void pagesShowWhatTheyShowedBefore_data();
    void pagesShowWhatTheyShowedBefore();
    void picturesAreSavedOnceEach();
    void textIsEscaped();
    void paragraphsAreBounded();
    void plainTextPage();
};

void TestRtfHtml::pagesShowWhatTheyShowedBefore_data()
{
    QTest::addColumn<QByteArray>("rtf");
    const QStringList files = fixtureFiles();
    QVERIFY(files.size() >= 10);
    for (const QString &file : files)
        QTest::newRow(qPrintable(QFileInfo(file).fileName())) << fileBytes(file);
    QTest::newRow("character formats") << wrap(
        "\\pard plain {\\b bold}{\\i italic}{\\ul under}{\\strike struck}{\\super up}{\\sub down}"
        "{\\cf1 red}{\\highlight2 marked}{\\fs40 twenty}{\\f2 named}{\\b\\i\\ul\\strike\\cf2 all}\\par");
    QTest::newRow("paragraph formats") << wrap(
        "\\pard\\qc centred\\par\\pard\\qr right\\par\\pard\\qj justified\\par"
        "\\pard\\li720\\fi-360\\ri360\\sb120\\sa240 indented\\par\\pard\\sl360\\slmult1 spaced\\par"
        "\\pard\\sl-300 fixed\\par\\page\\pard after the page\\par\\pard\\par\\pard last\\par");
    QTest::newRow("lists") << wrap(
        "{\\*\\listtable{\\list{\\listlevel\\levelnfc0\\levelstartat3{\\leveltext\\'02\\'00);}}"
        "{\\listlevel\\levelnfc4{\\leveltext\\'02(\\'01;}}\\listid7}"
        "{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01o;}}{\\listlevel\\levelnfc2{\\leveltext\\'02\\'01.;}}\\listid8}}"
        "{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}{\\listoverride\\listid8\\ls2}}\n"
        "\\pard\\ls1\\li720 one\\par two\\par\\pard\\ls1\\ilvl1\\li1440 sub\\par\\pard\\ls1\\li720 three\\par"
        "\\pard plain\\par\\pard\\ls1\\li720 four\\par\\pard\\ls2\\li720 bullet\\par\\pard\\ls2\\ilvl1\\li1440 roman\\par"
        "\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}\\li720 old style\\par"
        "\\pard{\\*\\pn\\pnlvlbody\\pnucltr\\pnstart1{\\pntxta )}}\\li720 letters\\par");
    QTest::newRow("links and breaks") << wrap(
        "\\pard {\\field{\\*\\fldinst HYPERLINK \"https://example.org/a?b=1&c=<2>\"}{\\fldrslt link}} text"
        "\\line next\\tab tab\\par\\pard cell\\cell two\\cell\\row\\pard \\u8233?split\\par");
}

// The page as a browser shows it: its text with tags stripped, and read
// back by QTextDocument, the same text and the same formats character by
// character as the page QTextDocument wrote; its list labels are the text
// output's.
void TestRtfHtml::pagesShowWhatTheyShowedBefore()
{
    QFETCH(QByteArray, rtf);
    const QString before = oldHtml(rtf);
    const QString after = newHtml(rtf);
    QVERIFY2(after.startsWith(QStringLiteral("<!DOCTYPE html>")), qPrintable(after));
    QCOMPARE(visibleText(after), visibleText(before));
    QTextDocument oldPage, newPage;
    oldPage.setHtml(before);
    newPage.setHtml(after);
    QCOMPARE(shownText(newPage), shownText(oldPage));
    QCOMPARE(shownFormats(newPage), shownFormats(oldPage));
    // The labels a browser shows are the text output's, which the old page
    // lost where a list started past 1 or had its own prefix or suffix.
    QCOMPARE(labelledText(after), QString::fromStdU16String(rtf::textOfRtf(stdstrings::bytesOf(rtf))));
}

// A picture is saved as it came (PNG, JPEG) and named by the page; the
// placeholder for a picture that cannot be shown is saved once.
void TestRtfHtml::picturesAreSavedOnceEach()
{
    MemoryPictures pictures;
    const QString html = newHtml(fileBytes(testenv::dataDir() + QStringLiteral("/rtf/picture.rtf")), &pictures);
    QCOMPARE(int(pictures.files.size()), 2);
    QVERIFY(pictures.files[0].starts_with("\x89PNG"));
    QVERIFY(pictures.files[1].starts_with("\x89PNG"));
    QVERIFY(!QImage::fromData(stdstrings::toQByteArray(pictures.files[1])).isNull());
    QVERIFY2(html.contains(QStringLiteral("<img src=\"doc_files/picture-1.png\" width=\"40\" height=\"30\" />")),
             qPrintable(html));
    QVERIFY2(html.contains(QStringLiteral("<img src=\"doc_files/picture-2.png\" width=\"96\" height=\"48\" />")),
             qPrintable(html));
}

void TestRtfHtml::textIsEscaped()
{
    const QString html = newHtml(wrap("\\pard {\\f2 a<b>&\"c\"}\\par"));
    QVERIFY2(html.contains(QStringLiteral("a&lt;b&gt;&amp;&quot;c&quot;")), qPrintable(html));
    QVERIFY2(html.contains(QStringLiteral("font-family:'Times \\'New\\' &lt;Roman&gt; &amp; Co'")), qPrintable(html));
    QVERIFY(!html.contains(QStringLiteral("<b>")));
}

// Past the editor's bound on paragraphs no page is made (four bytes of RTF
// make fifty of HTML); at the bound it is.
void TestRtfHtml::paragraphsAreBounded()
{
    MemoryPictures pictures;
    rtf::HtmlProblem problem;
    const std::string data = "{\\rtf1 one\\par two\\par three\\line\\u8233?four}";
    QVERIFY(!rtf::htmlOfRtf(data, pictures, &problem, 4).empty());
    QVERIFY(!problem.tooManyParagraphs);
    QVERIFY(rtf::htmlOfRtf(data, pictures, &problem, 3).empty());
    QVERIFY(problem.tooManyParagraphs);
    QVERIFY(problem.pictureError.empty());
}

void TestRtfHtml::plainTextPage()
{
    const std::string html = rtf::htmlOfPlainText("one <two>\r\n\r\nthree");
    QVERIFY(html.find("<p>one &lt;two&gt;</p>\n<p style=\"-qt-paragraph-type:empty;\"><br /></p>\n<p>three</p>")
            != std::string::npos);
}

QTEST_MAIN(TestRtfHtml)
#include "test_rtf_html.moc"
