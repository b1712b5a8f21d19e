// Find and replace through the editor window's dialogs: forward searches
// without wrap-around, the start after Ctrl+F, Replace and Replace All with
// their selection and case rules, the messages, the home position, one undo
// step for Replace All, and the dialog moved off the found text.
#include "base/program_paths.h"
#include "base/ui/messages.h"
#include "editor/ui/editor_control.h"
#include "editor/ui/editor_window.h"
#include "editor/ui/find_dialogs.h"
#include "support/editor_window_fixture.h"
#include "support/test_env.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <memory>

namespace {

// The information text shown whenever a search finds nothing more. Several tests compare against
// it.
const QString kNotFound = QStringLiteral("The search text is not found.");

// Adds to the fixture a message capture that lives as long as the window, so it records every
// message shown during the test. It also adds helpers that open the dialogs through their menu
// actions and find them by object name.
struct Window : testenv::EditorWindowFixture
{
    msg::Capture capture;
    // Triggering the action must create or show the dialog as a child of the window. A null result
    // means the dialog was not found under that name.
    FindReplaceDialog *openFind() const
    {
        action("findAction")->trigger();
        return w->findChild<FindReplaceDialog *>(QStringLiteral("findDialog"));
    }
    FindReplaceDialog *openReplace() const
    {
        action("replaceAction")->trigger();
        return w->findChild<FindReplaceDialog *>(QStringLiteral("replaceDialog"));
    }
    // Returns the selection as a (start, length) pair, so each check compares it with one
    // `qMakePair`.
    QPair<int, int> selection() const { return qMakePair(e()->selStart(), e()->selLength()); }
    // Each click is followed by the fixture's `settle()` before anything is checked.
    static void click(QPushButton *b)
    {
        b->click();
        settle();
    }
};

} // namespace

class TestEditorFind : public QObject
{
    Q_OBJECT
private slots:
    void dialogsHaveTheirParts();
    void findNeverWraps();
    void ctrlFStartsAtTheSelectedWord();
    void replaceAllCountsTheSelectedOccurrence();
    void replaceAllNothingAfterNonMatchingSelection();
    void replaceCaseRules_data();
    void replaceCaseRules();
    void replaceTextContainingFindTextDoesNotLoop();
    void replaceAllReturnsHome();
    void singleReplaceWithEmptySelectionOnlyFinds();
    void wholeWord();
    void dialogMovedOffTheFoundText();
};

// The Find dialog is modeless and has no Replace button. Find Next stays disabled until there is
// text to look for. The Replace dialog is a separate object with Replace, Replace All and a child
// named "Close". Opening Find again returns the same dialog.
void TestEditorFind::dialogsHaveTheirParts()
{
    Window win;
    FindReplaceDialog *find = win.openFind();
    QVERIFY(find);
    QVERIFY(find->isVisible());
    QVERIFY(!find->isModal());
    QVERIFY(!find->replaceButton());
    QCOMPARE(find->findText(), QString());
    QVERIFY(!find->findNextButton()->isEnabled()); // nothing to look for yet
    FindReplaceDialog *replace = win.openReplace();
    QVERIFY(replace && replace != find);
    QVERIFY(replace->replaceButton() && replace->replaceAllButton());
    QVERIFY(replace->findChild<QPushButton *>(QStringLiteral("Close")));
    // opening again shows the same dialog
    QCOMPARE(win.openFind(), find);
}

// The search runs forward from the caret and never wraps around. From 0 it finds "cat" at 0, then
// at 8. A third Find Next finds nothing after position 11, shows one information message, and
// leaves the last match selected.
void TestEditorFind::findNeverWraps()
{
    Window win;
    win.setText(QStringLiteral("cat dog cat"));
    win.e()->setSelection(0, 0);
    FindReplaceDialog *d = win.openFind();
    d->setFindText(QStringLiteral("cat"));
    win.click(d->findNextButton());
    QCOMPARE(win.selection(), qMakePair(0, 3));
    win.click(d->findNextButton());
    QCOMPARE(win.selection(), qMakePair(8, 3));
    QVERIFY(win.capture.messages.isEmpty());
    win.click(d->findNextButton());
    QCOMPARE(win.capture.texts(), QStringList{kNotFound});
    QCOMPARE(win.capture.messages.constFirst().title, QStringLiteral("Information"));
    QCOMPARE(win.capture.messages.constFirst().icon, msg::Icon::Information);
    QCOMPARE(win.selection(), qMakePair(8, 3));
}

