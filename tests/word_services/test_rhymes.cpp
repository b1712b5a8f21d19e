/*
 * Tests the online rhyme lookup in two ways. parseRhymesReply and rhymesReplyIsBlank are fed reply
 * bodies directly, while the last two tests start a LoopbackServer so that rhymesRequestUrl and
 * the fetch functions go over real HTTP. parseRhymesReply must return the "word" member of each
 * array entry in the service's order, with duplicates kept, and an empty list for any body that is
 * not a complete array. rhymesLanguage picks one of two language codes by a flag. The server
 * records each request, so the query the client built can be checked key by key.
 */
#include <QtTest>

#include "word_services/rhymes.h"
#include "online/web_fetch.h"
#include "support/loopback_server.h"

class TestRhymes : public QObject
{
    Q_OBJECT
private slots:
    // Each row pairs a raw reply body with the words parseRhymesReply must extract; the last four
    // rows are bodies that are not a complete JSON array and must give an empty list.
    void parse_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no rhymes") << "[]" << QStringList();
        QTest::newRow("plain")
            << "[{\"word\":\"hat\",\"freq\":24,\"score\":300,\"flags\":\"bc\",\"syllables\":\"1\"},{\"word\":\"bat\",\"freq\":22,\"score\":300,\"flags\":\"bc\",\"syllables\":\"1\"}]"
            << QStringList{"hat", "bat"};
        // The parser neither sorts nor removes duplicates, so the list mirrors the reply entry for
        // entry.
        QTest::newRow("service order and duplicates kept")
            << "[{\"word\":\"zap\"},{\"word\":\"ant\"},{\"word\":\"zap\"}]" << QStringList{"zap", "ant", "zap"};
        QTest::newRow("several words") << "[{\"word\":\"top hat\",\"score\":1},{\"word\":\"cat\"}]"
                                       << QStringList{"top hat", "cat"};
        QTest::newRow("escapes decoded") << "[{\"word\":\"caf\\u00e9\"},{\"word\":\"m\\u00fcde\"},{\"word\":\"\\u00e0 la\"}]"
                                         << QStringList{QStringLiteral("café"), QStringLiteral("müde"), QStringLiteral("à la")};
        QTest::newRow("word not the first key") << "[{\"score\":5,\"word\":\"mat\"}]" << QStringList{"mat"};
        // A word that is empty or only blanks is dropped, while the entries after it are still
        // read.
        QTest::newRow("blank words skipped") << "[{\"word\":\"\"},{\"word\":\"  \"},{\"word\":\"sat\"}]" << QStringList{"sat"};
        // Non-object entries, objects without "word", and a "word" that is not text are each
        // skipped on their own, so one bad entry does not lose the valid "pat" after it.
        QTest::newRow("entries without a word") << "[{\"score\":3},17,\"x\",{\"word\":5},{\"word\":\"pat\"}]"
                                                << QStringList{"pat"};
        QTest::newRow("whitespace around") << "\r\n [ {\"word\" : \"vat\" } ]\r\n" << QStringList{"vat"};
        QTest::newRow("error page") << "<html><body><h1>503 Service Unavailable</h1></body></html>" << QStringList();
        QTest::newRow("error object") << "{\"error\":\"bad request\"}" << QStringList();
        // A body cut off mid-array gives nothing, not even the complete "hat" before the cut, so
        // the whole document must parse before any word is taken.
        QTest::newRow("truncated") << "[{\"word\":\"hat\"},{\"word\":\"ba" << QStringList();
        QTest::newRow("empty") << "" << QStringList();
    }
    void parse()
    {
        QFETCH(QString, body);
        QFETCH(QStringList, expected);
        QCOMPARE(parseRhymesReply(body), expected);
    }

    // A null string from a failed fetch and a whitespace-only body count as blank; an empty array
    // or an error page does not, so "no reply" stays distinct from "no rhymes".
    void blankReply_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("blank");
        QTest::newRow("failed fetch") << QString() << true;
        QTest::newRow("blanks") << " \r\n\t " << true;
        QTest::newRow("no rhymes") << "[]" << false;
        QTest::newRow("error page") << "<html></html>" << false;
    }
    void blankReply()
    {
        QFETCH(QString, body);
        QFETCH(bool, blank);
        QCOMPARE(rhymesReplyIsBlank(body), blank);
    }

    // The flag selects the third argument, otherwise the second; with the flag off, an empty
    // second argument gives an empty result rather than the other code.
    void language()
    {
        QCOMPARE(rhymesLanguage(true, "en", "de"), QStringLiteral("de"));
        QCOMPARE(rhymesLanguage(false, "en", "de"), QStringLiteral("en"));
        QCOMPARE(rhymesLanguage(false, "", "de"), QString());
    }

    // Each row plants one word that must not be accepted: malformed UTF-8 in the raw bytes, or a
    // JSON escape that decodes to a lone surrogate or a control character. One row also declares
    // the charset explicitly.
    void invalidTextNeverListed_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("word");
        QTest::newRow("stray bytes") << QByteArray("application/json") << QByteArray("ca\xff\xfet");
        QTest::newRow("cut-off sequence") << QByteArray("application/json") << QByteArray("b\xc3" "at");
        QTest::newRow("overlong slash") << QByteArray("application/json") << QByteArray("s\xc0\xaf" "at");
        QTest::newRow("encoded surrogate") << QByteArray("application/json; charset=utf-8")
                                           << QByteArray("p\xed\xa0\x80" "at");
        QTest::newRow("escaped lone surrogate") << QByteArray("application/json") << QByteArray("v\\ud800at");
        QTest::newRow("control character") << QByteArray("application/json") << QByteArray("r\\u0007at");
    }
    void invalidTextNeverListed()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, word);
        // The bad word sits between two good ones, so the test shows that the rest of the reply
        // survives its rejection.
        const std::string body = "[{\"word\":\"hat\"},{\"word\":\"" + word.toStdString() + "\"},{\"word\":\"mat\"}]";
        LoopbackServer server;
        // Capturing by reference holds up because body and contentType are declared before server
        // and are therefore destroyed after it.
        server.server().Get("/talk", [&](const httplib::Request &, httplib::Response &res) {
            res.set_content(body, contentType.toStdString());
        });
        server.start();
        const QString reply = fetchRhymesReply(rhymesRequestUrl(server.baseUrl() + QStringLiteral("/talk"), "cat", "en"));
        // A reply with an unreadable word still counts as non-blank; the word is dropped only when
        // parsing.
        QVERIFY(!rhymesReplyIsBlank(reply));
        // The readable words stay; the unreadable one is not shown in any form.
        QCOMPARE(parseRhymesReply(reply), (QStringList{"hat", "mat"}));
    }

    // Rows carry characters that delimit a query string (&, #, +, = and space), non-ASCII letters
    // and an empty value; any of these would split, cut or alter the parameters if it were not
    // encoded.
    void requestReachesServerIntact_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("lang");
        QTest::newRow("plain") << "cat" << "en";
        QTest::newRow("ampersand and hash") << "R&B #1" << "en";
        QTest::newRow("blank, plus, equals") << "top hat+x=y" << "de";
        QTest::newRow("letters beyond ascii") << QStringLiteral("café") << "fr";
        QTest::newRow("empty language") << "cat" << "";
    }
    void requestReachesServerIntact()
    {
        QFETCH(QString, word);
        QFETCH(QString, lang);
        LoopbackServer server;
        server.server().Get("/talk", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("[{\"word\":\"hat\"}]", "application/json");
        });
        server.start();

        const QString url = rhymesRequestUrl(server.baseUrl() + QStringLiteral("/talk"), word, lang);
        const QString body = fetchText(url);
        QCOMPARE(parseRhymesReply(body), QStringList{"hat"});

        // The server logs every request it receives, so a size of one means the fetch made no
        // retry and no extra call.
        const auto seen = server.requests();
        QCOMPARE(seen.size(), size_t(1));
        const auto &r = seen.front();
        QCOMPARE(r.path, std::string("/talk"));
        // Exactly the three keys, in this order, nothing cut off by the word.
        QVERIFY2(QString::fromStdString(r.query).startsWith("function=getRhymes&word="), r.query.c_str());
        // The count catches an & or = from the word leaking out as an extra key, and a # cutting
        // off the lang key.
        QCOMPARE(r.params.size(), size_t(3));
        QCOMPARE(QString::fromStdString(r.params.find("function")->second), QStringLiteral("getRhymes"));
        // Values are compared after decoding as UTF-8, so the non-ASCII row checks that the word's
        // UTF-8 bytes were sent.
        QCOMPARE(QString::fromUtf8(r.params.find("word")->second), word);
        QCOMPARE(QString::fromUtf8(r.params.find("lang")->second), lang);
    }
};

QTEST_GUILESS_MAIN(TestRhymes)
#include "test_rhymes.moc"
