#include "app/go_session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopeGuard>

#include "word_services/translator.h"

GoSession::GoSession(SynonymProvider &provider, QObject *parent) : QObject(parent), m_provider(provider) {}

GoSession::Result GoSession::run(const Request &request)
{
    Result result;
    // GO is not re-entered: it processes events between words, and a second
    // GO meanwhile is ignored.
    if (m_running)
        return result;
    m_running = true;
    const auto running = qScopeGuard([this] { m_running = false; });

    m_request = request;
    // A phrase of blanks holds no word: it gets the message of an empty one
    // instead of a run that makes nothing.
    if (m_request.phrase.trimmed().isEmpty())
        m_request.phrase.clear();
    m_piecesStarted = 0;

    GoHooks hooks;
    hooks.clearColumns = [this] {
        m_columns.clear();
        emit cleared();
    };
    hooks.resetCancel = [this] { m_cancelled = false; };
    hooks.cancelled = [this] { return m_cancelled; };
    hooks.level = [this] { return m_request.level; };
    hooks.progressStart = [this](int maximum) { emit started(maximum); };
    hooks.progressText = [this](const QString &text) { emit progressText(text); };
    // The index of the word at hand within its piece tells nothing about how
    // far GO has come: the bar shows the pieces already done.
    hooks.progressPosition = [this](int) { emit progressPosition(qMax(0, m_piecesStarted - 1)); };
    // Pending events are handled at the first pause and then about once a
    // frame: a GO pauses twice per word, and handling events that often cost
    // more than the words of a short GO, while a longer one stays as lively.
    QElapsedTimer sinceEvents;
    hooks.processEvents = [&sinceEvents] {
        if (sinceEvents.isValid() && sinceEvents.elapsed() < kEventInterval)
            return;
        QCoreApplication::processEvents();
        sinceEvents.start();
    };
    if (m_translator)
        hooks.translate = m_translator;
    hooks.columnStarted = [this](int number, const QString &caption) {
        emit progressPosition(m_piecesStarted++);
        m_pending = GoColumn{number, caption, {}};
        m_pendingWord = caption.trimmed();
        emit columnStarted(number, caption);
    };
    hooks.captionChanged = [this](const QString &caption) {
        m_pending.caption = caption;
        emit captionChanged(caption);
    };
    hooks.columnDropped = [this, &result] {
        // Empty pieces (runs of blanks) are no words the user typed.
        if (!m_pendingWord.isEmpty())
            result.wordsWithoutColumn << m_pendingWord;
        emit columnDropped();
    };
    hooks.columnCompleted = [this](const QList<ColumnWord> &words) {
        m_pending.words = words;
        m_columns << m_pending;
        emit columnCompleted(m_pending);
    };
    hooks.finished = [this] { emit finished(); };

    WordListGenerator generator(m_provider);
    try {
        const GoOutcome outcome = generator.run(m_request, hooks);
        result.message = outcome.message;
        result.wordsInPhrase = outcome.wordsInPhrase;
        if (outcome.wordsInPhrase >= 0)
            m_wordsInPhrase = outcome.wordsInPhrase;
    } catch (const TranslationError &e) {
        // A translation that failed or timed out: the columns made so far
        // stay, and the user reads why the rest is missing.
        result.message = e.message();
        // The word whose translation failed is explained by the message.
        if (!result.wordsWithoutColumn.isEmpty() && result.wordsWithoutColumn.last() == m_pendingWord)
            result.wordsWithoutColumn.removeLast();
    } catch (const std::exception &e) {
        result.error = QString::fromUtf8(e.what());
    }
    return result;
}

QString GoSession::noColumnNote(const QStringList &wordsWithoutColumn)
{
    if (wordsWithoutColumn.isEmpty())
        return QString();
    return QStringLiteral("No synonyms found for: ") + wordsWithoutColumn.join(QStringLiteral(", "));
}
