// Writing boxes: the limits while typing, pasting and deleting, the status
// line, and the main window's box button with its dialog.
#include "base/program_paths.h"
#include "app/ui/main_window.h"
#include "base/ui/messages.h"
#include "boxes/ui/box_settings_dialog.h"
#include "boxes/ui/writing_box.h"
#include "boxes/ui/writing_box_opener.h"
#include "support/test_env.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include "support/main_window_fixture.h"

using testenv::child;

namespace {
QString status(WritingBox *box) { return box->statusLine()->currentMessage(); }
QString text(WritingBox *box) { return box->textEdit()->toPlainText(); }

// Builds a parentless box, shows it and focuses its editor so that QTest key clicks reach the
// text. When create returns null, as it does with no usable limit, the null goes back untouched
// and is never shown; the caller's unique_ptr owns the box.
std::unique_ptr<WritingBox> makeBox(int maxChars, int maxWords)
{
    std::unique_ptr<WritingBox> box(WritingBox::create(nullptr, maxChars, maxWords));
    if (box) {
        box->show();
        box->textEdit()->setFocus();
    }
    return box;
}

// Sends each character of keys as its own key click, so the limit is checked once per character:
// "abcdefgh" into a 5-character box stops after "abcde".
void typeInto(WritingBox *box, const QString &keys) { QTest::keyClicks(box->textEdit(), keys); }
} // namespace

// Each private slot is one test; a slot ending in _data supplies the rows for the slot of the same
// name, initTestCase runs once before all tests and cleanup runs after each one.
class TestWritingBoxes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void dialogLayout();
    void limitsFromFields_data();
    void limitsFromFields();
    void boxLooks();

    void statusShowsStateAfterEachKey();
    void characterLimitRefusesFurtherKeys();
    void backspaceAndDeleteWorkAtTheLimit();
    void typingOverASelectionAtTheLimit();
    void negativeCharacterLimit();
    void pasteIsCutToTheRoomLeft_data();
    void pasteIsCutToTheRoomLeft();
    void pasteAtTheLimitInsertsNothing();
    void dropIsCutToo();
    void textFromElsewhereIsCut();
    void wordBoxRefusesBlankAtTheLimit();
    void wordPasteIsCutToTheWordsLeft();
    void wordBoxStatus();
    void characterBoxKeepsCharactersWhole_data();
    void characterBoxKeepsCharactersWhole();
    void noBreakSpaceCountsAsItJoins_data();
    void noBreakSpaceCountsAsItJoins();
    void boxWithTextAsksBeforeClosing_data();
    void boxWithTextAsksBeforeClosing();
    void quitAsksForEveryBoxWithText();

    void mainWindowOpensBoxes();
    void boxIsNamedForScreenReaders_data();
    void boxIsNamedForScreenReaders();
    void newBoxOpensOverTheWindowWithTheFocus();
    void bothFieldsGiveWordBox();
    void noUsableLimitOpensNothing();
    void cancelOpensNothing();
    void threeBoxesThenTheMessage();
    void openBoxesDoNotKeepTheProgramRunning();

private:
    std::unique_ptr<MainWindow> makeMainWindow();
};

void TestWritingBoxes::initTestCase()
{
    // Test mode points the standard locations at test folders, so the windows built here do not
    // read or write the user's real ones.
    QStandardPaths::setTestModeEnabled(true);
}

void TestWritingBoxes::cleanup()
{
    // Removes any hook set by answerDialog, so a hook from one test cannot answer dialogs in the
    // next.
    BoxSettingsDialog::setExecHook({});
}

// Fixes the dialog's look: its title, a 225x132 tool window, the label texts, two 50-pixel fields
// that start empty, and button texts where the ampersand marks C as the Create mnemonic.
void TestWritingBoxes::dialogLayout()
{
    BoxSettingsDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("New box settings"));
    QCOMPARE(dialog.size(), QSize(225, 132));
    QVERIFY(dialog.windowFlags() & Qt::Tool);
    QCOMPARE(dialog.findChild<QLabel *>("charLimitLabel")->text(), QStringLiteral("Max # of characters"));
    QCOMPARE(dialog.findChild<QLabel *>("wordLimitLabel")->text(), QStringLiteral("or Max # of words"));
    QCOMPARE(dialog.findChild<QLineEdit *>("charLimitEdit")->width(), 50);
    QCOMPARE(dialog.findChild<QLineEdit *>("wordLimitEdit")->width(), 50);
    QVERIFY(dialog.findChild<QLineEdit *>("charLimitEdit")->text().isEmpty());
    QCOMPARE(dialog.findChild<QPushButton *>("createButton")->text(), QStringLiteral("&Create"));
    QCOMPARE(dialog.findChild<QPushButton *>("cancelButton")->text(), QStringLiteral("Cancel"));
}

