// What a key press costs the editor window besides the edit: it lays out
// neither the status bar nor the window, it leaves the commands whose state
// stays alone, the caret figures still take the room their text needs, and
// the caret's paragraph (which keeps its shaped glyphs between keys) paints
// as a freshly laid out one.
#include "editor/ui/editor_control.h"
#include "editor/ui/editor_window.h"
#include "editor/ui/status_figure.h"
#include "support/editor_window_fixture.h"

#include <QAction>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>

namespace {

// Counts the layout requests its watched widgets receive.
class LayoutRequests : public QObject
{
public:
    // Accumulates across every watched widget and is never reset, so one check of zero covers both
    // the window and the status bar.
    int count = 0;
    void watch(QWidget *w) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::LayoutRequest)
            ++count;
        // Returning false lets the event reach the widget, so watching only counts layouts and
        // never suppresses them.
        return false;
    }
};

QString paragraphs(int count)
{
    QString text;
    // The number makes each paragraph's text distinct from its neighbours.
    for (int p = 0; p < count; ++p)
        text += QStringLiteral("The writer finds a better word while thinking about the story %1.\n").arg(p);
    return text;
}

// The document as its own layout paints it, without a caret.
QImage painted(QTextDocument *doc, const QSize &size)
{
    // Both images are filled white first, so a comparison of two of them differs only where the
    // document's own drawing differs.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    doc->drawContents(&p, QRectF(QPointF(0, 0), size));
    return image;
}

} // namespace

class TestEditorKeys : public QObject
{
    Q_OBJECT
private slots:
    void keysLayOutNeitherStatusBarNorWindow();
    void keysLeaveSteadyCommandsAlone();
    void figureTakesTheRoomItsTextNeeds();
    void caretParagraphPaintsAsFreshlyLaidOut();
};

void TestEditorKeys::keysLayOutNeitherStatusBarNorWindow()
{
    testenv::EditorWindowFixture win({.width = 700, .height = 400});
    EditorControl *e = win.e();
    win.setText(paragraphs(300));
    // Block numbers start at zero, so this is the paragraph the line figure later reports as 151.
    QTextCursor c(e->document()->findBlockByNumber(150));
    // From the block start this lands after "The" at offset 3; the E below makes it "Thee" with
    // the caret at offset 4.
    c.movePosition(QTextCursor::EndOfWord);
    e->setTextCursor(c);
    QTest::keyClick(e, Qt::Key_E); // the first edit may show the modified mark
    win.settle();

    // Watching starts only after the first edit has settled, so only the six keys below are
    // counted.
    LayoutRequests requests;
    requests.watch(win.w.get());
    requests.watch(win.w->findChild<QStatusBar *>(QStringLiteral("statusBar")));
    for (int i = 0; i < 6; ++i) {
        // Odd turns press Backspace, so three S/Backspace pairs return the text and the caret to
        // offset 4, which the column figure shows one-based as 5.
        QTest::keyClick(e, i % 2 ? Qt::Key_Backspace : Qt::Key_S);
        win.settle();
    }
    QCOMPARE(requests.count, 0);
    // and the figures follow the caret all the same
    QCOMPARE(win.button("cursorLineIndicator")->text(), QStringLiteral(" Line: 151 "));
    QCOMPARE(win.button("cursorColumnIndicator")->text(), QStringLiteral(" Position:   5 "));
}

void TestEditorKeys::keysLeaveSteadyCommandsAlone()
{
    testenv::EditorWindowFixture win;
    EditorControl *e = win.e();
    win.setText(paragraphs(5));
    e->setSelection(3, 0);
    // As in the previous test, the first edit happens before the spies exist, so its one-time
    // changes are not counted.
    QTest::keyClick(e, Qt::Key_E);
    win.settle();

    // Spies are held by pointer because QSignalSpy cannot be copied into the vector.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const char *name : {"deleteAction", "cutAction", "copyAction", "pasteAction", "saveAction", "boldAction"})
        spies.push_back(std::make_unique<QSignalSpy>(win.action(name), &QAction::changed));
    // S then Backspace leaves the text as it was after the first edit.
    QTest::keyClick(e, Qt::Key_S);
    QTest::keyClick(e, Qt::Key_Backspace);
    win.settle();
    for (const auto &spy : spies)
        QCOMPARE(spy->count(), 0);
    // a selection still switches them on
    QTest::keyClick(e, Qt::Key_Left, Qt::ShiftModifier);
    QVERIFY(win.action("deleteAction")->isEnabled());
    QVERIFY(win.action("cutAction")->isEnabled());
}

