// The editor window's formatting and insertion commands: style bits, the
// alignment group, numbering, indents, line spacing, zoom, date, highlight
// area, pictures, the font and colour dialogs, the font-size box, the
// formats after a save and reload, and the spelling command.
#include "base/program_paths.h"
#include "base/ui/messages.h"
#include "editor/rtf/rtf_document.h"
#include "editor/ui/editor_control.h"
#include "editor/ui/editor_window.h"
#include "support/editor_window_fixture.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "thesaurus/synonym_provider.h"
#include "thesaurus/ui/spelling_dialog.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontInfo>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QLocale>
#include <QRegularExpression>
#include <QSignalSpy>

#include <memory>

namespace {

using Window = testenv::EditorWindowFixture;

// Counts the pictures in the document by adding the lengths of image fragments. One fragment can
// hold several object characters with one format.
int imageCount(const QTextDocument *doc)
{
    int n = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                n += it.fragment().length();
    return n;
}

} // namespace

// The tests drive the window's actions, boxes and hooks, then read the result back through the
// editor control.
class TestEditorFormat : public QObject
{
    Q_OBJECT
private slots:
    // Clears the clipboard before each test, so clipboard checks never see text from an earlier
    // test.
    void init() { QApplication::clipboard()->clear(); }
    // Resets the spelling hook after each test. A hook set by a test captures that test's locals
    // by reference and must not be called once they are gone.
    void cleanup() { SpellingSuggestionDialog::execHook = nullptr; }

    void styleBitsKept_data();
    void styleBitsKept();
    void alignmentUncheckMakesLeft();
    void bulletsOnAndOff();
    void numberList();
    void listButtonsShowTheListUnderTheCaret_data();
    void listButtonsShowTheListUnderTheCaret();
    void numberingStartIsTheDocuments();
    void firstLineIndent();
    void lineSpacingMarks_data();
    void lineSpacingMarks();
    void lineSpacingClick();
    void zoomList();
    void zoomScalesTextAndPictures();
    void addDateBeforeSelection();
    void highlightArea_data();
    void highlightArea();
    void fontSizeBox_data();
    void fontSizeBox();
    void fontDialog();
    void fontDialogKeepsMissingFontName();
    void colorDialog();
    void insertPictureLeavesClipboard();
    void insertPictureUnloadable();
    void formatsSurviveSaveAndReload();
    void newTextTakesTheDefaultFont_data();
    void newTextTakesTheDefaultFont();
    void barCommandsInMenusByKeyboard_data();
    void barCommandsInMenusByKeyboard();
    void contextMenuFromKeyboard_data();
    void contextMenuFromKeyboard();
    void checkSpelling();
    void checkSpellingWithoutProvider();
    void lockedDocumentUnchanged_data();
    void lockedDocumentUnchanged();
    void lockedUndoRedo();
};

// Each row applies one style command to a selection whose style is given as an integer. It then
// expects an integer that differs in exactly one bit. For example, 2 becomes 3 by setting the
// lowest bit, and 9 becomes 8 by clearing it. All other bits must stay as they were.
void TestEditorFormat::styleBitsKept_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("after");
    QTest::newRow("bold on italic") << 2 << "boldAction" << 3;
    QTest::newRow("italic on bold underline") << 5 << "italicAction" << 7;
    QTest::newRow("underline off, bold italic stay") << 7 << "underlineAction" << 3;
    QTest::newRow("bold off keeps strike-out") << 9 << "boldAction" << 8;
}

void TestEditorFormat::styleBitsKept()
{
    QFETCH(int, before);
    QFETCH(QString, action);
    QFETCH(int, after);
    Window win;
    win.setText(QStringLiteral("some words"));
    win.e()->selectAll();
    win.e()->setSelStyle(CharStyles::fromInt(before));
    // Brings the check marks in line with the style just set. `trigger()` flips a checkable
    // action's current state, so a stale check would send the opposite request.
    win.w->updateControls();
    win.action(action.toLatin1().constData())->trigger();
    QCOMPARE(win.e()->selStyle(), CharStyles::fromInt(after));
}

// Alignment works as a group. Checking Right unchecks Center. Triggering the already-checked Right
// again unchecks it, which means left alignment, and Left becomes checked.
void TestEditorFormat::alignmentUncheckMakesLeft()
{
    Window win;
    win.setText(QStringLiteral("a paragraph"));
    QAction *center = win.action("alignCenterAction");
    center->trigger();
    QCOMPARE(win.e()->paraAlignment(), Qt::AlignHCenter);
    QVERIFY(center->isChecked());
    win.action("alignRightAction")->trigger();
    QCOMPARE(win.e()->paraAlignment(), Qt::AlignRight);
    QVERIFY(!center->isChecked());
    // clicking the checked alignment again unchecks it: left
    win.action("alignRightAction")->trigger();
    QCOMPARE(win.e()->paraAlignment(), Qt::AlignLeft);
    QVERIFY(win.action("alignLeftAction")->isChecked());
}

// Bullets toggle: a second trigger removes them and leaves the button unchecked.
void TestEditorFormat::bulletsOnAndOff()
{
    Window win;
    win.setText(QStringLiteral("item"));
    win.action("bulletsAction")->trigger();
    QCOMPARE(win.e()->paraNumbering(), EditorControl::Numbering::Bullet);
    win.action("bulletsAction")->trigger();
    QCOMPARE(win.e()->paraNumbering(), EditorControl::Numbering::None);
    QVERIFY(!win.action("bulletsAction")->isChecked());
}

