// The RTF tokenizer and the control-word table on their own.
#include "editor/rtf/reading/rtf_control_words.h"
#include "editor/rtf/reading/rtf_tokenizer.h"

#include <QtTest>

namespace {

// One token in a few characters: "{", "}", "\fs24", "sym ~", "hex e9",
// "bin ab", "text abc", "byte 09".
QString describe(const rtf::Token &token)
{
    // The token's text is a pointer and a size, so it is copied with an explicit length; it is not
    // read up to a nul.
    const QString text = QString::fromLatin1(token.text.data(), qsizetype(token.text.size()));
    switch (token.kind) {
    case rtf::Token::GroupStart: return QStringLiteral("{");
    case rtf::Token::GroupEnd: return QStringLiteral("}");
    case rtf::Token::ControlWord:
        // A control word is a backslash, its name, and its parameter only when it has one, so \b
        // and \b0 give different strings.
        return u'\\' + text + (token.hasParameter ? QString::number(token.parameter) : QString());
    case rtf::Token::ControlSymbol:
        // Symbols below 0x20 are written as two hex digits, so an escaped line feed shows as "sym
        // 0a".
        return token.symbol >= 0x20 ? QStringLiteral("sym ") + QLatin1Char(token.symbol)
                                    : QStringLiteral("sym %1").arg(int(token.symbol), 2, 16, QLatin1Char('0'));
    case rtf::Token::HexByte:
        // A negative parameter marks a \' that was not followed by two hex digits; for \'4g the
        // result is "hex none", and the "4g" then comes back as text.
        return token.parameter < 0 ? QStringLiteral("hex none")
                                   : QStringLiteral("hex %1").arg(token.parameter, 2, 16, QLatin1Char('0'));
    case rtf::Token::BinaryData: return QStringLiteral("bin ") + text;
    case rtf::Token::Text: return QStringLiteral("text ") + text;
    case rtf::Token::ControlByte: return QStringLiteral("byte %1").arg(int(token.symbol), 2, 16, QLatin1Char('0'));
    case rtf::Token::End: break;
    }
    // End and any value outside the switch both give "end".
    return QStringLiteral("end");
}

} // namespace

class TestRtfTokenizer : public QObject
{
    Q_OBJECT
private slots:
    void tokens_data();
    void tokens();
    void controlWords_data();
    void controlWords();
};

void TestRtfTokenizer::tokens_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("tokens");
    QTest::newRow("group, word, text") << QByteArray("{\\b bold}") << QStringList{"{", "\\b", "text bold", "}"};
    // Only the first space after a parameter ends the word; the second space stays in the text, so
    // the row expects "text" followed by " x".
    QTest::newRow("parameter eats one space") << QByteArray("\\fs24  x") << QStringList{"\\fs24", "text  x"};
    QTest::newRow("negative parameter") << QByteArray("\\li-360x") << QStringList{"\\li-360", "text x"};
    QTest::newRow("minus without digits is text") << QByteArray("\\b-x") << QStringList{"\\b", "text -x"};
    // A parameter too large for an int is clamped to its largest value, 2147483647.
    QTest::newRow("huge parameter is cut to int") << QByteArray("\\u99999999999999 ")
                                                  << QStringList{"\\u2147483647"};
    // Forty letters give a single word of kMaxKeywordLength + 1 letters, and the letters past that
    // make no further token.
    QTest::newRow("long word is cut") << QByteArray("\\" + QByteArray(40, 'a'))
                                      << QStringList{"\\" + QString(rtf::kMaxKeywordLength + 1, u'a')};
    QTest::newRow("control symbols") << QByteArray("\\~\\*\\{\\\n")
                                     << QStringList{"sym ~", "sym *", "sym {", "sym 0a"};
    // \'e9 is a full byte, \'4g gives "hex none" and then text "4g", and \'4 at the end gives "hex
    // none" and then text "4".
    QTest::newRow("hex bytes") << QByteArray("\\'e9\\'4g\\'4") << QStringList{"hex e9", "hex none", "text 4g", "hex none", "text 4"};
    // After \bin3 and its space, the next three bytes, "{}\", are taken raw and not read as RTF.
    QTest::newRow("binary bytes are no RTF") << QByteArray("\\bin3 {}\\x") << QStringList{"bin {}\\", "text x"};
    // A length past the end takes only the bytes that remain.
    QTest::newRow("binary past the end") << QByteArray("\\bin10 ab") << QStringList{"bin ab"};
    // A negative length gives empty binary data, and the bytes after it are read as text again.
    QTest::newRow("negative binary length") << QByteArray("\\bin-2 ab") << QStringList{"bin ", "text ab"};
    // CR and LF end a text run without making a token of their own.
    QTest::newRow("line ends make no token") << QByteArray("a\r\nb\n") << QStringList{"text a", "text b"};
    QTest::newRow("control bytes one by one") << QByteArray("a\tb\x01\x02", 5)
                                              << QStringList{"text a", "byte 09", "text b", "byte 01", "byte 02"};
    // A lone backslash at the end of the data makes no token.
    QTest::newRow("backslash at the end") << QByteArray("x\\") << QStringList{"text x"};
}