void TestEditorKeys::figureTakesTheRoomItsTextNeeds()
{
    QWidget host;
    // The stretch after the figure keeps the row from widening it, so its size can only come from
    // its own size hint.
    auto *row = new QHBoxLayout(&host);
    auto *figure = new StatusFigure(&host);
    row->addWidget(figure);
    row->addStretch(1);
    figure->setText(QStringLiteral(" Line:   9 "));
    host.show();
    // QTRY waits because the layout applies the new hint asynchronously.
    QTRY_COMPARE(figure->size(), figure->sizeHint());
    const int narrow = figure->width();

    figure->setText(QStringLiteral(" Line: 123456 "));
    QTRY_COMPARE(figure->size(), figure->sizeHint());
    QVERIFY(figure->width() > narrow);
    // The tooltip carries the text without its padding spaces.
    QCOMPARE(figure->toolTip(), QStringLiteral("Line: 123456"));

    QFont bigger = figure->font();
    bigger.setPointSizeF(bigger.pointSizeF() * 2);
    figure->setFont(bigger);
    QTRY_COMPARE(figure->size(), figure->sizeHint());

    QFont fixed = figure->font();
    fixed.setFamily(QStringLiteral("monospace"));
    fixed.setStyleHint(QFont::TypeWriter);
    figure->setFont(fixed);
    figure->setText(QStringLiteral(" Line: 654321 "));
    QTRY_COMPARE(figure->size(), figure->sizeHint());
    // A shorter text after a longer one checks that the figure also shrinks back to its hint.
    figure->setText(QStringLiteral(" Line: 7 "));
    QTRY_COMPARE(figure->size(), figure->sizeHint());
}

void TestEditorKeys::caretParagraphPaintsAsFreshlyLaidOut()
{
    testenv::EditorWindowFixture win({.width = 500, .height = 400});
    EditorControl *e = win.e();
    win.setText(paragraphs(3));
    QTextCursor c(e->document()->findBlockByNumber(1));
    c.movePosition(QTextCursor::EndOfWord);
    e->setTextCursor(c);
    QTest::keyClicks(e, QStringLiteral("s and more"));
    // Zoom, a deletion and a document-wide font size change all happen while the caret paragraph
    // keeps its shaped glyphs between keys.
    e->setZoom(150);
    QTest::keyClick(e, Qt::Key_Backspace);
    const int caret = e->selStart();
    e->selectAll();
    e->setSelFontSize(17);
    // The caret offset saved before selectAll puts the caret back in the same paragraph for the
    // final keys.
    e->setSelection(caret, 0);
    QTest::keyClicks(e, QStringLiteral("re"));
    win.settle();

    // A second control given a clone of the document, the same size and the same zoom lays every
    // paragraph out from scratch.
    EditorControl fresh;
    fresh.resize(e->size());
    fresh.setTextDocument(e->document()->clone(&fresh));
    fresh.setZoom(150);
    fresh.show();
    QCoreApplication::processEvents();
    // Equal text widths make sure any pixel difference below comes from layout, not from wrapping
    // at another width.
    QCOMPARE(fresh.document()->textWidth(), e->document()->textWidth());
    const QSize size(e->viewport()->width(), 300);
    QCOMPARE(painted(e->document(), size), painted(fresh.document(), size));
}

QTEST_MAIN(TestEditorKeys)
#include "test_editor_keys.moc"
