#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

#include "thesaurus/word_list_generator.h"

class SynonymProvider;

// One column that GO made: its number, its caption (with the router, the
// translation of its piece) and its words.
struct GoColumn
{
    int number = 0;
    QString caption;
    QList<ColumnWord> words;
};

// One "GO": the word lists of a phrase, built by WordListGenerator without
// any window.  The window hands it the request, follows its signals (to
// show progress and make the columns) and shows its message; the columns
// are kept here too.
class GoSession : public QObject
{
    Q_OBJECT
public:
    // What the generator takes, and the level, which it asks for word by
    // word (setLevel may change it while GO runs).
    struct Request : GoRequest
    {
        // 0 synonyms, 1 also their synonyms, 2 a third level; -1 when the
        // level box holds a typed text that names none.
        int level = 0;
    };

    struct Result
    {
        // Empty, or what the user reads: a refusal, missing data or a
        // failed translation (a plain message).
        QString message;
        // Empty, or the text of any other failure (shown as an error).
        QString error;
        int wordsInPhrase = -1;   // -1 when GO ended before counting the pieces
        // The words of the phrase whose lookup gave no column, in phrase
        // order; without a note the user would not know they were tried.
        QStringList wordsWithoutColumn;
    };

    // The line shown under the columns for the words that gave none; empty
    // when every word gave a column.
    static QString noColumnNote(const QStringList &wordsWithoutColumn);

    using Translator = std::function<QString(const QString &text, const QString &from, const QString &to)>;

    explicit GoSession(SynonymProvider &provider, QObject *parent = nullptr);

    // With the router, each piece goes through this first; it may throw
    // TranslationError.  Unset: pieces are looked up untranslated.
    void setTranslator(Translator translator) { m_translator = std::move(translator); }

    // How often (ms) a running GO lets pending events through: at its first
    // pause between words, then whenever this much time has passed.
    static constexpr int kEventInterval = 15;

    // Runs GO to its end (events are processed between words).  Never
    // throws: failures come back in the result.  A call while a run is under
    // way does nothing and returns an empty result.
    Result run(const Request &request);

    bool isRunning() const { return m_running; }
    // Asks a run to stop before its next word; the columns made so far stay.
    void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }
    // The level may change while GO runs; it is read again for every word.
    void setLevel(int level) { m_request.level = level; }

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
    // Every run ends here, failures included.
    void finished();

private:
    SynonymProvider &m_provider;
    Translator m_translator;
    Request m_request;
    QList<GoColumn> m_columns;
    GoColumn m_pending;
    QString m_pendingWord; // the phrase's word of the column being built
    int m_piecesStarted = 0;
    int m_wordsInPhrase = 0;
    bool m_running = false;
    bool m_cancelled = false;
};
