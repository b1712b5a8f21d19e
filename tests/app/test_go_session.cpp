// A GO session without any window, over the small fixture thesaurus.
#include <QFile>
#include <QtTest>

#include "word_services/translator.h"
#include "support/test_env.h"
#include "app/go_session.h"
#include "thesaurus/language_table.h"
#include "thesaurus/synonym_provider.h"

namespace {

// "caption: word/level word/level ..." per column.
QStringList describe(const QList<GoColumn> &columns)
{
    // An empty word list still gives the caption and the colon, so a column with no words reads
    // like "  good:", as in the cancel row.
    QStringList out;
    for (const GoColumn &column : columns) {
        QStringList words;
        for (const ColumnWord &w : column.words)
            words << QStringLiteral("%1/%2").arg(w.text).arg(w.level);
        out << column.caption + QStringLiteral(":") + words.join(QLatin1Char(' '));
    }
    return out;
}

} // namespace

// Data-driven test of GoSession::run and the static noColumnNote, with no window involved.
// initTestCase copies the fixture thesaurus once into a temp folder kept in `source`, and each run
// row then builds a fresh provider and session over it, so no state passes between rows.
class TestGoSession : public QObject
{
    Q_OBJECT

    WordSourceOptions source;

private slots:
    // Runs once before every row; every run row reads the folder through `source`.
    void initTestCase()
    {
        // The English US thesaurus, also standing in for the Australian one
        // (the first "[en]" entry, which the router looks words up in).
        const QString folder = testenv::makeTempDir();
        // Stem shared by the fixture pair: the loops append idx and dat and copy each file as
        // th_<locale>_v2.<ext>, four copies in all; QFile::copy fails on an existing target, hence
        // the fresh temp folder.
        const QString fixture = testenv::dataDir() + QStringLiteral("/thesaurus_ui/th_en_US_v2.");
        for (const char *locale : {"en_US", "en_AU"})
            for (const char *ext : {"idx", "dat"})
                QVERIFY(QFile::copy(fixture + QLatin1String(ext),
                                    folder + QStringLiteral("/th_%1_v2.%2").arg(QLatin1String(locale), QLatin1String(ext))));
        // One folder serves both thesaurus and dictionary lookups.
        source.thesaurusFolders = {folder};
        source.dictionaryFolders = {folder};
    }

    void run_data()
    {
        // Rows that expect a message expect no columns and a wordsInPhrase of -1, the value a
        // refused or failed run reports.
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("cancelAfterWords"); // -1: never
        QTest::addColumn<bool>("translatorFails");  // with the router
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("wordsInPhrase");
        QTest::addColumn<QStringList>("withoutColumn");

        // Expected captions carry two leading blanks, just as describe prints them.
        QTest::newRow("one word") << "cut" << 0 << -1 << false
                                  << QStringList{"  cut:slash/0 gash/0 trim/0"} << "" << 1 << QStringList{};
        QTest::newRow("second level") << "cut" << 1 << -1 << false
                                      << QStringList{"  cut:slash/0 slit/1 Gash/1 trim/0 clip/1"} << "" << 1 << QStringList{};
        QTest::newRow("two words") << "good cut" << 0 << -1 << false
                                   << QStringList{"  good:fine/0 nice/0", "  cut:slash/0 gash/0 trim/0"} << "" << 2 << QStringList{};
        // Cancelled after the first word: that word stays, the rest of the
        // phrase gets empty columns.
        QTest::newRow("cancel mid-way") << "cut good" << 0 << 1 << false
                                        << QStringList{"  cut:slash/0", "  good:"} << "" << 2 << QStringList{};
        // A refused phrase never emits started, so runningMeanwhile stays false for this row and
        // the blank one.
        QTest::newRow("empty phrase") << "" << 0 << -1 << false << QStringList{} << "Write a phrase, first!" << -1 << QStringList{};
        // Blanks alone are no phrase: the same message as an empty one.
        QTest::newRow("blank phrase") << "   " << 0 << -1 << false << QStringList{} << "Write a phrase, first!" << -1
                                      << QStringList{};
        // An unknown word counts in wordsInPhrase and is named in wordsWithoutColumn, with no
        // message.
        QTest::newRow("unknown word") << "zzzqx" << 0 << -1 << false << QStringList{} << "" << 1 << QStringList{"zzzqx"};
        // The words that gave no column are named; runs of blanks are not.
        QTest::newRow("one word unknown") << "cut  zzzqx" << 0 << -1 << false
                                          << QStringList{"  cut:slash/0 gash/0 trim/0"} << "" << 3
                                          << QStringList{"zzzqx"};
        // The translator's throw becomes result.message, not result.error, and run still returns
        // normally.
        QTest::newRow("failed translation") << "cut" << 0 << -1 << true << QStringList{}
                                            << "The offline translator could not be started." << -1
                                            << QStringList{};
    }
    void noColumnNote_data()
    {
        // The note is a fixed prefix followed by the words joined with ", "; an empty list gives
        // an empty note.
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("note");
        QTest::newRow("none") << QStringList{} << "";
        QTest::newRow("one") << QStringList{"xyzzyq"} << "No synonyms found for: xyzzyq";
        QTest::newRow("two") << QStringList{"xyzzyq", "qq"} << "No synonyms found for: xyzzyq, qq";
    }
    void noColumnNote()
    {
        QFETCH(QStringList, words);
        QFETCH(QString, note);
        QCOMPARE(GoSession::noColumnNote(words), note);
    }