// Opening the dialog collapses the selected "cat" (8, 3) to its start (8, 0). The first Find Next
// therefore finds that same word instead of skipping past it.
void TestEditorFind::ctrlFStartsAtTheSelectedWord()
{
    Window win;
    win.setText(QStringLiteral("cat dog cat"));
    win.e()->setSelection(8, 3);
    FindReplaceDialog *d = win.openFind();
    QCOMPARE(win.selection(), qMakePair(8, 0));
    d->setFindText(QStringLiteral("cat"));
    win.click(d->findNextButton());
    QCOMPARE(win.selection(), qMakePair(8, 3));
}

// The selected occurrence at 0 is counted too, giving three replacements. Afterwards the caret
// returns to 0 with nothing selected. The `replaceAll()` flag is down again, and a single undo
// restores all three words.
void TestEditorFind::replaceAllCountsTheSelectedOccurrence()
{
    Window win;
    win.setText(QStringLiteral("cat cat cat"));
    FindReplaceDialog *d = win.openReplace();
    d->setFindText(QStringLiteral("cat"));
    d->setReplaceText(QStringLiteral("dog"));
    // The selection is set after the dialog opens, because opening collapses it.
    win.e()->setSelection(0, 3);
    win.click(d->replaceAllButton());
    QCOMPARE(win.e()->toPlainText(), QStringLiteral("dog dog dog"));
    QCOMPARE(win.capture.texts(), QStringList{"Replaced 3 occurrences."});
    QCOMPARE(win.capture.messages.constFirst().title, QStringLiteral("Information"));
    QCOMPARE(win.capture.messages.constFirst().icon, msg::Icon::Information);
    QCOMPARE(win.selection(), qMakePair(0, 0));
    QVERIFY(!d->replaceAll()); // set for that event only
    // one undo step takes all of it back
    QAction *undo = win.w->findChild<QAction *>(QStringLiteral("undoAction"));
    QVERIFY(undo->isEnabled());
    undo->trigger();
    win.settle();
    QCOMPARE(win.e()->toPlainText(), QStringLiteral("cat cat cat"));
}

// Replace All searches from the selection onward. The selection "dog" (4, 3) does not match, and
// the only "cat" lies before it. So nothing is found, and the text and selection are left as they
// were.
void TestEditorFind::replaceAllNothingAfterNonMatchingSelection()
{
    Window win;
    win.setText(QStringLiteral("cat dog"));
    FindReplaceDialog *d = win.openReplace();
    d->setFindText(QStringLiteral("cat"));
    d->setReplaceText(QStringLiteral("cow"));
    win.e()->setSelection(4, 3);
    win.click(d->replaceAllButton());
    QCOMPARE(win.capture.texts(), QStringList{kNotFound});
    QCOMPARE(win.capture.messages.constFirst().title, QStringLiteral("Information"));
    QCOMPARE(win.e()->toPlainText(), QStringLiteral("cat dog"));
    QCOMPARE(win.selection(), qMakePair(4, 3));
}

// Each row gives the text expected after one Replace and the selection that follows it. Without
// match case, the selected "CAT" counts as a hit and becomes "dog". With match case it does not
// count and stays. Either way the next exact "cat" at 4 is selected, since "dog" and "CAT" are
// both 3 long.
void TestEditorFind::replaceCaseRules_data()
{
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::newRow("case off: capitals replaced") << false << "dog cat" << 4 << 3;
    QTest::newRow("case on: capitals kept, next exact one selected") << true << "CAT cat" << 4 << 3;
}

void TestEditorFind::replaceCaseRules()
{
    QFETCH(bool, matchCase);
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    Window win;
    win.setText(QStringLiteral("CAT cat"));
    FindReplaceDialog *d = win.openReplace();
    d->setFindText(QStringLiteral("cat"));
    d->setReplaceText(QStringLiteral("dog"));
    d->setMatchCase(matchCase);
    // Selects "CAT" at 0 after the dialog has opened.
    win.e()->setSelection(0, 3);
    win.click(d->replaceButton());
    QCOMPARE(win.e()->toPlainText(), text);
    QCOMPARE(win.selection(), qMakePair(selStart, selLength));
    QVERIFY(win.capture.messages.isEmpty());
}

