// The word list of a result column: items, levels and their drawing, the
// toolbar's check-all and copy buttons.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QSignalSpy>
#include <QContextMenuEvent>
#include <QStyleFactory>
#include <QStyleOptionFrame>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QMutex>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThread>
#include <QToolTip>

#include <memory>

#include "base/ui/messages.h"
#include "thesaurus/ui/result_column.h"
#include "thesaurus/ui/word_list_view.h"

namespace {
// Five words whose levels run 0, 1, 2, 0, 1, including one text with an ampersand and a space.
// Each call builds a new list, so tests can index it again and again while comparing against a
// column's model.
QList<ColumnWord> sampleWords()
{
    return {{QStringLiteral("cut"), 0}, {QStringLiteral("slash"), 1}, {QStringLiteral("gash"), 2},
            {QStringLiteral("trim"), 0}, {QStringLiteral("Cut & paste"), 1}};
}

// Renders item `row` of the list into an image of the item's size, as the
// list draws it (`extra`: more states, such as the focus).
QImage renderItem(WordListView &list, int row, QStyle::State extra = {})
{
    const QModelIndex index = list.words()->index(row);
    QRect rect = list.visualRect(index);
    QImage image(rect.size(), QImage::Format_ARGB32);
    // Magenta marks every pixel the delegate leaves unpainted, so a gap in the background shows up
    // as a wrong colour in the pixel comparisons below.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    // initFrom takes the palette, state and direction from the viewport. The font and direction
    // are then set from the list itself, since those are what the list draws items with.
    option.initFrom(list.viewport());
    option.widget = &list;
    option.font = list.font();
    option.direction = list.layoutDirection();
    // The rectangle starts at the origin because the painter targets an image the size of one
    // item, not the viewport.
    option.rect = QRect(QPoint(0, 0), rect.size());
    // The list marks only its current item as focused, never every item.
    option.state &= ~QStyle::State_HasFocus;
    // State_Enabled gives the colours of an enabled item. `extra` lets a caller add states such as
    // State_HasFocus, which focusedCurrentItemIsFramed uses.
    option.state |= QStyle::State_Enabled | extra;
    // The delegate is called directly rather than through the view's paint event, so the style
    // states it gets are only those set in `option`.
    list.itemDelegate()->paint(&painter, option, index);
    painter.end();
    return image;
}
} // namespace

// QtTest runs every private slot as a test in declaration order, calling init before and cleanup
// after each one. A slot ending in _data supplies the rows for the test of the same name.
class TestResultColumn : public QObject
{
    Q_OBJECT
private slots:
    // The clipboard setter is reset to an empty function, and the clipboard gets a known text. A
    // test that expects an empty clipboard then proves that pasting really replaced it.
    void init()
    {
        wordlist::setClipboardSetter({});
        QGuiApplication::clipboard()->setText(QStringLiteral("previous"));
    }
    // clipboardRetries installs a setter that captures its locals by reference. Resetting it here
    // keeps later tests from calling into a finished test's stack.
    void cleanup() { wordlist::setClipboardSetter({}); }