// Numbering all three paragraphs gives an arabic list with a period that starts at 1, so the
// second item reads "2.".
void TestEditorFormat::numberList()
{
    Window win;
    win.setText(QStringLiteral("one\ntwo\nthree"));
    win.e()->selectAll();
    win.action("numberListAction")->trigger();
    QCOMPARE(win.e()->paraNumbering(), EditorControl::Numbering::Arabic);
    QCOMPARE(win.e()->paraNumberingStyle(), EditorControl::NumberingStyle::Period);
    QCOMPARE(win.e()->paraNumberingStart(), 1);
    const QTextBlock second = win.e()->document()->begin().next();
    QVERIFY(second.textList());
    QCOMPARE(second.textList()->itemText(second), QStringLiteral("2."));
    // The numbering button, not Bullets, shows the numbered list; unchecked,
    // it removes the numbering.
    QVERIFY(win.action("numberListAction")->isChecked());
    QVERIFY(!win.action("bulletsAction")->isChecked());
    win.action("numberListAction")->trigger();
    QCOMPARE(win.e()->paraNumbering(), EditorControl::Numbering::None);
    QVERIFY(!win.action("numberListAction")->isChecked());
}

// Paragraphs 0 and 1 get bullets, 2 and 3 get numbers, and 4 stays plain. Each row puts the caret
// in a different one of these.
void TestEditorFormat::listButtonsShowTheListUnderTheCaret_data()
{
    QTest::addColumn<int>("paragraph"); // where the caret goes
    QTest::addColumn<bool>("bullets");
    QTest::addColumn<bool>("numbers");
    QTest::newRow("bulleted") << 0 << true << false;
    QTest::newRow("numbered") << 2 << false << true;
    QTest::newRow("no list") << 4 << false << false;
}

void TestEditorFormat::listButtonsShowTheListUnderTheCaret()
{
    QFETCH(int, paragraph);
    QFETCH(bool, bullets);
    QFETCH(bool, numbers);
    Window win;
    win.setText(QStringLiteral("b1\nb2\nn1\nn2\nplain"));
    QTextDocument *doc = win.e()->document();
    // The selection runs from the start of the first block to the start of the last, so it touches
    // both blocks.
    const auto selectParagraphs = [&](int first, int last) {
        QTextCursor c(doc->findBlockByNumber(first));
        c.setPosition(doc->findBlockByNumber(last).position(), QTextCursor::KeepAnchor);
        win.e()->setTextCursor(c);
    };
    selectParagraphs(0, 1);
    win.action("bulletsAction")->trigger();
    selectParagraphs(2, 3);
    win.action("numberListAction")->trigger();
    // Only the caret moves here, with no call to `updateControls()`. The buttons must follow the
    // caret by themselves.
    QTextCursor caret(doc->findBlockByNumber(paragraph));
    win.e()->setTextCursor(caret);
    QCOMPARE(win.action("bulletsAction")->isChecked(), bullets);
    QCOMPARE(win.action("numberListAction")->isChecked(), numbers);
}

// The RTF list starts at 5, and the editor reads that start. Setting 8 and writing the document
// back out makes the reread text number its two paragraphs 8 and 9.
void TestEditorFormat::numberingStartIsTheDocuments()
{
    // A list that starts at 5 in the file starts at 5 for the editor, and a
    // start set in the editor is the one a save writes.
    Window win;
    QTextDocument *doc = win.e()->document();
    // Reads straight into the editor's own document. The caret is then moved to the start so it
    // lies inside the list.
    rtf::read("{\\rtf1\\ansi\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart5{\\pntxta .}}a\\par b\\par}", doc);
    win.e()->moveCursor(QTextCursor::Start);
    QCOMPARE(win.e()->paraNumberingStart(), 5);
    win.e()->setParaNumberingStart(8);
    QTextDocument saved;
    rtf::read(rtf::write(doc), &saved);
    QCOMPARE(rtf::plainText(&saved, true), QStringLiteral("8. a\n9. b\n"));
}

// Each first-line indent command moves by 10: two steps give 20, and one step back gives 10.
void TestEditorFormat::firstLineIndent()
{
    Window win;
    win.setText(QStringLiteral("indented"));
    QCOMPARE(win.e()->paraFirstIndent(), 0);
    win.action("firstIndentMoreAction")->trigger();
    win.action("firstIndentMoreAction")->trigger();
    QCOMPARE(win.e()->paraFirstIndent(), 20);
    win.action("firstIndentLessAction")->trigger();
    QCOMPARE(win.e()->paraFirstIndent(), 10);
}

// `mark` is the checked entry of the three-entry spacing list: 0 for single, 1 for 150 %, 2 for
// 200 %. Minimum, fixed and any other proportional height (120 %) match no entry, so the expected
// value is -1.
void TestEditorFormat::lineSpacingMarks_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("height");
    QTest::addColumn<int>("mark");
    QTest::newRow("single") << int(QTextBlockFormat::SingleHeight) << 100.0 << 0;
    QTest::newRow("one and a half") << int(QTextBlockFormat::ProportionalHeight) << 150.0 << 1;
    QTest::newRow("double") << int(QTextBlockFormat::ProportionalHeight) << 200.0 << 2;
    QTest::newRow("at least") << int(QTextBlockFormat::MinimumHeight) << 20.0 << -1;
    QTest::newRow("exactly") << int(QTextBlockFormat::FixedHeight) << 20.0 << -1;
    QTest::newRow("multiple") << int(QTextBlockFormat::ProportionalHeight) << 120.0 << -1;
}

