/*
 * Builds the DefinitionPage the definition window shows, and renders it as HTML, as plain lines
 * and as rows of opposites. WordDefiner keeps a history of shown words: define appends a word and
 * back drops the newest, and both then call pageOf. pageOf looks the definition up, gathers
 * opposites through the provider or WordNet, builds the page and groups the opposites by part of
 * speech. addOppositesOfForms then adds one more group for each meaning that belongs to another
 * form of the word.
 */
#include "meanings/definition_page.h"

#include "meanings/opposites.h"
#include "thesaurus/synonym_provider.h"
#include "thesaurus/wordnet_database.h"

namespace {
// A long chain of followed words is of no use; the oldest are dropped.
constexpr int kMaxHistory = 50;

// The page shows the senses of another word of which its word is an
// irregular form ("left": leave); that word's opposites follow the word's
// own under a heading of their own ("Verb, as a form of leave": arrive),
// never mixed with them.
void addOppositesOfForms(WordNetDatabase &database, const QString &word, DefinitionPage *page)
{
    // Runs after opposites and oppositeGroups are set and appends to both, so a word already in
    // the page, or in this group, is not added again.
    for (const Meaning &m : std::as_const(page->meanings)) {
        if (m.form.isEmpty())
            continue;
        // A meaning whose part of speech WordNet cannot name is skipped.
        const std::optional<WordNetDatabase::WordClass> c = WordNetDatabase::wordClassNamed(m.partOfSpeech);
        if (!c)
            continue;
        oppositegroups::Group group{m.partOfSpeech, {}, m.form};
        for (const QString &w : database.antonyms(m.form, *c))
            if (w.compare(word, Qt::CaseInsensitive) != 0 && !page->opposites.contains(w, Qt::CaseInsensitive)
                && !group.words.contains(w, Qt::CaseInsensitive))
                group.words << w;
        if (group.words.isEmpty())
            continue;
        page->opposites << group.words;
        page->oppositeGroups << group;
    }
}
} // namespace

namespace definitionpage {

DefinitionPage build(const Definition &definition, const QStringList &opposites)
{
    DefinitionPage page;
    page.word = definition.word;
    page.source = definition.source;
    page.meanings = definition.meanings;
    page.shownForm = definition.shownForm;
    page.opposites = opposites;
    // Synonyms are gathered across every sense, dropping the word itself and any repeat (letter
    // case aside); the first spelling met is kept.
    for (const Meaning &m : definition.meanings)
        for (const Sense &s : m.senses)
            for (const QString &w : s.synonyms)
                if (w.compare(definition.word, Qt::CaseInsensitive) != 0 && !page.synonyms.contains(w, Qt::CaseInsensitive))
                    page.synonyms << w;
    // The lookup's own error is preferred over the generic "not in the installed dictionaries"
    // line; with meanings, message stays empty.
    if (!page.found())
        page.message = definition.error.isEmpty()
                           ? QStringLiteral("\"%1\" is not in the installed dictionaries.").arg(definition.word)
                           : definition.error;
    return page;
}

QString sensesHtml(const DefinitionPage &page)
{
    QString html;
    if (const QString note = shownFormNote(page); !note.isEmpty())
        html += QStringLiteral("<p><i>%1</i></p>").arg(note.toHtmlEscaped());
    for (const Meaning &m : page.meanings) {
        // Each meaning opens its own list, so sense numbers restart at 1 under every heading.
        html += QStringLiteral("<h3>%1</h3><ol>").arg(meanings::headingOf(m).toHtmlEscaped());
        for (const Sense &s : m.senses) {
            html += QStringLiteral("<li>") + s.gloss.toHtmlEscaped();
            for (const QString &e : s.examples)
                html += QStringLiteral("<br><i>\u201c%1\u201d</i>").arg(e.toHtmlEscaped());
            html += QStringLiteral("</li>");
        }
        html += QStringLiteral("</ol>");
    }
    if (!page.source.isEmpty())
        html += QStringLiteral("<p><small>%1</small></p>").arg(page.source.toHtmlEscaped());
    return html;
}

QString sensesText(const DefinitionPage &page)
{
    QStringList lines;
    if (const QString note = shownFormNote(page); !note.isEmpty())
        lines << note;
    for (const Meaning &m : page.meanings) {
        lines << meanings::headingOf(m);
        // Restarts for each meaning, as the HTML lists do.
        int n = 0;
        for (const Sense &s : m.senses) {
            lines << QStringLiteral("%1. %2").arg(++n).arg(s.gloss);
            for (const QString &e : s.examples)
                lines << QStringLiteral("   \u201c%1\u201d").arg(e);
        }
    }
    return lines.join(QLatin1Char('\n'));
}

QList<ListRow> oppositeRows(const DefinitionPage &page)
{
    QList<ListRow> rows;
    // With no headings the rows are the flat opposites list; with headings they come from the
    // groups alone, a heading row before each group's words.
    if (!oppositegroups::wantHeadings(page.oppositeGroups)) {
        for (const QString &w : page.opposites)
            rows << ListRow{w, false};
        return rows;
    }
    for (const oppositegroups::Group &group : page.oppositeGroups) {
        rows << ListRow{oppositegroups::headingText(group), true};
        for (const QString &w : group.words)
            rows << ListRow{w, false};
    }
    return rows;
}

QString shownFormNote(const DefinitionPage &page)
{
    // Empty when nothing was found, so a failed lookup shows only its message.
    if (page.shownForm.isEmpty() || !page.found())
        return QString();
    return QStringLiteral("%1: meanings of %2").arg(page.word, page.shownForm);
}

QString offlineFallbackNotice()
{
    return QStringLiteral("The online dictionary could not be reached; showing the offline dictionary.");
}

} // namespace definitionpage

