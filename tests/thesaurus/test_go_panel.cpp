// The GO panel on its own, with the context it shares and a provider over
// the small fixture thesaurus: GO on its worker, the window free meanwhile,
// a cancel, and the column menu asking the other features.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <atomic>

#include "base/gui/color_value.h"
#include "base/ui/messages.h"
#include "base/ui/progress_dialog.h"
#include "support/test_env.h"
#include "thesaurus/language_table.h"
#include "thesaurus/synonym_provider.h"
#include "thesaurus/ui/go_panel.h"
#include "thesaurus/ui/result_column.h"
#include "thesaurus/ui/word_context.h"
#include "thesaurus/ui/word_list_view.h"

namespace {

QStringList describe(const QList<ResultColumn *> &columns)
{
    QStringList out;
    for (ResultColumn *column : columns) {
        QStringList words;
        for (int i = 0; column->words() && i < column->words()->count(); ++i)
            words << column->words()->text(i);
        out << column->caption() + QStringLiteral(":") + words.join(QLatin1Char(' '));
    }
    return out;
}

} // namespace

class TestGoPanel : public QObject
{
    Q_OBJECT

    const Language english = langs::byDisplayText(QStringLiteral("English US [en]"));
    // Parent of the panel, so destroying the window destroys the panel as well; the window is
    // never shown.
    std::unique_ptr<QWidget> window;
    std::unique_ptr<WordContext> context;
    std::unique_ptr<SynonymProvider> provider;
    // Owned by window, not by this class; it is only a handle into the window's children.
    GoPanel *panel = nullptr;

    // The result columns found under the panel's columns area; describe() turns them into the
    // strings the tests compare.
    QList<ResultColumn *> columns() const { return ResultColumn::columnsOf(panel->columnsArea()); }
    // Drives GO the way a user does, then polls with event processing until the worker is done. A
    // failing QTRY_VERIFY here returns only from go(); the calling test records the failure and
    // goes on to its own checks.
    void go(const QString &phrase)
    {
        panel->phraseEdit()->setText(phrase);
        panel->goButton()->click();
        QTRY_VERIFY(!panel->isRunning());
    }

private slots:
    // The context is set to English while the provider starts in German, so goFillsTheColumns can
    // check that GO moves the provider to the language it used.
    void init()
    {
        window = std::make_unique<QWidget>();
        context = std::make_unique<WordContext>();
        context->setThesaurusLanguage(english);
        WordSourceOptions source;
        source.thesaurusFolders = {testenv::dataDir() + QStringLiteral("/thesaurus_ui")};
        // One fixture folder serves as both thesaurus and dictionary folder.
        source.dictionaryFolders = source.thesaurusFolders;
        provider = std::make_unique<SynonymProvider>(nullptr, source);
        provider->setLanguage(langs::byDisplayText(QStringLiteral("German [de]")));
        panel = new GoPanel(*context, *provider, window.get());
    }
    void cleanup()
    {
        // The panel is built on the context and the provider, so it must go before them; resetting
        // the window first does that.
        window.reset(); // the panel with it
        // Cleared so that no pointer is left to the deleted panel.
        panel = nullptr;
        provider.reset();
        context.reset();
    }

    void goFillsTheColumns()
    {
        // Counts busy changes: one when GO starts and one when it ends, which makes 2.
        QSignalSpy busy(context.get(), &WordContext::busyChanged);
        // Gathers the messages raised during the test; a successful GO must leave it empty.
        msg::Capture capture;
        go(QStringLiteral("cut good"));
        QCOMPARE(describe(columns()), (QStringList{"  cut:slash gash trim", "  good:fine nice"}));
        QVERIFY(capture.messages.isEmpty());
        // isVisibleTo is needed because the window is never shown, so isVisible would be false
        // whatever the panel did.
        QVERIFY(!panel->noColumnsLabel()->isVisibleTo(window.get()));
        // Busy while it ran, and no longer.
        QCOMPARE(busy.count(), 2);
        QVERIFY(!context->isBusy());
        QVERIFY(!panel->progressDialog()->isVisible());
        // The lookups outside GO follow the language GO used.
        QCOMPARE(provider->language(), english);
    }

