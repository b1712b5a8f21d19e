#pragma once
#include <QList>
#include <QString>

#include "base/result.h"

// Page clean-up on an HTML source text.
namespace html {

// One tag of a source text.
struct Tag
{
    qsizetype start = 0;     // index of '<'
    qsizetype end = 0;       // index after '>'
    QString name;            // lower case
    bool closing = false;    // </name>
    bool selfClosing = false;// <name ... />
    QString classAttr;       // value of the class attribute, if any
};

// The tags of `source` in document order.  Comments, declarations and the
// contents of script, style, title and textarea elements are skipped.
QList<Tag> scanTags(const QString &source);

// Hides, inside the body of the page: every head element, then every header
// element, then the first div whose class equals `className` (compared
// without regard to letter case).  Our view shows the source, so a hidden
// element is taken out of it together with its contents.
// Fails with "Invalid HTML document" for a text that is not HTML and
// "Can't find <body> element" when the page has no body.
Result<QString> hideTagsByClass(const QString &source, const QString &className);

// The page with every tag nested deeper than `maxDepth` elements, or inside
// more than `maxTables` tables, taken out (their text stays).  Laying out
// deeply nested markup takes time that grows much faster than the page
// (nested tables about double it with each level), so a page goes through
// this linear pass before the text view parses it.  `removed`, when given,
// receives the number of tags taken out.
QString boundNesting(const QString &source, int maxDepth, int maxTables, qsizetype *removed = nullptr);

} // namespace html
