/*
 * Tests BoxText, which holds text with a word count taken when the text is set, searches forward
 * from a kept one-based position, replaces every match, and measures text in characters as the
 * user sees them. Each test builds a BoxText and compares what its calls return. Several tests
 * depend on state an earlier call left behind: the search string and position survive setText and
 * replaceAll, and the word count is not redone by replaceAll.
 */
#include "boxes/box_text.h"

#include <QtTest>

class TestStringy : public QObject
{
    Q_OBJECT
private slots:
    void wordCount_data();
    void wordCount();
    void setTextRecountsAndRestartsSearch();
    void findOverlapping();
    void findNextWithoutSearchText();
    void findCaseSensitiveAndMissing();
    void replace_data();
    void replace();
    void replaceKeepsCountAndPosition();
    void charactersAsTheUserSeesThem_data();
    void charactersAsTheUserSeesThem();
};

void TestStringy::wordCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("words");
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("comma-joined") << QStringLiteral("cats,dogs") << 1;
    QTest::newRow("tab-separated") << QStringLiteral("cats\tdogs") << 2;
    QTest::newRow("blanks only") << QStringLiteral("     ") << 0;
    // CR LF, a lone LF and a lone CR each end a word, so four words are counted.
    QTest::newRow("line breaks") << QStringLiteral("one\r\ntwo\nthree\rfour") << 4;
    QTest::newRow("leading and trailing blanks") << QStringLiteral("  a  b  ") << 2;
    QTest::newRow("punctuation alone is a word") << QStringLiteral("well - yes") << 3;
    QTest::newRow("non-latin characters") << QStringLiteral("\u00e9t\u00e9 \u4e2d\u6587 \u03b1\u03b2") << 3;
    QTest::newRow("no-break space joins") << QStringLiteral("a\u00a0b") << 1;
}

void TestStringy::wordCount()
{
    QFETCH(QString, text);
    QFETCH(int, words);
    BoxText s(text);
    QCOMPARE(s.wordCount(), words);
    // For every row, the count kept by the object and the one countWords returns must agree.
    QCOMPARE(s.countWords(), words);
}

void TestStringy::setTextRecountsAndRestartsSearch()
{
    BoxText s(QStringLiteral("a b"));
    // The "b" is the third character, so positions are one-based. The search position then becomes
    // 4, one past where the match starts.
    QCOMPARE(s.findFirst(QStringLiteral("b")), 3);
    QCOMPARE(s.findPosition(), 4);
    s.setText(QStringLiteral("b b b"));
    QCOMPARE(s.wordCount(), 3);
    // setText puts the position back to 1 but keeps "b", so findNext finds the first "b" of the
    // new text at 1.
    QCOMPARE(s.findPosition(), 1);
    QCOMPARE(s.findString(), QStringLiteral("b")); // kept
    QCOMPARE(s.findNext(), 1);
}

void TestStringy::findOverlapping()
{
    BoxText s(QStringLiteral("aaaa"));
    // Each search begins one past the last match's start, so overlapping matches count: "aa" is
    // found at 1, 2 and 3. After the miss the position is 5, one past the four characters, and
    // later calls keep returning -1.
    QCOMPARE(s.findFirst(QStringLiteral("aa")), 1);
    QCOMPARE(s.findNext(), 2);
    QCOMPARE(s.findNext(), 3);
    QCOMPARE(s.findNext(), -1);
    QCOMPARE(s.findPosition(), 5);
    QCOMPARE(s.findNext(), -1); // stays at the end
}

void TestStringy::findNextWithoutSearchText()
{
    BoxText s(QStringLiteral("abc"));
    // -2 means there is no search text, which keeps it apart from -1, not found.
    QCOMPARE(s.findNext(), -2);
    QCOMPARE(s.findFirst(QString()), -2);
}

void TestStringy::findCaseSensitiveAndMissing()
{
    BoxText s(QStringLiteral("Hello hello"));
    // The search is case-sensitive: "Hello" at 1 is passed over and "hello" is found at 7.
    QCOMPARE(s.findFirst(QStringLiteral("hello")), 7);
    QCOMPARE(s.findNext(), -1);
    QCOMPARE(s.findFirst(QStringLiteral("hello world, longer than the text")), -1);
    BoxText empty;
    QCOMPARE(empty.findFirst(QStringLiteral("x")), -1);
}

