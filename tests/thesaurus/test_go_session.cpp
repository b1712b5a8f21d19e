// A GO session without any window, over the small fixture thesaurus.
#include <QFile>
#include <QSemaphore>
#include <QtTest>

#include "support/test_env.h"
#include "thesaurus/go_session.h"
#include "thesaurus/language_table.h"
#include "thesaurus/synonym_provider.h"

namespace {

// "caption: word/level word/level ..." per column.
QStringList describe(const QList<GoColumn> &columns)
{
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

class TestGoSession : public QObject
{
    Q_OBJECT

    WordSourceOptions source;

private slots:
    void initTestCase()
    {
        // The English US thesaurus, also standing in for the Australian one
        // (the first "[en]" entry, which the router looks words up in).
        const QString folder = testenv::makeTempDir();
        const QString fixture = testenv::dataDir() + QStringLiteral("/thesaurus_ui/th_en_US_v2.");
        for (const char *locale : {"en_US", "en_AU"})
            for (const char *ext : {"idx", "dat"})
                QVERIFY(QFile::copy(fixture + QLatin1String(ext),
                                    folder + QStringLiteral("/th_%1_v2.%2").arg(QLatin1String(locale), QLatin1String(ext))));
        source.thesaurusFolders = {folder};
        source.dictionaryFolders = {folder};
    }

    void run_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("cancelAtPiece"); // -1: never; else cancelled as the router translates that piece
        QTest::addColumn<bool>("translatorFails");  // with the router
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("wordsInPhrase");
        QTest::addColumn<QStringList>("withoutColumn");

        QTest::newRow("one word") << "cut" << 0 << -1 << false
                                  << QStringList{"  cut:slash/0 gash/0 trim/0"} << "" << 1 << QStringList{};
        QTest::newRow("second level") << "cut" << 1 << -1 << false
                                      << QStringList{"  cut:slash/0 slit/1 Gash/1 trim/0 clip/1"} << "" << 1 << QStringList{};
        QTest::newRow("two words") << "good cut" << 0 << -1 << false
                                   << QStringList{"  good:fine/0 nice/0", "  cut:slash/0 gash/0 trim/0"} << "" << 2 << QStringList{};
        // Cancelled while the second piece is translated: the first column
        // stays, the rest of the phrase gets empty columns.
        QTest::newRow("cancel mid-way") << "cut good" << 0 << 2 << false
                                        << QStringList{"  cut:slash/0 gash/0 trim/0", "  good:"} << "" << 2
                                        << QStringList{};
        QTest::newRow("empty phrase") << "" << 0 << -1 << false << QStringList{} << "Write a phrase, first!" << -1 << QStringList{};
        // Blanks alone are no phrase: the same message as an empty one.
        QTest::newRow("blank phrase") << "   " << 0 << -1 << false << QStringList{} << "Write a phrase, first!" << -1
                                      << QStringList{};
        QTest::newRow("unknown word") << "zzzqx" << 0 << -1 << false << QStringList{} << "" << 1 << QStringList{"zzzqx"};
        // The words that gave no column are named; runs of blanks are not.
        QTest::newRow("one word unknown") << "cut  zzzqx" << 0 << -1 << false
                                          << QStringList{"  cut:slash/0 gash/0 trim/0"} << "" << 3
                                          << QStringList{"zzzqx"};
        QTest::newRow("failed translation") << "cut" << 0 << -1 << true << QStringList{}
                                            << "The offline translator could not be started." << -1
                                            << QStringList{};
    }
    void noColumnNote_data()
    {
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

    // A word looked up as its translation is named with it: the user learns
    // which step gave nothing.
    void noColumnNoteNamesTheTranslation()
    {
        GoReport report;
        report.wordsWithoutColumn = QStringList{"xyzzyq", "dog"};
        report.translations.insert("dog", "cane");
        report.translatedInto = "Italian";
        QCOMPARE(GoSession::noColumnNote(report),
                 QString("No synonyms found for: xyzzyq\n"
                         "No synonyms of \u201ccane\u201d (the Italian translation of \u201cdog\u201d)"));
        report.translations.clear();
        QCOMPARE(GoSession::noColumnNote(report), QString("No synonyms found for: xyzzyq, dog"));
    }

    // "trees" is not in the thesaurus: its column holds the words of
    // "tree", under the word as typed, and says which form it shows.
    void inflectedWordGetsItsBaseFormsColumn()
    {
        WordSourceOptions options = source;
        options.wordNetFolder = testenv::dataDir() + QStringLiteral("/wordnet");
        SynonymProvider provider(nullptr, options);
        provider.setLanguage(langs::byDisplayText(QStringLiteral("English US [en]")));
        GoSession session(provider);
        QStringList withoutColumn{QStringLiteral("not told")};
        connect(&session, &GoSession::finished, &session,
                [&](const GoReport &report) { withoutColumn = report.wordsWithoutColumn; });
        GoSession::Request request;
        request.phrase = QStringLiteral("trees");
        request.thesaurusLanguage = provider.language();
        QVERIFY(session.start(request));
        QTRY_VERIFY(withoutColumn != QStringList{QStringLiteral("not told")});
        QCOMPARE(withoutColumn, QStringList());
        QCOMPARE(session.columns().size(), 1);
        const GoColumn column = session.columns().first();
        QCOMPARE(column.caption, QStringLiteral("  trees"));
        QCOMPARE(column.shownForm, QStringLiteral("tree"));
        QVERIFY(!column.words.isEmpty());
        // English goes by WordNet's forms: no spelling dictionary is opened.
        QCOMPARE(session.stemmer()->openings(), 0);
    }

    // A German word the thesaurus lacks as written ("Häuser") gets the
    // column of its stem by the spelling dictionary ("Haus"), under the word
    // as typed; the dictionary is opened on GO's worker, only when a word
    // needs it.
    void germanWordGetsItsStemsColumn_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("shownForm");
        QTest::addColumn<int>("openings");
        const QString house = QStringLiteral(":Gebäude/0 (eingeschossiges) Haus/0 Heim/0 Familie/0");
        QTest::newRow("plural") << QStringLiteral("Häuser") << QStringList{QStringLiteral("  Häuser") + house}
                                << QStringLiteral("Haus") << 1;
        QTest::newRow("word itself") << QStringLiteral("Haus") << QStringList{QStringLiteral("  Haus") + house}
                                     << QString() << 0;
        QTest::newRow("unknown word") << QStringLiteral("zzzqx") << QStringList{} << QString() << 1;
    }
    void germanWordGetsItsStemsColumn()
    {
        QFETCH(QString, phrase);
        QFETCH(QStringList, columns);
        QFETCH(QString, shownForm);
        QFETCH(int, openings);
        WordSourceOptions options;
        options.thesaurusFolders = {testenv::dataDir() + QStringLiteral("/thesaurus")};
        options.dictionaryFolders = {testenv::dataDir() + QStringLiteral("/spelling/german")};
        SynonymProvider provider(nullptr, options);
        const Language german = langs::byDisplayText(QStringLiteral("German [de]"));
        provider.setLanguage(german);
        GoSession session(provider);
        QSignalSpy finished(&session, &GoSession::finished);
        GoSession::Request request;
        request.phrase = phrase;
        request.thesaurusLanguage = german;
        QVERIFY(session.start(request));
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(describe(session.columns()), columns);
        if (!columns.isEmpty())
            QCOMPARE(session.columns().first().shownForm, shownForm);
        QCOMPARE(session.stemmer()->openings(), openings);
    }

    // Choosing German opens its spelling dictionary on the pool ahead of
    // the first GO; English needs none.
    void stemsArePreparedAhead()
    {
        WordSourceOptions options;
        options.thesaurusFolders = {testenv::dataDir() + QStringLiteral("/thesaurus")};
        options.dictionaryFolders = {testenv::dataDir() + QStringLiteral("/spelling/german")};
        SynonymProvider provider(nullptr, options);
        GoSession session(provider);
        session.prepareStems(langs::byDisplayText(QStringLiteral("English US [en]")));
        QCOMPARE(session.stemmer()->openings(), 0);
        session.prepareStems(langs::byDisplayText(QStringLiteral("German [de]")));
        QTRY_COMPARE(session.stemmer()->openings(), 1);
        // Open now: even the interface thread gets its stems.
        QCOMPARE(session.stemmer()->stems(QStringLiteral("de_DE"), QStringLiteral("Häuser")),
                 QStringList{QStringLiteral("Haus")});
    }

    void run()
    {
        QFETCH(QString, phrase);
        QFETCH(int, level);
        QFETCH(int, cancelAtPiece);
        QFETCH(bool, translatorFails);
        QFETCH(QStringList, columns);
        QFETCH(QString, message);
        QFETCH(int, wordsInPhrase);
        QFETCH(QStringList, withoutColumn);

        SynonymProvider provider(nullptr, source);
        const Language english = langs::byDisplayText(QStringLiteral("English US [en]"));
        provider.setLanguage(english);
        GoSession session(provider);
        // Called on GO's worker: it cancels there, where the piece is at hand.
        std::atomic_int pieces = 0;
        session.setTranslator([&, translatorFails](const QString &text, const QString &,
                                                   const QString &) -> Result<QString> {
            if (translatorFails)
                return Failure{QStringLiteral("The offline translator could not be started.")};
            if (++pieces == cancelAtPiece)
                session.cancel();
            return text;
        });
        bool runningMeanwhile = false;
        connect(&session, &GoSession::started, &session, [&] { runningMeanwhile = session.isRunning(); });
        QSignalSpy finished(&session, &GoSession::finished);

        GoSession::Request request;
        request.phrase = phrase;
        request.level = goLevelAt(level);
        request.thesaurusLanguage = english;
        request.router = translatorFails || cancelAtPiece > 0;
        request.routerFrom = QStringLiteral("de");
        request.routerTo = QStringLiteral("en");
        bool escaped = false;
        try {
            QVERIFY(session.start(request));
        } catch (...) {
            escaped = true;
        }
        QVERIFY(!escaped);
        // The session runs on: a second GO meanwhile is ignored.
        QVERIFY(session.isRunning());
        QVERIFY(!session.start(request));

        QTRY_COMPARE(finished.count(), 1);
        const GoReport result = finished.first().first().value<GoReport>();
        QCOMPARE(describe(session.columns()), columns);
        QCOMPARE(result.failure.has_value(), !message.isEmpty());
        if (result.failure) {
            QCOMPARE(result.failure->message, message);
            QCOMPARE(result.failure->severity, GoFailure::Severity::Notice);
        }
        QCOMPARE(result.wordsInPhrase, wordsInPhrase);
        QCOMPARE(result.wordsWithoutColumn, withoutColumn);
        QVERIFY(!session.isRunning());
        QCOMPARE(runningMeanwhile, message != QStringLiteral("Write a phrase, first!"));
        QCOMPARE(session.isCancelled(), cancelAtPiece > 0);
    }

    // While GO waits on the worker (here for a translation), the interface
    // thread goes on handling events; a cancel then stops GO with the
    // columns made so far kept.
    void doesNotBlockAndCancels()
    {
        SynonymProvider provider(nullptr, source);
        const Language english = langs::byDisplayText(QStringLiteral("English US [en]"));
        GoSession session(provider);
        QSemaphore entered, release;
        std::atomic_int pieces = 0;
        session.setTranslator([&](const QString &text, const QString &, const QString &) -> Result<QString> {
            if (++pieces == 2) {
                entered.release();
                release.acquire();
            }
            return text;
        });
        QSignalSpy finished(&session, &GoSession::finished);
        QSignalSpy completed(&session, &GoSession::columnCompleted);
        GoSession::Request request;
        request.phrase = QStringLiteral("cut good");
        request.thesaurusLanguage = english;
        request.router = true;
        request.routerFrom = QStringLiteral("de");
        request.routerTo = QStringLiteral("en");
        QVERIFY(session.start(request));

        // The worker holds in the second piece; the first column is here and
        // a timer of the interface thread fires meanwhile.
        QTRY_VERIFY(entered.available() > 0);
        QTRY_COMPARE(completed.count(), 1);
        bool ticked = false;
        QTimer::singleShot(0, &session, [&] { ticked = true; });
        QTRY_VERIFY(ticked);
        QVERIFY(session.isRunning());
        QCOMPARE(finished.count(), 0);

        session.cancel();
        release.release();
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(!session.isRunning());
        QCOMPARE(describe(session.columns()),
                 (QStringList{"  cut:slash/0 gash/0 trim/0", "  good:"}));
        QVERIFY(!finished.first().first().value<GoReport>().failure);
    }

    void destroyedWhileRunning()
    {
        // The session goes while its worker waits: the worker runs to its
        // end on its own copies and delivers nothing.
        SynonymProvider provider(nullptr, source);
        QSemaphore entered, release, secondPiece;
        std::atomic_int pieces = 0;
        auto session = std::make_unique<GoSession>(provider);
        session->setTranslator([&](const QString &text, const QString &, const QString &) -> Result<QString> {
            if (++pieces == 1) {
                entered.release();
                release.acquire();
            } else {
                secondPiece.release();
            }
            return text;
        });
        GoSession::Request request;
        request.phrase = QStringLiteral("cut good");
        request.thesaurusLanguage = langs::byDisplayText(QStringLiteral("English US [en]"));
        request.router = true;
        request.routerTo = QStringLiteral("en");
        QVERIFY(session->start(request));
        QTRY_VERIFY(entered.available() > 0);
        session.reset();
        release.release();
        // The worker goes on to the next piece (a cancel keeps the pieces,
        // empty) with nobody to post to.
        QTRY_VERIFY(secondPiece.available() > 0);
    }
};

QTEST_MAIN(TestGoSession)
#include "test_go_session.moc"