    void run()
    {
        QFETCH(QString, phrase);
        QFETCH(int, level);
        QFETCH(int, cancelAfterWords);
        QFETCH(bool, translatorFails);
        QFETCH(QStringList, columns);
        QFETCH(QString, message);
        QFETCH(int, wordsInPhrase);
        QFETCH(QStringList, withoutColumn);

        // Each row gets its own provider over the copied folders, with no parent object.
        SynonymProvider provider(nullptr, source);
        // The language is picked by its display string, which must match a table entry.
        const Language english = langs::byDisplayText(QStringLiteral("English US [en]"));
        provider.setLanguage(english);
        GoSession session(provider);
        // Returns the text unchanged unless the row asks for failure; the flag is captured by
        // value.
        session.setTranslator([translatorFails](const QString &text, const QString &, const QString &) -> QString {
            if (translatorFails)
                throw TranslationError(QStringLiteral("The offline translator could not be started."));
            return text;
        });
        // Counts progressText signals; the handler cancels when the count equals cancelAfterWords.
        // With -1 it never matches, since the count starts at 1.
        int words = 0;
        connect(&session, &GoSession::progressText, &session, [&] {
            if (++words == cancelAfterWords)
                session.cancel();
        });
        bool runningMeanwhile = false;
        // The handler records isRunning while run is under way; every row except the refused
        // phrases expects true.
        connect(&session, &GoSession::started, &session, [&] { runningMeanwhile = session.isRunning(); });
        // Exactly one finished per run is expected, for refused and failed runs too.
        QSignalSpy finished(&session, &GoSession::finished);

        GoSession::Request request;
        request.phrase = phrase;
        request.level = level;
        request.thesaurusLanguage = english;
        // The router is on only in the failing row, so only there does the throwing translator
        // come into play.
        request.router = translatorFails;
        request.routerFrom = QStringLiteral("de");
        request.routerTo = QStringLiteral("en");
        GoSession::Result result;
        bool escaped = false;
        // Any exception out of run is recorded instead of ending the test, and checked right
        // after.
        try {
            result = session.run(request);
        } catch (...) {
            escaped = true;
        }

        QVERIFY(!escaped);
        QCOMPARE(describe(session.columns()), columns);
        QCOMPARE(result.message, message);
        // Failures in these rows never reach result.error.
        QVERIFY(result.error.isEmpty());
        QCOMPARE(result.wordsInPhrase, wordsInPhrase);
        QCOMPARE(result.wordsWithoutColumn, withoutColumn);
        QCOMPARE(finished.count(), 1);
        QVERIFY(!session.isRunning());
        QCOMPARE(runningMeanwhile, message != QStringLiteral("Write a phrase, first!"));
        // Only the cancel row, with a count of 1, expects isCancelled; -1 gives false.
        QCOMPARE(session.isCancelled(), cancelAfterWords > 0);
    }
};

QTEST_MAIN(TestGoSession)
#include "test_go_session.moc"
