// The text of a word-list item as drawWordItem draws it: at the place, in
// the ink and the clipping that drawing it through the text layout
// (QPainter::drawText into the rectangle, one line, vertically centred, from
// the reading-order start) gives, whatever path draws it.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QWidget>

#include "thesaurus/ui/word_list_view.h"

namespace {
constexpr QSize kRowSize(120, 19);
const QColor kOutside(Qt::magenta);

// The item as drawWordItem draws it, in the rectangle (20, 0)-(right) of an
// image of a row, the text's font `font`.
QImage drawnByItem(const QString &text, int level, const QFont &font, Qt::LayoutDirection direction)
{
    QStandardItemModel model(1, 1);
    const QModelIndex index = model.index(0, 0);
    model.setData(index, text, Qt::DisplayRole);
    model.setData(index, level, kWordLevelRole);
    QImage image(kRowSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(kOutside);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.font = font;
    option.direction = direction;
    option.rect = QRect(QPoint(0, 0), kRowSize);
    drawWordItem(&painter, option, index, QRect(20, 0, kRowSize.width() - 20, kRowSize.height()));
    painter.end();
    return image;
}

// The same item drawn the way every item was drawn before: the text laid out
// into its rectangle by QPainter.
QImage drawnByLayout(const QString &text, int level, const QFont &font, Qt::LayoutDirection direction)
{
    QImage image(kRowSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(kOutside);
    QPainter painter(&image);
    const QRect rect(20, 0, kRowSize.width() - 20, kRowSize.height());
    painter.setClipRect(rect);
    painter.fillRect(rect, WordItemDelegate::levelBackground(level));
    QFont face = font;
    face.setBold(WordItemDelegate::levelBold(level));
    face.setItalic(WordItemDelegate::levelItalic(level));
    painter.setFont(face);
    painter.setPen(WordItemDelegate::levelTextColor(level));
    const bool rtl = direction == Qt::RightToLeft;
    const QRect textRect = rtl ? rect.adjusted(0, 0, -2, 0) : rect.adjusted(2, 0, 0, 0);
    painter.setLayoutDirection(direction);
    painter.drawText(textRect, Qt::TextSingleLine | Qt::AlignVCenter | Qt::AlignAbsolute
                                   | (rtl ? Qt::AlignRight : Qt::AlignLeft),
                     text);
    painter.end();
    return image;
}

// How many pixels of each image column carry ink (neither the row's
// background nor what lies outside it): where the text stands, how wide,
// which end is heavier; a text drawn elsewhere, cut short, missing or
// mirrored has another profile.
QList<int> inkByColumn(const QImage &image, const QColor &background)
{
    QList<int> out(image.width(), 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (pixel != background.rgb() && pixel != kOutside.rgb())
                ++out[x];
        }
    return out;
}

// The rectangle holding every pixel of ink.
QRect inkBounds(const QImage &image, const QColor &background)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (pixel != background.rgb() && pixel != kOutside.rgb())
                bounds |= QRect(x, y, 1, 1);
        }
    return bounds;
}
} // namespace

class TestWordItemDrawing : public QObject
{
    Q_OBJECT
private slots:
    void textStandsWhereTheLayoutPutsIt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("pointSize");
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("plain word, bold") << QStringLiteral("chromatic") << 0 << 0 << false;
        QTest::newRow("plain word, italic") << QStringLiteral("jiffy fjord") << 1 << 0 << false;
        QTest::newRow("ampersand taken literally") << QStringLiteral("cut & paste") << 2 << 0 << false;
        QTest::newRow("accented Latin") << QStringLiteral("naïve Straße") << 1 << 0 << false;
        QTest::newRow("long word clipped") << QStringLiteral("extraordinarily-long-hyphenated-word") << 0 << 0
                                           << false;
        QTest::newRow("font taller than the row") << QStringLiteral("Tall gyp") << 2 << 18 << false;
        QTest::newRow("right-to-left word") << QStringLiteral("\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd")
                                            << 0 << 0 << false;
        QTest::newRow("mixed directions") << QStringLiteral("abc \u05e9\u05dc\u05d5\u05dd 12") << 1 << 0 << false;
        QTest::newRow("right-to-left list") << QStringLiteral("\u05e9\u05dc\u05d5\u05dd") << 2 << 0 << true;
        QTest::newRow("left-to-right word, right-to-left list") << QStringLiteral("good") << 0 << 0 << true;
        QTest::newRow("line break in the text") << QStringLiteral("line\nbreak") << 0 << 0 << false;
    }
    void textStandsWhereTheLayoutPutsIt()
    {
        QFETCH(QString, text);
        QFETCH(int, level);
        QFETCH(int, pointSize);
        QFETCH(bool, rightToLeft);
        QFont font = QApplication::font();
        if (pointSize > 0)
            font.setPointSize(pointSize);
        const Qt::LayoutDirection direction = rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
        const QImage drawn = drawnByItem(text, level, font, direction);
        const QImage expected = drawnByLayout(text, level, font, direction);
        const QColor background = WordItemDelegate::levelBackground(level);
        const QRect ink = inkBounds(drawn, background);
        QVERIFY2(!ink.isEmpty(), "no text drawn");
        QCOMPARE(ink, inkBounds(expected, background));
        QCOMPARE(inkByColumn(drawn, background), inkByColumn(expected, background));
        // Nothing outside the item's rectangle.
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < 20; ++x)
                QCOMPARE(drawn.pixel(x, y), kOutside.rgb());
    }

    // Warming the faces (their letters drawn once, as the lists of a window
    // will have them, as the window does after its first paint) changes
    // nothing of what the lists draw after, whatever the window's own font
    // leaves to the word font.
    void warmedFacesDrawTheSame_data()
    {
        QTest::addColumn<int>("pointSize");
        QTest::addColumn<bool>("windowFontSet");
        QTest::newRow("the application's font") << 11 << false;
        QTest::newRow("a font of the window's own") << 13 << true;
    }
    void warmedFacesDrawTheSame()
    {
        QFETCH(int, pointSize);
        QFETCH(bool, windowFontSet);
        // A size nothing else in this test draws, so that the faces are cold.
        QFont font;
        font.setPointSize(pointSize);
        QWidget window;
        if (windowFontSet) {
            QFont own = QApplication::font();
            own.setItalic(true);
            window.setFont(own);
        }
        QFont listFont = font.resolve(window.font());
        const QStringList texts{QStringLiteral("good"), QStringLiteral("café au lait"), QStringLiteral("x & y")};
        QList<QImage> before;
        for (int level : {0, 1, 2})
            for (const QString &text : texts)
                before << drawnByItem(text, level, listFont, Qt::LeftToRight);
        WordItemDelegate::loadFaces(font, &window);
        WordItemDelegate::loadFaces(font);
        int at = 0;
        for (int level : {0, 1, 2})
            for (const QString &text : texts)
                QCOMPARE(drawnByItem(text, level, listFont, Qt::LeftToRight), before.at(at++));
    }
};

QTEST_MAIN(TestWordItemDrawing)
#include "test_word_item_drawing.moc"