// The replacement contains the text being searched for. The search must go on after each inserted
// "aa", not inside it. So "a b a" becomes "aa b aa" with a count of 2, and the loop ends.
void TestEditorFind::replaceTextContainingFindTextDoesNotLoop()
{
    Window win;
    win.setText(QStringLiteral("a b a"));
    FindReplaceDialog *d = win.openReplace();
    d->setFindText(QStringLiteral("a"));
    d->setReplaceText(QStringLiteral("aa"));
    win.click(d->replaceAllButton());
    QCOMPARE(win.e()->toPlainText(), QStringLiteral("aa b aa"));
    QCOMPARE(win.capture.texts(), QStringList{"Replaced 2 occurrences."});
}

// The home position is the caret at 4. Replace All covers only the text after it, so the "cat" at
// 0 is kept and two are replaced. All the changes lie after the caret, so it comes back at 4
// unchanged.
void TestEditorFind::replaceAllReturnsHome()
{
    Window win;
    win.setText(QStringLiteral("cat xx cat cat"));
    FindReplaceDialog *d = win.openReplace();
    d->setFindText(QStringLiteral("cat"));
    d->setReplaceText(QStringLiteral("c"));
    win.e()->setSelection(4, 0); // the first "cat" lies before the home position
    win.click(d->replaceAllButton());
    QCOMPARE(win.e()->toPlainText(), QStringLiteral("cat xx c c"));
    QCOMPARE(win.capture.texts(), QStringList{"Replaced 2 occurrences."});
    QCOMPARE(win.selection(), qMakePair(4, 0));
}

// With nothing selected, the first Replace only finds and selects "cat" (4, 3). The second one
// replaces it.
void TestEditorFind::singleReplaceWithEmptySelectionOnlyFinds()
{
    Window win;
    win.setText(QStringLiteral("one cat"));
    FindReplaceDialog *d = win.openReplace();
    d->setFindText(QStringLiteral("cat"));
    d->setReplaceText(QStringLiteral("dog"));
    win.click(d->replaceButton());
    QCOMPARE(win.e()->toPlainText(), QStringLiteral("one cat"));
    // Nothing has been replaced yet at this point.
    QCOMPARE(win.selection(), qMakePair(4, 3));
    // the next Replace replaces it and reports that nothing follows
    win.click(d->replaceButton());
    QCOMPARE(win.e()->toPlainText(), QStringLiteral("one dog"));
    QCOMPARE(win.capture.texts(), QStringList{kNotFound});
}

// With whole word on, the "cat" inside "concatenate" is skipped and the standalone one at 12 is
// selected.
void TestEditorFind::wholeWord()
{
    Window win;
    win.setText(QStringLiteral("concatenate cat"));
    win.e()->setSelection(0, 0);
    FindReplaceDialog *d = win.openReplace();
    d->setFindText(QStringLiteral("cat"));
    d->setWholeWord(true);
    win.click(d->findNextButton());
    QCOMPARE(win.selection(), qMakePair(12, 3));
}

// Puts the window at the top-left corner so the caret lies in the upper half of the screen. Then
// covers the text with the dialog. After Find Next the dialog must not overlap the caret, and its
// top must be placed exactly 40 pixels below the caret's top.
void TestEditorFind::dialogMovedOffTheFoundText()
{
    Window win;
    win.w->move(0, 0);
    win.settle();
    win.setText(QStringLiteral("cat"));
    win.e()->setSelection(0, 0);
    FindReplaceDialog *d = win.openFind();
    d->setFindText(QStringLiteral("cat"));
    // put the dialog right over the start of the text
    const QPoint textAt = win.e()->viewport()->mapToGlobal(win.e()->cursorRect().topLeft());
    d->move(textAt - QPoint(10, 5));
    win.settle();
    // Confirms the dialog really covers the text before the search, so moving it off is actually
    // tested.
    QVERIFY(d->frameGeometry().contains(textAt));
    win.click(d->findNextButton());
    QCOMPARE(win.selection(), qMakePair(0, 3));
    const QPoint caret = win.e()->viewport()->mapToGlobal(win.e()->cursorRect().topLeft());
    // Takes a small area from the caret's top-left corner to 2 pixels right and 20 down, roughly
    // where the caret is drawn. The dialog frame must not touch it.
    const QRect caretArea(caret, QPoint(caret.x() + 2, caret.y() + 20));
    QVERIFY(!d->frameGeometry().intersects(caretArea));
    // the caret lies in the upper half of the screen: the dialog goes below it
    QVERIFY(caret.y() < d->screen()->geometry().height() / 2);
    // The caret was found at 0 and the text's top-left is also where the caret sits. So the dialog
    // top equals that screen y plus 40.
    QCOMPARE(d->frameGeometry().top(), caret.y() + 40);
}

QTEST_MAIN(TestEditorFind)
#include "test_editor_find.moc"
