#include "editor/find_replace.h"

#include <QTextBlock>
#include <QTextLayout>
#include <QTextCursor>
#include <QTextDocument>

#include <optional>
#include <vector>

namespace findreplace {
namespace {
QTextDocument::FindFlags flagsOf(Options options)
{
    QTextDocument::FindFlags flags;
    if (options.matchCase)
        flags |= QTextDocument::FindCaseSensitively;
    if (options.wholeWord)
        flags |= QTextDocument::FindWholeWords;
    return flags;
}

// The document's plain text uses U+2029 between paragraphs; a selection's
// text does too, so comparisons work on the same form.
QString selectedText(const QTextCursor &cursor) { return cursor.selectedText(); }
} // namespace

int find(const QTextDocument *document, const QString &text, int start, Options options)
{
    if (!document || text.isEmpty() || start < 0)
        return -1;
    const QTextCursor hit = document->find(text, start, flagsOf(options));
    return hit.isNull() ? -1 : hit.selectionStart();
}

bool findStep(QTextCursor &cursor, const QString &text, Options options)
{
    const int start = cursor.selectionEnd();
    const int at = find(cursor.document(), text, start, options);
    if (at < 0)
        return false;
    cursor.setPosition(at);
    cursor.setPosition(at + int(text.size()), QTextCursor::KeepAnchor);
    return true;
}

bool selectionMatches(const QTextCursor &cursor, const QString &text, bool matchCase)
{
    if (!cursor.hasSelection())
        return false;
    const QString selected = selectedText(cursor);
    if (selected == text)
        return true;
    return !matchCase && selected.toUpper() == text.toUpper();
}

ReplaceResult replaceOnce(QTextCursor &cursor, const QString &findText, const QString &replaceText,
                          Options options)
{
    ReplaceResult result;
    if (selectionMatches(cursor, findText, options.matchCase)) {
        cursor.insertText(replaceText);
        result.replaced = true;
    }
    result.found = findStep(cursor, findText, options);
    return result;
}

namespace {
// One occurrence Replace All replaces: where it starts and how long it is
// (the selection it starts with may differ in length from the find text
// when only their upper case forms agree).
struct Occurrence
{
    int position;
    int length;
};

// The occurrences, in order, that repeated Replace steps would replace: the
// find step's search (QTextDocument::find: within each paragraph, a
// non-breaking space read as a space, whole words bounded by anything but
// a letter or digit) run over each paragraph's text once.  A whole word's
// boundary before it is judged on the text as the replacements before it
// have left it, as the step by step search saw it.
void collectOccurrences(const QTextDocument *document, int from, const QString &findText,
                        const QString &replaceText, Options options, bool startsReplaced, QChar replacedBefore,
                        std::vector<Occurrence> &out)
{
    const Qt::CaseSensitivity sensitivity = options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const int length = int(findText.size());
    QTextBlock block = document->findBlock(from);
    int offset = from - block.position();
    bool first = true;
    for (; block.isValid(); block = block.next(), offset = 0, first = false) {
        const QString raw = block.text();
        QString text = raw;
        text.replace(QChar::Nbsp, u' ');
        // The character before the last replacement's end as the text reads
        // after it (none: the paragraph's start).
        int lastEnd = -1;
        std::optional<QChar> lastBefore;
        if (first && startsReplaced) {
            lastEnd = offset;
            if (!replaceText.isEmpty())
                lastBefore = replaceText.back();
            else if (!replacedBefore.isNull())
                lastBefore = replacedBefore;
        }
        const auto charBefore = [&](int index) -> std::optional<QChar> {
            if (index == lastEnd)
                return lastBefore;
            if (index > 0)
                return text.at(index - 1);
            return std::nullopt;
        };
        while (offset >= 0 && offset <= text.size()) {
            const int index = int(text.indexOf(findText, offset, sensitivity));
            if (index < 0)
                break;
            const int end = index + length;
            if (options.wholeWord) {
                const std::optional<QChar> before = charBefore(index);
                if ((before && before->isLetterOrNumber()) || (end != text.size() && text.at(end).isLetterOrNumber())) {
                    offset = end + 1; // where the find step goes on after a part of a word
                    continue;
                }
            }
            // Found, but Replace leaves an occurrence alone unless its own
            // characters are the find text's (not so with a non-breaking
            // space the search read as a space); the search goes on after it.
            const QString found = raw.mid(index, length);
            if (found != findText && (options.matchCase || found.toUpper() != findText.toUpper())) {
                offset = end;
                continue;
            }
            const std::optional<QChar> before = charBefore(index);
            out.push_back({block.position() + index, length});
            lastBefore = replaceText.isEmpty() ? before : std::optional<QChar>(replaceText.back());
            lastEnd = end;
            offset = end;
        }
    }
}
} // namespace

// Searching the text once and replacing from the end keeps Replace All
// linear: a search after each replacement would read the paragraph again
// (and have it laid out again) for every occurrence.
int replaceAll(QTextCursor &cursor, const QString &findText, const QString &replaceText, Options options)
{
    QTextDocument *document = cursor.document();
    if (!document || findText.isEmpty())
        return 0;
    const int home = cursor.selectionStart();
    std::vector<Occurrence> occurrences;
    const bool selectionReplaced = selectionMatches(cursor, findText, options.matchCase);
    QChar beforeSelection;
    if (selectionReplaced) {
        occurrences.push_back({home, cursor.selectionEnd() - home});
        const QTextBlock block = document->findBlock(home);
        if (home > block.position())
            beforeSelection = document->characterAt(home - 1);
        if (beforeSelection == QChar::Nbsp)
            beforeSelection = u' ';
    }
    collectOccurrences(document, cursor.selectionEnd(), findText, replaceText, options, selectionReplaced,
                       beforeSelection, occurrences);
    if (occurrences.empty())
        return 0;
    // Every change of a paragraph walks the lines its layout holds; the
    // paragraphs to change are laid out again after the edit anyway, so
    // their lines go first (in one long paragraph each replacement would
    // otherwise walk its thousands of lines).
    int lastBlock = -1;
    for (const Occurrence &o : occurrences) {
        const QTextBlock block = document->findBlock(o.position);
        if (block.blockNumber() == lastBlock)
            continue;
        lastBlock = block.blockNumber();
        if (QTextLayout *layout = block.layout())
            layout->clearLayout();
    }
    // From the end, so that the positions still found hold.  Each
    // replacement takes the format of its occurrence's last character, as
    // a Replace does.
    QTextCursor edit(document);
    edit.beginEditBlock();
    for (auto it = occurrences.rbegin(); it != occurrences.rend(); ++it) {
        edit.setPosition(it->position);
        edit.setPosition(it->position + it->length, QTextCursor::KeepAnchor);
        edit.insertText(replaceText);
    }
    edit.endEditBlock();
    cursor.setPosition(home);
    return int(occurrences.size());
}

} // namespace findreplace
