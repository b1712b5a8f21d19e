/*
 * Turns a Situation and the word sources into the flat list of items the window builds its context
 * menu from. items() first adds the spelling block: the suggestions for a marked word, or the
 * no-dictionary notice. It then adds, for the target span, a Synonyms list, an Opposites list and
 * the look-up and define entries. When the thesaurus has no synonyms for the written word,
 * synonymsOf finds a base form through WordNet and hands the resulting Reading to oppositesOf, so
 * both lists offer their words in the written form. targetAt picks the span the items are about,
 * from the selection or from the word under the pointer.
 */
#include "editor/word_menu.h"

#include "spelling/word_spans.h"
#include "thesaurus/opposite_groups.h"
#include "thesaurus/word_forms.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace wordmenu {

namespace {
// Selects [start, start + length) with a throwaway cursor; selectedText gives paragraph breaks as
// QChar::ParagraphSeparator, which targetAt tests for.
QString textOf(const QTextDocument &doc, int start, int length)
{
    QTextCursor c(const_cast<QTextDocument *>(&doc));
    c.setPosition(start);
    c.setPosition(start + length, QTextCursor::KeepAnchor);
    return c.selectedText();
}

Item item(ItemKind kind, const QString &text, const QString &word = QString())
{
    Item i;
    i.kind = kind;
    i.text = text;
    i.word = word;
    return i;
}

// A Replace item over the span: `text` is what the menu shows and `replacement` what goes into the
// document, and the two differ, for example, for "climb (base form)" or after matchCase.
Item replacing(const Span &span, const QString &text, const QString &replacement)
{
    Item i = item(ItemKind::Replace, text);
    i.start = span.start;
    i.length = span.length;
    i.replacement = replacement;
    return i;
}

// True for an empty list too, so a source that returns nothing counts the same as one whose
// meanings are all empty.
bool noWords(const QList<QStringList> &meanings)
{
    return std::all_of(meanings.cbegin(), meanings.cend(), [](const QStringList &m) { return m.isEmpty(); });
}

// The written word is a form of another the thesaurus holds ("climbed" of
// "climb"): how to make its synonyms take that form.
struct Reading
{
    std::shared_ptr<WordNetDatabase> database;
    // The base, word class and inflection the written word was read with; formOf applies the same
    // class and inflection to each synonym.
    wordforms::Analysis analysis;

