#include "editor/find_replace.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

using findreplace::Options;

namespace {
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
        QCOMPARE(findreplace::find(&doc, what, 0, Options{matchCase, wholeWord}), expected);
    }

    void replaceAllCountsTheSelectedOccurrence()
    {
        QTextDocument doc;
        doc.setPlainText("xx cat cat cat");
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
        QTextCursor c = select(doc, 4, 1); // "x": not a match, nothing after it
        QCOMPARE(findreplace::replaceAll(c, "cat", "dog", {}), 0);
        QCOMPARE(doc.toPlainText(), QStringLiteral("cat x"));
    }

    void replaceTextContainingFindTextDoesNotLoop()
    {
        QTextDocument doc;
        doc.setPlainText("a b a");
        QTextCursor c = select(doc, 0, 0);
        QCOMPARE(findreplace::replaceAll(c, "a", "aa", {}), 2);
        QCOMPARE(doc.toPlainText(), QStringLiteral("aa b aa"));
    }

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
        r = findreplace::replaceOnce(c, "word", "x", Options{true, false});
        QVERIFY(!r.replaced); // match case: the capitals are left alone
        QVERIFY(r.found);     // and the next exact occurrence is selected
        QCOMPARE(c.selectionStart(), 5);
    }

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

    void replaceAllIsOneUndoStep()
    {
        QTextDocument doc;
        doc.setPlainText("a a a");
        doc.clearUndoRedoStacks();
        QTextCursor c = select(doc, 0, 0);
        QCOMPARE(findreplace::replaceAll(c, "a", "b", {}), 3);
        QCOMPARE(doc.toPlainText(), QStringLiteral("b b b"));
        doc.undo(); // one undo takes back every replacement
        QCOMPARE(doc.toPlainText(), QStringLiteral("a a a"));
        QVERIFY(!doc.isUndoAvailable());
    }
};

QTEST_GUILESS_MAIN(TestFindReplace)
#include "test_find_replace.moc"