void TestEditorFormat::lineSpacingMarks()
{
    QFETCH(int, type);
    QFETCH(double, height);
    QFETCH(int, mark);
    Window win;
    win.setText(QStringLiteral("line"));
    QTextCursor c = win.e()->textCursor();
    QTextBlockFormat f;
    f.setLineHeight(height, type);
    c.mergeBlockFormat(f);
    // The control refresh must read the spacing that was set directly on the block.
    win.w->updateControls();
    QCOMPARE(win.checkedIndex("lineSpacingList"), mark);
}

// The list offers exactly three captions. Choosing one sets the paragraph's spacing rule and
// checks that entry.
void TestEditorFormat::lineSpacingClick()
{
    Window win;
    win.setText(QStringLiteral("line"));
    QStringList captions;
    for (QAction *a : win.list("lineSpacingList")->actions())
        captions << a->text();
    QCOMPARE(captions, (QStringList{"1.0", "1.5", "2"}));
    win.entry("lineSpacingList", QStringLiteral("2"))->trigger();
    QCOMPARE(win.e()->paraLineSpacingRule(), EditorControl::LineSpacing::Double);
    QCOMPARE(win.checkedIndex("lineSpacingList"), 2);
    win.entry("lineSpacingList", QStringLiteral("1.5"))->trigger();
    QCOMPARE(win.e()->paraLineSpacingRule(), EditorControl::LineSpacing::OneAndHalf);
    QCOMPARE(win.checkedIndex("lineSpacingList"), 1);
}

// The list holds nine zoom steps, with 100 % (index 2) checked at the start. Choosing 200 % zooms
// and checks index 7. The second half checks re-entry: a zoom click that arrives while
// `updateControls()` refreshes the boxes must be ignored.
void TestEditorFormat::zoomList()
{
    Window win;
    QStringList captions;
    for (QAction *a : win.list("zoomList")->actions())
        captions << a->text();
    QCOMPARE(captions, (QStringList{"50 %", "80 %", "100 %", "110 %", "120 %", "140 %", "150 %", "200 %", "400 %"}));
    QCOMPARE(win.checkedIndex("zoomList"), 2);
    win.entry("zoomList", QStringLiteral("200 %"))->trigger();
    QCOMPARE(win.e()->zoom(), 200);
    QCOMPARE(win.checkedIndex("zoomList"), 7);
    // a click during a control refresh does nothing: the click comes while
    // the refresh puts the selection's size back into the size box
    auto *sizeBox = win.w->findChild<QComboBox *>(QStringLiteral("fontSizeBox"));
    QVERIFY(sizeBox);
    // The box must show a size other than the selection's, so the refresh has to change its text
    // and emit the signal.
    sizeBox->setEditText(QStringLiteral("99"));
    int clicks = 0;
    const QMetaObject::Connection during = QObject::connect(sizeBox, &QComboBox::editTextChanged, sizeBox, [&] {
        ++clicks;
        win.entry("zoomList", QStringLiteral("50 %"))->trigger();
    });
    win.w->updateControls();
    QObject::disconnect(during);
    // `clicks == 1` proves the click was really tried during the refresh. The zoom staying at 200
    // proves it was ignored.
    QCOMPARE(clicks, 1);
    QCOMPARE(win.e()->zoom(), 200);
}

// After zooming to 200 %, both a 30-point text paragraph and a 60×60 picture must lay out roughly
// twice as tall. The picture must remain one object character.
void TestEditorFormat::zoomScalesTextAndPictures()
{
    Window win;
    const QString pic = testenv::writePicture(win.dir, QStringLiteral("p.png"), 60, 60);
    win.setText(QStringLiteral("big text"));
    win.e()->selectAll();
    win.e()->setSelFontSize(30);
    win.e()->moveCursor(QTextCursor::End);
    win.e()->insertPlainText(QStringLiteral("\n"));
    // The hook replaces the file dialog and returns the picture's path.
    win.w->setPictureFileHook([pic] { return pic; });
    win.action("insertPictureAction")->trigger();
    QCOMPARE(imageCount(win.e()->document()), 1);

    QAbstractTextDocumentLayout *layout = win.e()->document()->documentLayout();
    const QTextBlock text = win.e()->document()->begin();
    const QTextBlock picture = text.next();
    const double textAt100 = layout->blockBoundingRect(text).height();
    const double pictureAt100 = layout->blockBoundingRect(picture).height();
    win.entry("zoomList", QStringLiteral("200 %"))->trigger();
    layout = win.e()->document()->documentLayout();
    const double textRatio = layout->blockBoundingRect(text).height() / textAt100;
    // The picture block is looked up again after the zoom instead of reusing the handle taken
    // before it.
    const double pictureRatio = layout->blockBoundingRect(win.e()->document()->begin().next()).height() / pictureAt100;
    QVERIFY2(textRatio > 1.7 && textRatio < 2.3, qPrintable(QString::number(textRatio)));
    QVERIFY2(pictureRatio > 1.7 && pictureRatio < 2.3, qPrintable(QString::number(pictureRatio)));
    QCOMPARE(picture.text().size(), 1);
}