// Each row maps two field texts to the limits the box ends up with. A row whose expected limits
// are both 0 means create must refuse and return null. When both fields are filled, the word limit
// wins ("10" and "3" give 0 characters and 3 words). A negative whole number is accepted as it is,
// while non-numbers and decimals give no limit.
void TestWritingBoxes::limitsFromFields_data()
{
    QTest::addColumn<QString>("chars");
    QTest::addColumn<QString>("words");
    QTest::addColumn<int>("maxChars");
    QTest::addColumn<int>("maxWords");
    QTest::newRow("characters") << "140" << "" << 140 << 0;
    QTest::newRow("words") << "" << "25" << 0 << 25;
    QTest::newRow("both: words win") << "10" << "3" << 0 << 3;
    QTest::newRow("negative taken") << "-5" << "" << -5 << 0;
    QTest::newRow("not a number") << "ten" << "" << 0 << 0;
    QTest::newRow("decimal is not whole") << "2.5" << "" << 0 << 0;
    QTest::newRow("zero and text") << "0" << "x" << 0 << 0;
    // This number is larger than an int holds, and the row expects it to be read as no limit
    // rather than as some wrapped value.
    QTest::newRow("too large") << "99999999999" << "" << 0 << 0;
}

void TestWritingBoxes::limitsFromFields()
{
    QFETCH(QString, chars);
    QFETCH(QString, words);
    QFETCH(int, maxChars);
    QFETCH(int, maxWords);
    BoxSettingsDialog dialog;
    dialog.charLimitEdit->setText(chars);
    dialog.wordLimitEdit->setText(words);
    // The field texts pass through the dialog's charLimit and wordLimit and then through create,
    // so each row checks the parsing and the refusal together.
    std::unique_ptr<WritingBox> box(WritingBox::create(nullptr, dialog.charLimit(), dialog.wordLimit()));
    // Both expected limits are zero: nothing usable was entered, so only the null result can be
    // checked.
    if (maxChars == 0 && maxWords == 0) {
        QVERIFY(!box);
        return;
    }
    QVERIFY(box);
    QCOMPARE(box->maxChars(), maxChars);
    QCOMPARE(box->maxWords(), maxWords);
}

void TestWritingBoxes::boxLooks()
{
    // A captionless 407x220 tool window with a fixed editor base colour; its status line is the
    // child named "statusLine" and starts at the full count, 10 of 10 remaining.
    auto box = makeBox(10, 0);
    QVERIFY(box->windowFlags() & Qt::Tool);
    QVERIFY(box->windowTitle().isEmpty());
    QCOMPARE(box->size(), QSize(407, 220));
    QCOMPARE(box->textEdit()->palette().color(QPalette::Base), QColor(222, 234, 245));
    QCOMPARE(box->findChild<QStatusBar *>("statusLine"), box->statusLine());
    QCOMPARE(status(box.get()), QStringLiteral("Max 10 characters. 10 remaining"));
}

void TestWritingBoxes::statusShowsStateAfterEachKey()
{
    // The count follows every key in both directions: 9 remaining after "a", 8 after "b", and back
    // to 9 when Backspace removes one character.
    auto box = makeBox(10, 0);
    typeInto(box.get(), QStringLiteral("a"));
    QCOMPARE(status(box.get()), QStringLiteral("Max 10 characters. 9 remaining"));
    typeInto(box.get(), QStringLiteral("b"));
    QCOMPARE(status(box.get()), QStringLiteral("Max 10 characters. 8 remaining"));
    QTest::keyClick(box->textEdit(), Qt::Key_Backspace);
    QCOMPARE(status(box.get()), QStringLiteral("Max 10 characters. 9 remaining"));
}

void TestWritingBoxes::characterLimitRefusesFurtherKeys()
{
    // Once 5 characters are in, later letters are dropped. Return and Tab are dropped too, so
    // neither a newline nor a tab gets past a full box, and the status stays at 0 remaining.
    auto box = makeBox(5, 0);
    typeInto(box.get(), QStringLiteral("abcdefgh"));
    QCOMPARE(text(box.get()), QStringLiteral("abcde"));
    QTest::keyClick(box->textEdit(), Qt::Key_Return);
    QTest::keyClick(box->textEdit(), Qt::Key_Tab);
    QCOMPARE(text(box.get()), QStringLiteral("abcde"));
    QCOMPARE(status(box.get()), QStringLiteral("Max 5 characters. 0 remaining"));
}

