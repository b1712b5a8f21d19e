/*
 * Validates the search text, then runs the permutation search as a job with its own dictionary
 * opened from a DictionaryCopy. A generation counter ties each completion to the start that
 * launched it, so a cancelled or superseded search reports nothing. The busy cursor lives exactly
 * while the current search runs.
 */
#include "spelling/ui/anagram_search.h"

#include "base/ui/busy_cursor.h"
#include "base/ui/messages.h"
#include "spelling/spell_checker.h"
#include "spelling/spelling_checks.h"

#include <QWidget>
#include <optional>

AnagramSearch::AnagramSearch(QWidget *parent) : QObject(parent), m_parent(parent) {}

AnagramSearch::~AnagramSearch() { cancel(); }

void AnagramSearch::cancel()
{
    m_job.cancel();
    // Bumping the generation makes any completion still in flight fail the check in the callback.
    ++m_generation;
    m_running = false;
    m_busy.reset();
}

void AnagramSearch::start(SpellChecker &checker, const QString &locale, const QString &missingDictionaryMessage,
                          const QString &text)
{
    // Starting always cancels the previous search first, even when the new text is then refused.
    cancel();
    const QString letters = text.trimmed();
    if (letters.isEmpty()) {
        msg::show(m_parent, QStringLiteral("Type a word to find its anagrams, first!"));
        return;
    }
    if (letters.size() > kMaxLetters) {
        msg::show(m_parent, QStringLiteral("The anagram search takes words of at most %1 letters.").arg(kMaxLetters));
        return;
    }
    // Without a dictionary every ordering would be rejected; the thesaurus
    // has no say in spelling.
    if (!checker.hasDictionary(locale)) {
        msg::show(m_parent, QStringLiteral("Spell Check not Active\n") + missingDictionaryMessage, QString(),
                  msg::Icon::Error);
        return;
    }
    // The worker opens a dictionary of its own: the checker's serves the
    // editor's marks on this thread meanwhile.
    const std::optional<DictionaryCopy> copy = checker.copyFor(locale);
    const int generation = ++m_generation;
    m_running = true;
    m_busy = std::make_unique<BusyCursor>();
    m_job = jobs::run(
        this,
        [copy, letters](const jobs::Job &job) {
            // Opened on the worker thread; when copyFor found nothing to open, every ordering is
            // rejected.
            const std::unique_ptr<SpellingDictionary> dictionary = copy ? copy->open() : nullptr;
            return spelling::anagrams(
                [&dictionary](const QString &word) { return dictionary && dictionary->check(word, nullptr); },
                letters, [&job] { return job.cancelled(); });
        },
        [this, generation, letters](Result<spelling::AnagramResult> outcome) {
            if (generation != m_generation)
                return; // cancelled, or a newer search took its place
            m_running = false;
            m_busy.reset();
            // A failed job shows its message as an error and leaves no list.
            if (!outcome) {
                msg::show(m_parent, outcome.message(), QString(), msg::Icon::Error);
                return;
            }
            if (outcome->cancelled)
                return;
            msg::show(m_parent,
                      QStringLiteral("Anagram Search Check Complete\n%1 words checked\n%2 anagrams found")
                          .arg(outcome->checked)
                          .arg(outcome->found),
                      QString(), msg::Icon::Information);
            // Emitted after the completion message is shown, with the trimmed text as it was
            // searched.
            emit found(letters, outcome->anagrams);
        });
}