    // GO waits on its worker (here for a translation the test holds back):
    // meanwhile the interface thread handles its events, and the progress
    // dialog's cancel stops GO with the columns so far kept.
    void goDoesNotBlockAndCancelKeepsTheColumns()
    {
        // second tells the test that the worker has reached the second translation; release lets
        // that translation return.
        QSemaphore second, release;
        // Atomic because the translator runs on GO's worker thread, not on the test's.
        std::atomic_int pieces = 0;
        panel->setTranslator([&](const QString &text, const QString &, const QString &) -> Result<QString> {
            // Only the second piece, "good", blocks, so the "cut" column is already finished when
            // the worker stops.
            if (++pieces == 2) {
                second.release();
                release.acquire();
            }
            return text;
        });
        // Turns on the router, so every word of the phrase passes through the translator above.
        context->setRouter(RouterChoice{true, QStringLiteral("en"), QStringLiteral("en")});
        QSignalSpy finished(panel, &GoPanel::finished);
        panel->phraseEdit()->setText(QStringLiteral("cut good"));
        panel->goButton()->click();

        // Waits until the worker is held in the second translation.
        QTRY_VERIFY(second.available() > 0);
        QTRY_COMPARE(columns().size(), 2); // the first done, the second begun
        QVERIFY(columns().first()->isCompleted());
        bool ticked = false;
        // A zero-delay timer that fires proves that the interface thread is still running its
        // event loop while the worker waits.
        QTimer::singleShot(0, window.get(), [&] { ticked = true; });
        QTRY_VERIFY(ticked);
        QVERIFY(panel->isRunning());
        QVERIFY(context->isBusy());
        QVERIFY(panel->progressDialog()->isVisible());
        // A second GO meanwhile is ignored.
        panel->goButton()->click();

        // Emitting the dialog's signal stands for pressing its Cancel button.
        emit panel->progressDialog()->canceled();
        // The cancel comes before the release. The other way round, the worker could finish the
        // "good" column before the cancel arrives.
        release.release();
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(!panel->isRunning());
        // "good" keeps its column, but with no words, because the cancel came while it was being
        // translated.
        QCOMPARE(describe(columns()), (QStringList{"  cut:slash gash trim", "  good:"}));
        QVERIFY(!context->isBusy());
        QVERIFY(!panel->progressDialog()->isVisible());
        // After the cancel no third translation is asked for.
        QCOMPARE(pieces.load(), 2);
    }

    void refusalIsAPlainMessage()
    {
        msg::Capture capture;
        // An empty phrase is refused before any work starts, so the context never becomes busy.
        go(QString());
        QCOMPARE(capture.texts(), QStringList{"Write a phrase, first!"});
        QCOMPARE(capture.messages.first().icon, msg::Icon::None);
        QVERIFY(!context->isBusy());
    }

    // With the German thesaurus, a plural it lacks ("Häuser") gets the
    // column of its stem by the spelling dictionary, and the column says so
    // as it does for an English "climbed".
    void germanPluralShowsItsStemsColumn()
    {
        // A provider of this test's own, over the full thesaurus fixture and the German spelling
        // dictionary, instead of the small shared fixture.
        WordSourceOptions source;
        source.thesaurusFolders = {testenv::dataDir() + QStringLiteral("/thesaurus")};
        source.dictionaryFolders = {testenv::dataDir() + QStringLiteral("/spelling/german")};
        SynonymProvider german(nullptr, source);
        QWidget germanWindow;
        WordContext germanContext;
        germanContext.setThesaurusLanguage(langs::byDisplayText(QStringLiteral("German [de]")));
        auto *germanPanel = new GoPanel(germanContext, german, &germanWindow);
        germanPanel->phraseEdit()->setText(QStringLiteral("Häuser"));
        germanPanel->goButton()->click();
        // Waits here directly, since go() works only on the shared panel.
        QTRY_VERIFY(!germanPanel->isRunning());
        const QList<ResultColumn *> shown = ResultColumn::columnsOf(germanPanel->columnsArea());
        QCOMPARE(describe(shown),
                 QStringList{QStringLiteral("  Häuser:Gebäude (eingeschossiges) Haus Heim Familie")});
        const QString note = QStringLiteral("Häuser: synonyms of Haus");
        // The caption's tooltip and the list's accessible description carry the same note.
        QCOMPARE(shown.first()->label()->toolTip(), note);
        QCOMPARE(shown.first()->list()->accessibleDescription(), note);
        QCOMPARE(shown.first()->list()->accessibleName(), QStringLiteral("Synonyms of Häuser"));
    }

    void wordsWithoutColumnAreNamed()
    {
        go(QStringLiteral("cut zzzqx"));
        QCOMPARE(panel->noColumnsLabel()->text(), QStringLiteral("No synonyms found for: zzzqx"));
        QVERIFY(panel->noColumnsLabel()->isVisibleTo(window.get()));
    }

