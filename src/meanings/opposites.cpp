/*
 * Gathers a word's opposites from the thesaurus and, for English, from WordNet, and merges them
 * into one list. lookUp asks both sources, each of which may report the form it actually looked
 * up. merge keeps the first spelling of each term. The form of the first source that answered
 * becomes shownForm when it differs from the word.
 */
#include "meanings/opposites.h"

#include "meanings/meanings.h"
#include "thesaurus/synonym_provider.h"

namespace opposites {

QStringList merge(const QString &word, const QStringList &thesaurus, const QStringList &wordNet)
{
    QStringList all;
    // Thesaurus terms go first, so a term that both lists hold keeps the thesaurus's spelling and
    // place.
    for (const QStringList *list : {&thesaurus, &wordNet}) {
        for (const QString &term : *list) {
            const QString t = term.simplified();
            // All comparisons ignore case: for word "Hot", thesaurus ["cold", "Cold "] and WordNet
            // ["COLD", "cool"] give ["cold", "cool"].
            if (!t.isEmpty() && t.compare(word.simplified(), Qt::CaseInsensitive) != 0 &&
                !all.contains(t, Qt::CaseInsensitive))
                all << t;
        }
    }
    return all;
}

QStringList of(const QString &word, SynonymProvider &provider, MeaningsLookup &lookup)
{
    return lookUp(word, provider, lookup).words;
}

Found lookUp(const QString &word, SynonymProvider &provider, MeaningsLookup &lookup)
{
    QStringList thesaurus;
    QString thesaurusForm;
    provider.lookUpAntonyms(word, thesaurus, &thesaurusForm);
    // Only a locale beginning with "en" gets WordNet; every other language has the thesaurus
    // alone.
    const bool english = provider.language().locale().startsWith(QLatin1String("en"));
    QString wordNetForm = word;
    const QStringList wordNet = english ? lookup.wordNetAntonyms(word, &wordNetForm) : QStringList();
    Found found;
    found.words = merge(word, thesaurus, wordNet);
    // The word's own opposites name no other form; otherwise the form that
    // gave the first of them.
    const QString form = !thesaurus.isEmpty() ? thesaurusForm : wordNetForm;
    if (!found.words.isEmpty() && form.compare(word.simplified(), Qt::CaseInsensitive) != 0)
        found.shownForm = form;
    // An opposite equal to the form shown is dropped, so a word never lists its own base form as
    // an opposite.
    found.words.removeIf([&form](const QString &w) { return w.compare(form, Qt::CaseInsensitive) == 0; });
    return found;
}

} // namespace opposites