void TestRtfTokenizer::tokens()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, tokens);
    rtf::Tokenizer tokenizer(std::string_view(rtf.constData(), size_t(rtf.size())));
    QStringList read;
    // Tokens are read until End; End itself is not described.
    for (rtf::Token token = tokenizer.next(); token.kind != rtf::Token::End; token = tokenizer.next())
        read << describe(token);
    QCOMPARE(read, tokens);
    // Asking again after End must still give End, so a reader may call next() past the end.
    QCOMPARE(tokenizer.next().kind, rtf::Token::End);
}

void TestRtfTokenizer::controlWords_data()
{
    using rtf::ControlWord;
    using rtf::ControlWordKind;
    QTest::addColumn<QByteArray>("keyword");
    QTest::addColumn<ControlWord>("word");
    QTest::addColumn<ControlWordKind>("kind");
    // The last column is what opensTextDestination says for the word found, checked apart from the
    // word's kind.
    QTest::addColumn<bool>("opensTextDestination");
    QTest::newRow("toggle") << QByteArray("b") << ControlWord::Bold << ControlWordKind::Toggle << false;
    QTest::newRow("underline variant") << QByteArray("uldb") << ControlWord::Underline << ControlWordKind::Toggle << false;
    QTest::newRow("value") << QByteArray("fs") << ControlWord::FontSize << ControlWordKind::Value << false;
    QTest::newRow("flag") << QByteArray("pard") << ControlWord::ParagraphDefaults << ControlWordKind::Flag << false;
    QTest::newRow("symbol") << QByteArray("emdash") << ControlWord::EmDash << ControlWordKind::Symbol << false;
    QTest::newRow("table") << QByteArray("fonttbl") << ControlWord::FontTable << ControlWordKind::Destination << false;
    QTest::newRow("text destination") << QByteArray("pict") << ControlWord::Picture << ControlWordKind::Destination << true;
    // listid is a Value word, yet opensTextDestination still holds for it.
    QTest::newRow("list table word") << QByteArray("listid") << ControlWord::ListId << ControlWordKind::Value << true;
    QTest::newRow("skipped") << QByteArray("header") << ControlWord::SkipDestination << ControlWordKind::Destination << false;
    // Any name not in the table comes back as Unknown with the Flag kind; the lookup is
    // case-sensitive, so B is not b.
    QTest::newRow("unknown") << QByteArray("frobnicate") << ControlWord::Unknown << ControlWordKind::Flag << false;
    QTest::newRow("case matters") << QByteArray("B") << ControlWord::Unknown << ControlWordKind::Flag << false;
}

void TestRtfTokenizer::controlWords()
{
    QFETCH(QByteArray, keyword);
    QFETCH(rtf::ControlWord, word);
    QFETCH(rtf::ControlWordKind, kind);
    QFETCH(bool, opensTextDestination);
    // The keyword is passed as a view with its explicit size, without the backslash.
    const rtf::ControlWordInfo info = rtf::lookUpControlWord(std::string_view(keyword.constData(), size_t(keyword.size())));
    QCOMPARE(info.word, word);
    QCOMPARE(info.kind, kind);
    QCOMPARE(rtf::opensTextDestination(info.word), opensTextDestination);
}

QTEST_MAIN(TestRtfTokenizer)
#include "test_rtf_tokenizer.moc"
