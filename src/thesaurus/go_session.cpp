#include "thesaurus/go_session.h"

#include <QElapsedTimer>
#include <QLocale>

#include "thesaurus/word_data_files.h"

#include <atomic>
#include <mutex>
#include <vector>

struct GoSession::Live
{
    std::atomic<GoLevel> level{GoLevel::QuickMatch};
    // Raised by cancel(), from any thread, even before the run's job handle
    // is known; lowered as a run starts.
    std::atomic_bool cancelled{false};
    std::mutex mutex; // guards language
    Language language;
};

namespace {

// A translation that failed: it ends GO (the columns made so far stay) and
// the user reads why the rest is missing.
struct TranslationFailed
{
    QString message;
};

// The stems come from the dictionaries of the provider's folders, which the
// stemmer looks through only when a GO first asks for a stem (on the
// worker, under its lock).
std::shared_ptr<WordStemmer> stemmerOver(const QStringList &folders)
{
    auto found = std::make_shared<std::optional<std::vector<WordDataFile>>>();
    return std::make_shared<WordStemmer>([folders, found](const QString &locale) {
        if (!*found)
            *found = word_data_files::findDictionaries(folders);
        std::vector<DictionaryFiles> files;
        for (const WordDataFile *f : word_data_files::candidatesFor(**found, locale))
            files.push_back(DictionaryFiles{f->path, f->partner});
        return files;
    });
}

} // namespace

GoSession::GoSession(const SynonymProvider &provider, QObject *parent)
    : QObject(parent), m_lookup(provider.lookup()), m_stemmer(stemmerOver(provider.options().dictionaryFolders)),
      m_live(std::make_shared<Live>())
{
}

// A run still under way sees its session gone at its next word and stops;
// what it posts is dropped.  It holds its own copies of what it reads.
GoSession::~GoSession() { m_job.cancel(); }

void GoSession::cancel()
{
    m_cancelled = true;
    m_live->cancelled = true;
    m_job.cancel();
}

void GoSession::setLevel(GoLevel level) { m_live->level = level; }

void GoSession::setThesaurusLanguage(const Language &language)
{
    const std::lock_guard<std::mutex> lock(m_live->mutex);
    m_live->language = language;
}

void GoSession::prepareStems(const Language &language)
{
    const QString locale = language.locale();
    if (!m_stemmer || locale.isEmpty() || locale.startsWith(QLatin1String("en")))
        return;
    jobs::runUnattended(QStringLiteral("opening the spelling dictionary of %1 for stems").arg(locale),
                        [stemmer = m_stemmer, locale] { stemmer->prepare(locale); });
}

