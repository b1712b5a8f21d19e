// Headings among the items of a menu or a list: read in the text's own
// colour, never the grey of a disabled item, and passed over by the keys.
#include <QtTest>

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QWidgetAction>

#include "base/ui/headings.h"

namespace {

// The darkest grey among the pixels of `area`: the text, on a light ground.
int darkestIn(const QImage &image, const QRect &area)
{
    int darkest = 255;
    for (int y = qMax(0, area.top()); y <= area.bottom() && y < image.height(); ++y)
        for (int x = qMax(0, area.left()); x <= area.right() && x < image.width(); ++x)
            darkest = qMin(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

} // namespace

class TestHeadings : public QObject
{
    Q_OBJECT
private slots:
    void listHeadingIsReadableAndPassedOver()
    {
        QListWidget list;
        list.setItemDelegate(new ListHeadingDelegate(&list));
        for (const QString &text : QStringList{"Noun", "house", "Adjective", "unhappy"}) {
            auto *item = new QListWidgetItem(text, &list);
            if (text.front().isUpper()) {
                item->setFlags(Qt::NoItemFlags);
                item->setData(ListHeadingDelegate::kHeadingRole, true);
            }
        }
        list.resize(200, 120);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        const QImage shot = list.viewport()->grab().toImage();
        const int heading = darkestIn(shot, list.visualItemRect(list.item(2)));
        const int word = darkestIn(shot, list.visualItemRect(list.item(3)));
        // A disabled row's text is light grey (over 150 here); the
        // heading's is as dark as a word's.
        QVERIFY2(heading <= word + 40, qPrintable(QStringLiteral("heading %1, word %2").arg(heading).arg(word)));
        list.setFocus();
        list.setCurrentRow(1);
        QTest::keyClick(&list, Qt::Key_Down);
        QCOMPARE(list.currentRow(), 3);
    }

    void menuHeadingIsReadableAndPassedOver()
    {
        QMenu menu;
        menu.addAction(makeMenuHeading(&menu, QStringLiteral("Noun")));
        QAction *house = menu.addAction(QStringLiteral("house"));
        menu.addAction(makeMenuHeading(&menu, QStringLiteral("Verb")));
        QAction *descend = menu.addAction(QStringLiteral("descend"));
        auto *heading = qobject_cast<QWidgetAction *>(menu.actions().at(2));
        QVERIFY(heading);
        QVERIFY(!heading->isEnabled());
        QCOMPARE(heading->text(), QStringLiteral("Verb"));
        menu.popup(QPoint(10, 10));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        auto *label = qobject_cast<QLabel *>(heading->defaultWidget());
        QVERIFY(label);
        QVERIFY(label->font().bold());
        const QPalette::ColorGroup group = label->isEnabled() ? QPalette::Active : QPalette::Disabled;
        QCOMPARE(label->palette().color(group, label->foregroundRole()),
                 menu.palette().color(QPalette::Active, QPalette::WindowText));
        menu.setActiveAction(house);
        QTest::keyClick(&menu, Qt::Key_Down);
        QCOMPARE(menu.activeAction(), descend);
        menu.close();
    }
};

QTEST_MAIN(TestHeadings)
#include "test_headings.moc"
