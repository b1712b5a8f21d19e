#pragma once
#include "editor/rtf/rtf_control_words.h"

#include <QString>
#include <QTextListFormat>

#include <map>
#include <string_view>
#include <utility>
#include <vector>

class QTextCursor;
class QTextList;

// Lists as RTF has them two ways: the list table (\listtable) with its
// overrides (\listoverridetable) that paragraphs name with \ls and \ilvl,
// and the older paragraph numbering (\pn) that each paragraph carries.
namespace rtf {

enum PnKind : unsigned char { PnNone, PnBullet, PnNumber, PnCont };

// A paragraph's \pn numbering.
struct PnProps
{
    PnKind kind = PnNone;
    int style = QTextListFormat::ListDecimal;
    int level = 1;
    int start = 1;
    QString before;
    QString after;
    bool operator==(const PnProps &o) const
    {
        return kind == o.kind && style == o.style && level == o.level && start == o.start && before == o.before
            && after == o.after;
    }
};

// The \pn destination and its \pntxta / \pntxtb texts (in the destination's
// group state, so that they end with the group).
Destination readNumberingWord(ControlWord word, int parameter, PnProps &pn, Destination current);
void readNumberingText(std::string_view bytes, int codePage, QString &text);
void readNumberingCharacter(char16_t c, QString &text);

struct LevelDef
{
    int nfc = 0;
    int start = 1;
    QString text;
};

struct ListDef
{
    std::vector<LevelDef> levels;
};

// The list table and the list override table.
class ListTable
{
public:
    void beginListTable() { m_inList = false; }
    Destination readListTableWord(ControlWord word, int parameter);
    void readLevelText(std::string_view bytes);
    void readLevelCharacter(char16_t c);
    // The list table's group ends: the list read last is kept.
    void finishList();

    void beginOverrideTable() { m_inOverride = false; }
    Destination readOverrideWord(ControlWord word, int parameter);

    // The level of the list that \ls names; null when there is none.
    const LevelDef *level(int ls, int ilvl) const;

private:
    std::map<int, ListDef> m_lists; // by \listid
    ListDef m_list;
    bool m_inList = false;
    int m_listId = 0;
    bool m_haveListId = false;

    std::map<int, int> m_overrides; // \ls -> \listid
    int m_overrideId = 0;
    bool m_inOverride = false;
};

// The document's QTextLists for the paragraphs as they are read.
class DocumentLists
{
public:
    DocumentLists(QTextCursor &cursor, const ListTable &table) : m_cursor(cursor), m_table(table) {}

    // The list level (1 and up) of a paragraph with these properties; 0 for
    // a paragraph in no list.
    static int indent(int ls, int ilvl, const PnProps &pn);

    // The list for the paragraph, made (with the cursor's block in it, and
    // *created set) when there is none yet; null for a paragraph in no list.
    QTextList *listFor(int ls, int ilvl, const PnProps &pn, bool *created);
    // The paragraph just read is in no list: the next \pn bullet starts a new one.
    void paragraphOutsideLists() { m_lastBlockInOldList = false; }

private:
    QTextCursor &m_cursor;
    const ListTable &m_table;
    std::map<std::pair<int, int>, QTextList *> m_lists; // by \ls and \ilvl
    QTextList *m_oldList = nullptr;
    PnProps m_oldListProps;
    bool m_lastBlockInOldList = false;
};

} // namespace rtf