// A fixed clock makes the stamp predictable: short date, a space, then long time in the system
// locale. The stamp goes in front of the selected "beta" without replacing it, and the caret ends
// just after the stamp. A locked document gets no date.
void TestEditorFormat::addDateBeforeSelection()
{
    Window win;
    const QDateTime at(QDate(2026, 3, 4), QTime(17, 6, 7));
    win.w->setClock([at] { return at; });
    win.setText(QStringLiteral("alpha beta"));
    win.e()->setSelection(6, 4);
    win.action("addDateAction")->trigger();
    const QLocale locale = QLocale::system();
    const QString stamp = locale.toString(at.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                        + locale.toString(at.time(), QLocale::LongFormat);
    QVERIFY(stamp.contains(QLatin1String("07"))); // the seconds are part of the long time
    QCOMPARE(win.e()->toPlainText(), QStringLiteral("alpha ") + stamp + QStringLiteral("beta"));
    // The caret ends at 6 plus the length of the stamp, with nothing selected.
    QCOMPARE(win.e()->selStart(), 6 + int(stamp.size()));
    QCOMPARE(win.e()->selLength(), 0);
    // a protected document gets no date
    win.w->setLocked(true);
    const QString before = win.e()->toPlainText();
    win.action("addDateAction")->trigger();
    QCOMPARE(win.e()->toPlainText(), before);
}

// Highlight area selects from the start of the text, at most 255 characters. A 600-character text
// still gives 255.
void TestEditorFormat::highlightArea_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("selected");
    QTest::newRow("short") << 40 << 40;
    QTest::newRow("exactly 255") << 255 << 255;
    QTest::newRow("long") << 600 << 255;
}

void TestEditorFormat::highlightArea()
{
    QFETCH(int, length);
    QFETCH(int, selected);
    Window win;
    QString text;
    // The letters a to z repeat, so comparing the selected text also checks which characters were
    // selected.
    for (int i = 0; i < length; ++i)
        text += QChar(QLatin1Char('a' + i % 26));
    win.setText(text);
    // The caret starts in the middle of the text, yet the selection must still begin at 0.
    win.e()->setSelection(length / 2, 0);
    win.action("highlightAreaAction")->trigger();
    QCOMPARE(win.e()->selStart(), 0);
    QCOMPARE(win.e()->selLength(), selected);
    QCOMPARE(win.e()->textCursor().selectedText(), text.left(selected));
}

// Typed sizes must be whole numbers. Anything else leaves the size at 9, shows an error that
// quotes the typed text, and puts "9" back in the box.
void TestEditorFormat::fontSizeBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("error");
    QTest::newRow("whole number") << "20" << 20 << "";
    QTest::newRow("fraction") << "12.5" << 9 << "'12.5' is not a valid integer value";
    QTest::newRow("word") << "big" << 9 << "'big' is not a valid integer value";
    QTest::newRow("empty") << "" << 9 << "'' is not a valid integer value";
}

void TestEditorFormat::fontSizeBox()
{
    QFETCH(QString, typed);
    QFETCH(int, size);
    QFETCH(QString, error);
    Window win;
    win.setText(QStringLiteral("sized text"));
    win.e()->selectAll();
    win.e()->setSelFontSize(9);
    win.w->updateControls();
    auto *box = win.w->findChild<QComboBox *>(QStringLiteral("fontSizeBox"));
    QVERIFY(box);
    msg::Capture capture;
    box->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), typed);
    // After select-all, typing an empty string changes nothing. Backspace is what deletes the
    // selected text.
    if (typed.isEmpty())
        QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QCOMPARE(win.e()->selFontSize(), size);
    if (error.isEmpty()) {
        QVERIFY(capture.messages.isEmpty());
    } else {
        QCOMPARE(capture.texts(), QStringList{error});
        QCOMPARE(capture.messages.constFirst().icon, msg::Icon::Error);
        QCOMPARE(box->currentText(), QStringLiteral("9")); // the box shows the size in force again
    }
}

// The font hook receives the selection's current font (10 point). Returning no font means the
// dialog was cancelled and nothing changes. A returned font sets the name, the size and the
// styles, and the Bold button becomes checked.
void TestEditorFormat::fontDialog()
{
    Window win;
    win.setText(QStringLiteral("font me"));
    win.e()->selectAll();
    win.e()->setSelFontSize(10);
    QFont offered;
    win.w->setFontHook([&](const QFont &f) -> std::optional<QFont> {
        offered = f;
        return std::nullopt;
    });
    win.action("fontAction")->trigger();
    QCOMPARE(offered.pointSize(), 10);
    QCOMPARE(win.e()->selFontSize(), 10); // cancelled: nothing changes

    win.w->setFontHook([](const QFont &) -> std::optional<QFont> {
        QFont f(QStringLiteral("Liberation Serif"), 18);
        f.setBold(true);
        f.setUnderline(true);
        return f;
    });
    win.action("fontAction")->trigger();
    QCOMPARE(win.e()->selFontName(), QStringLiteral("Liberation Serif"));
    QCOMPARE(win.e()->selFontSize(), 18);
    QCOMPARE(win.e()->selStyle(), CharStyle::Bold | CharStyle::Underline);
    QVERIFY(win.action("boldAction")->isChecked());
}

// The selection names a font that is not installed. The hook returns the family that was actually
// substituted for it. The editor keeps the original name and takes only the new size. A different
// family chosen in the dialog is applied normally.
void TestEditorFormat::fontDialogKeepsMissingFontName()
{
    Window win;
    win.setText(QStringLiteral("font me"));
    win.e()->selectAll();
    const QString missing = QStringLiteral("No Such Font Ideaburst");
    win.e()->setSelFontName(missing);
    win.e()->setSelFontSize(10);
    QString offered;
    // Like the real dialog: it shows, and returns, the font that stands in.
    win.w->setFontHook([&](const QFont &f) -> std::optional<QFont> {
        // `QFontInfo` reports the family actually used for `f`, which differs from the name asked
        // for.
        offered = QFontInfo(f).family();
        QFont shown(offered, 14);
        return shown;
    });
    win.action("fontAction")->trigger();
    QVERIFY(offered != missing);
    QCOMPARE(win.e()->selFontName(), missing); // only the size was changed
    QCOMPARE(win.e()->selFontSize(), 14);
    // another family chosen in the dialog is taken
    win.w->setFontHook([](const QFont &) -> std::optional<QFont> { return QFont(QStringLiteral("Liberation Serif"), 14); });
    win.action("fontAction")->trigger();
    QCOMPARE(win.e()->selFontName(), QStringLiteral("Liberation Serif"));
}