void TestWritingBoxes::backspaceAndDeleteWorkAtTheLimit()
{
    // Deleting still works at the limit and frees room. After Backspace, "abcd" has one place
    // left, so of "xy" only "x" fits. Home then Delete removes the first character, leaving 4 of 5
    // with 1 remaining.
    auto box = makeBox(5, 0);
    typeInto(box.get(), QStringLiteral("abcde"));
    QTest::keyClick(box->textEdit(), Qt::Key_Backspace);
    QCOMPARE(text(box.get()), QStringLiteral("abcd"));
    typeInto(box.get(), QStringLiteral("xy"));
    QCOMPARE(text(box.get()), QStringLiteral("abcdx"));
    QTest::keyClick(box->textEdit(), Qt::Key_Home);
    QTest::keyClick(box->textEdit(), Qt::Key_Delete);
    QCOMPARE(text(box.get()), QStringLiteral("bcdx"));
    QCOMPARE(status(box.get()), QStringLiteral("Max 5 characters. 1 remaining"));
}

void TestWritingBoxes::typingOverASelectionAtTheLimit()
{
    // Shift+Left selects the last character of the full 3-character box. Typing replaces the
    // selection, so the new letter uses the place the selection frees: "abc" becomes "abZ" instead
    // of being refused.
    auto box = makeBox(3, 0);
    typeInto(box.get(), QStringLiteral("abc"));
    QTest::keyClick(box->textEdit(), Qt::Key_Left, Qt::ShiftModifier);
    typeInto(box.get(), QStringLiteral("Z"));
    QCOMPARE(text(box.get()), QStringLiteral("abZ"));
}

void TestWritingBoxes::negativeCharacterLimit()
{
    // A negative limit is accepted (see limitsFromFields) and leaves no room at all. The status
    // reads -5 remaining and stays there, because the typed letters and Return are all refused.
    auto box = makeBox(-5, 0);
    QCOMPARE(status(box.get()), QStringLiteral("Max -5 characters. -5 remaining"));
    typeInto(box.get(), QStringLiteral("abc"));
    QTest::keyClick(box->textEdit(), Qt::Key_Return);
    QVERIFY(text(box.get()).isEmpty());
    QCOMPARE(status(box.get()), QStringLiteral("Max -5 characters. -5 remaining"));
}

void TestWritingBoxes::pasteIsCutToTheRoomLeft_data()
{
    // The same clipboard text is pasted once by the Ctrl+V key and once through the editor's
    // paste(), so both routes must apply the cut.
    QTest::addColumn<bool>("byKey");
    QTest::newRow("Ctrl+V") << true;
    QTest::newRow("menu paste") << false;
}

void TestWritingBoxes::pasteIsCutToTheRoomLeft()
{
    QFETCH(bool, byKey);
    // A limit of 8 with "ab" typed leaves 6 places. "hello world" is therefore cut to its first
    // six characters, "hello " with the trailing space, and the status reaches 0.
    auto box = makeBox(8, 0);
    typeInto(box.get(), QStringLiteral("ab"));
    // The clipboard belongs to the whole session, so every paste test sets it just before pasting.
    QGuiApplication::clipboard()->setText(QStringLiteral("hello world"));
    if (byKey)
        QTest::keyClick(box->textEdit(), Qt::Key_V, Qt::ControlModifier);
    else
        box->textEdit()->paste();
    QCOMPARE(text(box.get()), QStringLiteral("abhello "));
    QCOMPARE(status(box.get()), QStringLiteral("Max 8 characters. 0 remaining"));
}

