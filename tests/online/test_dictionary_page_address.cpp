/*
 * Checks the two free functions that build the address of an online dictionary page: one picks the
 * page's language from the translation setting or the thesaurus entry, the other joins site,
 * language and word into a URL. The language cases give the first function the code exactly as the
 * caller cuts it from the thesaurus entry. The address cases check the encoded form and the
 * decoded parts alike, so a word holding reserved characters cannot add query items or a fragment.
 */
#include <QUrlQuery>
#include <QtTest>

#include "online/dictionary_page_address.h"

class TestDictionaryPageAddress : public QObject
{
    Q_OBJECT
private slots:
    // With the router off the code comes from the thesaurus entry's brackets, its case kept; with
    // it on the translate-to box wins, lower-cased and cut at the first hyphen, so zh-CHS gives
    // zh. An empty box or an entry without a proper bracket pair gives an empty code.
    void language_data()
    {
        QTest::addColumn<bool>("router");
        QTest::addColumn<QString>("translateToBox");
        QTest::addColumn<QString>("thesaurusLanguageBox");
        QTest::addColumn<QString>("expected");
        QTest::newRow("router off") << false << "de" << "English UK [en]" << "en";
        QTest::newRow("router on") << true << "pt" << "English UK [en]" << "pt";
        QTest::newRow("router on, long code") << true << "zh-CHS" << "English UK [en]" << "zh";
        QTest::newRow("router on, capitals") << true << "DE" << "" << "de";
        QTest::newRow("router on, empty combo") << true << "" << "English UK [en]" << "";
        QTest::newRow("router off, capitals kept") << false << "de" << "Serbian (Latin) [sr-Latn]" << "sr-Latn";
        QTest::newRow("router off, no brackets") << false << "de" << "Basque" << "";
        QTest::newRow("router off, reversed brackets") << false << "de" << "Odd ]x[" << "";
    }
    void language()
    {
        QFETCH(bool, router);
        QFETCH(QString, translateToBox);
        QFETCH(QString, thesaurusLanguageBox);
        QFETCH(QString, expected);
        // The code the caller reads between the entry's brackets.
        const qsizetype open = thesaurusLanguageBox.indexOf(QLatin1Char('['));
        const qsizetype close = thesaurusLanguageBox.indexOf(QLatin1Char(']'));
        // For "Serbian (Latin) [sr-Latn]" open is 16 and close 24, so mid(17, 7) yields sr-Latn;
        // when the closing bracket comes first, as in "Odd ]x[", the code stays empty.
        const QString code =
            open >= 0 && close > open ? thesaurusLanguageBox.mid(open + 1, close - open - 1) : QString();
        QCOMPARE(dictionaryPageLanguage(router, translateToBox, code), expected);
    }

    // A site ending in a slash gets no second slash, an empty language leaves an empty path
    // segment, and the word is percent-encoded from UTF-8, so č becomes %C4%8D, a blank %20, & %26
    // and # %23.
    void address_data()
    {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QByteArray>("encoded");
        QTest::addColumn<QString>("queryWord");
        QTest::newRow("plain") << "http://www.ideaburst.com" << "en" << "cat"
                               << QByteArray("http://www.ideaburst.com/dictionaries/en/lookup.php?word=cat") << "cat";
        QTest::newRow("router pt") << "http://www.ideaburst.com" << "pt" << "cat"
                                   << QByteArray("http://www.ideaburst.com/dictionaries/pt/lookup.php?word=cat") << "cat";
        QTest::newRow("no language") << "http://www.ideaburst.com" << "" << "cat"
                                     << QByteArray("http://www.ideaburst.com/dictionaries//lookup.php?word=cat") << "cat";
        QTest::newRow("sr-Latn") << "http://127.0.0.1:9/" << "sr-Latn" << "mačka"
                                 << QByteArray("http://127.0.0.1:9/dictionaries/sr-Latn/lookup.php?word=ma%C4%8Dka")
                                 << "mačka";
        QTest::newRow("blank in word") << "http://www.ideaburst.com" << "en" << "ice cream"
                                       << QByteArray("http://www.ideaburst.com/dictionaries/en/lookup.php?word=ice%20cream")
                                       << "ice cream";
        QTest::newRow("ampersand and hash") << "http://www.ideaburst.com" << "en" << "R&B #1"
                                            << QByteArray("http://www.ideaburst.com/dictionaries/en/lookup.php?word=R%26B%20%231")
                                            << "R&B #1";
    }
    void address()
    {
        QFETCH(QString, site);
        QFETCH(QString, language);
        QFETCH(QString, word);
        QFETCH(QByteArray, encoded);
        QFETCH(QString, queryWord);
        const QUrl url = dictionaryPageUrl(site, language, word);
        QVERIFY(url.isValid());
        QCOMPARE(url.toEncoded(), encoded);
        QCOMPARE(url.path(), QStringLiteral("/dictionaries/") + language + QStringLiteral("/lookup.php"));
        const QUrlQuery query(url);
        // Exactly one query item and no fragment show that & and # in the word stayed inside the
        // word's value.
        QCOMPARE(query.queryItems(QUrl::FullyDecoded).size(), 1);
        QCOMPARE(query.queryItemValue(QStringLiteral("word"), QUrl::FullyDecoded), queryWord);
        QVERIFY(url.fragment().isEmpty());
    }
};

// Nothing here draws, so a guiless application is enough.
QTEST_GUILESS_MAIN(TestDictionaryPageAddress)
#include "test_dictionary_page_address.moc"
