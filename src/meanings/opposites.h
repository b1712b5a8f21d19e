#pragma once
#include <QString>
#include <QStringList>

class MeaningsLookup;
class SynonymProvider;

// The opposites of a word: the thesaurus's terms marked "(antonym)" first,
// in the thesaurus's order, then those only WordNet names, in its sense
// order.  The thesaurus comes first because its lists are the ones the word
// columns show; WordNet adds what it lacks.
namespace opposites {

// Both lists as one: each word once (letter case aside), the word itself
// and empty terms left out.
QStringList merge(const QString &word, const QStringList &thesaurus, const QStringList &wordNet);

// The thesaurus of the provider's language, and WordNet when that language
// is English.
QStringList of(const QString &word, SynonymProvider &provider, MeaningsLookup &lookup);

// The opposites and the form of the word they are of: a word neither
// source holds ("happier") is looked up by its base form ("happy").
struct Found
{
    QStringList words;
    // The form whose opposites these are; empty when the word's own.
    QString shownForm;
};
Found lookUp(const QString &word, SynonymProvider &provider, MeaningsLookup &lookup);

} // namespace opposites