void TestWritingBoxes::pasteAtTheLimitInsertsNothing()
{
    // With no place left, the whole clipboard text is dropped and the box keeps "abcd".
    auto box = makeBox(4, 0);
    typeInto(box.get(), QStringLiteral("abcd"));
    QGuiApplication::clipboard()->setText(QStringLiteral("xyz"));
    QTest::keyClick(box->textEdit(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(text(box.get()), QStringLiteral("abcd"));
    // Over a selection the pasted text takes the selection's room.
    box->textEdit()->selectAll();
    // selectAll frees all 4 places, so the 3-character clipboard text fits complete and replaces
    // everything.
    box->textEdit()->paste();
    QCOMPARE(text(box.get()), QStringLiteral("xyz"));
}

void TestWritingBoxes::dropIsCutToo()
{
    // A drag is simulated as the enter, move and drop events in the order a real drag sends them,
    // aimed at the cursor after "abc". With 3 places left, "defghij" is cut to "def".
    auto box = makeBox(6, 0);
    typeInto(box.get(), QStringLiteral("abc"));
    QMimeData data;
    data.setText(QStringLiteral("defghij"));
    // A QTextEdit receives drag and drop events on its viewport, so they are sent there and not to
    // the editor widget itself.
    QWidget *target = box->textEdit()->viewport();
    const QPointF at = box->textEdit()->cursorRect().center();
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QCOMPARE(text(box.get()), QStringLiteral("abcdef"));
}

void TestWritingBoxes::textFromElsewhereIsCut()
{
    // Text put in by code rather than typed is cut as well: 10 digits into a 6-place box keep
    // "012345".
    auto box = makeBox(6, 0);
    box->textEdit()->insertPlainText(QStringLiteral("0123456789"));
    QCOMPARE(text(box.get()), QStringLiteral("012345"));
    QCOMPARE(status(box.get()), QStringLiteral("Max 6 characters. 0 remaining"));
}

void TestWritingBoxes::wordBoxRefusesBlankAtTheLimit()
{
    // At the word limit, a space that would start a new word is refused, while letters still
    // lengthen the last word ("two" becomes "twos"). Return is not refused the same way: it goes
    // in, and the "x" typed after it counts as a third word of two, so the status shows -1
    // remaining.
    auto box = makeBox(0, 2);
    typeInto(box.get(), QStringLiteral("one two"));
    QCOMPARE(status(box.get()), QStringLiteral("Max 2 words. 0 remaining"));
    typeInto(box.get(), QStringLiteral(" "));
    QCOMPARE(text(box.get()), QStringLiteral("one two"));
    typeInto(box.get(), QStringLiteral("s"));
    QCOMPARE(text(box.get()), QStringLiteral("one twos"));
    QTest::keyClick(box->textEdit(), Qt::Key_Return);
    typeInto(box.get(), QStringLiteral("x"));
    QCOMPARE(text(box.get()), QStringLiteral("one twos\nx"));
    QCOMPARE(status(box.get()), QStringLiteral("Max 2 words. -1 remaining"));
}

void TestWritingBoxes::wordPasteIsCutToTheWordsLeft()
{
    // "one " leaves 2 words of 3. The pasted "two three four five" is cut after "three ": the
    // blank that follows the last word that fits is kept, and the next word is dropped.
    auto box = makeBox(0, 3);
    typeInto(box.get(), QStringLiteral("one "));
    QGuiApplication::clipboard()->setText(QStringLiteral("two three four five"));
    box->textEdit()->paste();
    QCOMPARE(text(box.get()), QStringLiteral("one two three "));
    QCOMPARE(status(box.get()), QStringLiteral("Max 3 words. 0 remaining"));
    // At the limit, letters may still lengthen the last word.
    box->textEdit()->moveCursor(QTextCursor::End);
    // Backspace removes the trailing blank, so the cursor sits at the end of "three". The pasted
    // "s" then joins that word, and the paste is cut after the following blank, giving "threes ".
    QTest::keyClick(box->textEdit(), Qt::Key_Backspace);
    QGuiApplication::clipboard()->setText(QStringLiteral("s and more"));
    box->textEdit()->paste();
    QCOMPARE(text(box.get()), QStringLiteral("one two threes "));
}

void TestWritingBoxes::wordBoxStatus()
{
    // A tab separates words but a comma does not: "a,b\tc" counts as two words, "a,b" and "c", so
    // 5 - 2 leaves 3.
    auto box = makeBox(0, 5);
    QCOMPARE(status(box.get()), QStringLiteral("Max 5 words. 5 remaining"));
    typeInto(box.get(), QStringLiteral("a,b\tc"));
    QCOMPARE(status(box.get()), QStringLiteral("Max 5 words. 3 remaining"));
}

namespace {
// The test rows store the route as an int, and the test turns it back with Arrival(how).
enum class Arrival { Key, Paste, Insert };

// `incoming` arrives the way a user's text would: one key event carrying all
// of it (an emoji from the keyboard or an input method), a paste, or text put
// in from elsewhere.
void bring(WritingBox *box, Arrival how, const QString &incoming)
{
    switch (how) {
    case Arrival::Key: {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, incoming);
        // sendEvent delivers the event at once, so the text has arrived before bring returns and
        // the caller can compare immediately.
        QApplication::sendEvent(box->textEdit(), &press);
        break;
    }
    case Arrival::Paste:
        QGuiApplication::clipboard()->setText(incoming);
        box->textEdit()->paste();
        break;
    case Arrival::Insert:
        box->textEdit()->insertPlainText(incoming);
        break;
    }
}
} // namespace

// A character box counts what the user sees as one character, and takes an
// emoji or an accented letter whole or not at all: never half of one.
void TestWritingBoxes::characterBoxKeepsCharactersWhole_data()
{
    // Every row starts from "abcd" typed by the test, then sets a limit and brings incoming by one
    // route. At limit 5 one place is left: smile fills it and the status shows 0. At limit 4 no
    // place is left, and smile is refused whole.
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("how");
    QTest::addColumn<QString>("incoming");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("statusLine");
    // The status expectations show that each of these counts as one place: "abcd" plus smile at
    // limit 5 gives 0 remaining.
    const QString smile = QStringLiteral("\U0001F600");
    const QString flag = QStringLiteral("\U0001F1EE\U0001F1F9");
    const QString accented = QStringLiteral("e\u0301");
    // The four basic cases are repeated for every route, with the route's name put before each row
    // name so the rows stay distinct.
    for (const auto &[how, name] : {std::pair{Arrival::Key, "key"}, std::pair{Arrival::Paste, "paste"},
                                    std::pair{Arrival::Insert, "insert"}}) {
        const QByteArray n(name);
        QTest::newRow(n + ": emoji fills the last place") << 5 << int(how) << smile << QStringLiteral("abcd") + smile
                                                          << QStringLiteral("Max 5 characters. 0 remaining");
        QTest::newRow(n + ": no room for a second emoji") << 4 << int(how) << smile << QStringLiteral("abcd")
                                                          << QStringLiteral("Max 4 characters. 0 remaining");
        QTest::newRow(n + ": flag is one character") << 5 << int(how) << flag << QStringLiteral("abcd") + flag
                                                     << QStringLiteral("Max 5 characters. 0 remaining");
        // Limit 6 leaves two places, so both accented letters fit.
        QTest::newRow(n + ": accented letter is one") << 6 << int(how) << accented + accented
                                                      << QStringLiteral("abcd") + accented + accented
                                                      << QStringLiteral("Max 6 characters. 0 remaining");
    }
    // These rows cover only paste and insert: two whole characters with room for one must be cut
    // after the first, never inside a character.
    QTest::newRow("paste: cut after the emoji that fits") << 5 << int(Arrival::Paste) << smile + smile
                                                          << QStringLiteral("abcd") + smile
                                                          << QStringLiteral("Max 5 characters. 0 remaining");
    QTest::newRow("insert: cut after the emoji that fits") << 5 << int(Arrival::Insert) << smile + smile
                                                           << QStringLiteral("abcd") + smile
                                                           << QStringLiteral("Max 5 characters. 0 remaining");
    // With one place left, the first accented letter is kept entire and the second dropped; the
    // cut may not fall between the letter and its accent.
    QTest::newRow("insert: accent not split from its letter") << 5 << int(Arrival::Insert) << accented + accented
                                                              << QStringLiteral("abcd") + accented
                                                              << QStringLiteral("Max 5 characters. 0 remaining");
}

void TestWritingBoxes::characterBoxKeepsCharactersWhole()
{
    QFETCH(int, limit);
    QFETCH(int, how);
    QFETCH(QString, incoming);
    QFETCH(QString, result);
    QFETCH(QString, statusLine);
    // The box is built fresh for each row, so earlier rows cannot leave text or clipboard contents
    // that change its count.
    auto box = makeBox(limit, 0);
    typeInto(box.get(), QStringLiteral("abcd"));
    bring(box.get(), Arrival(how), incoming);
    QCOMPARE(text(box.get()), result);
    QCOMPARE(status(box.get()), statusLine);
}

// A no-break space joins two words in the limit and in the count alike.
void TestWritingBoxes::noBreakSpaceCountsAsItJoins_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("key") << int(Arrival::Key);
    QTest::newRow("paste") << int(Arrival::Paste);
    QTest::newRow("insert") << int(Arrival::Insert);
}