WordDefiner::WordDefiner(MeaningsLookup &lookup, SynonymProvider *provider) : m_lookup(lookup), m_provider(provider) {}

QString WordDefiner::language() const
{
    // A provider whose locale is empty counts as no provider.
    if (!m_provider || m_provider->language().locale().isEmpty())
        return QStringLiteral("en");
    return m_provider->language().locale();
}

DefinitionPage WordDefiner::pageOf(const QString &word)
{
    const Definition definition = m_lookup.define(word, language());
    // The provider is used only when it names a locale; otherwise WordNet's antonyms are asked
    // for, and only for English.
    const bool useProvider = m_provider && !m_provider->language().locale().isEmpty();
    const bool english = language().startsWith(QLatin1String("en"));
    opposites::Found found;
    if (useProvider) {
        found = opposites::lookUp(word, *m_provider, m_lookup);
    } else {
        QString form = word;
        // wordNetAntonyms may change `form` to the word it found the antonyms under; it is kept as
        // shownForm only when it differs.
        found.words = opposites::merge(word, {}, english ? m_lookup.wordNetAntonyms(word, &form) : QStringList());
        if (form != word)
            found.shownForm = form;
    }
    DefinitionPage page = definitionpage::build(definition, found.words);
    // WordNet knows the parts of speech of English words only.
    WordNetDatabase *database = english ? m_lookup.wordNetDatabase() : nullptr;
    // Grouped under the form the opposites were found under, when there is one.
    page.oppositeGroups =
        oppositegroups::group(database, found.shownForm.isEmpty() ? word : found.shownForm, found.words);
    // Form groups are added after this grouping, so they follow the word's own groups.
    if (database)
        addOppositesOfForms(*database, word, &page);
    return page;
}

DefinitionPage WordDefiner::define(const QString &word)
{
    // Simplified first, so "  cat " and "cat" make one history entry; a word equal to the newest
    // is not added twice.
    const QString w = word.simplified();
    if (m_history.isEmpty() || m_history.last() != w)
        m_history << w;
    // Only the newest kMaxHistory words are kept.
    while (m_history.size() > kMaxHistory)
        m_history.removeFirst();
    return pageOf(w);
}

DefinitionPage WordDefiner::back()
{
    if (!canGoBack())
        return {};
    // Drops the current word and shows the one before it; canGoBack guarantees at least one word
    // remains for last().
    m_history.removeLast();
    return pageOf(m_history.last());
}
