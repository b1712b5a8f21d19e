// Long lists: the editor's and the converter's document type keeps its lists
// as a plain QTextDocument does (same items, same numbers through inserts,
// deletes, undo and redo, later items redrawn when their numbers change),
// and the text output and the writer, which count items as they go, give
// every item the label Qt gives it.
#include "editor/rtf/linear_lists.h"
#include "editor/rtf/rtf_document.h"
#include "editor/editor_document.h"
#include "editor/ui/editor_control.h"
#include "support/editor_window_fixture.h"
#include "support/test_env.h"
#include "support/test_files.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <functional>
#include <memory>

namespace {

// Every paragraph with its list (numbered in the order lists first appear)
// and its label as Qt gives it; a list's item count as well, so that an
// item a list kept by mistake shows.
QStringList describe(const QTextDocument &doc)
{
    QStringList out;
    QList<const QTextList *> lists;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QString line = b.text();
        if (const QTextList *list = b.textList()) {
            if (!lists.contains(list))
                lists.append(list);
            line = QStringLiteral("list%1 (%2 items) %3 %4")
                       .arg(lists.indexOf(list))
                       .arg(list->count())
                       .arg(list->itemText(b), line);
        }
        out << line;
    }
    return out;
}

// The text output as it was made before items were counted: each label
// looked up in its list.
QString textWithLabelsLookedUp(const QTextDocument &doc)
{
    QString out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (const QTextList *list = b.textList()) {
            const int style = list->format().style();
            if (style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
                || style == QTextListFormat::ListSquare)
                out.append(QChar(0x2022));
            else
                out.append(rtf::listItemText(list, b));
            if (!out.endsWith(u'\t'))
                out.append(u' ');
        }
        for (const QChar ch : b.text()) {
            if (ch == QChar(0x2028) || ch == QChar(0x2029))
                out.append(u'\n');
            else if (ch != QChar(0xFFFC))
                out.append(ch);
        }
        out.append(u'\n');
    }
    return out;
}

// The labels of the numbered items, looked up in their lists, in order, as
// the writer keeps them (no tabs or other control characters).
QStringList numberedLabelsLookedUp(const QTextDocument &doc)
{
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (const QTextList *list = b.textList(); list && list->format().style() <= QTextListFormat::ListDecimal) {
            QString label = rtf::listItemText(list, b);
            label.removeIf([](QChar c) { return c.unicode() < 0x20; });
            out << label;
        }
    }
    return out;
}

// The labels the writer gave numbered items ({\pntext\f0 label\tab}),
// with the writer's escapes undone.
QStringList writtenLabels(const QByteArray &rtf)
{
    QStringList out;
    static const QRegularExpression label(QStringLiteral(R"(\{\\pntext\\f0 ?(.*?)\\tab\})"));
    static const QRegularExpression escape(QStringLiteral(R"(\\u(-?\d+)\??|\\([\\{}]))"));
    for (auto it = label.globalMatch(QString::fromLatin1(rtf)); it.hasNext();) {
        const QString written = it.next().captured(1);
        QString text;
        qsizetype from = 0;
        for (auto e = escape.globalMatch(written); e.hasNext();) {
            const QRegularExpressionMatch m = e.next();
            text += written.mid(from, m.capturedStart() - from);
            text += m.captured(1).isEmpty() ? m.captured(2) : QString(QChar(char16_t(m.captured(1).toInt())));
            from = m.capturedEnd();
        }
        out << text + written.mid(from);
    }
    return out;
}

// A document of `items` paragraphs in each of three lists of the list table
// (numbers, bullets, letters from "e)") between plain paragraphs.
QByteArray longListDocument(int items)
{
    QByteArray out = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\r\n"
                     "{\\*\\listtable"
                     "{\\list{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}}\\listid1}"
                     "{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\'b7;}}\\listid2}"
                     "{\\list{\\listlevel\\levelnfc4\\levelstartat5{\\leveltext\\'02\\'00);}}\\listid3}}\r\n"
                     "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}{\\listoverride\\listid2\\ls2}"
                     "{\\listoverride\\listid3\\ls3}}\r\n";
    for (int i = 0; i < items; ++i) {
        out += "\\pard\\ls1\\ilvl0 number " + QByteArray::number(i) + "\\par\r\n";
        out += "\\pard plain\\par\r\n";
        out += "\\pard\\ls2\\ilvl0 bullet\\par\r\n";
        if (i % 2 == 0)
            out += "\\pard\\ls3\\ilvl0 letter\\par\r\n";
    }
    return out + "}";
}