    void columnHoldsWordsWithLevelsUncheckedInOrder()
    {
        QScrollArea area;
        ResultColumn *column = ResultColumn::create(&area, 0, QStringLiteral("  cut"), QFont());
        // A freshly created column reports itself incomplete; fill both loads the words and marks
        // it completed.
        QVERIFY(!column->isCompleted());
        column->fill(sampleWords());
        QVERIFY(column->isCompleted());
        WordListModel *words = column->words();
        QCOMPARE(words->count(), 5);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(words->text(i), sampleWords().at(i).text);
            QCOMPARE(words->level(i), sampleWords().at(i).level);
            QCOMPARE(words->data(words->index(i), kWordLevelRole).toInt(), sampleWords().at(i).level);
            // Every word starts unticked, whatever its level.
            QCOMPARE(words->data(words->index(i), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        }
        // A new column is 140 pixels wide and not wide. Its caption is kept exactly as given,
        // leading spaces included.
        QCOMPARE(column->width(), 140);
        QCOMPARE(column->caption(), QStringLiteral("  cut"));
        QVERIFY(!column->isWide());
        // Toolbar: check-all then copy, both with their images; the menu's
        // three items in order.
        QVERIFY(!column->list()->tickedAllLast());
        // The image indexes 0 and 1 are the two indexes for which iconsOfIl2 expects toolbarIcon
        // to give an image.
        QCOMPARE(column->checkAllButton()->property("imageIndex").toInt(), 0);
        QCOMPARE(column->copyButton()->property("imageIndex").toInt(), 1);
        QVERIFY(!column->checkAllButton()->icon().isNull());
        QVERIFY(!column->copyButton()->icon().isNull());
        QStringList menuTexts;
        for (QAction *a : column->menu()->actions())
            menuTexts << a->text();
        // The three menu items are compared as an ordered list, so reordering them fails the test.
        QCOMPARE(menuTexts, (QStringList{"Browse to online dictionary", "Alpha 3", "Rhyme this word"}));
    }

    // A column of another form of its word says which, to the pointer and
    // to a screen reader; one of the word itself says nothing more.
    void shownFormIsDescribed()
    {
        QScrollArea area;
        ResultColumn *column = ResultColumn::create(&area, 0, QStringLiteral("  climbed"), QFont());
        column->fill(sampleWords());
        // Before a shown form is set, the label has no tooltip.
        QCOMPARE(column->label()->toolTip(), QString());
        column->setShownForm(QStringLiteral("climb"));
        // The text is the caption without its leading spaces, then ": synonyms of ", then the
        // shown form. The label and the list both carry it, and the caption itself stays
        // unchanged.
        QCOMPARE(column->label()->toolTip(), QStringLiteral("climbed: synonyms of climb"));
        QCOMPARE(column->label()->accessibleDescription(), QStringLiteral("climbed: synonyms of climb"));
        QCOMPARE(column->list()->accessibleDescription(), QStringLiteral("climbed: synonyms of climb"));
        QCOMPARE(column->caption().trimmed(), QStringLiteral("climbed"));
    }

    // The item height follows the application's default font, not the 30-point font handed to
    // create.
    void itemHeightIsDefaultFontTextHeightPlusThree()
    {
        QScrollArea area;
        QFont big;
        big.setPointSize(30);
        ResultColumn *column = ResultColumn::create(&area, 0, QStringLiteral("  x"), big);
        column->fill(sampleWords());
        // For example, if the default font's text height is 16, every item is 19 pixels tall.
        const int expected = QFontMetrics(QApplication::font()).height() + 3;
        QCOMPARE(column->list()->itemHeight(), expected);
        // The area is shown so that the laid-out geometry, not just itemHeight, is checked against
        // the same number.
        area.resize(600, 400);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QCOMPARE(column->list()->visualRect(column->words()->index(1)).height(), expected);
        // The list follows the panel's font, not its own.
        QCOMPARE(column->list()->font().pointSize(), 30);
    }

    // A column's edge is the raised one-pixel panel, light at the top and
    // left, dark at the bottom and right, in the colours of the appearance:
    // the pixels the style's own panel drawing gives.
    void columnEdgeIsTheRaisedPanel_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light appearance") << false;
        QTest::newRow("dark appearance") << true;
    }
    void columnEdgeIsTheRaisedPanel()
    {
        QFETCH(bool, dark);
        // Fusion is forced so the expected frame comes from a known style. The application style
        // is global and stays Fusion for the tests that follow.
        if (QApplication::style()->name() != QLatin1String("fusion"))
            QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QScrollArea area;
        // In the dark row, Light and Dark are set to clearly different greys, so the raised edge
        // differs between its top-left and bottom-right sides.
        if (dark) {
            QPalette p;
            p.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
            p.setColor(QPalette::Light, QColor(0x60, 0x60, 0x60));
            p.setColor(QPalette::Dark, QColor(0x10, 0x10, 0x10));
            area.setPalette(p);
        }
        ResultColumn *column = ResultColumn::create(&area, 0, QStringLiteral("  cut"), QFont());
        column->fill(sampleWords());
        area.resize(400, 300);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        // grab renders the column with its children. Converting to ARGB32 matches the format of
        // the expected image, so pixel values compare directly.
        const QImage drawn = column->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(drawn.size(), column->size());
        QImage expected(drawn.size(), QImage::Format_ARGB32);
        expected.fill(Qt::magenta);
        {
            QPainter painter(&expected);
            QStyleOptionFrame option;
            option.initFrom(column);
            option.rect = expected.rect();
            option.lineWidth = 1;
            option.frameShape = QFrame::Panel;
            option.state |= QStyle::State_Raised;
            // With no widget passed, the style draws the frame from the option alone.
            column->style()->drawControl(QStyle::CE_ShapedFrame, &option, &painter, nullptr);
        }
        const int w = drawn.width(), h = drawn.height();
        // Only the outermost ring of pixels is compared: the top and bottom rows and the left and
        // right columns. The inside holds the label and the list.
        for (int x = 0; x < w; ++x) {
            QCOMPARE(drawn.pixel(x, 0), expected.pixel(x, 0));
            QCOMPARE(drawn.pixel(x, h - 1), expected.pixel(x, h - 1));
        }
        for (int y = 0; y < h; ++y) {
            QCOMPARE(drawn.pixel(0, y), expected.pixel(0, y));
            QCOMPARE(drawn.pixel(w - 1, y), expected.pixel(w - 1, y));
        }
        // Light and dark differ: the edge shows.
        QVERIFY(drawn.pixel(0, h / 2) != drawn.pixel(w - 1, h / 2));
    }