    // The synonym in the written form, and the text that shows it: the base
    // form marked as such where no form the dictionary accepts can be made.
    std::pair<QString, QString> formOf(const QString &synonym, const Sources &sources) const
    {
        // The first inflected form the dictionary accepts wins, or simply the first when there is
        // no `accepts`; when inflect gives none or every form is rejected, the synonym goes in
        // unchanged.
        for (const QString &form : wordforms::inflect(*database, synonym, analysis.wordClass, analysis.inflection))
            if (!sources.accepts || sources.accepts(form))
                return {form, form};
        return {synonym, baseFormText(synonym)};
    }
};

// Fills `reading` only when the written word has no synonyms of its own and one of WordNet's
// analyses has a base that does; the first such analysis wins.
Item synonymsOf(const Span &target, const Sources &sources, std::optional<Reading> *reading)
{
    Item list = item(ItemKind::Synonyms, QStringLiteral("Synonyms"), target.text);
    QList<QStringList> meanings = sources.meanings ? sources.meanings(target.text) : QList<QStringList>();
    // The base is asked of the same meanings source, so nothing is tried without it; an empty
    // wordNetFolder turns the fallback off.
    if (noWords(meanings) && sources.meanings && !sources.wordNetFolder.isEmpty()) {
        const std::shared_ptr<WordNetDatabase> database = WordNetDatabase::shared(sources.wordNetFolder);
        for (const wordforms::Analysis &a : wordforms::analyse(*database, target.text)) {
            const QList<QStringList> ofBase = sources.meanings(a.base);
            if (noWords(ofBase))
                continue;
            meanings = ofBase;
            *reading = Reading{database, a};
            break;
        }
    }
    QStringList offered;
    for (const QStringList &meaning : meanings) {
        int shown = 0;
        for (const QString &s : meaning) {
            // Words skipped below do not count toward the per-meaning cap.
            if (shown == kMaxSynonymsPerMeaning)
                break;
            // Neither the word itself nor, when read through a base, that base is offered as its
            // own synonym.
            if (s.compare(target.text, Qt::CaseInsensitive) == 0 ||
                (*reading && s.compare((*reading)->analysis.base, Qt::CaseInsensitive) == 0))
                continue;
            const auto [replacement, text] = *reading ? (*reading)->formOf(s, sources) : std::pair{s, s};
            // Compared on the shown text, so a synonym repeated across meanings, or two that fall
            // back to the same base-form text, appear once.
            if (offered.contains(text))
                continue;
            // A separator goes before the first shown word of every meaning after the first; a
            // meaning all of whose words were skipped adds none.
            if (shown == 0 && !offered.isEmpty())
                list.children << item(ItemKind::Separator, QString()); // a line between meanings
            offered.append(text);
            ++shown;
            list.children << replacing(target, text, spellmarks::matchCase(target.text, replacement));
        }
    }
    // The notice is still followed by More…, so the synonym tree can be opened even when the list
    // is empty.
    if (offered.isEmpty())
        list.children << item(ItemKind::Notice, QStringLiteral("(No synonyms)"));
    list.children << item(ItemKind::Separator, QString());
    list.children << item(ItemKind::MoreSynonyms, QStringLiteral("More…"), target.text);
    return list;
}

// Chosen, an opposite takes the word's place as a synonym does.
// The opposites of a written form found by its base ("happier": "unhappy")
// take the written form too where one can be made ("unhappier").
// Opposites of more than one part of speech go under headings ("Noun",
// "Adjective"), each group in the order the source gave.
Item oppositesOf(const Span &target, const Sources &sources, const std::optional<Reading> &reading)
{
    Item list = item(ItemKind::Opposites, QStringLiteral("Opposites"), target.text);
    const QStringList words = sources.opposites ? sources.opposites(target.text) : QStringList();
    QStringList offered;
    QStringList bases; // the opposites as the source gave them, one per offered form
    for (const QString &w : words) {
        // The cap counts offered forms, after the word itself and repeats are dropped.
        if (offered.size() == kMaxOpposites)
            break;
        QString form = w;
        if (reading) {
            const auto made = reading->formOf(w, sources);
            // An opposite that cannot be inflected is shown as the source gave it, without the
            // "(base form)" mark synonyms get.
            if (made.first != w)
                form = made.first;
        }
        // Repeats are judged after inflecting, so two source words that make the same form keep
        // only the first.
        if (form.compare(target.text, Qt::CaseInsensitive) == 0 || offered.contains(form, Qt::CaseInsensitive))
            continue;
        offered << form;
        bases << w;
    }
    if (offered.isEmpty()) {
        list.children << item(ItemKind::Notice, QStringLiteral("(No opposites)"));
        return list;
    }
    // Reuses the database the reading opened; otherwise opens one just for grouping, and passes
    // null when wordNetFolder is empty.
    std::shared_ptr<WordNetDatabase> database = reading ? reading->database : nullptr;
    if (!database && !sources.wordNetFolder.isEmpty())
        database = WordNetDatabase::shared(sources.wordNetFolder);
    // Grouped under the base when there is a reading, else the written word, and by the source's
    // own spellings in `bases`.
    const QList<oppositegroups::Group> groups =
        oppositegroups::group(database.get(), reading ? reading->analysis.base : target.text, bases);
    for (const oppositegroups::Group &group : groups) {
        if (oppositegroups::wantHeadings(groups))
            list.children << item(ItemKind::Heading, oppositegroups::headingText(group));
        for (const QString &w : group.words) {
            // offered and bases were appended in step, so the index of the source spelling in
            // `bases` finds its inflected form.
            const QString &form = offered.at(bases.indexOf(w));
            list.children << replacing(target, form, spellmarks::matchCase(target.text, form));
        }
    }
    return list;
}
} // namespace