void TestWritingBoxes::noBreakSpaceCountsAsItJoins()
{
    QFETCH(int, how);
    // In a one-word box holding "a", the no-break space followed by "b" must be taken entire, with
    // no room refused, so the whole text is still one word and 0 remain. boxText is compared here
    // rather than the editor's plain text, because the check is on the exact no-break character.
    auto box = makeBox(0, 1);
    typeInto(box.get(), QStringLiteral("a"));
    bring(box.get(), Arrival(how), QStringLiteral("\u00a0b"));
    QCOMPARE(box->boxText(), QStringLiteral("a\u00a0b"));
    QCOMPARE(status(box.get()), QStringLiteral("Max 1 words. 0 remaining"));
}

// A box that holds text asks, naming itself, before it closes and loses it;
// an empty one (or blanks alone) closes at once.
void TestWritingBoxes::boxWithTextAsksBeforeClosing_data()
{
    // Each row gives the limits, the text typed, the scripted answer, the expected question (empty
    // when none is expected) and whether the close goes through. Blank-only text counts as empty,
    // so no question is asked. The wording follows the count: "3 words … lose them", but "1 word …
    // lose it".
    QTest::addColumn<int>("chars");
    QTest::addColumn<int>("words");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("closes");
    QTest::newRow("empty") << 20 << 0 << QString() << int(QMessageBox::No) << QString() << true;
    QTest::newRow("blanks only") << 20 << 0 << QStringLiteral("   ") << int(QMessageBox::No) << QString() << true;
    QTest::newRow("words: no keeps it") << 0 << 25 << QStringLiteral("one two three") << int(QMessageBox::No)
                                        << "Writing box of 25 words holds 3 words. Close it and lose them?" << false;
    QTest::newRow("words: yes closes") << 0 << 25 << QStringLiteral("one two three") << int(QMessageBox::Yes)
                                       << "Writing box of 25 words holds 3 words. Close it and lose them?" << true;
    QTest::newRow("characters") << 140 << 0 << QStringLiteral("hello") << int(QMessageBox::No)
                                << "Writing box of 140 characters holds 5 characters. Close it and lose them?"
                                << false;
    QTest::newRow("one word") << 0 << 5 << QStringLiteral("hi") << int(QMessageBox::No)
                              << "Writing box of 5 words holds 1 word. Close it and lose it?" << false;
}