    void checkBoxesStandOutUnderDarkAppearances()
    {
        // QWidget::setStyle does not take ownership, so the unique_ptr owns the style. It is
        // declared before the list, so the list is destroyed first.
        std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        QVERIFY(fusion);
        WordListView list;
        list.setStyle(fusion.get());
        // Both the list and its viewport use Fusion, so the check box rectangle computed from
        // `fusion` below matches what the item drawing used.
        list.viewport()->setStyle(fusion.get());
        QPalette dark;
        // A near-black background with near-white text is the dark appearance under test.
        for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
            dark.setColor(role, QColor(0x1A, 0x1A, 0x1A));
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            dark.setColor(role, QColor(0xEE, 0xEE, 0xEE));
        list.setPalette(dark);
        list.resize(200, 200);
        // Each entry is text, level and checked flag; this word starts unticked.
        list.words()->addWords({{"cut", 0, false}});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        const QImage image = renderItem(list, 0);
        // The unticked box left of the word: a light square on the dark list.
        QStyleOptionViewItem option;
        option.initFrom(list.viewport());
        option.rect = QRect(QPoint(0, 0), image.size());
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        // The check indicator's rectangle is computed for an item at the image's origin, then
        // clipped to the image so every pixel read stays inside it.
        const QRect box = fusion->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &list)
                              .intersected(image.rect());
        // A box wider and taller than 4 pixels keeps the light-pixel ratio below from being
        // decided by a handful of pixels.
        QVERIFY(box.width() > 4 && box.height() > 4);
        int light = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (QColor(image.pixel(x, y)).lightness() > 200)
                    ++light;
        // More than a third of the box must be light (lightness above 200). For a 13 by 13 box of
        // 169 pixels, that means at least 57 light pixels.
        QVERIFY2(light * 3 > box.width() * box.height(), "the check box is drawn light");
    }

    void levelColours_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("ink");
        // Each row gives a level's background and ink colour. Row number and level coincide here
        // because the list is filled with levels 0, 1 and 2 in order.
        QTest::newRow("level 0") << 0 << QColor(0xF9, 0xF9, 0xF9) << QColor(0, 0, 0);
        QTest::newRow("level 1") << 1 << QColor(0xEF, 0xEF, 0xEF) << QColor(0, 0x80, 0);
        QTest::newRow("level 2") << 2 << QColor(0xE5, 0xE5, 0xE5) << QColor(0, 0, 0xFF);
    }
    void levelColours()
    {
        QFETCH(int, row);
        QFETCH(QColor, background);
        QFETCH(QColor, ink);
        // The same colours must hold whether or not the row has been made current.
        for (bool selected : {false, true}) {
            WordListView list;
            list.resize(200, 200);
            list.words()->addWords({{"cut", 0, false}, {"slash", 1, false}, {"gash", 2, false}});
            list.show();
            QVERIFY(QTest::qWaitForWindowExposed(&list));
            if (selected)
                list.setCurrentIndex(list.words()->index(row));
            const QImage image = renderItem(list, row);
            // Near the right end of the row only the background shows.
            QCOMPARE(QColor(image.pixel(image.width() - 3, image.height() / 2)), background);
            QCOMPARE(QColor(image.pixel(image.width() - 3, 1)), background);
            // The text is drawn in the level's colour: the pixel farthest
            // from the background lies on the way from background to ink
            // (antialiased edges are mixtures of the two).
            QColor far = background;
            int farDistance = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 20; x < image.width(); ++x) { // right of the check box
                    const QColor c(image.pixel(x, y));
                    const int d = qAbs(c.red() - background.red()) + qAbs(c.green() - background.green())
                                  + qAbs(c.blue() - background.blue());
                    if (d > farDistance) {
                        farDistance = d;
                        far = c;
                    }
                }
            // A distance of at most 150 means nothing like text was found at all.
            QVERIFY2(farDistance > 150, "no text drawn");
            // t is how far the pixel lies from background towards ink, measured on the channel
            // sums. At level 1 the background sums to 717 and the ink (0, 128, 0) to 128. A pixel
            // (120, 184, 120) sums to 424, so t = (424 − 717) / (128 − 717) ≈ 0.497.
            const double t = double(far.red() + far.green() + far.blue() - background.red()
                                    - background.green() - background.blue())
                             / double(ink.red() + ink.green() + ink.blue() - background.red()
                                      - background.green() - background.blue());
            auto expected = [&](int bg, int in) { return bg + t * (in - bg); };
            // Each channel must be within 24 of the mixture at t. In the level 1 example, red is
            // expected at 239 + 0.497 × (0 − 239) ≈ 120 and green at about 184, so that pixel
            // passes.
            QVERIFY2(qAbs(far.red() - expected(background.red(), ink.red())) < 24
                         && qAbs(far.green() - expected(background.green(), ink.green())) < 24
                         && qAbs(far.blue() - expected(background.blue(), ink.blue())) < 24,
                     qPrintable(QStringLiteral("ink %1 is not a shade of %2 (selected %3)")
                                    .arg(far.name(), ink.name())
                                    .arg(selected)));
        }
    }

    void ampersandIsDrawnLiterally()
    {
        WordListView list;
        list.resize(200, 200);
        // The second item is empty, so it shows what the same row looks like with no text.
        list.words()->addWord(QStringLiteral("&"), 0);
        list.words()->addWord(QString(), 0);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        const QImage withAmpersand = renderItem(list, 0);
        const QImage empty = renderItem(list, 1);
        // A lone "&" would vanish as a mnemonic marker; drawn literally it
        // leaves ink.
        QVERIFY(withAmpersand != empty);
    }

    void textStartsAtTheReadingOrderStart_data()
    {
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("left to right") << false;
        QTest::newRow("right to left") << true;
    }
    void textStartsAtTheReadingOrderStart()
    {
        QFETCH(bool, rightToLeft);
        WordListView list;
        // Only the layout direction differs between the two rows; the word and the list size are
        // the same.
        list.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        list.resize(300, 100);
        list.words()->addWord(QStringLiteral("cut"), 0);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        const QImage image = renderItem(list, 0);
        // Black ink of the word: only near the start side, never beyond the
        // middle.
        int leftmost = image.width(), rightmost = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 60) {
                    leftmost = qMin(leftmost, x);
                    rightmost = qMax(rightmost, x);
                }
        // At least one dark pixel must exist, or the side checks below would prove nothing.
        QVERIFY(rightmost >= 0);
        // Right to left, every ink pixel lies right of the middle; left to right, every one lies
        // left of it.
        if (rightToLeft)
            QVERIFY(leftmost > image.width() / 2);
        else
            QVERIFY(rightmost < image.width() / 2);
    }

    void levelStyles()
    {
        // Level 0 is bold and upright; levels 1 and 2 are italic and not bold.
        QVERIFY(WordItemDelegate::levelBold(0));
        QVERIFY(!WordItemDelegate::levelItalic(0));
        QVERIFY(WordItemDelegate::levelItalic(1) && !WordItemDelegate::levelBold(1));
        QVERIFY(WordItemDelegate::levelItalic(2) && !WordItemDelegate::levelBold(2));
    }

    void checkAllTogglesOnTheButtonsState()
    {
        QScrollArea area;
        ResultColumn *column = ResultColumn::create(&area, 0, QStringLiteral("  cut"), QFont());
        column->fill(sampleWords());
        WordListModel *words = column->words();
        // The user ticks everything by hand; the fresh button still ticks all.
        words->setAllChecked(true);
        words->setChecked(2, false);
        column->checkAllButton()->click();
        QCOMPARE(words->checkedWords().size(), 5);
        QVERIFY(column->list()->tickedAllLast());
        words->setChecked(0, false);
        // After a tick-all, the next click clears everything, even though four words were still
        // ticked when it was pressed.
        column->checkAllButton()->click();
        QCOMPARE(words->checkedWords().size(), 0);
        QVERIFY(!column->list()->tickedAllLast());
        column->checkAllButton()->click();
        QCOMPARE(words->checkedWords().size(), 5);
    }

    void copyButtonPutsTickedWordsAndTells()
    {
        WordListView list;
        // The ampersand in "gash & co" must reach the clipboard unchanged.
        list.words()->addWords({{"cut", 0, false}, {"slash", 1, false}, {"gash & co", 2, false}});
        list.words()->setChecked(0, true);
        list.words()->setChecked(2, true);
        msg::Capture capture;
        wordlist::pasteWords(&list, list.words());
        // Ticked words are joined in list order, each followed by ", ", which leaves a trailing
        // separator: "cut, " + "gash & co, ".
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("cut, gash & co, "));
        QCOMPARE(capture.texts(), QStringList{"Now you can paste the words in your editor window"});
    }

    void copyButtonWithNothingTickedEmptiesClipboard()
    {
        WordListView list;
        list.words()->addWords({{"cut", 0, false}});
        msg::Capture capture;
        wordlist::pasteWords(&list, list.words());
        // With nothing ticked, the clipboard ends empty rather than keeping "previous" from init,
        // and the user is still told to paste.
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
        QCOMPARE(capture.texts(), QStringList{"Now you can paste the words in your editor window"});
    }

    void clipboardRetries_data()
    {
        QTest::addColumn<int>("refusals");
        QTest::addColumn<bool>("succeeds");
        // Up to two refusals still succeed, and three refusals fail, so the word text is offered
        // at most three times.
        QTest::newRow("first try") << 0 << true;
        QTest::newRow("second try") << 1 << true;
        QTest::newRow("third try") << 2 << true;
        QTest::newRow("refused three times") << 3 << false;
    }
    void clipboardRetries()
    {
        QFETCH(int, refusals);
        QFETCH(bool, succeeds);
        WordListView list;
        list.words()->addWords({{"cut", 0, true}});
        list.words()->setChecked(0, true);
        QStringList offered;
        int left = refusals;
        // The emptying at the start is always taken; the word text is
        // refused `refusals` times.
        wordlist::setClipboardSetter([&](const QString &text) {
            offered << text;
            if (!text.isEmpty() && left > 0) {
                --left;
                return false;
            }
            return true;
        });
        msg::Capture capture;
        QElapsedTimer timer;
        timer.start();
        bool raised = false;
        bool pasted = false;
        bool ended = false;
        // The try block checks that a refusal is reported through the callback and a message,
        // never as an exception.
        try {
            wordlist::pasteWords(&list, list.words(), [&](bool done) {
                pasted = done;
                ended = true;
            });
        } catch (...) {
            raised = true;
        }
        QVERIFY(!raised);
        // The retries wait off a timer: the answer comes later.
        QTRY_VERIFY(ended);
        QCOMPARE(pasted, succeeds);
        // Either the user may paste now, or reads the error.
        QCOMPARE(capture.messages.size(), 1);
        const msg::Record &told = capture.messages.first();
        QCOMPARE(told.text, succeeds ? QStringLiteral("Now you can paste the words in your editor window")
                                     : QStringLiteral("Cannot set clipboard!"));
        if (!succeeds)
            QCOMPARE(told.title, QStringLiteral("Error"));
        QCOMPARE(told.icon, succeeds ? msg::Icon::None : msg::Icon::Error);
        // One offer is the clearing, and the rest are attempts at the text, capped at three.
        // Refusals 0 gives 2 offers, refusals 2 gives 4, and refusals 3 gives 1 + min(4, 3) = 4.
        QCOMPARE(offered.size(), 1 + qMin(refusals + 1, 3));
        // With two or more refusals, the text is offered three times, so two timed waits fall
        // between the offers; together they must last at least 290 ms.
        if (refusals >= 2)
            QVERIFY(timer.elapsed() >= 290);
        // The busy cursor is gone again, also after the error.
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    }

    void standaloneToolbarWorksOutsideTheMainWindow()
    {
        QWidget window;
        // The window is the list's Qt parent and deletes it when the window goes out of scope.
        auto *list = new WordListView(&window);
        list->words()->addWords({{"moon", 0, false}, {"spoon", 0, false}});
        QToolBar *toolBar = wordlist::makeWordListToolbar(&window, list);
        // The buttons are found by object name, so renaming them breaks this lookup.
        auto *checkAll = toolBar->findChild<QToolButton *>("checkAllButton");
        auto *copy = toolBar->findChild<QToolButton *>("copyButton");
        QVERIFY(checkAll && copy);
        checkAll->click();
        QCOMPARE(list->words()->checkedWords(), (QStringList{"moon", "spoon"}));
        msg::Capture capture;
        copy->click();
        // The standalone toolbar copies in the same format as a column: each word followed by ",
        // ".
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("moon, spoon, "));
        QCOMPARE(capture.texts().size(), 1);
    }

    void iconsOfIl2()
    {
        for (int i : {0, 1}) {
            // Indexes 0 and 1 must give 16 by 16 pixmaps; index 2 has no image.
            const QPixmap pixmap = toolbarIcon(i).pixmap(16, 16);
            QVERIFY(!pixmap.isNull());
            QCOMPARE(pixmap.size(), QSize(16, 16));
        }
        QVERIFY(toolbarIcon(2).isNull());
    }

    void clickOnTheCheckBoxTicksTheWord()
    {
        WordListView list;
        list.resize(150, 200);
        list.words()->addWords({{"a", 0, false}, {"b", 1, false}});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // The check box of row 1 is located in viewport coordinates with the list's own style, so
        // the click lands on the indicator rather than the text.
        QStyleOptionViewItem option;
        option.initFrom(list.viewport());
        option.rect = list.visualRect(list.words()->index(1));
        option.features = QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = list.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &list);
        // A click on the box toggles only that row; the second click toggles it back.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, box.center());
        QVERIFY(list.words()->isChecked(1));
        QVERIFY(!list.words()->isChecked(0));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, box.center());
        QVERIFY(!list.words()->isChecked(1));
        // The space key ticks the current word.
        list.setCurrentIndex(list.words()->index(0));
        QTest::keyClick(list.viewport(), Qt::Key_Space);
        QVERIFY(list.words()->isChecked(0));
    }

    void itemUnderPointAndBelowTheLast()
    {
        WordListView list;
        list.resize(150, 300);
        list.words()->addWords({{"a", 0, false}, {"b", 1, false}});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        const QRect second = list.visualRect(list.words()->index(1));
        // itemAt gives the row under a point, and -1 below the last item. Twenty pixels below the
        // second item is still inside the 300-pixel list.
        QCOMPARE(list.itemAt(second.center()), 1);
        QCOMPARE(list.itemAt(QPoint(second.center().x(), second.bottom() + 20)), -1);
    }

    void wideModeLaysItemsOutInThreeColumns()
    {
        WordListView list;
        // The list is tall enough for five items plus its frame, and holds twelve.
        list.resize(300, 5 * WordListView::defaultItemHeight() + 2 * list.frameWidth());
        QList<WordListModel::Item> items;
        for (int i = 0; i < 12; ++i)
            items.append({QStringLiteral("w%1").arg(i), 0, false});
        list.words()->addWords(items);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.setColumns(3);
        // The wait and the event processing let the view finish its relayout before any geometry
        // is read.
        QTest::qWait(10);
        QCoreApplication::processEvents();
        const QRect first = list.visualRect(list.words()->index(0));
        // Items run down the first column as far as it reaches, then on at
        // the top of the next.
        int perColumn = 0;
        // Counting stops at the first item whose left edge differs from item 0's, which gives the
        // number of items in the first column.
        while (perColumn < 12 && list.visualRect(list.words()->index(perColumn)).left() == first.left())
            ++perColumn;
        // The test accepts 3 to 5 items in the first column, which depends on how many rows the
        // viewport's height holds.
        QVERIFY(perColumn >= 3 && perColumn < 6);
        const QRect next = list.visualRect(list.words()->index(perColumn));
        QVERIFY(next.left() > first.left());
        QCOMPARE(next.top(), first.top());
        // Each column is a third of the viewport width, rounded down (a 296-pixel viewport gives
        // 98), and the second column starts exactly one column width to the right.
        QCOMPARE(first.width(), list.viewport()->width() / 3);
        QCOMPARE(next.left() - first.left(), first.width());
        list.setColumns(1);
        QCoreApplication::processEvents();
        QTest::qWait(10);
        // Back at one column, the item that had started the second column, and the last item, line
        // up under the first again.
        QCOMPARE(list.visualRect(list.words()->index(perColumn)).left(), first.left());
        QCOMPARE(list.visualRect(list.words()->index(11)).left(), first.left());
    }

    // The current item of a focused list is framed, so that the keyboard
    // user sees where the focus is; without the focus it looks as before.
    void focusedCurrentItemIsFramed()
    {
        WordListView list;
        list.resize(200, 200);
        list.words()->addWords({{"cut", 0, false}, {"slash", 1, false}, {"gash", 2, false}});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        for (int row = 0; row < 3; ++row) {
            // Each level's background comes from levelBackground, so the comparison follows
            // whatever colours the delegate uses.
            const QColor background = WordItemDelegate::levelBackground(list.words()->level(row));
            const QImage plain = renderItem(list, row);
            const QImage focused = renderItem(list, row, QStyle::State_HasFocus);
            const int right = plain.width() - 2, middle = plain.height() / 2;
            QCOMPARE(QColor(plain.pixel(right, middle)), background);
            // With focus, a pixel 2 from the right edge and the top-middle pixel turn black, so
            // the frame reaches both the item's sides and its top.
            QCOMPARE(QColor(focused.pixel(right, middle)), QColor(0, 0, 0));
            QCOMPARE(QColor(focused.pixel(plain.width() / 2, 0)), QColor(0, 0, 0));
        }
    }

    // Shift+F10 and the Menu key open the column's menu for the current
    // word (the first when none is current), not the word under the pointer.
    void menuOpensFromTheKeyboardAtTheCurrentWord_data()
    {
        QTest::addColumn<bool>("menuKey");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("word");
        // Rows 3, 2 and 0 of sampleWords are "trim", "gash" and "cut". With no current word, the
        // first word is used.
        QTest::newRow("Shift+F10") << false << 3 << "trim";
        QTest::newRow("Menu key") << true << 2 << "gash";
        QTest::newRow("no current word") << false << -1 << "cut";
    }
    void menuOpensFromTheKeyboardAtTheCurrentWord()
    {
        QFETCH(bool, menuKey);
        QFETCH(int, current);
        QFETCH(QString, word);
        QScrollArea area;
        area.resize(300, 300);
        ResultColumn *column = ResultColumn::create(&area, 0, QStringLiteral("  cut"), QFont());
        column->fill(sampleWords());
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        WordListView *list = column->list();
        if (current >= 0)
            list->setCurrentIndex(list->words()->index(current));
        // menuOpening carries the word as its first argument, and the spy records each emission.
        QSignalSpy opening(column, &ResultColumn::menuOpening);
        if (menuKey) {
            // The window system's event for the Menu key: a keyboard
            // context-menu event somewhere in the list.
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(1, 1), list->mapToGlobal(QPoint(1, 1)));
            // The event's position (1, 1) lies over the first word, yet the expected word is the
            // current one, so position is ignored for keyboard events.
            QApplication::sendEvent(list, &event);
        } else {
            QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
        }
        QCOMPARE(opening.count(), 1);
        QCOMPARE(opening.first().first().toString(), word);
        // The menu is found by its object name. It is hidden at the end so that no open popup
        // carries over into the next test.
        auto *menu = list->findChild<QMenu *>(QStringLiteral("columnMenu"));
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        menu->hide();
    }

    // A word's tooltip and accessible description carry its first sense,
    // asked for only when they are (filling a column asks nothing), once.
    // The look-up runs off the interface thread; the tooltip and
    // description take the sense when it comes.
    void sensesAreAskedWhenShown()
    {
        QScrollArea area;
        ResultColumn *column = ResultColumn::create(&area, 1, QStringLiteral("  cut"), QFont());
        column->complete();
        QStringList asked;
        // The list and mutex are shared pointers, so look-ups still running on other threads keep
        // them alive. The mutex guards the appends made from those threads.
        auto lookedUpOn = std::make_shared<QList<QThread *>>();
        auto lookedUpMutex = std::make_shared<QMutex>();
        column->words()->setSenseDescriber([&asked, lookedUpOn, lookedUpMutex](const QString &word) {
            asked << word;
            return WordListModel::SenseLookup([word, lookedUpOn, lookedUpMutex] {
                {
                    QMutexLocker lock(lookedUpMutex.get());
                    lookedUpOn->append(QThread::currentThread());
                }
                return word == QLatin1String("slash") ? QStringLiteral("noun: a punctuation mark (/)") : QString();
            });
        });
        column->fill(sampleWords());
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        // Filling and showing the column asked nothing.
        QVERIFY(asked.isEmpty());

        const WordListModel *words = column->words();
        QSignalSpy arrived(words, &WordListModel::senseArrived);
        // Asked: at once the word and its level, the sense when it comes.
        QCOMPARE(words->index(1).data(Qt::ToolTipRole).toString(), QStringLiteral("slash \u2014 synonym of a synonym"));
        // QTRY_COMPARE processes events until the sense has arrived and been appended after a
        // newline.
        QTRY_COMPARE(words->index(1).data(Qt::ToolTipRole).toString(),
                     QStringLiteral("slash \u2014 synonym of a synonym\nnoun: a punctuation mark (/)"));
        // The description leaves out the word: it is the level text, a dash, then the sense.
        QCOMPARE(words->index(1).data(Qt::AccessibleDescriptionRole).toString(),
                 QStringLiteral("synonym of a synonym \u2014 noun: a punctuation mark (/)"));
        QCOMPARE(arrived.count(), 1);
        // No sense known: the tooltip and description stay as they were.
        QCOMPARE(words->index(0).data(Qt::ToolTipRole).toString(), QStringLiteral("cut \u2014 synonym"));
        // After both look-ups have run, row 0's tooltip is read again to show that the empty sense
        // changed nothing.
        QTRY_COMPARE(lookedUpOn->size(), 2);
        QCOMPARE(words->index(0).data(Qt::ToolTipRole).toString(), QStringLiteral("cut \u2014 synonym"));
        QCOMPARE(words->index(0).data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("synonym"));
        // Slash was read three times but asked for only once, and in the order the rows were first
        // read.
        QCOMPARE(asked, (QStringList{"slash", "cut"}));
        QMutexLocker lock(lookedUpMutex.get());
        // Every look-up ran on a thread other than the application's main thread.
        for (QThread *thread : *lookedUpOn)
            QVERIFY(thread != qApp->thread());
    }

    // The pointer resting on a word: the tooltip shown at once names the
    // word, and when the sense comes the tooltip shows it too.
    void tooltipShowsTheSenseWhenItComes()
    {
        QScrollArea area;
        ResultColumn *column = ResultColumn::create(&area, 1, QStringLiteral("  cut"), QFont());
        column->complete();
        // The semaphore starts with no permits, so every look-up blocks in acquire until the test
        // releases one.
        auto release = std::make_shared<QSemaphore>();
        // Never leaves a look-up waiting, whatever fails below.
        const auto releaseAll = qScopeGuard([release] { release->release(8); });
        column->words()->setSenseDescriber([release](const QString &word) {
            return WordListModel::SenseLookup([word, release] {
                release->acquire(); // held until the test has seen the first tooltip
                return QStringLiteral("sense of ") + word;
            });
        });
        column->fill(sampleWords());
        area.resize(300, 400);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        WordListView *list = column->list();
        const QRect item = list->visualRect(list->model()->index(1, 0));
        // The real pointer is moved over the second word. QTRY_COMPARE waits until the list
        // reports that row under the mouse.
        QCursor::setPos(list->viewport()->mapToGlobal(item.center()));
        QTRY_COMPARE(list->itemUnderMouse(), 1);
        // A ToolTip help event is sent directly instead of waiting for the hover delay.
        QHelpEvent help(QEvent::ToolTip, item.center(), list->viewport()->mapToGlobal(item.center()));
        QApplication::sendEvent(list->viewport(), &help);
        // While the look-up is blocked, the tooltip shows the word and its level only.
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("slash \u2014 synonym of a synonym"));
        // One permit lets one blocked look-up finish.
        release->release();
        // The tooltip already on screen takes the sense without being reopened.
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("slash \u2014 synonym of a synonym\nsense of slash"));
        QToolTip::hideText();
    }

    void defineItemText_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("text");
        // The word is set in curly quotes. An empty word gives plain "Define", an ampersand is
        // doubled so the menu shows it literally, and a 60-character word is cut to 39 characters
        // plus an ellipsis inside the quotes.
        QTest::newRow("word") << "bright" << "Define \u201cbright\u201d";
        QTest::newRow("none") << "" << "Define";
        QTest::newRow("ampersand") << "R&D" << "Define \u201cR&&D\u201d";
        QTest::newRow("long") << QString(60, QLatin1Char('a'))
                              << "Define \u201c" + QString(39, QLatin1Char('a')) + "\u2026\u201d";
    }
    void defineItemText()
    {
        QFETCH(QString, word);
        QFETCH(QString, text);
        QCOMPARE(wordlist::defineItemText(word), text);
    }
};

// QTEST_MAIN creates the application object and runs every test slot of the class.
QTEST_MAIN(TestResultColumn)
#include "test_result_column.moc"
