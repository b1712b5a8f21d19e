#include "editor/find_replace.h"

#include <QTextCursor>
#include <QTextDocument>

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

int replaceAll(QTextCursor &cursor, const QString &findText, const QString &replaceText, Options options)
{
    const int home = cursor.selectionStart();
    int count = 0;
    cursor.beginEditBlock();
    for (;;) {
        const ReplaceResult r = replaceOnce(cursor, findText, replaceText, options);
        if (r.replaced)
            ++count;
        if (!r.found)
            break;
    }
    cursor.endEditBlock();
    if (count > 0)
        cursor.setPosition(home);
    return count;
}

} // namespace findreplace
