#include "editor/word_menu.h"

#include "spelling/word_spans.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace wordmenu {

namespace {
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

Item replacing(const Span &span, const QString &text, const QString &replacement)
{
    Item i = item(ItemKind::Replace, text);
    i.start = span.start;
    i.length = span.length;
    i.replacement = replacement;
    return i;
}

Item synonymsOf(const Span &target, const Sources &sources)
{
    Item list = item(ItemKind::Synonyms, QStringLiteral("Synonyms"), target.text);
    const QList<QStringList> meanings = sources.meanings ? sources.meanings(target.text) : QList<QStringList>();
    QStringList offered;
    for (const QStringList &meaning : meanings) {
        int shown = 0;
        for (const QString &s : meaning) {
            if (shown == kMaxSynonymsPerMeaning)
                break;
            if (s.compare(target.text, Qt::CaseInsensitive) == 0 || offered.contains(s))
                continue;
            if (shown == 0 && !offered.isEmpty())
                list.children << item(ItemKind::Separator, QString()); // a line between meanings
            offered.append(s);
            ++shown;
            list.children << replacing(target, s, spellmarks::matchCase(target.text, s));
        }
    }
    if (offered.isEmpty())
        list.children << item(ItemKind::Notice, QStringLiteral("(No synonyms)"));
    list.children << item(ItemKind::Separator, QString());
    list.children << item(ItemKind::MoreSynonyms, QStringLiteral("More…"), target.text);
    return list;
}

// Chosen, an opposite takes the word's place as a synonym does.
Item oppositesOf(const Span &target, const Sources &sources)
{
    Item list = item(ItemKind::Opposites, QStringLiteral("Opposites"), target.text);
    const QStringList words = sources.opposites ? sources.opposites(target.text) : QStringList();
    QStringList offered;
    for (const QString &w : words) {
        if (offered.size() == kMaxOpposites)
            break;
        if (w.compare(target.text, Qt::CaseInsensitive) == 0 || offered.contains(w, Qt::CaseInsensitive))
            continue;
        offered << w;
        list.children << replacing(target, w, spellmarks::matchCase(target.text, w));
    }
    if (offered.isEmpty())
        list.children << item(ItemKind::Notice, QStringLiteral("(No opposites)"));
    return list;
}
} // namespace

std::optional<Span> targetAt(const QTextDocument &doc, const QTextCursor &selection, int position)
{
    if (selection.hasSelection() && position >= selection.selectionStart() && position <= selection.selectionEnd()) {
        int start = selection.selectionStart();
        int length = selection.selectionEnd() - start;
        // Spaces at either end stay where they are.
        const QString text = textOf(doc, start, length);
        int lead = 0, trail = 0;
        while (lead < text.size() && text.at(lead).isSpace())
            ++lead;
        while (trail < text.size() - lead && text.at(text.size() - 1 - trail).isSpace())
            ++trail;
        start += lead;
        length -= lead + trail;
        if (text.contains(QChar::ParagraphSeparator) || length > 100 || length <= 0)
            return std::nullopt;
        return Span{start, length, textOf(doc, start, length)};
    }
    const QTextBlock block = doc.findBlock(position);
    const int offset = position - block.position();
    for (const spellmarks::WordSpan &w : spellmarks::checkableWords(block.text())) {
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
    if (!situation.target)
        return out;
    const Span &target = *situation.target;
    if (!situation.locked) {
        out << synonymsOf(target, sources);
        out << oppositesOf(target, sources);
    }
    out << item(ItemKind::LookUp, QStringLiteral("Look up in Ideaburst"), target.text);
    out << item(ItemKind::Define, QString(), target.text);
    out << item(ItemKind::Separator, QString());
    return out;
}

} // namespace wordmenu