// An editing step, done the same way on two documents.
using Step = std::function<void(QTextDocument &)>;

QTextCursor atEndOfBlock(QTextDocument &doc, int block)
{
    QTextCursor c(doc.findBlockByNumber(block));
    c.movePosition(QTextCursor::EndOfBlock);
    return c;
}

// A numbered list "one" to "six".
void numberedList(QTextDocument &doc)
{
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("one"));
    c.createList(QTextListFormat::ListDecimal);
    for (const char *word : {"two", "three", "four", "five", "six"}) {
        c.insertBlock();
        c.insertText(QString::fromLatin1(word));
    }
}

} // namespace

class TestLongLists : public QObject
{
    Q_OBJECT
private slots:
    void longListLabelsInTextAndRtf();
    void fixturesUnchanged_data();
    void fixturesUnchanged();
    void editsKeepTheNumbers_data();
    void editsKeepTheNumbers();
    void laterItemsAreRedrawn();
    void editorUsesTheListDocument();
    void typingReturnAndUndoInTheEditor();
};

void TestLongLists::longListLabelsInTextAndRtf()
{
    // 3,000 numbers, 3,000 bullets and 1,500 letters, read into the
    // editor's document type and into a plain one.
    const QByteArray data = longListDocument(3000);
    rtf::LinearListDocument doc;
    rtf::read(data, &doc);
    QTextDocument plain;
    rtf::read(data, &plain);
    QCOMPARE(describe(doc), describe(plain));

    const QString text = rtf::plainText(&doc, true);
    QCOMPARE(text, textWithLabelsLookedUp(plain));
    QVERIFY(text.contains(QStringLiteral("\n3000. number 2999\n")));
    QVERIFY(text.contains(QStringLiteral("\nbev) letter\n"))); // the 1,500th letter, counted on from "e)"

    const QByteArray written = rtf::write(&doc);
    QCOMPARE(written, rtf::write(&plain));
    const QStringList labels = writtenLabels(written);
    QCOMPARE(labels.size(), 4500);
    QCOMPARE(labels, numberedLabelsLookedUp(plain));

    // The numbers as Qt itself labels them.
    const QTextList *numbers = doc.begin().textList();
    QVERIFY(numbers);
    QCOMPARE(numbers->count(), 3000);
    QStringList qtLabels;
    for (int i = 0; i < numbers->count(); ++i)
        qtLabels << numbers->itemText(numbers->item(i));
    QCOMPARE(labels.filter(QRegularExpression(QStringLiteral("\\.$"))), qtLabels);
}

void TestLongLists::fixturesUnchanged_data()
{
    QTest::addColumn<QString>("path");
    const QString root = testenv::dataDir() + QStringLiteral("/rtf");
    for (const QString &folder : {root, root + QStringLiteral("/regressions")})
        for (const QFileInfo &file : QDir(folder).entryInfoList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name))
            QTest::newRow(qPrintable(file.fileName())) << file.filePath();
}

void TestLongLists::fixturesUnchanged()
{
    // Every fixture reads, converts to text and writes as it does into a
    // plain document, with each label as its list gives it.
    QFETCH(QString, path);
    const QByteArray data = testenv::readFile(path);
    rtf::LinearListDocument doc;
    rtf::read(data, &doc);
    QTextDocument plain;
    rtf::read(data, &plain);
    QCOMPARE(describe(doc), describe(plain));
    QCOMPARE(rtf::plainText(&doc, true), textWithLabelsLookedUp(plain));
    QCOMPARE(rtf::plainText(&doc, false), rtf::plainText(&plain, false));
    const QByteArray written = rtf::write(&doc);
    QCOMPARE(written, rtf::write(&plain));
    QCOMPARE(writtenLabels(written), numberedLabelsLookedUp(plain));
}