void TestWritingBoxes::boxWithTextAsksBeforeClosing()
{
    QFETCH(int, chars);
    QFETCH(int, words);
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(bool, closes);
    auto box = makeBox(chars, words);
    // Counts boxClosed emissions, to show the signal fires only when the close actually goes
    // through.
    QSignalSpy closed(box.get(), &WritingBox::boxClosed);
    typeInto(box.get(), typed);
    // Questions asked while capture lives are checked through its messages and texts(), and get
    // the queued answer instead of waiting for a user.
    msg::Capture capture;
    capture.answers.push_back(QMessageBox::StandardButton(answer));
    // The close button and Alt+F4 both arrive as a close event.
    QCOMPARE(box->close(), closes);
    QCOMPARE(box->isVisible(), !closes);
    QCOMPARE(closed.count(), closes ? 1 : 0);
    // The text is kept either way: a close that goes through hides the box without clearing it.
    QCOMPARE(text(box.get()), typed);
    if (question.isEmpty()) {
        QVERIFY(capture.messages.isEmpty());
        return;
    }
    QCOMPARE(capture.texts(), QStringList{question});
    // The message must be posed as a question, with yes and no answers, not as a plain notice.
    QVERIFY(capture.messages.first().question);
    // Return alone does not lose the text.
    QCOMPARE(capture.messages.first().defaultButton, QMessageBox::No);
}

// ---------------------------------------------------------------------------

std::unique_ptr<MainWindow> TestWritingBoxes::makeMainWindow()
{
    // Builds a main window over a temporary directory, split into program and user folders, that
    // reports itself offline and uses English, so each call starts without leftovers from earlier
    // tests.
    const QString root = testenv::makeTempDir();
    ProgramPaths paths(root + QStringLiteral("/ideaburst"), root + QStringLiteral("/user"));
    MainWindowOptions options;
    options.isOnline = [] { return false; };
    options.userLanguageId = QStringLiteral("en");
    options.systemLanguageName = QStringLiteral("English (United States)");
    return std::make_unique<MainWindow>(paths, options);
}

