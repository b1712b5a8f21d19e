// The word count of the editor's status bar: what counts as a word and a
// character, and the running count of a document as it is edited.
#include "editor/text_counts.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {
// The reference count: textcount::count on each paragraph's text, summed with +=, so the
// separators between paragraphs never reach it. An empty document still has one empty block, which
// counts as zero.
TextCounts fullCount(const QTextDocument &document)
{
    TextCounts total;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        total += textcount::count(b.text());
    return total;
}
} // namespace

class TestTextCounts : public QObject
{
    Q_OBJECT
private slots:
    void counts_data();
    void counts();
    void followsEdits();
    void anotherDocument();
};

// Each row gives a text and its expected words, characters, and characters without whitespace.
// Tabs count as whitespace, so the spaces-only row has 4 characters and none left.
void TestTextCounts::counts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("words");
    QTest::addColumn<int>("characters");
    QTest::addColumn<int>("withoutSpaces");
    QTest::newRow("empty") << QString() << 0 << 0 << 0;
    QTest::newRow("spaces only") << QStringLiteral("  \t ") << 0 << 4 << 0;
    QTest::newRow("two words") << QStringLiteral("Once upon") << 2 << 9 << 8;
    // 18 characters, 5 of them spaces, leaving 13. The comma, hyphen and exclamation mark stand
    // alone and are not words.
    QTest::newRow("punctuation is no word") << QStringLiteral("Yes , no - maybe !") << 3 << 18 << 13;
    QTest::newRow("apostrophe inside") << QStringLiteral("don't rock\u2019n\u2019roll") << 2 << 17 << 16;
    QTest::newRow("apostrophes outside") << QStringLiteral("'tis the dogs' bone") << 4 << 19 << 16;
    QTest::newRow("hyphen inside") << QStringLiteral("a well-known -dash") << 3 << 18 << 16;
    // Digits joined by a period or comma stay one word, so 3.5 and 1,000 each count once: 4 words,
    // 18 characters, 3 spaces.
    QTest::newRow("numbers") << QStringLiteral("3.5 or 1,000 cats.") << 4 << 18 << 15;
    QTest::newRow("sentence end is no joiner") << QStringLiteral("cats.Dogs") << 2 << 9 << 9;
    QTest::newRow("accents") << QStringLiteral("cafe\u0301 na\u00EFve") << 2 << 11 << 10;
    QTest::newRow("other scripts") << QStringLiteral("\u043C\u0438\u0440 \u03B3\u03B5\u03B9\u03B1") << 2 << 8 << 7;
    // Each character outside the basic plane counts once though it takes two UTF-16 units, so 4
    // characters are expected from a string of length 6.
    QTest::newRow("outside the basic plane") << QStringLiteral("\U0001D400\U0001D401 x") << 2 << 4 << 3;
    // The object replacement character is not counted (3 + 3 = 6) but still splits the two words.
    QTest::newRow("picture splits, not counted") << QStringLiteral("one\uFFFCtwo") << 2 << 6 << 6;
    // The line separator counts as a character and as whitespace: 7 characters, 6 without it.
    QTest::newRow("line break inside a paragraph") << QStringLiteral("one\u2028two") << 2 << 7 << 6;
}

void TestTextCounts::counts()
{
    QFETCH(QString, text);
    QFETCH(int, words);
    QFETCH(int, characters);
    QFETCH(int, withoutSpaces);
    const TextCounts c = textcount::count(text);
    QCOMPARE(c.words, words);
    QCOMPARE(c.characters, characters);
    QCOMPARE(c.charactersWithoutSpaces, withoutSpaces);
}

// The running count equals a count of the whole text after every kind of
// change: typing, new and joined paragraphs, pasted paragraphs, a
// replacement across paragraphs, an edit block, undo and redo.
void TestTextCounts::followsEdits()
{
    QTextDocument document;
    DocumentCounter counter;
    counter.attach(&document);
    QCOMPARE(counter.counts(), TextCounts{});
    QTextCursor c(&document);
    // Compares the whole running count with a fresh recount; the step name becomes the failure
    // message.
    const auto check = [&](const char *step) {
        QVERIFY2(counter.counts() == fullCount(document), step);
    };
    c.insertText(QStringLiteral("Once upon a time"));
    check("typing");
    QCOMPARE(counter.counts().words, 4);
    c.insertBlock();
    c.insertText(QStringLiteral("there was a story"));
    check("a new paragraph");
    // Position 4 is just after Once, so the split leaves a word at the very end of the first
    // paragraph.
    c.setPosition(4);
    c.insertBlock();
    check("a paragraph split in a word's end");
    // Position 5 starts the new second paragraph (Once is 0 to 3, its separator 4), so deleting
    // the previous character joins the two again.
    c.setPosition(5);
    c.deletePreviousChar();
    check("paragraphs joined");
    c.movePosition(QTextCursor::End);
    // Each newline becomes a new paragraph, including an empty one before line four.
    c.insertText(QStringLiteral("\nline one\nline two\n\nline four"));
    check("pasted paragraphs");
    // Positions 3 to 30 run from the first paragraph into the second, so a separator goes along
    // with the text.
    c.setPosition(3);
    c.setPosition(30, QTextCursor::KeepAnchor);
    c.insertText(QStringLiteral("X"));
    check("a replacement across paragraphs");
    c.beginEditBlock();
    c.movePosition(QTextCursor::Start);
    c.insertText(QStringLiteral("First. "));
    c.movePosition(QTextCursor::End);
    c.insertBlock();
    c.insertText(QStringLiteral("Last words"));
    c.endEditBlock();
    check("an edit block at both ends");
    // The edit block comes back as one step; the second undo reverts the replacement.
    document.undo();
    check("undo");
    document.undo();
    check("undo again");
    document.redo();
    check("redo");
    c.select(QTextCursor::Document);
    c.removeSelectedText();
    check("everything removed");
    QCOMPARE(counter.counts().words, 0);
    document.setPlainText(QStringLiteral("a b\nc"));
    check("text replaced");
    QCOMPARE(counter.counts().words, 3);
}

void TestTextCounts::anotherDocument()
{
    QTextDocument first(QStringLiteral("one two three"));
    DocumentCounter counter;
    counter.attach(&first);
    QCOMPARE(counter.counts().words, 3);
    {
        QTextDocument second(QStringLiteral("four"));
        counter.attach(&second);
        QCOMPARE(counter.counts().words, 1);
        // The first document is edited after the switch, so any count of it would show here.
        QTextCursor(&first).insertText(QStringLiteral("zero ")); // no longer counted
        QCOMPARE(counter.counts().words, 1);
    }
    QCOMPARE(counter.counts().words, 0); // the document went
}

QTEST_MAIN(TestTextCounts)
#include "test_text_counts.moc"