void TestLongLists::editsKeepTheNumbers_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<QStringList>("texts"); // the labels and texts after the step
    const auto list = [](std::initializer_list<const char *> items) {
        QStringList out;
        for (const char *item : items)
            out << QString::fromUtf8(item);
        return out;
    };
    QTest::newRow("return at the end") << Step([](QTextDocument &d) {
        QTextCursor c = atEndOfBlock(d, 5);
        c.insertBlock();
        c.insertText(QStringLiteral("seven"));
    }) << list({"1. one", "2. two", "3. three", "4. four", "5. five", "6. six", "7. seven"});
    QTest::newRow("return in the middle") << Step([](QTextDocument &d) {
        QTextCursor c = atEndOfBlock(d, 1);
        c.insertBlock();
        c.insertText(QStringLiteral("new"));
    }) << list({"1. one", "2. two", "3. new", "4. three", "5. four", "6. five", "7. six"});
    QTest::newRow("an item deleted") << Step([](QTextDocument &d) {
        QTextCursor c = atEndOfBlock(d, 1);
        c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        c.removeSelectedText();
    }) << list({"1. one", "2. two", "3. four", "4. five", "5. six"});
    QTest::newRow("the first item taken out of the list") << Step([](QTextDocument &d) {
        d.begin().textList()->remove(d.begin());
    }) << list({"one", "1. two", "2. three", "3. four", "4. five", "5. six"});
    QTest::newRow("a plain paragraph joins the list") << Step([](QTextDocument &d) {
        QTextCursor c = atEndOfBlock(d, 2);
        c.insertBlock(QTextBlockFormat());
        c.insertText(QStringLiteral("plain"));
        QTextCursor(d.findBlockByNumber(3)).setBlockFormat(d.begin().blockFormat());
    }) << list({"1. one", "2. two", "3. three", "4. plain", "5. four", "6. five", "7. six"});
    QTest::newRow("everything deleted") << Step([](QTextDocument &d) {
        QTextCursor c(&d);
        c.select(QTextCursor::Document);
        c.removeSelectedText();
    }) << list({"1. "});
    QTest::newRow("the whole list deleted") << Step([](QTextDocument &d) {
        // Plain paragraphs around the list, so that no list item is left.
        QTextCursor c(&d);
        c.insertBlock();
        QTextCursor(d.begin()).setBlockFormat(QTextBlockFormat());
        c.movePosition(QTextCursor::End);
        c.insertBlock(QTextBlockFormat());
        c.select(QTextCursor::Document);
        c.removeSelectedText();
    }) << list({""});
    QTest::newRow("all but the first item deleted") << Step([](QTextDocument &d) {
        QTextCursor c = atEndOfBlock(d, 0);
        c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        c.removeSelectedText();
    }) << list({"1. one"});
}

void TestLongLists::editsKeepTheNumbers()
{
    // The step, then undo and redo, give the same lists and numbers as in a
    // plain QTextDocument.
    QFETCH(Step, step);
    QFETCH(QStringList, texts);
    rtf::LinearListDocument doc;
    QTextDocument plain;
    for (QTextDocument *d : {static_cast<QTextDocument *>(&doc), &plain}) {
        numberedList(*d);
        d->clearUndoRedoStacks();
    }
    const QStringList before = describe(doc);
    QCOMPARE(before, describe(plain));

    step(doc);
    step(plain);
    QCOMPARE(describe(doc), describe(plain));
    QStringList shown;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        shown << (b.textList() ? b.textList()->itemText(b) + u' ' : QString()) + b.text();
    QCOMPARE(shown, texts);

    while (doc.isUndoAvailable()) {
        doc.undo();
        plain.undo();
        QCOMPARE(describe(doc), describe(plain));
    }
    QCOMPARE(describe(doc), before);
    while (doc.isRedoAvailable()) {
        doc.redo();
        plain.redo();
        QCOMPARE(describe(doc), describe(plain));
    }
    QCOMPARE(shown.size(), doc.blockCount());
}