namespace {
// Answers the dialog with the given fields and button.
void answerDialog(const QString &chars, const QString &words, bool create = true, int *opened = nullptr)
{
    // Replaces the dialog's exec: each dialog that would open gets these field texts and returns
    // Accepted or Rejected without showing. When opened is given, it counts the dialogs. The
    // lambda holds the pointer by value, so the counter must outlive the last dialog; cleanup
    // removes the hook.
    BoxSettingsDialog::setExecHook([=](BoxSettingsDialog &dialog) {
        if (opened)
            ++*opened;
        dialog.charLimitEdit->setText(chars);
        dialog.wordLimitEdit->setText(words);
        return create ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
}

// A window with the writing-box button alone.
std::unique_ptr<QWidget> makeBoxOwner()
{
    // A bare window with only the opener in it, for testing the opener's rules without a main
    // window. The opener is not stored here; openBox finds it again by name.
    auto window = std::make_unique<QWidget>();
    new WritingBoxOpener(window.get());
    return window;
}

// The writing-box button of `w` (the main window's, in the text
// processor's tools).
void openBox(QWidget &w)
{
    // Clicking the button runs the opener's rules: it either shows the limit message, or runs the
    // dialog (answered by any installed hook) and opens a box if the limits are usable.
    child<WritingBoxOpener>(w, "writingBoxOpener")->button()->click();
}

// Only visible boxes are counted, because a closed box stays a hidden child of the window (see
// mainWindowOpensBoxes).
QList<WritingBox *> visibleBoxes(QWidget *w)
{
    QList<WritingBox *> out;
    for (WritingBox *box : w->findChildren<WritingBox *>())
        if (box->isVisible())
            out << box;
    return out;
}
} // namespace

void TestWritingBoxes::mainWindowOpensBoxes()
{
    auto w = makeMainWindow();
    QCOMPARE(visibleBoxes(w.get()).size(), 0);
    answerDialog(QStringLiteral("20"), QString());
    // The main window's own newBoxButton also opens a box, parented to the window and carrying the
    // limit read from the dialog.
    child<QPushButton>(*w, "newBoxButton")->click();
    QCOMPARE(visibleBoxes(w.get()).size(), 1);
    const QList<WritingBox *> boxes = visibleBoxes(w.get());
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first()->parentWidget(), w.get());
    QCOMPARE(boxes.first()->maxChars(), 20);
    QCOMPARE(status(boxes.first()), QStringLiteral("Max 20 characters. 20 remaining"));
    boxes.first()->close();
    QVERIFY(!boxes.first()->isVisible());
    QCOMPARE(visibleBoxes(w.get()).size(), 0);
    boxes.first()->close(); // closing again counts nothing: still three at most
    msg::Capture capture;
    // The box closed earlier no longer counts. Of four clicks, three open boxes and the fourth
    // shows the limit message exactly once.
    for (int i = 0; i < 4; ++i)
        openBox(*w);
    QCOMPARE(visibleBoxes(w.get()).size(), 3);
    QCOMPARE(capture.texts(), QStringList{QStringLiteral("Only 3 boxes simultaneously allowed!")});
}

void TestWritingBoxes::bothFieldsGiveWordBox()
{
    auto w = makeBoxOwner();
    // With both fields filled, the word limit wins and the character limit becomes 0.
    answerDialog(QStringLiteral("10"), QStringLiteral("3"));
    openBox(*w);
    const QList<WritingBox *> boxes = visibleBoxes(w.get());
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first()->maxWords(), 3);
    QCOMPARE(boxes.first()->maxChars(), 0);
    QCOMPARE(status(boxes.first()), QStringLiteral("Max 3 words. 3 remaining"));
}

void TestWritingBoxes::noUsableLimitOpensNothing()
{
    auto w = makeBoxOwner();
    msg::Capture capture;
    // Neither "abc" nor "0" is a usable limit, so no box opens, and no message explains why.
    answerDialog(QStringLiteral("abc"), QStringLiteral("0"));
    openBox(*w);
    QCOMPARE(visibleBoxes(w.get()).size(), 0);
    QVERIFY(visibleBoxes(w.get()).isEmpty());
    QVERIFY(capture.messages.isEmpty());
}

void TestWritingBoxes::cancelOpensNothing()
{
    auto w = makeBoxOwner();
    // The dialog returns Rejected, so its valid "10" is ignored and nothing opens.
    answerDialog(QStringLiteral("10"), QString(), false);
    openBox(*w);
    QCOMPARE(visibleBoxes(w.get()).size(), 0);
    QVERIFY(visibleBoxes(w.get()).isEmpty());
}

void TestWritingBoxes::threeBoxesThenTheMessage()
{
    auto w = makeBoxOwner();
    msg::Capture capture;
    int opened = 0;
    // opened counts dialogs. The fourth click shows the limit message before any dialog, so the
    // count stays at 3. Closing one box frees a place, so the next click runs a fourth dialog,
    // opens a third box and adds no new message.
    answerDialog(QStringLiteral("10"), QString(), true, &opened);
    for (int i = 0; i < 3; ++i)
        openBox(*w);
    QCOMPARE(visibleBoxes(w.get()).size(), 3);
    QCOMPARE(opened, 3);
    QVERIFY(capture.messages.isEmpty());

    openBox(*w);
    QCOMPARE(opened, 3); // no dialog
    QCOMPARE(capture.texts(), QStringList{QStringLiteral("Only 3 boxes simultaneously allowed!")});
    QCOMPARE(visibleBoxes(w.get()).size(), 3);

    visibleBoxes(w.get()).first()->close();
    QCOMPARE(visibleBoxes(w.get()).size(), 2);
    openBox(*w);
    QCOMPARE(opened, 4);
    QCOMPARE(visibleBoxes(w.get()).size(), 3);
    QCOMPARE(capture.messages.size(), 1);
}

void TestWritingBoxes::openBoxesDoNotKeepTheProgramRunning()
{
    auto w = makeMainWindow();
    w->show();
    // One character box and one word box are opened, both empty, so closing the main window asks
    // no question.
    answerDialog(QStringLiteral("10"), QString());
    openBox(*w);
    answerDialog(QString(), QStringLiteral("5"));
    openBox(*w);
    const QList<WritingBox *> boxes = visibleBoxes(w.get());
    QCOMPARE(boxes.size(), 2);
    // An open box does not count as a window the program waits for ...
    for (WritingBox *box : boxes)
        QVERIFY(!box->testAttribute(Qt::WA_QuitOnClose));
    // ... and closing the main window ends the program with the boxes open.
    testenv::AcceptedCloses closed(w.get());
    QVERIFY(w->close());
    QCOMPARE(closed.count(), 1);
}