bool GoSession::start(const Request &given)
{
    // GO is not re-entered: a second GO meanwhile is ignored.
    if (m_running)
        return false;
    m_running = true;
    m_cancelled = false;
    m_live->cancelled = false;

    GoRequest request = given;
    // A phrase of blanks holds no word: it gets the message of an empty one
    // instead of a run that makes nothing.
    if (request.phrase.trimmed().isEmpty())
        request.phrase.clear();
    setLevel(given.level);
    setThesaurusLanguage(given.thesaurusLanguage);

    auto work = [this, request, live = m_live, lookup = m_lookup, translator = m_translator,
                 stemmer = m_stemmer](const jobs::Job &job) -> GoReport {
        GoReport report;
        // What the worker counts on its side; the interface thread gets copies.
        int piecesStarted = 0;
        QString pendingWord; // the phrase's word of the column being built

        GoHooks hooks;
        hooks.clearColumns = [&job, this] {
            job.post([this] {
                m_columns.clear();
                emit cleared();
            });
        };
        hooks.cancelled = [&job, live] { return job.cancelled() || live->cancelled.load(); };
        hooks.level = [live] { return live->level.load(); };
        hooks.thesaurusLanguage = [live] {
            const std::lock_guard<std::mutex> lock(live->mutex);
            return live->language;
        };
        hooks.progressStart = [&job, this](int maximum) { job.post([this, maximum] { emit started(maximum); }); };
        // The word at hand changes hundreds of times a second: the progress
        // shows the first one, then one every kProgressEveryMs, instead of
        // handing every word to the interface thread.
        QElapsedTimer sinceProgress;
        bool progressDue = false;
        hooks.progressText = [&job, this, &sinceProgress, &progressDue](const QString &text) {
            progressDue = !sinceProgress.isValid() || sinceProgress.elapsed() >= kProgressEveryMs;
            if (!progressDue)
                return;
            sinceProgress.start();
            job.post([this, text] { emit progressText(text); });
        };
        // The index of the word at hand within its piece tells nothing about
        // how far GO has come: the bar shows the pieces already done.
        hooks.progressPosition = [&job, this, &piecesStarted, &progressDue](int) {
            if (progressDue)
                job.post([this, done = qMax(0, piecesStarted - 1)] { emit progressPosition(done); });
        };
        if (translator) {
            hooks.translate = [translator](const QString &text, const QString &from, const QString &to) {
                Result<QString> translated = translator(text, from, to);
                if (!translated)
                    throw TranslationFailed{translated.message()};
                return translated.value();
            };
        }
        // A German word the thesaurus lacks in the form written ("Häuser")
        // is looked up by its stems; the generator asks only then, and never
        // for English, whose base forms WordNet gives.
        if (stemmer) {
            hooks.stemsOf = [stemmer](const Language &language, const QString &word) {
                return stemmer->stems(language.locale(), word);
            };
        }
        hooks.columnStarted = [&job, this, &piecesStarted, &pendingWord](int number, const QString &caption) {
            const int done = piecesStarted++;
            pendingWord = caption.trimmed();
            job.post([this, done, number, caption] {
                emit progressPosition(done);
                m_pending = GoColumn{number, caption, {}, {}};
                emit columnStarted(number, caption);
            });
        };
        if (request.router)
            report.translatedInto = QLocale::languageToString(QLocale::codeToLanguage(request.routerTo));
        hooks.captionChanged = [&job, this, &report, &pendingWord](const QString &caption) {
            // The router's caption is the translation of the pending word.
            if (!pendingWord.isEmpty())
                report.translations.insert(pendingWord, caption.trimmed());
            job.post([this, caption] {
                m_pending.caption = caption;
                emit captionChanged(caption);
            });
        };
        hooks.otherFormShown = [&job, this](const QString &, const QString &form) {
            job.post([this, form] { m_pending.shownForm = form; });
        };
        hooks.columnDropped = [&job, this, &report, &pendingWord] {
            // Empty pieces (runs of blanks) are no words the user typed.
            if (!pendingWord.isEmpty())
                report.wordsWithoutColumn << pendingWord;
            job.post([this] { emit columnDropped(); });
        };
        hooks.columnCompleted = [&job, this](const QList<ColumnWord> &words) {
            job.post([this, words] {
                m_pending.words = words;
                m_columns << m_pending;
                emit columnCompleted(m_pending);
            });
        };

        WordListGenerator generator(lookup);
        try {
            const GoOutcome outcome = generator.run(request, hooks);
            if (!outcome.message.isEmpty())
                report.failure = GoFailure{outcome.message, GoFailure::Severity::Notice};
            report.wordsInPhrase = outcome.wordsInPhrase;
        } catch (const TranslationFailed &failed) {
            report.failure = GoFailure{failed.message, GoFailure::Severity::Notice};
            // The word whose translation failed is explained by the message.
            if (!report.wordsWithoutColumn.isEmpty() && report.wordsWithoutColumn.last() == pendingWord)
                report.wordsWithoutColumn.removeLast();
        }
        return report;
    };
    m_job = jobs::run(this, std::move(work), [this](Result<GoReport> outcome) { end(std::move(outcome)); });
    return true;
}

void GoSession::end(Result<GoReport> outcome)
{
    m_job = jobs::JobHandle();
    // Any other failure (a lookup that threw) is an error the user reads as
    // such; the job runner has logged it.
    GoReport report = outcome ? std::move(outcome).value()
                              : GoReport{GoFailure{outcome.message(), GoFailure::Severity::Error}, -1, {}, {}, {}};
    if (report.wordsInPhrase >= 0)
        m_wordsInPhrase = report.wordsInPhrase;
    // The run counts as under way until its end is told: a window that
    // follows it sees it so until its ending is done.
    emit finished(report);
    m_running = false;
}

QString GoSession::noColumnNote(const QStringList &wordsWithoutColumn)
{
    if (wordsWithoutColumn.isEmpty())
        return QString();
    return QStringLiteral("No synonyms found for: ") + wordsWithoutColumn.join(QStringLiteral(", "));
}

QString GoSession::noColumnNote(const GoReport &report)
{
    QStringList untranslated;
    QStringList translated;
    for (const QString &word : report.wordsWithoutColumn) {
        const QString translation = report.translations.value(word);
        if (translation.isEmpty())
            untranslated << word;
        else
            translated << QStringLiteral("No synonyms of \u201c%1\u201d (the %2 translation of \u201c%3\u201d)")
                              .arg(translation, report.translatedInto, word);
    }
    QStringList lines;
    if (!untranslated.isEmpty())
        lines << noColumnNote(untranslated);
    lines << translated;
    return lines.join(QLatin1Char('\n'));
}
