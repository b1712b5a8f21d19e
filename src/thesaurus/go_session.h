#pragma once
#include <QHash>
#include <atomic>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "base/job_runner.h"
#include "base/result.h"
#include "spelling/word_stemmer.h"
#include "thesaurus/synonym_provider.h"
#include "thesaurus/word_list_generator.h"

// One column that GO made: its number, its caption (with the router, the
// translation of its piece) and its words.
struct GoColumn
{
    int number = 0;
    QString caption;
    QList<ColumnWord> words;
    // Not empty when the words are those of another form of the caption's
    // word (its base form): "climb" under "climbed".
    QString shownForm;
};

// Why a GO ended short, and how the user reads it: a notice (a refusal,
// missing data, a failed translation) in a plain message box, anything else
// in an error box.
struct GoFailure
{
    enum class Severity { Notice, Error };
    QString message;
    Severity severity = Severity::Notice;
};

// How a GO ended.
struct GoReport
{
    // Empty when GO ran to its end with nothing to tell.
    std::optional<GoFailure> failure;
    int wordsInPhrase = -1; // -1 when GO ended before counting the pieces
    // The words of the phrase whose lookup gave no column, in phrase order;
    // without a note the user would not know they were tried.
    QStringList wordsWithoutColumn;
    // The router's translation of each word that had one, and the name of
    // the language translated into ("German"): a word without a column was
    // looked up as its translation, which the note names.
    QHash<QString, QString> translations;
    QString translatedInto;
};

// One "GO": the word lists of a phrase, built by WordListGenerator on a
// worker, over a copy of the request.  The window hands it the request,
// follows its signals (to show progress and make the columns) and shows how
// it ended; the columns are kept here too.  Every signal comes on the
// thread the session lives on.
class GoSession : public QObject
{
    Q_OBJECT
public:
    // How often at most the word at hand is shown while GO runs.
    static constexpr int kProgressEveryMs = 40;

    // What the generator takes, and the level it starts with.
    struct Request : GoRequest
    {
        GoLevel level = GoLevel::QuickMatch;
    };

    // The line shown under the columns for the words that gave none; empty
    // when every word gave a column.
    static QString noColumnNote(const QStringList &wordsWithoutColumn);
    // The same, a translated word named with its translation: "No synonyms
    // of “intelligent” (the German translation of “bright”)".
    static QString noColumnNote(const GoReport &report);

    // Called on GO's worker, never on the interface thread: it must be safe
    // there.  A failure's message is what the user reads.
    using Translator =
        std::function<Result<QString>(const QString &text, const QString &from, const QString &to)>;

    explicit GoSession(const SynonymProvider &provider, QObject *parent = nullptr);
    ~GoSession() override;

    // With the router, each piece goes through this first.  Unset: pieces
    // are looked up untranslated.
    void setTranslator(Translator translator) { m_translator = std::move(translator); }

    // What gives the base forms of a word the thesaurus of a language other
    // than English lacks ("Häuser" -> "Haus"), on GO's worker.  By default
    // one over the provider's dictionary folders, made with the session; it
    // opens a dictionary when a GO first needs it.  Null: no stems.
    void setStemmer(std::shared_ptr<WordStemmer> stemmer) { m_stemmer = std::move(stemmer); }
    const std::shared_ptr<WordStemmer> &stemmer() const { return m_stemmer; }
    // Opens, on the pool, what the stems of the language's words need (its
    // spelling dictionary, about half a second for German), so that the
    // first GO of an inflected word does not wait for it.  Nothing for
    // English.
    void prepareStems(const Language &language);

    // Starts GO on a worker: its columns come through the signals as they
    // are made, its end through finished().  A call while a run is under way
    // does nothing and returns false.
    bool start(const Request &request);

    bool isRunning() const { return m_running; }
    // Asks a run to stop before its next word; the columns made so far stay.
    void cancel();
    bool isCancelled() const { return m_cancelled; }
    // The level and the thesaurus language may change while GO runs: the
    // worker reads the level again for every word and the language for every
    // piece.
    void setLevel(GoLevel level);
    void setThesaurusLanguage(const Language &language);

    // The number of pieces of the last phrase GO counted (0 before any).
    int wordsInPhrase() const { return m_wordsInPhrase; }

    // The completed columns of the last run, in order.
    const QList<GoColumn> &columns() const { return m_columns; }

signals:
    // The columns of the previous run are gone.
    void cleared();
    // The pieces are counted: progress runs from 0 to `pieces`.
    void started(int pieces);
    void progressText(const QString &text);
    // Pieces done: the bar fills as GO moves through the phrase.
    void progressPosition(int piecesDone);
    void columnStarted(int number, const QString &caption);
    void captionChanged(const QString &caption);
    // The column just started gets no words: it goes.
    void columnDropped();
    void columnCompleted(const GoColumn &column);
    // Every run ends here, failures included; nothing comes after it.
    // isRunning() turns false once its slots have run.
    void finished(const GoReport &report);

private:
    // What the worker reads while the interface thread may change it.
    struct Live;

    void end(Result<GoReport> outcome);

    SynonymLookup m_lookup;
    Translator m_translator;
    std::shared_ptr<WordStemmer> m_stemmer;
    std::shared_ptr<Live> m_live;
    jobs::JobHandle m_job;
    QList<GoColumn> m_columns;
    GoColumn m_pending;
    int m_wordsInPhrase = 0;
    bool m_running = false;
    std::atomic_bool m_cancelled = false;
};