// The box has no caption; a screen reader still names the window by what
// it is and its limit.
void TestWritingBoxes::boxIsNamedForScreenReaders_data()
{
    QTest::addColumn<int>("chars");
    QTest::addColumn<int>("words");
    QTest::addColumn<QString>("name");
    QTest::newRow("characters") << 140 << 0 << "Writing box of 140 characters";
    QTest::newRow("words") << 0 << 25 << "Writing box of 25 words";
}

void TestWritingBoxes::boxIsNamedForScreenReaders()
{
    QFETCH(int, chars);
    QFETCH(int, words);
    QFETCH(QString, name);
    auto box = makeBox(chars, words);
    QVERIFY(box->windowTitle().isEmpty());
    // The window's accessible interface is queried directly. Its Name must give the kind and the
    // limit even though the window title is empty.
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(box.get());
    QVERIFY(window);
    QCOMPARE(window->text(QAccessible::Name), name);
}

// A new box opens over the main window (the next one a step further), not
// in a corner of the screen, with the focus in its text.
void TestWritingBoxes::newBoxOpensOverTheWindowWithTheFocus()
{
    // The box's centre must lie within 10 pixels (Manhattan distance) of the main window's centre;
    // on failure, both geometries are printed.
    auto w = makeMainWindow();
    // Small enough for the test screen, so that the box need not be moved
    // back onto it.
    w->setMinimumSize(0, 0);
    w->setGeometry(40, 30, 640, 480);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    answerDialog(QStringLiteral("20"), QString());
    openBox(*w);
    QList<WritingBox *> boxes = visibleBoxes(w.get());
    QCOMPARE(boxes.size(), 1);
    WritingBox *first = boxes.first();
    QVERIFY2((first->frameGeometry().center() - w->frameGeometry().center()).manhattanLength() <= 10,
             qPrintable(QStringLiteral("box %1,%2 %3x%4, window %5,%6 %7x%8").arg(first->x()).arg(first->y()).arg(first->width()).arg(first->height()).arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height())));
    // Focus arrives through window activation in the event loop, so QTRY_COMPARE waits for it
    // instead of checking once.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(first->textEdit()));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
    QCOMPARE(text(first), QStringLiteral("abc"));

    openBox(*w);
    boxes = visibleBoxes(w.get());
    QCOMPARE(boxes.size(), 2);
    // findChildren gives no order the test relies on, so the second box is taken as whichever one
    // is not first.
    WritingBox *second = boxes.first() == first ? boxes.last() : boxes.first();
    // Each new box is placed one kCascadeStep lower and further right than the one before, so it
    // does not hide its predecessor exactly.
    QCOMPARE(second->pos() - first->pos(), QPoint(WritingBox::kCascadeStep, WritingBox::kCascadeStep));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(second->textEdit()));
}

// Quitting the program asks for each open box that holds text; a No keeps
// the program (and the box) open.
void TestWritingBoxes::quitAsksForEveryBoxWithText()
{
    auto w = makeMainWindow();
    w->show();
    answerDialog(QStringLiteral("10"), QString());
    openBox(*w);
    answerDialog(QString(), QStringLiteral("5"));
    openBox(*w);
    const QList<WritingBox *> boxes = visibleBoxes(w.get());
    QCOMPARE(boxes.size(), 2);
    // The word box is identified by its nonzero word limit, because the list order is not relied
    // on. Only this box gets text, so the empty character box asks nothing.
    WritingBox *words = boxes.first()->maxWords() != 0 ? boxes.first() : boxes.last();
    typeInto(words, QStringLiteral("two words"));

    msg::Capture capture;
    capture.answers = {QMessageBox::No};
    testenv::AcceptedCloses closed(w.get());
    // No keeps the box, so the main window refuses to close, and no accepted close is counted.
    QVERIFY(!w->close());
    QCOMPARE(closed.count(), 0);
    QCOMPARE(capture.texts(), QStringList{"Writing box of 5 words holds 2 words. Close it and lose them?"});
    QVERIFY(words->isVisible());

    capture.clear();
    // On the second try the same question is asked again, and Yes lets the main window close.
    capture.answers = {QMessageBox::Yes};
    QVERIFY(w->close());
    QCOMPARE(closed.count(), 1);
    QCOMPARE(capture.texts(), QStringList{"Writing box of 5 words holds 2 words. Close it and lose them?"});
}

QTEST_MAIN(TestWritingBoxes)
#include "test_writing_boxes.moc"
