/*
 * A TSpellCheck that answers nothing: the synonym and spelling calls clear what they fill and
 * return false, and no language id has a thesaurus or a message.
 */
#include "thesaurus/spell_check.h"

// Placeholder until the word source lands: inactive, finds nothing.
TSpellCheck::TSpellCheck(QObject *owner, const WordSourceOptions &options)
    : QObject(owner), m_options(options) {}

TSpellCheck::~TSpellCheck() = default;

bool TSpellCheck::GetSynonyms(const QString &, QStringList &synonyms)
{
    synonyms.clear();
    return false;
}

bool TSpellCheck::CheckWordSpelling(const QString &, QStringList *suggestions)
{
    // A null `suggestions` is allowed; only a list that is given gets cleared.
    if (suggestions)
        suggestions->clear();
    return false;
}

bool TSpellCheck::hasThesaurus(int) const { return false; }

QString TSpellCheck::missingThesaurusMessage(int) const { return QString(); }
