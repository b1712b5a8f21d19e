/*
 * These tests check the findreplace functions on a QTextDocument. findStep moves a cursor's
 * selection forward to the next match and does not wrap. find returns a match position, or -1,
 * under the case and whole-word options. replaceOnce replaces the selection only when it is itself
 * a match, and then selects the next one. replaceAll must equal a loop of replaceOnce calls in
 * count, text and cursor, keep character formats, and undo as a single step.
 */
#include "editor/find_replace.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

using findreplace::Options;

namespace {
// Replace All as repeated Replace steps: what the one pass must equal.
int replaceStepByStep(QTextCursor &cursor, const QString &findText, const QString &replaceText, Options options)
{
    // The selection start from before any replacement; the loop below ends with the cursor on the
    // last find, so it is moved back here.
    const int home = cursor.selectionStart();
    int count = 0;
    // A call may replace the last occurrence and then find nothing more, so its replacement is
    // counted before the loop stops.
    for (;;) {
        const findreplace::ReplaceResult r = findreplace::replaceOnce(cursor, findText, replaceText, options);
        count += r.replaced ? 1 : 0;
        if (!r.found)
            break;
    }
    // The cursor goes home only when something was replaced; setPosition without KeepAnchor also
    // drops the selection, as replaceAllCountsTheSelectedOccurrence expects.
    if (count > 0)
        cursor.setPosition(home);
    return count;
}

// The anchor is at start and the position at start + length, so a length of 0 gives a bare caret.
QTextCursor select(QTextDocument &doc, int start, int length)
{
    QTextCursor c(&doc);
    c.setPosition(start);
    c.setPosition(start + length, QTextCursor::KeepAnchor);
    return c;
}
} // namespace

class TestFindReplace : public QObject
{
    Q_OBJECT
private slots:
    // In "cat dog cat" the first find selects 0..3 and the second searches from 3, finding 8. The
    // third searches from 11, finds nothing and keeps 8..11 selected.
    void findNeverWraps()
    {
        QTextDocument doc;
        doc.setPlainText("cat dog cat");
        QTextCursor c = select(doc, 0, 0);
        QVERIFY(findreplace::findStep(c, "cat", {}));
        QCOMPARE(c.selectionStart(), 0);
        QVERIFY(findreplace::findStep(c, "cat", {})); // continues after the found one
        QCOMPARE(c.selectionStart(), 8);
        QVERIFY(!findreplace::findStep(c, "cat", {})); // not from the top again
        QCOMPARE(c.selectionStart(), 8);               // selection stays on the last one
        QCOMPARE(c.selectionEnd(), 11);
    }