    // A translated column says what became what; a translation without
    // synonyms is named with the word it came from.
    void translatedColumnsSayWhatBecameWhat()
    {
        // "slice" becomes "cut" and every other word becomes "zzzqx", so "dog" gives no column and
        // must be named through its translation.
        panel->setTranslator([](const QString &text, const QString &, const QString &) -> Result<QString> {
            return text == QLatin1String("slice") ? QStringLiteral("cut") : QStringLiteral("zzzqx");
        });
        context->setRouter(RouterChoice{true, QStringLiteral("en"), QStringLiteral("en")});
        go(QStringLiteral("slice dog"));
        // Only "cut" has synonyms, so there is one column.
        QCOMPARE(columns().size(), 1);
        QCOMPARE(columns().first()->label()->toolTip(), QString("slice \u2192 cut (en)"));
        QCOMPARE(columns().first()->list()->accessibleDescription(), QString("slice \u2192 cut (en)"));
        QCOMPARE(panel->noColumnsLabel()->text(),
                 QString("No synonyms of \u201czzzqx\u201d (the English translation of \u201cdog\u201d)"));
    }

    // The engine that translated, and what it left unchecked, are read in
    // the caption's tooltip and the list's description.
    void translatedColumnsNameTheEngine()
    {
        // Only "slice" is changed; any other word is passed through as it is.
        panel->setTranslator([](const QString &text, const QString &, const QString &) -> Result<QString> {
            return text == QLatin1String("slice") ? QStringLiteral("cut") : text;
        });
        QStringList asked;
        // Called with the router's source and target; the engine name goes inside the parentheses
        // and the note goes on the next line, as in expected below.
        panel->setTranslationAbout([&asked](const QString &from, const QString &to) {
            asked << from + QLatin1Char('>') + to;
            return GoPanel::TranslationAbout{QStringLiteral("dictionary"),
                                             QStringLiteral("The reverse dictionary is missing.")};
        });
        context->setRouter(RouterChoice{true, QStringLiteral("fr"), QStringLiteral("en")});
        go(QStringLiteral("slice"));
        QCOMPARE(columns().size(), 1);
        const QString expected("slice \u2192 cut (en, dictionary)\nThe reverse dictionary is missing.");
        QCOMPARE(columns().first()->label()->toolTip(), expected);
        QCOMPARE(columns().first()->list()->accessibleDescription(), expected);
        // Asked once, with the router's from and to, fr then en.
        QCOMPARE(asked, QStringList{"fr>en"});
    }

    void columnMenuAsksTheOtherFeatures()
    {
        go(QStringLiteral("cut"));
        ResultColumn *column = columns().constFirst();
        WordListView *list = column->list();
        // Points at the middle of row 1, which is "gash" in "slash gash trim".
        list->setPointerPos(list->visualRect(list->model()->index(1, 0)).center());
        // Reads the word under the pointer into the context; the menu actions below then send that
        // word.
        panel->rememberWordUnderMenu(list);
        QCOMPARE(context->pointedWord(), QStringLiteral("gash"));

        QSignalSpy rhymes(panel, &GoPanel::rhymesRequested);
        QSignalSpy dictionary(panel, &GoPanel::dictionaryPageRequested);
        QSignalSpy define(panel, &GoPanel::defineRequested);
        column->rhymeAction()->trigger();
        column->dictionaryAction()->trigger();
        // Looked up by its object name, since the column offers no accessor for it.
        QAction *defineAction = column->menu()->findChild<QAction *>(QStringLiteral("defineAction"));
        QVERIFY(defineAction);
        defineAction->trigger();
        QCOMPARE(rhymes.count(), 1);
        QCOMPARE(rhymes.first().first().toString(), QStringLiteral("gash"));
        QCOMPARE(dictionary.first().first().toString(), QStringLiteral("gash"));
        QCOMPARE(define.first().first().toString(), QStringLiteral("gash"));
    }

    void fontStepsReachTheContext()
    {
        QFont font;
        font.setPointSize(10);
        context->setWordFont(font, kDefaultColorValue);
        go(QStringLiteral("cut"));
        // One step is one point: 10 becomes 11, and the shown column follows the context's font.
        panel->growFontButton()->click();
        QCOMPARE(context->wordFont().pointSize(), 11);
        QCOMPARE(columns().constFirst()->font().pointSize(), 11);
        panel->shrinkFontButton()->click();
        // Two shrinks from 11 give 9.
        panel->shrinkFontButton()->click();
        QCOMPARE(context->wordFont().pointSize(), 9);
    }
};

// Needs a full application object, because the panel is made of widgets.
QTEST_MAIN(TestGoPanel)
#include "test_go_panel.moc"