// The colour dialog is offered the current colour, fully opaque. The alpha of 40 in the returned
// colour is dropped, so the text ends up opaque red.
void TestEditorFormat::colorDialog()
{
    Window win;
    win.setText(QStringLiteral("colour me"));
    win.e()->selectAll();
    win.e()->setSelColor(QColor(0, 128, 0));
    QColor offered;
    win.w->setColorHook([&](const QColor &c) -> std::optional<QColor> {
        offered = c;
        return QColor(200, 10, 20, 40);
    });
    win.action("fontColorAction")->trigger();
    QCOMPARE(offered, QColor(0, 128, 0, 255));
    QCOMPARE(win.e()->selColor(), QColor(200, 10, 20, 255));
}

// Inserting a picture replaces the selected "[x]". Afterwards only "before  after" remains besides
// the picture character, and the clipboard text is untouched. A hook that returns an empty path
// acts as a cancelled dialog and inserts nothing.
void TestEditorFormat::insertPictureLeavesClipboard()
{
    Window win;
    const QString pic = testenv::writePicture(win.dir, QStringLiteral("pic.png"), 16, 12);
    win.setText(QStringLiteral("before [x] after"));
    win.e()->setSelection(7, 3);
    QApplication::clipboard()->setText(QStringLiteral("keep me"));
    win.w->setPictureFileHook([pic] { return pic; });
    msg::Capture capture;
    win.action("insertPictureAction")->trigger();
    QVERIFY(capture.messages.isEmpty());
    QCOMPARE(imageCount(win.e()->document()), 1);
    QCOMPARE(win.e()->toPlainText().remove(QChar::ObjectReplacementCharacter), QStringLiteral("before  after"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("keep me"));
    // cancelled dialog: nothing
    win.w->setPictureFileHook([] { return QString(); });
    win.action("insertPictureAction")->trigger();
    QCOMPARE(imageCount(win.e()->document()), 1);
}

// A `.png` file holding text produces one error that names it. The text and the clipboard are left
// as they were.
void TestEditorFormat::insertPictureUnloadable()
{
    Window win;
    const QString bad = win.dir + QStringLiteral("/broken.png");
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a picture at all");
    f.close();
    win.setText(QStringLiteral("text"));
    QApplication::clipboard()->setText(QStringLiteral("still here"));
    win.w->setPictureFileHook([bad] { return bad; });
    msg::Capture capture;
    win.action("insertPictureAction")->trigger();
    QCOMPARE(capture.messages.size(), 1);
    QVERIFY(capture.messages.constFirst().text.contains(QLatin1String("broken.png")));
    QCOMPARE(capture.messages.constFirst().icon, msg::Icon::Error);
    QCOMPARE(win.e()->toPlainText(), QStringLiteral("text"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("still here"));
}

// Applies colour, numbering, indent, spacing and a picture, then saves and loads the file into a
// separate document. Each format must come back. In "red words\nfirst\nsecond\nspaced", the range
// 10..21 covers "first\nsecond" (5+1+6 = 12 characters).
void TestEditorFormat::formatsSurviveSaveAndReload()
{
    Window win;
    const QString pic = testenv::writePicture(win.dir, QStringLiteral("r.png"), 20, 10);
    win.setText(QStringLiteral("red words\nfirst\nsecond\nspaced"));
    // colour on the first paragraph
    win.e()->setSelection(0, 3);
    win.w->setColorHook([](const QColor &) -> std::optional<QColor> { return QColor(255, 0, 0); });
    win.action("fontColorAction")->trigger();
    // numbered list on paragraphs 2 and 3
    win.e()->setSelection(10, 12);
    win.action("numberListAction")->trigger();
    // indent and spacing on the last paragraph
    win.e()->setSelection(win.e()->textLength() - 2, 0);
    win.action("firstIndentMoreAction")->trigger();
    win.entry("lineSpacingList", QStringLiteral("1.5"))->trigger();
    // a picture at the very end
    win.e()->moveCursor(QTextCursor::End);
    win.w->setPictureFileHook([pic] { return pic; });
    win.action("insertPictureAction")->trigger();

    const QString path = win.dir + QStringLiteral("/formats.rtf");
    // The save hook supplies the file path.
    win.w->setSaveFileHook([path](const QString &) { return path; });
    QVERIFY(win.w->saveFile(true));

    QTextDocument doc;
    QCOMPARE(docio::load(path, &doc), QString());
    const QTextBlock red = doc.begin();
    QCOMPARE(red.begin().fragment().charFormat().foreground().color(), QColor(255, 0, 0));
    const QTextBlock first = red.next();
    QVERIFY(first.textList());
    QCOMPARE(first.textList()->format().style(), QTextListFormat::ListDecimal);
    QCOMPARE(first.textList()->itemText(first), QStringLiteral("1."));
    QCOMPARE(first.next().textList()->itemText(first.next()), QStringLiteral("2."));
    const QTextBlock spaced = first.next().next();
    // One indent step comes back as `pointsToPixels(10)`, rounded.
    QCOMPARE(qRound(spaced.blockFormat().textIndent()), EditorControl::pointsToPixels(10));
    QCOMPARE(spaced.blockFormat().lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
    QCOMPARE(qRound(spaced.blockFormat().lineHeight()), 150);
    QCOMPARE(imageCount(&doc), 1);
}

// Three ways of getting empty text, each run with no stored settings (12 point, the built-in
// family) and with a stored font (16 point). The stored settings are INI-style text with CRLF line
// ends.
void TestEditorFormat::newTextTakesTheDefaultFont_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("family");
    const QByteArray stored = "[Font]\r\nFontName=DejaVu Serif\r\nFontSize=16\r\n";
    for (const char *how : {"New", "list ended with Return", "emptied"}) {
        QTest::addRow("%s, no settings", how) << QByteArray() << how << 12 << "Arial";
        QTest::addRow("%s, stored font", how) << stored << how << 16 << "DejaVu Serif";
    }
}

// New, a list ended with Return on its empty item and an emptied document
// type in the editor's default font (the stored one), and save it so.
void TestEditorFormat::newTextTakesTheDefaultFont()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, how);
    QFETCH(int, size);
    QFETCH(QString, family);
    // The window is built with the given settings text as its editor settings.
    Window win(Window::Options{.editorSettings = settings});
    // Waiting until the window is active makes sure the key clicks below reach the editor.
    win.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(win.w.get()));
    EditorControl *e = win.e();
    e->setFocus();
    QTest::keyClicks(e, QStringLiteral("item"));
    msg::Capture capture;
    capture.defaultAnswer = QMessageBox::No; // New: leave the typed text
    if (how == QLatin1String("New")) {
        // Ctrl+N starts a new document. Its save question gets the default answer No.
        QTest::keyClick(e, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(e->toPlainText(), QString());
    } else if (how == QLatin1String("list ended with Return")) {
        win.action("bulletsAction")->trigger();
        // The first Return ends "item" and starts an empty item. The second Return, on that empty
        // item, ends the list.
        QTest::keyClick(e, Qt::Key_Return);
        QTest::keyClick(e, Qt::Key_Return);
        QCOMPARE(e->paraNumbering(), EditorControl::Numbering::None);
    } else {
        // Four Backspaces remove the four letters of "item".
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(e, Qt::Key_Backspace);
        QCOMPARE(e->toPlainText(), QString());
    }
    QTest::keyClicks(e, QStringLiteral("abc"));
    // Selects the three letters just typed.
    e->setSelection(e->textLength() - 3, 3);
    QCOMPARE(e->selFontSize(), size);
    QCOMPARE(e->selFontName(), family);
    // The format is resolved against the document's default font, so `QFontInfo` checks the size
    // actually used, not just the stored property.
    QCOMPARE(QFontInfo(e->textCursor().charFormat().font().resolve(e->document()->defaultFont())).pointSize(), size);
    // Every run of the saved file says the same size.
    const QString saved = QString::fromLatin1(rtf::write(e->document()));
    QStringList sizes;
    // Each RTF `\fs` value gives a size in half-points. A 16-point size is written as 32, hence
    // `size * 2`.
    for (const QRegularExpressionMatch &m : QRegularExpression(QStringLiteral(R"(\\fs(\d+))")).globalMatch(saved))
        sizes << m.captured(1);
    sizes.removeDuplicates();
    // After removing duplicates only one value may remain, so no run was saved with a different
    // size.
    QCOMPARE(sizes, QStringList{QString::number(size * 2)});
}

