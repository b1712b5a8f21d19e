#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include "thesaurus/wordnet_database.h"

// The forms English words take in a sentence, so that a synonym put in a
// word's place takes the word's form: "climbed" asks for "ascended",
// "lamps" for "lights", "happier" for "gladder".  The irregular forms come
// from WordNet's exception lists read backwards ("go" -> "went"), the
// regular ones from the spelling rules of English endings.
namespace wordforms {

enum class Inflection { None, Plural, ThirdPerson, Past, Gerund, Comparative, Superlative };

// What a word is: the form `inflection` of `base`, a word of `wordClass`.
struct Analysis
{
    QString base;
    WordNetDatabase::WordClass wordClass = WordNetDatabase::WordClass::Noun;
    Inflection inflection = Inflection::None;
};

// The readings of an inflected word, most likely first; empty for a word
// in its base form or one WordNet does not know.  A phrase is read by its
// head ("went up": the past of "go up").
QList<Analysis> analyse(WordNetDatabase &database, const QString &word);

// `word` (a base form, or a phrase headed by one) in `inflection`, the
// likeliest spelling first: its irregular forms where the exception lists
// have one of that kind, else the one the regular rules make.  Empty when
// no form can be made with confidence (a phrase whose head is unclear).
QStringList inflect(WordNetDatabase &database, const QString &word, WordNetDatabase::WordClass wordClass,
                    Inflection inflection);

} // namespace wordforms
