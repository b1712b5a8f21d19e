#pragma once
#include <QString>

class QTextCursor;
class QTextDocument;

// Searching and replacing in an editor document.  Every search runs forward
// from the end of the current selection to the end of the text; there is no
// wrap-around.
namespace findreplace {

struct Options
{
    bool matchCase = false;
    bool wholeWord = false;
};

// Character index of the first occurrence of `text` at or after `start`, or
// -1 (also for an empty text).
int find(const QTextDocument *document, const QString &text, int start, Options options);

// The find step: searches from the end of the cursor's selection; when found,
// the cursor selects the occurrence and the result is true; otherwise the
// cursor is left as it was.
bool findStep(QTextCursor &cursor, const QString &text, Options options);

// True when the selection is not empty and equals `text` exactly, or, without
// match case, equals it after conversion to upper case.
bool selectionMatches(const QTextCursor &cursor, const QString &text, bool matchCase);

struct ReplaceResult
{
    bool replaced = false; // the selection matched and was replaced
    bool found = false;    // the following find step found (and selected) an occurrence
};

// A single Replace: replaces the selection when it matches, then finds the
// next occurrence after the inserted text.
ReplaceResult replaceOnce(QTextCursor &cursor, const QString &findText, const QString &replaceText,
                          Options options);

// Replace All: replaces what repeating Replace until no occurrence is left
// after the current position would (the selection too, when it is an
// occurrence), as one undoable step, in time linear in the text's length.
// When something was replaced the caret returns to where the selection
// started (empty selection).  Returns the number of replacements.
int replaceAll(QTextCursor &cursor, const QString &findText, const QString &replaceText, Options options);

} // namespace findreplace