// Each row names a command from the bars and the letter that, held with Alt, opens the menu
// expected to hold it.
void TestEditorFormat::barCommandsInMenusByKeyboard_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("menuKey"); // with Alt
    QTest::newRow("Number list") << "numberListAction" << int(Qt::Key_O);
    QTest::newRow("First line indent") << "firstIndentMoreAction" << int(Qt::Key_O);
    QTest::newRow("Left indent") << "firstIndentLessAction" << int(Qt::Key_O);
    QTest::newRow("Highlight area") << "highlightAreaAction" << int(Qt::Key_E);
    QTest::newRow("Add date") << "addDateAction" << int(Qt::Key_I);
    QTest::newRow("Insert picture") << "insertPictureAction" << int(Qt::Key_I);
}

// The commands of the bars are in the menus as well: Alt and the menu's
// letter, the arrow keys and Return reach each of them.
void TestEditorFormat::barCommandsInMenusByKeyboard()
{
    QFETCH(QString, command);
    QFETCH(int, menuKey);
    Window win;
    // An empty path from the picture hook makes the insert command do nothing, so the test only
    // counts that it triggered.
    win.w->setPictureFileHook([] { return QString(); });
    win.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(win.w.get()));
    win.setText(QStringLiteral("some words"));
    QAction *target = win.action(command.toLatin1().constData());
    QSignalSpy triggered(target, &QAction::triggered);
    win.e()->setFocus();
    QTest::keyClick(win.e(), Qt::Key(menuKey), Qt::AltModifier);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    // Presses Down at most 30 times until the target is highlighted. The limit stops the loop when
    // the command is missing from the menu.
    for (int i = 0; i < 30 && menu->activeAction() != target; ++i)
        QTest::keyClick(menu, Qt::Key_Down);
    QCOMPARE(menu->activeAction(), target);
    QVERIFY(!target->text().isEmpty());
    QTest::keyClick(menu, Qt::Key_Return);
    // Return must trigger the command exactly once.
    QCOMPARE(triggered.count(), 1);
}

void TestEditorFormat::contextMenuFromKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
}

