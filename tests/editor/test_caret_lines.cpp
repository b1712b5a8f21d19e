// The caret's display line and column in long wrapped documents: the counts
// kept between questions agree with a walk over every paragraph's layout
// after typing, pasting, deleting, resizing and zooming, and the window's
// indicators show them.
#include "editor/display_lines.h"
#include "editor/ui/editor_control.h"
#include "editor/ui/editor_window.h"
#include "support/editor_window_fixture.h"

#include <QAbstractTextDocumentLayout>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>

namespace {

// Paragraphs of 1 to 30 words, so that many of them wrap.
QString wrappedText(int paragraphs)
{
    QString text;
    for (int p = 0; p < paragraphs; ++p)
        text += QStringLiteral("word ").repeated(1 + (p * 7) % 30) + QLatin1Char('\n');
    return text;
}

// The display line of `pos` by walking every paragraph of a fully laid-out document.
int walkedLine(QTextDocument *doc, int pos)
{
    doc->documentLayout()->documentSize();
    int line = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const int lines = b.layout()->lineCount();
        if (pos >= b.position() && (pos < b.position() + b.length() || !b.next().isValid())) {
            const QTextLine tl = b.layout()->lineForTextPosition(pos - b.position());
            return line + (tl.isValid() ? tl.lineNumber() : std::max(0, lines - 1));
        }
        line += std::max(1, lines);
    }
    return line - 1;
}

// The first position of display line `line` by the same walk.
int walkedLineStart(QTextDocument *doc, int line)
{
    doc->documentLayout()->documentSize();
    int first = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const int lines = std::max(1, b.layout()->lineCount());
        if (line < first + lines)
            return b.position() + (b.layout()->lineCount() ? b.layout()->lineAt(line - first).textStart() : 0);
        first += lines;
    }
    return -1;
}

} // namespace

class TestCaretLines : public QObject
{
    Q_OBJECT
private slots:
    void countsAgreeWithAWalkAfterEdits();
    void indicatorsFollowEditsInALongDocument();
};

void TestCaretLines::countsAgreeWithAWalkAfterEdits()
{
    QTextDocument doc;
    doc.setTextWidth(240);
    doc.setPlainText(wrappedText(400));
    DisplayLines lines;
    const auto agree = [&](const char *step) {
        for (const int pos : {0, 1, doc.characterCount() / 3, doc.characterCount() / 2, doc.characterCount() - 1}) {
            const int line = lines.lineOfPosition(&doc, pos);
            QVERIFY2(line == walkedLine(&doc, pos), step);
            QVERIFY2(lines.startOfLine(&doc, line) == walkedLineStart(&doc, line), step);
        }
        const int last = walkedLine(&doc, doc.characterCount() - 1);
        QVERIFY2(lines.startOfLine(&doc, last + 1) == -1, step);
        QVERIFY2(lines.startOfLine(&doc, last) == walkedLineStart(&doc, last), step);
    };
    agree("opened");
    QTextCursor c(doc.findBlockByNumber(100));
    c.insertText(QStringLiteral("longer ").repeated(40)); // wraps onto more lines
    agree("typed");
    c.insertText(QStringLiteral("one\ntwo\nthree ") + QStringLiteral("x ").repeated(200)); // pasted paragraphs
    agree("pasted");
    c.setPosition(doc.findBlockByNumber(50).position());
    c.setPosition(doc.findBlockByNumber(150).position(), QTextCursor::KeepAnchor);
    c.removeSelectedText();
    agree("deleted");
    doc.setTextWidth(500);
    agree("wider");
    QFont bigger = doc.defaultFont();
    bigger.setPointSizeF(bigger.pointSizeF() * 1.5);
    doc.setDefaultFont(bigger);
    agree("bigger font");
    doc.setPlainText(wrappedText(10));
    agree("replaced");
}

void TestCaretLines::indicatorsFollowEditsInALongDocument()
{
    testenv::EditorWindowFixture win({.width = 400, .height = 400});
    EditorControl *e = win.e();
    win.setText(wrappedText(3000));
    QTextDocument *doc = e->document();
    const auto shows = [&](int pos) {
        const int line = walkedLine(doc, pos);
        // What the figures say, captions and all, whether or not a bar
        // this narrow shows the captions.
        return std::pair(win.button("cursorLineIndicator")->accessibleDescription(),
                         win.button("cursorColumnIndicator")->accessibleDescription()) ==
               std::pair(QStringLiteral("Line: %1").arg(line + 1),
                         QStringLiteral("Position: %1").arg(pos - walkedLineStart(doc, line) + 1));
    };
    QTextCursor c(doc->findBlockByNumber(2000));
    c.movePosition(QTextCursor::EndOfBlock);
    e->setTextCursor(c);
    QVERIFY(shows(e->textCursor().position()));
    QTest::keyClicks(e, QStringLiteral(" and then some more words to wrap"));
    QVERIFY(shows(e->textCursor().position()));
    // An edit far above the caret moves its line down.
    QTextCursor above(doc->findBlockByNumber(10));
    above.insertText(QStringLiteral("inserted ").repeated(30) + QLatin1Char('\n'));
    e->setSelection(e->selStart(), 0);
    QVERIFY(shows(e->textCursor().position()));
    QTest::keyClick(e, Qt::Key_Return);
    QTest::keyClicks(e, QStringLiteral("new"));
    QVERIFY(shows(e->textCursor().position()));
    win.w->resize(700, 400);
    QTRY_VERIFY(e->document()->textWidth() > 400);
    e->setSelection(e->selStart() - 1, 0);
    QVERIFY(shows(e->textCursor().position()));
}

QTEST_MAIN(TestCaretLines)
#include "test_caret_lines.moc"
