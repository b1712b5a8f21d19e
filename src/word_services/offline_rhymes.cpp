#include "word_services/offline_rhymes.h"

#include <QFile>

#include "word_services/rhyming/rhyme_engine.h"
#include "word_services/word_services_log.h"

#include <string>

// The Qt door of the rhyme engine (word_services/rhyming/): names and words
// are converted here, and the engine does every look-up and keeps the index.
namespace offlinerhymes {

namespace {

std::string nativeName(const QString &path) { return QFile::encodeName(path).toStdString(); }

// The word as the dictionary spells it: lower case, no apostrophes ("Don't"
// -> "dont").  Unicode's blanks and lower case are Qt's.
std::string dictionarySpelling(const QString &word)
{
    return rhyming::withoutApostrophes(word.trimmed().toLower().toStdString());
}

void logWarning(const std::string &message)
{
    qCWarning(wordServicesLog).noquote() << QString::fromStdString(message);
}

// What the engine passes over on purpose is logged under our category.
void logEngineWarnings()
{
    static const bool set = (rhyming::setWarningSink(&logWarning), true);
    (void)set;
}

Result resultOf(rhyming::Answer &&answer)
{
    Result result;
    result.dictionaryFound = answer.dictionaryFound;
    result.wordKnown = answer.wordKnown;
    result.indexMissing = answer.indexMissing;
    result.rhymes.reserve(qsizetype(answer.rhymes.size()));
    for (const std::string &rhyme : answer.rhymes)
        result.rhymes << QString::fromStdString(rhyme);
    return result;
}

} // namespace

Result rhymesOf(const QString &word, const QString &dictionaryFile, const QString &commonWordsFile, int limit)
{
    logEngineWarnings();
    return resultOf(rhyming::rhymesOf(dictionarySpelling(word), nativeName(dictionaryFile), nativeName(commonWordsFile),
                                      limit));
}

Result rhymesOf(const QString &word, const QString &dictionaryFile, const QString &commonWordsFile,
                const QString &indexFolder, int limit, MissingIndex missing)
{
    logEngineWarnings();
    return resultOf(rhyming::rhymesOf(dictionarySpelling(word), nativeName(dictionaryFile), nativeName(commonWordsFile),
                                      nativeName(indexFolder), limit,
                                      missing == MissingIndex::AnswerFirst ? rhyming::MissingIndex::AnswerFirst
                                                                           : rhyming::MissingIndex::MakeFirst));
}

bool makeIndex(const QString &dictionaryFile, const QString &commonWordsFile, const QString &indexFolder)
{
    logEngineWarnings();
    return rhyming::makeIndex(nativeName(dictionaryFile), nativeName(commonWordsFile), nativeName(indexFolder));
}

QString creditText()
{
    return QStringLiteral("Offline rhymes: CMU Pronouncing Dictionary");
}

} // namespace offlinerhymes
