#include "meanings/opposites.h"

#include "meanings/meanings.h"
#include "thesaurus/synonym_provider.h"

namespace opposites {

QStringList merge(const QString &word, const QStringList &thesaurus, const QStringList &wordNet)
{
    QStringList all;
    for (const QStringList *list : {&thesaurus, &wordNet}) {
        for (const QString &term : *list) {
            const QString t = term.simplified();
            if (!t.isEmpty() && t.compare(word.simplified(), Qt::CaseInsensitive) != 0 &&
                !all.contains(t, Qt::CaseInsensitive))
                all << t;
        }
    }
    return all;
}

QStringList of(const QString &word, SynonymProvider &provider, MeaningsLookup &lookup)
{
    QStringList thesaurus;
    provider.lookUpAntonyms(word, thesaurus);
    const bool english = provider.language().locale().startsWith(QLatin1String("en"));
    return merge(word, thesaurus, english ? lookup.wordNetAntonyms(word) : QStringList());
}

} // namespace opposites
