#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include "meanings/meanings.h"
#include "thesaurus/opposite_groups.h"

class SynonymProvider;

// What the definition window shows for one word, put together without a
// window: the senses by part of speech, the synonyms and opposites to follow
// further, or the message saying why there is nothing.
struct DefinitionPage
{
    QString word;
    // The dictionary's short name, for the line under the senses.
    QString source;
    QList<Meaning> meanings;
    // Not empty when the senses are those of another form of the word (its
    // base form): the page says so above them.
    QString shownForm;
    // Every sense's synonyms, once each (letter case aside), in sense order.
    QStringList synonyms;
    QStringList opposites;
    // The same by part of speech (oppositegroups::group); empty: not grouped.
    QList<oppositegroups::Group> oppositeGroups;
    // Empty when there are meanings; otherwise the lookup's own words (not
    // in the dictionaries, or which package to install).
    QString message;
    bool found() const { return !meanings.isEmpty(); }
};

namespace definitionpage {

// The page of a definition and the opposites found for its word.
DefinitionPage build(const Definition &definition, const QStringList &opposites);
// The senses as rich text: a heading per part of speech, numbered senses,
// their examples in italics.  Every dictionary text is escaped.
QString sensesHtml(const DefinitionPage &page);
// The same as plain lines, for screen readers and the clipboard.
QString sensesText(const DefinitionPage &page);
// The line at the top of the window when the online dictionary could not be
// used.
QString offlineFallbackNotice();
// One row of the opposites list: a word to follow, or the heading of the
// part of speech of the words below it.
struct ListRow
{
    QString text;
    bool heading = false;
    friend bool operator==(const ListRow &, const ListRow &) = default;
};
// The opposites list: under headings ("Noun", "Adjective") when they are of
// more than one part of speech, the words alone otherwise.
QList<ListRow> oppositeRows(const DefinitionPage &page);
// "climbed: meanings of climb" when the page shows another form of its
// word; empty otherwise.
QString shownFormNote(const DefinitionPage &page);

} // namespace definitionpage

// Looks words up for the definition window and remembers the words shown,
// so that following a synonym or an opposite can be stepped back.
class WordDefiner
{
public:
    // The lookup and the provider are not owned; the provider may be null
    // (only WordNet's opposites then).
    WordDefiner(MeaningsLookup &lookup, SynonymProvider *provider);

    // The page of `word`, which becomes the newest of the history.
    DefinitionPage define(const QString &word);
    // Steps back to the word shown before; an empty page when there is none.
    DefinitionPage back();
    bool canGoBack() const { return m_history.size() > 1; }
    QString current() const { return m_history.isEmpty() ? QString() : m_history.last(); }

    // The language the words are looked up in (the thesaurus's); "en" when
    // there is no provider.
    QString language() const;

private:
    DefinitionPage pageOf(const QString &word);

    MeaningsLookup &m_lookup;
    SynonymProvider *m_provider;
    QStringList m_history;
};
