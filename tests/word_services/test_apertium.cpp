// The offline translator: pairs found from Apertium's mode files, the
// pipeline built from a mode line, stream escaping and unknown-word marks,
// pivot targets and the messages for missing pairs, real translations with
// the installed English-Spanish pair, and a pipeline that never answers.
#include <QDir>
#include <QFile>
#include <QTest>

#include "word_services/apertium.h"
#include "support/test_env.h"

namespace {

QStringList codesOf(const QList<TargetLanguage> &targets)
{
    QStringList out;
    for (const TargetLanguage &t : targets)
        out << t.code + (t.pivot.isEmpty() ? QString() : "<" + t.pivot);
    return out;
}

} // namespace

class TestApertium : public QObject
{
    Q_OBJECT

private slots:
    void pipelineCommand_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("command");
        QTest::newRow("every program null-flushed, options filled in")
            << "lt-proc '/d/a.bin' | apertium-tagger -g $2 '/d/p.prob' | lt-proc $1 '/d/gen.bin'"
            << "lt-proc -z '/d/a.bin' | apertium-tagger -z -g  '/d/p.prob' | lt-proc -z -g '/d/gen.bin'";
        QTest::newRow("pipe inside quotes kept")
            << "lt-proc '/d/a|b.bin' | apertium-pretransfer" << "lt-proc -z '/d/a|b.bin' | apertium-pretransfer -z";
        QTest::newRow("word-bound-blank helpers dropped")
            << "lt-proc '/d/a.bin' | apertium-wblank-attach | apertium-pretransfer | apertium-wblank-detach"
            << "lt-proc -z '/d/a.bin' | apertium-pretransfer -z";
        QTest::newRow("leading blank lines") << "\n\n  lt-proc x\n" << "lt-proc -z x";
        QTest::newRow("empty stage: refused") << "lt-proc x || y" << "";
    }
    void pipelineCommand()
    {
        QFETCH(QString, mode);
        QFETCH(QString, command);
        QCOMPARE(ApertiumTranslator::pipelineCommand(mode), command);
    }

    void streamText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("stream");
        QTest::newRow("plain") << "bright idea" << QByteArray("bright idea");
        QTest::newRow("reserved signs escaped") << "a^b$c/d<e>f@g*h#i[j]k{l}m\\n"
                                                << QByteArray("a\\^b\\$c\\/d\\<e\\>f\\@g\\*h\\#i\\[j\\]k\\{l\\}m\\\\n");
        QTest::newRow("line breaks and NUL become blanks") << QString("a\nb\r\nc") + QChar(0) + "d"
                                                           << QByteArray("a b  c d");
    }
    void streamText()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, stream);
        QCOMPARE(ApertiumTranslator::toStream(text), stream);
    }

    void marksNeverReachTheWords_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QString>("text");
        QTest::newRow("unknown word") << QByteArray("*zzqword Gato") << "zzqword Gato";
        QTest::newRow("generation error") << QByteArray("el #bueno coche") << "el bueno coche";
        QTest::newRow("transfer error") << QByteArray("@casa, *perro.") << "casa, perro.";
        QTest::newRow("escaped sign kept") << QByteArray("5 \\* 3 \\@ b\\/c") << "5 * 3 @ b/c";
        QTest::newRow("inside a word kept") << QByteArray("C# e-mail*") << "C# e-mail*";
        QTest::newRow("blanks trimmed") << QByteArray(" Casa \n") << "Casa";
    }
    void marksNeverReachTheWords()
    {
        QFETCH(QByteArray, output);
        QFETCH(QString, text);
        QCOMPARE(ApertiumTranslator::fromStream(output), text);
    }

    void pairsAndPivots()
    {
        const QString dir = testenv::apertiumModesFolder({{"eng-spa", "cat"}, {"spa-eng", "cat"}, {"es-fr", "cat"}, {"fr-es", "cat"},
                                         {"spa-eng_US", "cat"}, {"eco-es-fr", "cat"}, {"spa-ita", "cat"}});
        ApertiumTranslator t(dir);
        QCOMPARE(t.pairs().size(), 5); // variants left out
        QCOMPARE(t.sourceLanguages(), (QStringList{"en", "es", "fr"}));
        // English reaches French and Italian through Spanish.
        QCOMPARE(codesOf(t.targetsOf("en")), (QStringList{"es", "fr<es", "it<es"}));
        QCOMPARE(codesOf(t.targetsOf("es")), (QStringList{"en", "fr", "it"}));
        QCOMPARE(codesOf(t.targetsOf("fr")), (QStringList{"en<es", "es", "it<es"}));
        QCOMPARE(t.missingPairMessage("en", "fr"), QString());
        QCOMPARE(t.missingPairMessage("en", "en"), QString());
    }

    void missingPairMessages_data()
    {
        QTest::addColumn<bool>("anyPair");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("says");
        QTest::newRow("nothing installed") << false << "en" << "es" << "\"apertium\"";
        QTest::newRow("pair in Debian") << true << "en" << "ca" << "Install the Debian package \"apertium-eng-cat\"";
        QTest::newRow("other direction, same package") << true << "ca" << "en" << "\"apertium-eng-cat\"";
        QTest::newRow("no Debian pair") << true << "en" << "de" << "Debian offers no offline translator from English (en) to German (de)";
        QTest::newRow("no languages chosen") << true << "" << "" << "Choose the languages";
        QTest::newRow("no target chosen") << true << "en" << "" << "Choose the languages";
    }
    void missingPairMessages()
    {
        QFETCH(bool, anyPair);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, says);
        ApertiumTranslator t(anyPair ? testenv::apertiumModesFolder({{"eng-spa", "cat"}}) : testenv::makeTempDir());
        const QString message = t.missingPairMessage(from, to);
        QVERIFY2(message.contains(says), qPrintable(message));
        QVERIFY_THROWS_EXCEPTION(TranslationError, t.translate("house", from, to));
    }

    void installedEnglishSpanish_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("expected");
        QTest::newRow("word, lower case kept") << "house" << "en" << "es" << "casa";
        QTest::newRow("phrase") << "bright idea" << "en" << "es" << "idea brillante";
        QTest::newRow("unknown word unmarked") << "zzqword cat" << "en" << "es" << "zzqword Gato";
        QTest::newRow("back to English") << "Casa" << "es" << "en" << "House";
        QTest::newRow("same language") << "house" << "en" << "en" << "house";
    }
    void installedEnglishSpanish()
    {
        QFETCH(QString, text);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, expected);
        static ApertiumTranslator t; // one pipeline per pair, kept across rows
        QVERIFY2(t.missingPairMessage("en", "es").isEmpty(), "apertium-eng-spa is not installed");
        QCOMPARE(t.translate(text, from, to), expected);
        // The same pipeline serves the next call.
        QCOMPARE(t.translate(text, from, to), expected);
    }

    void stalledPipelineTimesOut()
    {
        // A pipeline that reads nothing and never answers, one that ends at
        // once, and one that echoes (null-flushed like Apertium's programs).
        const QString dir = testenv::apertiumModesFolder({{"en-es", "tail -f /dev/null"}, {"en-fr", "true"}, {"en-it", "sed -u s/x/x/"}});
        ApertiumTranslator t(dir);
        t.setTimeoutMs(300);
        try {
            t.translate("house", "en", "es");
            QFAIL("no error");
        } catch (const TranslationError &e) {
            QVERIFY2(e.message().contains("did not answer within"), qPrintable(e.message()));
        }
        QVERIFY_THROWS_EXCEPTION(TranslationError, t.translate("house", "en", "fr"));
        QCOMPARE(t.translate("house", "en", "it"), QStringLiteral("house"));
        QCOMPARE(t.translate("*a b", "en", "it"), QStringLiteral("*a b"));
    }
};

QTEST_MAIN(TestApertium)
#include "test_apertium.moc"
