#include "thesaurus/opposite_groups.h"

#include <initializer_list>
#include <optional>

#include "thesaurus/wordnet_database.h"

namespace oppositegroups {

namespace {
using WordClass = WordNetDatabase::WordClass;

// The part of speech of a pair of opposites: one where WordNet names them
// opposites, else one both words belong to.  Adverbs come only after the
// others: most are made of an adjective ("big" in "think big"), and a pair
// that is opposite as adjectives ("big", "small") is read as adjectives,
// even where WordNet names the pair only among the adverbs.
std::optional<WordClass> classOf(WordNetDatabase &database, const QString &word, const QString &opposite)
{
    using Classes = std::initializer_list<WordClass>;
    const Classes main = {WordClass::Noun, WordClass::Verb, WordClass::Adjective};
    const Classes adverb = {WordClass::Adverb};
    for (const Classes &classes : {main, adverb}) {
        for (const WordClass c : classes)
            if (database.antonyms(word, c).contains(opposite, Qt::CaseInsensitive))
                return c;
        for (const WordClass c : classes)
            if (database.contains(word, c) && database.contains(opposite, c))
                return c;
    }
    return std::nullopt;
}
} // namespace

QList<Group> group(WordNetDatabase *database, const QString &word, const QStringList &opposites)
{
    if (opposites.isEmpty())
        return {};
    if (!database || !database->isInstalled())
        return {Group{QString(), opposites}};
    QList<Group> byClass(WordNetDatabase::kWordClasses.size());
    Group unplaced;
    for (const QString &opposite : opposites) {
        const std::optional<WordClass> c = classOf(*database, word, opposite);
        (c ? byClass[qsizetype(*c)] : unplaced).words << opposite;
    }
    QList<Group> groups;
    for (const WordClass c : WordNetDatabase::kWordClasses) {
        Group &g = byClass[qsizetype(c)];
        if (g.words.isEmpty())
            continue;
        g.partOfSpeech = WordNetDatabase::partOfSpeechName(c);
        groups << g;
    }
    if (!unplaced.words.isEmpty())
        groups << unplaced;
    return groups;
}

bool wantHeadings(const QList<Group> &groups)
{
    return groups.size() > 1 || (groups.size() == 1 && !groups.first().form.isEmpty());
}

QString headingText(const Group &group)
{
    if (group.partOfSpeech.isEmpty())
        return QStringLiteral("Other");
    const QString heading = group.partOfSpeech.left(1).toUpper() + group.partOfSpeech.mid(1);
    return group.form.isEmpty() ? heading : QStringLiteral("%1, as a form of %2").arg(heading, group.form);
}

} // namespace oppositegroups
