#pragma once
#include "editor/rtf/reading/rtf_list_table.h"

#include <QTextListFormat>

#include <vector>

class QTextCursor;
class QTextList;

namespace rtf {

// The list format a QTextList gets for a list as the reader numbers it.
QTextListFormat textListFormat(const ListSpec &spec);

// The document's QTextLists for the paragraphs as they are read; which
// paragraphs share a list is ListNumbering's decision.
class DocumentLists
{
public:
    DocumentLists(QTextCursor &cursor, const ListTable &table) : m_cursor(cursor), m_numbering(table) {}

    // The list level (1 and up) of a paragraph with these properties; 0 for
    // a paragraph in no list.
    static int indent(int ls, int ilvl, const PnProps &pn) { return ListNumbering::indent(ls, ilvl, pn); }

    // The list for the paragraph, made (with the cursor's block in it, and
    // *created set) when there is none yet; null for a paragraph in no list.
    QTextList *listFor(int ls, int ilvl, const PnProps &pn, bool *created);
    // The paragraph just read is in no list: the next \pn bullet starts a new one.
    void paragraphOutsideLists() { m_numbering.paragraphOutsideLists(); }

private:
    QTextCursor &m_cursor;
    ListNumbering m_numbering;
    std::vector<QTextList *> m_lists; // by ListNumbering's list number
};

} // namespace rtf