// The document's context menu opens from the keyboard, at the caret.
void TestEditorFormat::contextMenuFromKeyboard()
{
    // Both keys must open the editor's context menu, with its copy entry, with its top-left at the
    // bottom-left of the caret.
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Window win;
    win.setText(QStringLiteral("some words"));
    EditorControl *e = win.e();
    e->setSelection(5, 0);
    e->setFocus();
    QTest::keyClick(e, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QVERIFY(menu->findChild<QAction *>(QStringLiteral("edit-copy")));
    // The caret rectangle is in viewport coordinates, so it is mapped to the screen before
    // comparing.
    QCOMPARE(menu->pos(), e->viewport()->mapToGlobal(e->cursorRect().bottomLeft()));
    menu->close();
}

// Builds a spelling provider from the test data folders, which must come up active. F7 must open
// the suggestion dialog for "wrold" only. The hook answers "world", the text is corrected, and one
// message reports a change count of 1. The command also sits in the Edit menu right after Replace.
void TestEditorFormat::checkSpelling()
{
    WordSourceOptions o;
    o.thesaurusFolders = {testenv::dataDir() + QStringLiteral("/spelling")};
    o.dictionaryFolders = {testenv::dataDir() + QStringLiteral("/spelling")};
    SynonymProvider provider(nullptr, o);
    QVERIFY(provider.isActive());
    Window win;
    win.w->setSpellChecker(&provider);
    win.setText(QStringLiteral("hello wrold"));
    QStringList asked;
    // Replaces the dialog's exec. It records the word offered, types the answer and accepts.
    SpellingSuggestionDialog::execHook = [&](SpellingSuggestionDialog &d) {
        asked << d.wordEdit->text();
        d.wordEdit->setText(QStringLiteral("world"));
        return int(QDialog::Accepted);
    };
    msg::Capture capture;
    auto *action = win.action("checkSpellingAction");
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("Check spelling"));
    QCOMPARE(action->shortcut(), QKeySequence(Qt::Key_F7));
    win.e()->setFocus();
    // Makes the window active so the F7 shortcut is delivered.
    QApplication::setActiveWindow(win.w.get());
    QTest::keyClick(win.e(), Qt::Key_F7);
    QCOMPARE(asked, QStringList{"wrold"});
    QCOMPARE(win.e()->toPlainText(), QStringLiteral("hello world"));
    QCOMPARE(capture.texts(), QStringList{"Spell Check Complete\n1 words changed"});
    // the command's places: Edit menu after Replace, File bar after Find
    const QList<QAction *> edit = win.w->findChild<QMenu *>(QStringLiteral("editMenu"))->actions();
    QCOMPARE(edit.at(edit.indexOf(win.action("replaceAction")) + 1), action);
}

// With no provider set, the command shows an error and leaves the text alone.
void TestEditorFormat::checkSpellingWithoutProvider()
{
    Window win;
    win.setText(QStringLiteral("wrold"));
    msg::Capture capture;
    win.action("checkSpellingAction")->trigger();
    QCOMPARE(capture.texts(), QStringList{"Spell Check not Active"});
    QCOMPARE(capture.messages.constFirst().icon, msg::Icon::Error);
    QCOMPARE(win.e()->toPlainText(), QStringLiteral("wrold"));
}

// Lists every formatting command and box to be run on a protected document. `told` is true for
// commands that would open a dialog. They must show the protection notice, while the others refuse
// silently.
void TestEditorFormat::lockedDocumentUnchanged_data()
{
    // command: an action name, a spacing entry ("lineSpacingList:<caption>") or a
    // box ("fontSizeBox", "fontNameBox"); told: the user is told why nothing opens
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("told");
    for (const char *name : {"boldAction", "italicAction", "underlineAction", "alignCenterAction", "alignRightAction", "bulletsAction",
                             "numberListAction", "firstIndentMoreAction", "firstIndentLessAction", "addDateAction"})
        QTest::newRow(name) << QString::fromLatin1(name) << false;
    QTest::newRow("line spacing 2") << "lineSpacingList:2" << false;
    QTest::newRow("font size box") << "fontSizeBox" << false;
    QTest::newRow("font name box") << "fontNameBox" << false;
    QTest::newRow("fontAction") << "fontAction" << true;
    QTest::newRow("fontColorAction") << "fontColorAction" << true;
    QTest::newRow("insertPictureAction") << "insertPictureAction" << true;
    QTest::newRow("checkSpellingAction") << "checkSpellingAction" << true;
}

