/*
 * Finds the rhymes of a word. The rhyme service's reply is fetched and parsed first, and the
 * offline pronouncing dictionary is asked only when that reply yields no words, and only for
 * English codes. findRhymes turns the two outcomes into either a value or a Failure whose message
 * names the service's address and why the dictionary gave nothing. keepRhymeIndex and
 * rhymeIndexFolder place the dictionary's index and make it after an answer given without it.
 */
#include "word_services/rhyme_finder.h"

#include <QFileInfo>

#include "base/program_paths.h"
#include "word_services/offline_rhymes.h"
#include "word_services/rhymes.h"

namespace {
// An empty code counts as English, and so does any code starting with "en" in either case, e.g.
// "EN-gb".
bool offlineServes(const QString &language)
{
    return language.isEmpty() || language.startsWith(QLatin1String("en"), Qt::CaseInsensitive);
}
} // namespace

Result<FoundRhymes> findRhymes(const RhymeQuery &query)
{
    const ServicesConfig &services = query.services;
    const QString url = rhymesRequestUrl(services.rhymesUrl, query.word, query.language);
    const QString reply = query.fetch ? query.fetch(url) : fetchRhymesReply(url);
    // Only a blank reply counts as no answer; a non-blank one that parses to no words still counts
    // as answered, so the function ends in an empty value rather than a failure.
    const bool serviceAnswered = !rhymesReplyIsBlank(reply);
    FoundRhymes found;
    if (serviceAnswered)
        found.words = parseRhymesReply(reply);
    if (!found.words.isEmpty())
        return found;

    QString whyNoneOffline;
    bool offlineHadNone = false; // the dictionary knows the word but nothing rhymes with it
    if (!offlineServes(query.language)) {
        whyNoneOffline = QStringLiteral("offline rhymes are English only");
    } else {
        // With indexLater the dictionary is searched once without its index and indexMissing tells
        // the caller to run keepRhymeIndex; otherwise the index is made before the answer.
        const offlinerhymes::Result offline = offlinerhymes::rhymesOf(
            query.word, services.pronouncingDictionary, services.commonWords, query.indexFolder,
            offlinerhymes::kMaxRhymes,
            query.indexLater ? offlinerhymes::MissingIndex::AnswerFirst : offlinerhymes::MissingIndex::MakeFirst);
        found.indexMissing = offline.indexMissing;
        if (!offline.dictionaryFound)
            whyNoneOffline = QStringLiteral("the pronouncing dictionary %1 is missing (Debian package festlex-cmu)")
                                 .arg(services.pronouncingDictionary);
        else if (!offline.wordKnown)
            whyNoneOffline = QStringLiteral("\"%1\" is not in the pronouncing dictionary").arg(query.word);
        else
            offlineHadNone = true;
        // In all three cases the dictionary's rhymes replace the empty list; fromDictionary is set
        // only when there are some.
        found.words = offline.rhymes;
        found.fromDictionary = !found.words.isEmpty();
    }
    // The service answered with no rhymes, and the dictionary has none
    // either: nothing to show, and nothing failed.
    if (!found.words.isEmpty() || serviceAnswered)
        return found;
    // The service gave no answer, but the dictionary did: it is the one to
    // name, since its answer is that nothing rhymes.
    if (offlineHadNone)
        return Failure{QStringLiteral("no rhymes for \"%1\" in the offline pronouncing dictionary "
                                      "(the rhyme service at %2 gave no answer)")
                           .arg(query.word, services.rhymesUrl)};
    // For example, an unreachable service and a French query give "no rhymes could be fetched for
    // "x" from URL, and offline rhymes are English only".
    return Failure{QStringLiteral("no rhymes could be fetched for \"%1\" from %2%3")
                       .arg(query.word, services.rhymesUrl,
                            whyNoneOffline.isEmpty() ? QString() : QStringLiteral(", and ") + whyNoneOffline)};
}

bool keepRhymeIndex(const RhymeQuery &query)
{
    return offlinerhymes::makeIndex(query.services.pronouncingDictionary, query.services.commonWords,
                                    query.indexFolder);
}

QString rhymeIndexFolder(const ProgramPaths &paths)
{
    // The index folder is a sibling of the languages cache file, in the same directory.
    return QFileInfo(paths.languagesCacheFile()).path() + QStringLiteral("/rhyme-index");
}
