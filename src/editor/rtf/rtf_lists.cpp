/*
 * Builds Qt list formats from the reader's ListSpecs and maps ListNumbering's list numbers to the
 * QTextLists made for them. listFor asks ListNumbering where a paragraph belongs, then returns the
 * QTextList already made for that number or creates one at the cursor from the list's spec,
 * setting *created only in that case.
 */
#include "editor/rtf/rtf_lists.h"
#include "editor/rtf/rtf_document.h"
#include "base/std_strings.h"

#include <QTextCursor>
#include <QTextList>

namespace rtf {

QTextListFormat textListFormat(const ListSpec &spec)
{
    QTextListFormat lf;
    lf.setIndent(spec.indent);
    lf.setStyle(QTextListFormat::Style(spec.style));
    if (spec.hasPrefix)
        lf.setNumberPrefix(stdstrings::toQString(spec.prefix));
    if (spec.hasSuffix)
        lf.setNumberSuffix(stdstrings::toQString(spec.suffix));
    // Bullet styles have no counter, so only numbered styles get a start value.
    if (!isBulletStyle(spec.style))
        setListStart(lf, spec.start);
    return lf;
}

QTextList *DocumentLists::listFor(int ls, int ilvl, const PnProps &pn, bool *created)
{
    const ListChoice choice = m_numbering.listFor(ls, ilvl, pn);
    if (choice.list < 0)
        return nullptr;
    if (!choice.created)
        return m_lists[size_t(choice.list)];
    QTextList *list = m_cursor.createList(textListFormat(m_numbering.spec(choice.list)));
    *created = true;
    m_lists.push_back(list);
    return list;
}

} // namespace rtf