void TestEditorFormat::lockedDocumentUnchanged()
{
    QFETCH(QString, command);
    QFETCH(bool, told);
    WordSourceOptions o;
    o.thesaurusFolders = {testenv::dataDir() + QStringLiteral("/spelling")};
    o.dictionaryFolders = {testenv::dataDir() + QStringLiteral("/spelling")};
    // Setting up a working provider makes sure the spelling command is refused because of the lock
    // and not for lack of a provider.
    SynonymProvider provider(nullptr, o);
    Window win;
    win.w->setSpellChecker(&provider);
    const QString pic = testenv::writePicture(win.dir, QStringLiteral("p.png"), 8, 8);
    win.setText(QStringLiteral("hello wrold\nsecond line"));
    win.e()->setSelection(0, 5);
    win.e()->setSelFontSize(10);
    const QString path = win.dir + QStringLiteral("/locked.rtf");
    win.w->setSaveFileHook([path](const QString &) { return path; });
    // Saving first gives an unmodified baseline, so any change would show in `isModified()` and in
    // the Save action.
    QVERIFY(win.w->saveFile(true));
    QVERIFY(!win.w->isModified());
    win.w->setLocked(true);
    win.w->updateControls();

    // Every dialog hook increments `dialogs`. Locked commands must be refused before any dialog
    // opens, so the count has to stay 0.
    int dialogs = 0;
    win.w->setFontHook([&](const QFont &) -> std::optional<QFont> {
        ++dialogs;
        return QFont(QStringLiteral("Liberation Serif"), 30);
    });
    win.w->setColorHook([&](const QColor &) -> std::optional<QColor> {
        ++dialogs;
        return QColor(255, 0, 0);
    });
    win.w->setPictureFileHook([&] {
        ++dialogs;
        return pic;
    });
    SpellingSuggestionDialog::execHook = [&](SpellingSuggestionDialog &d) {
        ++dialogs;
        d.wordEdit->setText(QStringLiteral("world"));
        return int(QDialog::Accepted);
    };
    // Takes a snapshot of the HTML, the undo depth, the check marks and the font-name text before
    // the command runs.
    const QString before = win.e()->toHtml();
    const int undoSteps = win.e()->document()->availableUndoSteps();
    const bool boldChecked = win.action("boldAction")->isChecked();
    const bool centerChecked = win.action("alignCenterAction")->isChecked();
    const bool bulletsChecked = win.action("bulletsAction")->isChecked();
    auto *sizeBox = win.w->findChild<QComboBox *>(QStringLiteral("fontSizeBox"));
    auto *nameBox = win.w->findChild<QComboBox *>(QStringLiteral("fontNameBox"));
    const QString nameShown = nameBox->currentText();

    msg::Capture capture;
    if (command.startsWith(QLatin1String("lineSpacingList:"))) {
        win.entry("lineSpacingList", command.section(QLatin1Char(':'), 1))->trigger();
    } else if (command == QLatin1String("fontSizeBox")) {
        sizeBox->setFocus();
        sizeBox->lineEdit()->selectAll();
        QTest::keyClicks(sizeBox->lineEdit(), QStringLiteral("26"));
        QTest::keyClick(sizeBox->lineEdit(), Qt::Key_Return);
    } else if (command == QLatin1String("fontNameBox")) {
        // Picks whichever index is not the current one, so the choice is a real change.
        const int other = nameBox->currentIndex() == 0 ? 1 : 0;
        QVERIFY(nameBox->count() > 1);
        nameBox->setCurrentIndex(other);
    } else {
        QAction *a = win.action(command.toLatin1().constData());
        QVERIFY(a);
        a->trigger();
    }
    // Lets queued reactions to the command run before the state is compared.
    QCoreApplication::processEvents();

    QCOMPARE(win.e()->toHtml(), before);
    QCOMPARE(win.e()->document()->availableUndoSteps(), undoSteps);
    QVERIFY(!win.w->isModified());
    QVERIFY(!win.action("saveAction")->isEnabled());
    QCOMPARE(dialogs, 0);
    if (told) {
        QCOMPARE(capture.texts(),
                 QStringList{"The document is protected. To change uncheck the Protected at the bottom of the form."});
    } else {
        QVERIFY(capture.messages.isEmpty());
    }
    // the commands and boxes show the state in force again
    QCOMPARE(win.action("boldAction")->isChecked(), boldChecked);
    QCOMPARE(win.action("alignCenterAction")->isChecked(), centerChecked);
    QCOMPARE(win.action("bulletsAction")->isChecked(), bulletsChecked);
    // The selection covers the first five characters, which were set to 10 point, so the box must
    // show 10 again.
    QCOMPARE(sizeBox->currentText(), QStringLiteral("10"));
    QCOMPARE(nameBox->currentText(), nameShown);
    // Index 0 means single spacing is still checked.
    QCOMPARE(win.checkedIndex("lineSpacingList"), 0);

    // unlocked, the same command changes the document again
    if (command == QLatin1String("boldAction")) {
        win.w->setLocked(false);
        win.action("boldAction")->trigger();
        QVERIFY(win.w->isModified());
        QCOMPARE(win.e()->selStyle().testFlag(CharStyle::Bold), !boldChecked);
    }
}

// Typing "one" creates an undo step. Undo and redo must work normally first. While locked, Undo is
// disabled and ignores both the action and Ctrl+Z. Unlocking brings the step back. Redo is
// disabled while locked, and Ctrl+Y changes nothing.
void TestEditorFormat::lockedUndoRedo()
{
    Window win;
    win.setText(QString());
    win.e()->setFocus();
    QApplication::setActiveWindow(win.w.get());
    QTest::keyClicks(win.e(), QStringLiteral("one"));
    QCoreApplication::processEvents();
    QAction *undo = win.action("undoAction");
    QAction *redo = win.action("redoAction");
    QVERIFY(undo->isEnabled());
    undo->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(win.e()->toPlainText(), QString());
    QVERIFY(redo->isEnabled());
    redo->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(win.e()->toPlainText(), QStringLiteral("one"));

    win.w->setLocked(true);
    // Locking must disable Undo at once, with no control refresh in between.
    QVERIFY(!undo->isEnabled());
    undo->trigger();
    QTest::keyClick(win.e(), Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QCOMPARE(win.e()->toPlainText(), QStringLiteral("one"));

    // unlocked, the step is still there
    win.w->setLocked(false);
    QVERIFY(undo->isEnabled());
    undo->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(win.e()->toPlainText(), QString());
    QVERIFY(redo->isEnabled());
    win.w->setLocked(true);
    QVERIFY(!redo->isEnabled());
    QTest::keyClick(win.e(), Qt::Key_Y, Qt::ControlModifier);
    QCoreApplication::processEvents();
    // Ctrl+Y while locked leaves the text empty.
    QCOMPARE(win.e()->toPlainText(), QString());
}

QTEST_MAIN(TestEditorFormat)
#include "test_editor_format.moc"
