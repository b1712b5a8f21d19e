// The offline translator: pairs found from Apertium's mode files, the
// pipeline built from a mode line, stream escaping and unknown-word marks,
// pivot targets and the messages for missing pairs, real translations with
// the installed English-Spanish pair, and a pipeline that never answers.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <csignal>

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

// A stand-in for one of Apertium's programs in null-flush mode, called as
// "stage -z NAME HOW": each NUL-ended block comes back unchanged; at the end
// of its input it flushes once more, as Apertium's programs do, and then
// ends ("end") or, as some of them do, waits ("wait").  "exit" and "kill"
// make it end on its first block, "mute" answer every block with nothing.
QString fakeStageProgram()
{
    static const QString path = [] {
        const QString file = testenv::makeTempDir() + "/stage";
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write the stage program");
        f.write("#!/bin/bash\n"
                "while IFS= read -r -d '' block; do\n"
                "  case \"$3\" in\n"
                "    exit) exit 3 ;;\n"
                "    kill) kill -KILL $$ ;;\n"
                "    mute) printf '\\0' ;;\n"
                "    *) printf '%s\\0' \"$block\" ;;\n"
                "  esac\n"
                "done\n"
                "printf '\\0'\n"
                "[ \"$3\" = wait ] && exec sleep 600\n"
                "exit 0\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return file;
    }();
    return path;
}

// A mode of four stages, each behaving as `how` says.
QString fakeMode(const QStringList &how)
{
    QStringList stages;
    for (qsizetype i = 0; i < how.size(); ++i)
        stages << fakeStageProgram() + QStringLiteral(" stage%1 ").arg(i) + how.at(i);
    return stages.join(" | ");
}

// The process running stage `name` of the fake mode (0: none).
pid_t stageProcess(const QString &name)
{
    const QByteArray wanted = fakeStageProgram().toUtf8() + '\0' + "-z" + '\0' + name.toUtf8() + '\0';
    for (const QString &entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        QFile cmdline("/proc/" + entry + "/cmdline");
        if (number && cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(wanted))
            return pid;
    }
    return 0;
}

// The translation, or the message that came instead.
QString translated(ApertiumTranslator &t, const QString &text)
{
    try {
        return t.translate(text, "en", "es");
    } catch (const TranslationError &e) {
        return "error: " + e.message();
    }
}

// True once `pid` has ended (a zombie not yet reaped counts).
bool hasEnded(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 || text.mid(close + 2, 1) == "Z";
}

// True once stage `index` has ended or waits: it has seen its input end,
// and what it wrote then is on its way.
bool stageSettled(int index)
{
    const pid_t pid = stageProcess(QStringLiteral("stage%1").arg(index));
    if (pid == 0 || hasEnded(pid))
        return true; // ended, or turned into "sleep"
    return false;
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

    // A pair Debian offers only through another language: the message names
    // the package(s) still missing on the way, never "Debian offers no".
    void missingPairThroughAPivot_data()
    {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("says");
        QTest::newRow("French to Italian, French-Spanish installed")
            << "fr-es" << "fr" << "it"
            << "No offline translator from French (fr) to Italian (it) is installed. Install the Debian package "
               "\"apertium-es-it\" (sudo apt install apertium-es-it): it translates through Spanish (es).";
        QTest::newRow("English to Italian, English-Spanish installed")
            << "eng-spa" << "en" << "it" << "Install the Debian package \"apertium-es-it\"";
        QTest::newRow("both steps missing")
            << "eng-spa" << "fr" << "it"
            << "Install the Debian packages \"apertium-fra-cat\" and \"apertium-cat-ita\" "
               "(sudo apt install apertium-fra-cat apertium-cat-ita): they translate through Catalan (ca).";
        QTest::newRow("Serbo-Croatian to Slovenian") << "eng-spa" << "sh" << "sl" << "\"apertium-hbs-slv\"";
        QTest::newRow("Polish to Silesian") << "eng-spa" << "pl" << "szl" << "\"apertium-pol-szl\"";
    }
    void missingPairThroughAPivot()
    {
        QFETCH(QString, installed);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, says);
        ApertiumTranslator t(testenv::apertiumModesFolder({{installed, "cat"}}));
        const QString message = t.missingPairMessage(from, to);
        QVERIFY2(message.contains(says), qPrintable(message));
        QVERIFY2(!message.contains("Debian offers no"), qPrintable(message));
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

    // A lone word goes in as the apertium command would take it, a sentence
    // with its end, and an English verb as its infinitive: no participle,
    // no conjugated form, no noun for a verb.
    void installedPairsGiveTheEverydayWord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("expected");
        QTest::newRow("verb, not its participle") << "read" << "en" << "fr" << "lire";
        QTest::newRow("verb, not a noun") << "sleep" << "en" << "fr" << "dormir";
        QTest::newRow("verb, not its third person") << "eat" << "en" << "it" << "mangiare";
        QTest::newRow("noun stays a noun") << "water" << "en" << "it" << "acqua";
        QTest::newRow("ligature written out") << "cœur" << "fr" << "en" << "heart";
    }
    void installedPairsGiveTheEverydayWord()
    {
        QFETCH(QString, text);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, expected);
        static ApertiumTranslator t;
        if (!t.missingPairMessage(from, to).isEmpty())
            QSKIP("the Apertium pairs of this row are not installed");
        if (from == "en" && !QFileInfo::exists("/usr/share/wordnet/index.verb"))
            QSKIP("WordNet is not installed");
        QCOMPARE(t.translate(text, from, to), expected);
    }

    void deadStageRestartedOnTheCallThatMeetsIt_data()
    {
        QTest::addColumn<int>("stage");
        QTest::addColumn<QString>("atEnd");
        for (const QString atEnd : {"end", "wait"})
            for (int stage = 0; stage < 4; ++stage)
                QTest::addRow("stage %d killed, the others %s at the end of input", stage + 1, qPrintable(atEnd))
                    << stage << atEnd;
    }
    void deadStageRestartedOnTheCallThatMeetsIt()
    {
        QFETCH(int, stage);
        QFETCH(QString, atEnd);
        const QStringList how(4, atEnd);
        ApertiumTranslator t(testenv::apertiumModesFolder({{"en-es", fakeMode(how)}}));
        QCOMPARE(translated(t, "house"), QStringLiteral("house"));

        const pid_t pid = stageProcess(QStringLiteral("stage%1").arg(stage));
        QVERIFY(pid > 0);
        QCOMPARE(::kill(pid, SIGKILL), 0);
        QTRY_VERIFY(hasEnded(pid));
        // As when the user next asks, a while later: the program after the
        // dead one has seen its input end.
        QTRY_VERIFY(stageSettled(stage + 1));

        QElapsedTimer clock;
        clock.start();
        QCOMPARE(translated(t, "bright idea"), QStringLiteral("bright idea"));
        QVERIFY2(clock.elapsed() < ApertiumTranslator::kDefaultTimeoutMs / 3, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(translated(t, "cat"), QStringLiteral("cat"));
    }

    void stageDyingWhileTranslating()
    {
        // Killed while the text is on its way (the programs after it flush
        // what they hold when their input ends): the call still gives the
        // translation, promptly.
        ApertiumTranslator t(testenv::apertiumModesFolder({{"en-es", fakeMode({"end", "end", "wait", "wait"})}}));
        QCOMPARE(translated(t, "house"), QStringLiteral("house"));
        const pid_t pid = stageProcess("stage1");
        QVERIFY(pid > 0);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(::kill(pid, SIGKILL), 0);
        QCOMPARE(translated(t, "bright idea"), QStringLiteral("bright idea"));
        QVERIFY2(clock.elapsed() < ApertiumTranslator::kDefaultTimeoutMs / 3, qPrintable(QString::number(clock.elapsed())));
    }

    void stageThatDiesAgainIsNamed_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("says");
        const QString stopped = "The offline translator stopped unexpectedly, and again after a restart: its program \""
                                + fakeStageProgram() + "\" ";
        QTest::newRow("exits") << "exit" << stopped + "ended with exit code 3.";
        QTest::newRow("killed") << "kill" << stopped + "was ended by signal 9 (Killed).";
        QTest::newRow("answers nothing") << "mute" << "The offline translator gave an empty translation, and again after a restart.";
    }
    void stageThatDiesAgainIsNamed()
    {
        QFETCH(QString, how);
        QFETCH(QString, says);
        ApertiumTranslator t(testenv::apertiumModesFolder({{"en-es", fakeMode({"end", how, "end"})}}));
        QElapsedTimer clock;
        clock.start();
        try {
            t.translate("house", "en", "es");
            QFAIL("no error");
        } catch (const TranslationError &e) {
            QCOMPARE(e.message(), says);
        }
        QVERIFY2(clock.elapsed() < ApertiumTranslator::kDefaultTimeoutMs / 3, qPrintable(QString::number(clock.elapsed())));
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