void TestLongLists::laterItemsAreRedrawn()
{
    // An item inserted or deleted in the middle changes the numbers after
    // it: the document reports them changed, so that the editor draws them
    // again, and undo does the same.
    rtf::LinearListDocument doc;
    doc.documentLayout(); // changes are reported to a document with a layout
    numberedList(doc);
    QSignalSpy changes(&doc, &QTextDocument::contentsChange);
    const auto lastItemReported = [&] {
        const QTextBlock last = doc.lastBlock();
        bool reported = false;
        for (const QList<QVariant> &change : std::as_const(changes))
            reported = reported
                || (change.at(0).toInt() <= last.position()
                    && change.at(0).toInt() + change.at(2).toInt() >= last.position() + last.length() - 1);
        changes.clear();
        return reported;
    };

    QTextCursor c = atEndOfBlock(doc, 1);
    c.insertBlock();
    QVERIFY(lastItemReported());
    QCOMPARE(doc.lastBlock().textList()->itemText(doc.lastBlock()), QStringLiteral("7."));
    c.deletePreviousChar();
    QVERIFY(lastItemReported());
    QCOMPARE(doc.lastBlock().textList()->itemText(doc.lastBlock()), QStringLiteral("6."));
    doc.undo();
    QVERIFY(lastItemReported());
    QCOMPARE(doc.lastBlock().textList()->itemText(doc.lastBlock()), QStringLiteral("7."));
}

void TestLongLists::editorUsesTheListDocument()
{
    // The editor's documents, a new one and one opened, and the control's
    // own first one, are the list document.
    EditorDocument document;
    QVERIFY(qobject_cast<rtf::LinearListDocument *>(document.textDocument()));
    const QString path = testenv::makeTempDir() + QStringLiteral("/lists.rtf");
    QVERIFY(testenv::writeFile(path, longListDocument(50)));
    QCOMPARE(document.open(path), QString());
    QVERIFY(qobject_cast<rtf::LinearListDocument *>(document.textDocument()));
    QVERIFY(rtf::plainText(document.textDocument(), true).contains(QStringLiteral("\n50. number 49\n")));
    document.startNew();
    QVERIFY(qobject_cast<rtf::LinearListDocument *>(document.textDocument()));
    EditorControl control;
    QVERIFY(qobject_cast<rtf::LinearListDocument *>(control.document()));
}

void TestLongLists::typingReturnAndUndoInTheEditor()
{
    // Return in the middle of a numbered list in the editor numbers on the
    // items after it; deleting the item and undo bring the numbers back.
    testenv::EditorWindowFixture win;
    QVERIFY(qobject_cast<rtf::LinearListDocument *>(win.e()->document()));
    win.setText(QStringLiteral("one\ntwo\nthree\nfour"));
    win.e()->selectAll();
    win.action("numberListAction")->trigger();
    testenv::EditorWindowFixture::settle();
    const auto labels = [&] {
        QStringList out;
        for (QTextBlock b = win.e()->document()->begin(); b.isValid(); b = b.next())
            out << (b.textList() ? b.textList()->itemText(b) + u' ' : QString()) + b.text();
        return out;
    };
    const QStringList numbered{"1. one", "2. two", "3. three", "4. four"};
    QCOMPARE(labels(), numbered);

    QTextCursor c(win.e()->document()->findBlockByNumber(1));
    c.movePosition(QTextCursor::EndOfBlock);
    win.e()->setTextCursor(c);
    QTest::keyClick(win.e(), Qt::Key_Return);
    QTest::keyClicks(win.e(), QStringLiteral("new"));
    testenv::EditorWindowFixture::settle();
    QCOMPARE(labels(), QStringList({"1. one", "2. two", "3. new", "4. three", "5. four"}));

    c = win.e()->textCursor();
    c.movePosition(QTextCursor::EndOfBlock);
    c.movePosition(QTextCursor::PreviousBlock, QTextCursor::KeepAnchor);
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    win.e()->setTextCursor(c);
    QTest::keyClick(win.e(), Qt::Key_Delete);
    testenv::EditorWindowFixture::settle();
    QCOMPARE(labels(), numbered);

    win.action("undoAction")->trigger();
    testenv::EditorWindowFixture::settle();
    QCOMPARE(labels().at(3), QStringLiteral("4. three"));
    while (win.action("undoAction")->isEnabled() && labels().size() > 4) {
        win.action("undoAction")->trigger();
        testenv::EditorWindowFixture::settle();
    }
    QCOMPARE(labels(), numbered);
}

QTEST_MAIN(TestLongLists)
#include "test_long_lists.moc"
