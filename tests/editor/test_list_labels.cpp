// List labels worked out without a list at hand match the labels Qt gives
// the items of a real list, for every style, far into the numbers, right to
// left, and counted on from a start other than 1.
#include "editor/rtf/reading/list_labels.h"
#include "editor/rtf/rtf_document.h"
#include "base/std_strings.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

// Checks that labels worked out by listLabel and listItemText equal QTextList::itemText across
// seven styles, with prefixes, suffixes, right-to-left direction and start values.
class TestListLabels : public QObject
{
    Q_OBJECT
private slots:
    void labelsMatchQtsOwn_data();
    void labelsMatchQtsOwn();
    void countingOnFromAStart_data();
    void countingOnFromAStart();
};

// Each of the seven styles gets three rows: no prefix with its own suffix cleared, "(" and ")",
// and "[" and "]" right to left.
void TestListLabels::labelsMatchQtsOwn_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("suffix"); // "-" : no suffix of its own
    QTest::addColumn<bool>("rightToLeft");
    const QList<std::pair<const char *, QTextListFormat::Style>> styles = {
        {"disc", QTextListFormat::ListDisc},           {"square", QTextListFormat::ListSquare},
        {"decimal", QTextListFormat::ListDecimal},     {"lower alpha", QTextListFormat::ListLowerAlpha},
        {"upper alpha", QTextListFormat::ListUpperAlpha}, {"lower roman", QTextListFormat::ListLowerRoman},
        {"upper roman", QTextListFormat::ListUpperRoman}};
    for (const auto &[name, style] : styles) {
        QTest::addRow("%s", name) << int(style) << QString() << QStringLiteral("-") << false;
        QTest::addRow("%s (x)", name) << int(style) << QStringLiteral("(") << QStringLiteral(")") << false;
        QTest::addRow("%s right to left", name) << int(style) << QStringLiteral("[") << QStringLiteral("]") << true;
    }
}

void TestListLabels::labelsMatchQtsOwn()
{
    QFETCH(int, style);
    QFETCH(QString, prefix);
    QFETCH(QString, suffix);
    QFETCH(bool, rightToLeft);

    // One list of 5,001 items: Qt's roman numbers end at 4,999.
    static QTextDocument *document = nullptr;
    static QTextList *list = nullptr;
    if (!document) {
        document = new QTextDocument(this);
        QTextCursor cursor(document);
        list = cursor.createList(QTextListFormat::ListDecimal);
        // The new blocks take the list from the first block, so 5,000 inserts after it give 5,001
        // items.
        for (int i = 1; i < 5001; ++i)
            cursor.insertBlock();
        QCOMPARE(list->count(), 5001);
    }
    QTextListFormat lf = list->format();
    lf.setStyle(QTextListFormat::Style(style));
    lf.setNumberPrefix(prefix);
    if (suffix == QLatin1String("-"))
        lf.clearProperty(QTextFormat::ListNumberSuffix);
    else
        lf.setNumberSuffix(suffix);
    list->setFormat(lf);
    // The direction is merged into every block so that itemText uses the same direction as the one
    // passed to listLabel.
    QTextBlockFormat bf;
    bf.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    QTextCursor all(document);
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(bf);

    const rtf::ListLabelFormat format = rtf::listLabelFormat(lf);
    // The indices sit at changes of label length. Index 25 is "z" and 26 is "aa"; 701 is "zz" and
    // 702 is "aaa". Index 4998 is number 4999, and the indices after it go past it.
    for (int index : {0, 1, 2, 3, 8, 25, 26, 27, 51, 701, 702, 1998, 3887, 4998, 4999, 5000}) {
        const QTextBlock block = list->item(index);
        // Two paths are checked against Qt: one from the format alone, one from the list and
        // block.
        QCOMPARE(stdstrings::toQString(rtf::listLabel(format, index, rightToLeft)), list->itemText(block));
        QCOMPARE(rtf::listItemText(list, block), list->itemText(block));
    }
}

void TestListLabels::countingOnFromAStart_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("label");
    // Numbers count on from start, so the number is start + index: 5 + 2 = 7 gives "g", and 3 + 1
    // = 4 gives "IV". 4999 + 1 = 5000 is beyond roman and comes out in digits, and a bullet label
    // is only the suffix.
    QTest::newRow("alpha from 5") << int(QTextListFormat::ListLowerAlpha) << 5 << 2 << QStringLiteral("g)");
    QTest::newRow("decimal from 0") << int(QTextListFormat::ListDecimal) << 0 << 0 << QStringLiteral("0)");
    QTest::newRow("roman from 3") << int(QTextListFormat::ListUpperRoman) << 3 << 1 << QStringLiteral("IV)");
    QTest::newRow("roman past 4999") << int(QTextListFormat::ListLowerRoman) << 4999 << 1 << QStringLiteral("5000)");
    QTest::newRow("bullet ignores its start") << int(QTextListFormat::ListDisc) << 7 << 3 << QStringLiteral(")");
}

void TestListLabels::countingOnFromAStart()
{
    QFETCH(int, style);
    QFETCH(int, start);
    QFETCH(int, index);
    QFETCH(QString, label);
    // Only style, suffix and start are set; listLabel is called here without a direction.
    rtf::ListLabelFormat format;
    format.style = style;
    format.suffix = u")";
    format.start = start;
    QCOMPARE(stdstrings::toQString(rtf::listLabel(format, index)), label);
}

QTEST_MAIN(TestListLabels)
#include "test_list_labels.moc"