    // expected is the position find returns when searching from 0, or -1 for no match. Whole word
    // skips the "cat" at 1 inside "scatter" and finds 8. In "one\ntwo", "two" is at 4 because the
    // paragraph break takes one position.
    void findOptions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<int>("expected");
        QTest::newRow("case-insensitive") << "Alpha alpha" << "ALPHA" << false << false << 0;
        QTest::newRow("match case") << "Alpha alpha" << "alpha" << true << false << 6;
        QTest::newRow("whole word skips part") << "scatter cat" << "cat" << false << true << 8;
        QTest::newRow("part of a word") << "scatter cat" << "cat" << false << false << 1;
        QTest::newRow("empty find text") << "abc" << "" << false << false << -1;
        QTest::newRow("second paragraph") << "one\ntwo" << "two" << false << false << 4;
    }
    void findOptions()
    {
        QFETCH(QString, text);
        QFETCH(QString, what);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWord);
        QFETCH(int, expected);
        QTextDocument doc;
        doc.setPlainText(text);
        // Options is filled positionally as {matchCase, wholeWord}; the {} used elsewhere leaves
        // both false.
        QCOMPARE(findreplace::find(&doc, what, 0, Options{matchCase, wholeWord}), expected);
    }

    void replaceAllCountsTheSelectedOccurrence()
    {
        QTextDocument doc;
        doc.setPlainText("xx cat cat cat");
        // The selected occurrence is replaced too, so the count is 3 and not 2.
        QTextCursor c = select(doc, 3, 3); // the first "cat" is selected
        QCOMPARE(findreplace::replaceAll(c, "cat", "dog", {}), 3);
        QCOMPARE(doc.toPlainText(), QStringLiteral("xx dog dog dog"));
        QCOMPARE(c.position(), 3); // back at the home position
        QVERIFY(!c.hasSelection());
    }

    void replaceAllOnlyForward()
    {
        QTextDocument doc;
        doc.setPlainText("cat x");
        // Only text from the selection on is searched, so the "cat" at 0 before it is left and the
        // count is 0.
        QTextCursor c = select(doc, 4, 1); // "x": not a match, nothing after it
        QCOMPARE(findreplace::replaceAll(c, "cat", "dog", {}), 0);
        QCOMPARE(doc.toPlainText(), QStringLiteral("cat x"));
    }

    // The search goes on after each inserted replacement, so the "a" inside an inserted "aa" is
    // never matched again: two replacements, not an endless loop.
    void replaceTextContainingFindTextDoesNotLoop()
    {
        QTextDocument doc;
        doc.setPlainText("a b a");
        QTextCursor c = select(doc, 0, 0);
        QCOMPARE(findreplace::replaceAll(c, "a", "aa", {}), 2);
        QCOMPARE(doc.toPlainText(), QStringLiteral("aa b aa"));
    }

    // Without match case, the selected "WORD" counts as an occurrence of "word" and is replaced.
    void replaceCaseRules()
    {
        QTextDocument doc;
        doc.setPlainText("WORD word");
        QTextCursor c = select(doc, 0, 4);
        auto r = findreplace::replaceOnce(c, "word", "x", Options{false, false});
        QVERIFY(r.replaced);
        QCOMPARE(doc.toPlainText(), QStringLiteral("x word"));

        doc.setPlainText("WORD word");
        c = select(doc, 0, 4);
        // With match case the selection is no match, so nothing changes and the search moves on to
        // the "word" at 5.
        r = findreplace::replaceOnce(c, "word", "x", Options{true, false});
        QVERIFY(!r.replaced); // match case: the capitals are left alone
        QVERIFY(r.found);     // and the next exact occurrence is selected
        QCOMPARE(c.selectionStart(), 5);
    }

    // An empty selection is no occurrence, so the first Replace only selects the first "one" and
    // the text is unchanged.
    void singleReplaceWithEmptySelectionOnlyFinds()
    {
        QTextDocument doc;
        doc.setPlainText("one two one");
        QTextCursor c = select(doc, 0, 0);
        const auto r = findreplace::replaceOnce(c, "one", "1", {});
        QVERIFY(!r.replaced);
        QVERIFY(r.found);
        QCOMPARE(doc.toPlainText(), QStringLiteral("one two one"));
    }

    // Each row gives the text, the starting selection, the find and replace texts and the two
    // options; the expected result comes from the step-by-step loop, not from the row.
    void replaceAllAsReplaceStepByStep_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selectionStart");
        QTest::addColumn<int>("selectionLength");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("with");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWord");
        QTest::newRow("plain") << "cat dog cat" << 0 << 0 << "cat" << "mouse" << false << false;
        QTest::newRow("from the caret on") << "cat dog cat" << 1 << 0 << "cat" << "x" << false << false;
        QTest::newRow("ignoring case") << "Cat CAT cat" << 0 << 0 << "cat" << "dog" << false << false;
        QTest::newRow("matching case") << "Cat CAT cat" << 0 << 0 << "cat" << "dog" << true << false;
        QTest::newRow("overlapping occurrences") << "aaaaa" << 0 << 0 << "aa" << "b" << false << false;
        QTest::newRow("removed") << "a-b-c" << 0 << 0 << "-" << "" << false << false;
        QTest::newRow("replacement holds the find text") << "a a" << 0 << 0 << "a" << "aXa" << false << false;
        QTest::newRow("whole words") << "cat scatter cat catalogue cat" << 0 << 0 << "cat" << "dog" << false << true;
        QTest::newRow("whole word beside a replaced one") << "a.a. a.b" << 0 << 0 << "a." << "x" << false << true;
        QTest::newRow("whole word after a removed one") << "b. b.b. x" << 0 << 0 << "b." << "" << false << true;
        QTest::newRow("whole word after a part") << "xab ab" << 0 << 0 << "ab" << "Z" << false << true;
        QTest::newRow("non-breaking space as a space") << "a\u00A0b a b" << 0 << 0 << "a b" << "c" << false << false;
        QTest::newRow("paragraphs") << "one two\ntwo\n\ntwo one" << 0 << 0 << "two" << "2" << false << false;
        QTest::newRow("no match across paragraphs") << "one\ntwo" << 0 << 0 << "one two" << "x" << false << false;
        QTest::newRow("selected occurrence") << "xx cat cat" << 3 << 3 << "cat" << "dog" << false << false;
        QTest::newRow("selected occurrence in capitals") << "xx CAT cat" << 3 << 3 << "cat" << "dog" << false << false;
        // The selection 0..2 covers only "ca", which is not an occurrence, so the first step does
        // not replace it.
        QTest::newRow("selection that is none") << "cat cat" << 0 << 2 << "cat" << "dog" << false << false;
        QTest::newRow("selected part of a word, whole words") << "xcat cat" << 1 << 3 << "cat" << "" << false << true;
        QTest::newRow("nothing found") << "abc" << 0 << 0 << "z" << "y" << false << false;
    }
    void replaceAllAsReplaceStepByStep()
    {
        QFETCH(QString, text);
        QFETCH(int, selectionStart);
        QFETCH(int, selectionLength);
        QFETCH(QString, what);
        QFETCH(QString, with);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWord);
        // The expected result is made on a separate document with the same text and selection.
        // Position and anchor are both compared, so a selection left behind by either path shows
        // up.
        QTextDocument expected;
        expected.setPlainText(text);
        QTextCursor stepped = select(expected, selectionStart, selectionLength);
        const int expectedCount = replaceStepByStep(stepped, what, with, Options{matchCase, wholeWord});
        QTextDocument doc;
        doc.setPlainText(text);
        QTextCursor c = select(doc, selectionStart, selectionLength);
        QCOMPARE(findreplace::replaceAll(c, what, with, Options{matchCase, wholeWord}), expectedCount);
        QCOMPARE(doc.toPlainText(), expected.toPlainText());
        QCOMPARE(c.position(), stepped.position());
        QCOMPARE(c.anchor(), stepped.anchor());
    }

    void replaceAllKeepsTheFormats()
    {
        // Untouched text keeps its format; a replacement takes that of its
        // occurrence's last character, as a Replace does.
        QTextDocument doc;
        // Each insertText with a format gives that run its own format; inserting at the end keeps
        // the runs in order.
        QTextCursor c(&doc);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        QTextCharFormat italic;
        italic.setFontItalic(true);
        c.insertText(QStringLiteral("plain "));
        c.insertText(QStringLiteral("cat"), bold);
        c.insertText(QStringLiteral(" bold "), bold);
        c.insertText(QStringLiteral("cat"), italic);
        c.insertText(QStringLiteral(" end"), QTextCharFormat());
        // A caret at 0 makes the search start at the top of the document.
        c.setPosition(0);
        QCOMPARE(findreplace::replaceAll(c, "cat", "dog", {}), 2);
        QCOMPARE(doc.toPlainText(), QStringLiteral("plain dog bold dog end"));
        // A cursor's charFormat is that of the character before it, so the cursor is placed one
        // past position to read the character at position.
        const auto formatAt = [&doc](int position) {
            QTextCursor at(&doc);
            at.setPosition(position + 1);
            return at.charFormat();
        };
        // After replacement, "plain " is 0..5, "dog" 6..8, " bold " 9..14, "dog" 15..17 and " end"
        // 18..21.
        QVERIFY(formatAt(6).font().bold());          // the first "dog"
        QVERIFY(formatAt(10).font().bold());         // " bold " untouched
        QVERIFY(formatAt(15).font().italic());       // the second "dog"
        QVERIFY(!formatAt(19).font().italic());      // " end"
        QVERIFY(!formatAt(0).font().bold());         // "plain"
    }

    void replaceAllIsOneUndoStep()
    {
        QTextDocument doc;
        doc.setPlainText("a a a");
        // Clearing the stacks keeps setPlainText from being undoable, so after one undo nothing is
        // left to undo only if all three replacements were one step.
        doc.clearUndoRedoStacks();
        QTextCursor c = select(doc, 0, 0);
        QCOMPARE(findreplace::replaceAll(c, "a", "b", {}), 3);
        QCOMPARE(doc.toPlainText(), QStringLiteral("b b b"));
        doc.undo(); // one undo takes back every replacement
        QCOMPARE(doc.toPlainText(), QStringLiteral("a a a"));
        QVERIFY(!doc.isUndoAvailable());
    }
};

QTEST_MAIN(TestFindReplace)
#include "test_find_replace.moc"
