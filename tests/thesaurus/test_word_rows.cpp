/*
 * Checks the helpers that turn ticked words into output. buildRows lays columns of words out as
 * delimited rows, rowsFileBytes and rowsClipboardText give those rows as file bytes and as
 * clipboard text, and pastedWords joins words for pasting.
 */
#include <QtTest>

#include "thesaurus/word_rows.h"

class TestWordRows : public QObject
{
    Q_OBJECT
private slots:
    void rows_data();
    void rows();
    void fileBytes();
    void pasted();
};

// Row i holds the i-th word of every column that still has one, each followed by the delimiter, so
// a shorter column leaves no empty field. With columns {a}, {b1,b2}, {c1,c2,c3}, row 2 is "b2,c2,"
// and row 3 is "c3,". A column with nothing ticked adds nothing, and no ticks at all give no rows.
void TestWordRows::rows_data()
{
    QTest::addColumn<QList<QStringList>>("columns");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("two columns, semicolon")
        << QList<QStringList>{{"frozen dessert", "sundae"}, {"cornet"}} << ";"
        << QStringList{"frozen dessert;cornet;", "sundae;"};
    QTest::newRow("shorter first column leaves no gap")
        << QList<QStringList>{{"a"}, {"b1", "b2"}, {"c1", "c2", "c3"}} << ","
        << QStringList{"a,b1,c1,", "b2,c2,", "c3,"};
    QTest::newRow("column with nothing ticked")
        << QList<QStringList>{{}, {"x", "y"}} << "\t" << QStringList{"x\t", "y\t"};
    QTest::newRow("nothing ticked") << QList<QStringList>{{}, {}} << ";" << QStringList{};
    QTest::newRow("empty delimiter") << QList<QStringList>{{"a"}, {"b"}} << "" << QStringList{"ab"};
}

void TestWordRows::rows()
{
    QFETCH(QList<QStringList>, columns);
    QFETCH(QString, delimiter);
    QFETCH(QStringList, expected);
    QCOMPARE(buildRows(columns, delimiter), expected);
}

void TestWordRows::fileBytes()
{
    // Each row ends in CRLF, and the bytes must not start with the three-byte prefix tested next.
    // File bytes and clipboard text hold the same rows, and an empty row list gives empty output.
    const QStringList rows = buildRows({{QStringLiteral("Gebäude"), "Heim"}, {"Familie"}}, ";");
    const QByteArray bytes = rowsFileBytes(rows);
    QCOMPARE(bytes, QByteArray("Geb\xc3\xa4ude;Familie;\r\nHeim;\r\n"));
    QVERIFY(!bytes.startsWith("\xef\xbb\xbf"));
    QCOMPARE(rowsClipboardText(rows), QStringLiteral("Gebäude;Familie;\r\nHeim;\r\n"));
    QCOMPARE(rowsFileBytes({}), QByteArray());
    QCOMPARE(rowsClipboardText({}), QString());
}

void TestWordRows::pasted()
{
    // Every word is followed by ", ", the last one included, so two words give "first, third, ".
    QCOMPARE(pastedWords({"first", "third"}), QString("first, third, "));
    QCOMPARE(pastedWords({}), QString());
}

QTEST_GUILESS_MAIN(TestWordRows)
#include "test_word_rows.moc"
