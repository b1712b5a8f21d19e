#include "word_services/ui/rhymes_feature.h"

#include <QWidget>

#include "base/job_runner.h"
#include "base/ui/busy_cursor.h"
#include "base/ui/messages.h"
#include "online/services_config.h"
#include "thesaurus/ui/word_context.h"
#include "word_services/offline_rhymes.h"
#include "word_services/rhyme_finder.h"
#include "word_services/rhymes.h"
#include "word_services/ui/rhyme_window.h"
#include "word_services/word_services_log.h"

RhymesFeature::RhymesFeature(Setup setup, WordContext *context, QWidget *owner)
    : QObject(owner), m_setup(std::move(setup)), m_context(context), m_owner(owner)
{
}

RhymesFeature::~RhymesFeature() = default;

QString RhymesFeature::noRhymesMessage(const QString &word)
{
    return QStringLiteral("No rhymes found for \u201C") + word + QStringLiteral("\u201D.");
}

void RhymesFeature::showRhymesOf(const QString &word)
{
    const RouterChoice router = m_context->router();
    RhymeQuery query;
    query.word = word;
    query.language = rhymesLanguage(router.enabled, router.from, router.to);
    query.services = ServicesConfig::load(m_setup.settingsFile);
    query.indexFolder = m_setup.indexFolder;
    // The first question is answered from a search through the dictionary;
    // its index is made after, in the background, for the next ones.
    query.indexLater = true;

    if (m_running++ == 0)
        m_busyCursor = std::make_unique<BusyCursor>();
    emit busyStarted(QStringLiteral("Generating word rhymes"));
    // The service is asked off the interface thread (10 s connect, 30 s in
    // all), and so is the dictionary, whose first look-up builds its rhyme
    // index in the cache folder; the window keeps answering meanwhile.
    jobs::run(
        this, [query] { return findRhymes(query); },
        [this, word, query](Result<FoundRhymes> found) {
            if (--m_running == 0)
                m_busyCursor.reset();
            emit busyEnded();
            if (found && found->indexMissing)
                jobs::run(this, [query] { return keepRhymeIndex(query); }, [](Result<bool>) {});
            if (!found || found->words.isEmpty()) {
                // Nothing from the service nor from the dictionary: say so
                // rather than leave the user wondering whether the item did
                // anything.
                if (!found)
                    qCInfo(wordServicesLog).noquote() << found.message();
                msg::show(m_owner, noRhymesMessage(word));
                emit shown(word);
                return;
            }
            auto *window = new RhymeWindow(word, m_context->wordFont(), m_owner);
            if (found->fromDictionary)
                window->setCaptionAndCredit(RhymeWindow::captionFor(word), offlinerhymes::creditText());
            emit windowOpened(window);
            window->showPlaced();
            window->beginFill();
            for (const QString &rhyme : found->words)
                window->addWord(rhyme);
            window->endFill();
            emit shown(word);
        });
}