void TestStringy::replace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("count");
    QTest::newRow("aa by b") << "aaaa" << "aa" << "b" << "bb" << 2;
    // Replacement does not overlap. "aaaaa" yields two replacements and keeps the odd "a" at the
    // end.
    QTest::newRow("odd tail kept") << "aaaaa" << "aa" << "b" << "bba" << 2;
    QTest::newRow("nothing found") << "abc" << "x" << "y" << "abc" << 0;
    QTest::newRow("by empty text") << "a-b-c" << "-" << "" << "abc" << 2;
    QTest::newRow("longer replacement") << "ab" << "b" << "bbb" << "abbb" << 1;
    // An empty search string replaces nothing and reports 0.
    QTest::newRow("empty search replaces nothing") << "abc" << "" << "x" << "abc" << 0;
    QTest::newRow("case-sensitive") << "Aa" << "a" << "b" << "Ab" << 1;
}

void TestStringy::replace()
{
    QFETCH(QString, text);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, result);
    QFETCH(int, count);
    BoxText s(text);
    QCOMPARE(s.replaceAll(from, to), count);
    QCOMPARE(s.text(), result);
}

void TestStringy::replaceKeepsCountAndPosition()
{
    BoxText s(QStringLiteral("one two"));
    QCOMPARE(s.findFirst(QStringLiteral("two")), 5);
    // replaceAll leaves the word count at 2, though "x" is now a third word. It also leaves the
    // position at 6, one past the old match start 5, even though "two" now starts at 9.
    QCOMPARE(s.replaceAll(QStringLiteral(" "), QStringLiteral("  x  ")), 1);
    QCOMPARE(s.text(), QStringLiteral("one  x  two"));
    QCOMPARE(s.wordCount(), 2); // not recounted
    QCOMPARE(s.findPosition(), 6);
}

// One character is what the user sees as one: a letter with its combining
// accent, an emoji, a flag of two code points, a line break of CR LF.
void TestStringy::charactersAsTheUserSeesThem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("characters");
    QTest::addColumn<int>("keep");
    QTest::addColumn<QString>("kept");
    QTest::newRow("empty") << QString() << 0 << 3 << QString();
    QTest::newRow("plain letters") << QStringLiteral("abcdef") << 6 << 4 << QStringLiteral("abcd");
    QTest::newRow("emoji is one") << QStringLiteral("abcd\U0001F600") << 5 << 5 << QStringLiteral("abcd\U0001F600");
    // Keeping 3 of "ab" plus two emoji keeps one whole emoji and never half of the second.
    QTest::newRow("emoji never halved") << QStringLiteral("ab\U0001F600\U0001F600") << 4 << 3
                                        << QStringLiteral("ab\U0001F600");
    QTest::newRow("combining accent stays with its letter")
        << QStringLiteral("e\u0301te\u0301") << 3 << 1 << QStringLiteral("e\u0301");
    QTest::newRow("flag is one") << QStringLiteral("\U0001F1EE\U0001F1F9x") << 2 << 1
                                 << QStringLiteral("\U0001F1EE\U0001F1F9");
    // CR LF counts as one character, so keeping 2 keeps "a" with the whole break.
    QTest::newRow("CR LF is one break") << QStringLiteral("a\r\nb") << 3 << 2 << QStringLiteral("a\r\n");
    QTest::newRow("no room") << QStringLiteral("abc") << 3 << 0 << QString();
    // A keep of zero or less gives an empty string.
    QTest::newRow("negative room") << QStringLiteral("abc") << 3 << -2 << QString();
    QTest::newRow("more room than text") << QStringLiteral("\U0001F600") << 1 << 9 << QStringLiteral("\U0001F600");
}

void TestStringy::charactersAsTheUserSeesThem()
{
    QFETCH(QString, text);
    QFETCH(int, characters);
    QFETCH(int, keep);
    QFETCH(QString, kept);
    QCOMPARE(BoxText::countCharacters(text), characters);
    QCOMPARE(BoxText::leftCharacters(text, keep), kept);
    // The boundaries include both ends, so there is one more than there are characters; "abc" has
    // 4.
    QCOMPARE(BoxText::characterBoundaries(text).size(), characters + 1);
}

QTEST_GUILESS_MAIN(TestStringy)
#include "test_box_text.moc"