QString baseFormText(const QString &synonym) { return QStringLiteral("%1 (base form)").arg(synonym); }

std::optional<Span> targetAt(const QTextDocument &doc, const QTextCursor &selection, int position)
{
    // A pointer inside a selection, or at either end of it, takes the selection.
    if (selection.hasSelection() && position >= selection.selectionStart() && position <= selection.selectionEnd()) {
        int start = selection.selectionStart();
        int length = selection.selectionEnd() - start;
        // Spaces at either end stay where they are.
        const QString text = textOf(doc, start, length);
        // For example "  cat " at 10, length 6: lead 2, trail 1, giving start 12 and length 3.
        int lead = 0, trail = 0;
        while (lead < text.size() && text.at(lead).isSpace())
            ++lead;
        // The trailing count stops at the leading blanks, so an all-blank selection gives length 0
        // instead of counting its blanks twice.
        while (trail < text.size() - lead && text.at(text.size() - 1 - trail).isSpace())
            ++trail;
        start += lead;
        length -= lead + trail;
        // The paragraph test runs on the untrimmed text; the 100-character limit and the empty
        // case apply after trimming.
        if (text.contains(QChar::ParagraphSeparator) || length > 100 || length <= 0)
            return std::nullopt;
        return Span{start, length, textOf(doc, start, length)};
    }
    const QTextBlock block = doc.findBlock(position);
    const int offset = position - block.position();
    for (const spellmarks::WordSpan &w : spellmarks::checkableWords(block.text())) {
        // Both ends are inclusive, so a click just past a word's last letter still takes it; where
        // two spans touch, the first one listed wins.
        if (offset >= w.start && offset <= w.start + w.length) {
            if (w.length <= 0)
                return std::nullopt;
            const int start = block.position() + w.start;
            return Span{start, w.length, textOf(doc, start, w.length)};
        }
    }
    return std::nullopt;
}

QList<Item> items(const Situation &situation, const Sources &sources)
{
    QList<Item> out;
    if (situation.spelling) {
        if (situation.marked) {
            const Span &marked = *situation.marked;
            // A locked document gets no suggestions, while Ignore all and Add to dictionary are
            // still offered.
            if (!situation.locked) {
                const QStringList suggestions =
                    (sources.suggestions ? sources.suggestions(marked.text) : QStringList()).mid(0, kMaxSuggestions);
                for (const QString &s : suggestions)
                    out << replacing(marked, s, s);
                if (suggestions.isEmpty())
                    out << item(ItemKind::Notice, QStringLiteral("(No suggestions)"));
            }
            out << item(ItemKind::IgnoreAll, QStringLiteral("Ignore all"), marked.text);
            out << item(ItemKind::AddToDictionary, QStringLiteral("Add to dictionary"), marked.text);
            out << item(ItemKind::Separator, QString());
        } else if (!situation.noDictionaryNotice.isEmpty()) {
            out << item(ItemKind::Notice, situation.noDictionaryNotice);
            out << item(ItemKind::Separator, QString());
        }
    }
    // Without a target only the spelling block is returned, which may be empty.
    if (!situation.target)
        return out;
    const Span &target = *situation.target;
    // Every synonym and opposite is a Replace item, so a locked document gets neither list.
    if (!situation.locked) {
        // Declared here so the form synonymsOf finds reaches oppositesOf; synonymsOf must run
        // first.
        std::optional<Reading> reading;
        out << synonymsOf(target, sources, &reading);
        out << oppositesOf(target, sources, reading);
    }
    out << item(ItemKind::LookUp, QStringLiteral("Look up in Ideaburst"), target.text);
    out << item(ItemKind::Define, QString(), target.text);
    out << item(ItemKind::Separator, QString());
    return out;
}

} // namespace wordmenu
