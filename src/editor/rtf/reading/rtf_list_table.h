#pragma once
#include "editor/rtf/reading/list_labels.h"
#include "editor/rtf/reading/rtf_control_words.h"
#include "editor/rtf/reading/table_limit.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Lists as RTF has them two ways: the list table (\listtable) with its
// overrides (\listoverridetable) that paragraphs name with \ls and \ilvl,
// and the older paragraph numbering (\pn) that each paragraph carries.
// Which paragraphs share a list, and how each list is numbered, is decided
// here once for every kind of output.
namespace rtf {

enum PnKind : unsigned char { PnNone, PnBullet, PnNumber, PnCont };

// A paragraph's \pn numbering.
struct PnProps
{
    PnKind kind = PnNone;
    int style = int(ListStyle::Decimal);
    int level = 1;
    int start = 1;
    std::u16string before;
    std::u16string after;
    bool operator==(const PnProps &o) const
    {
        return kind == o.kind && style == o.style && level == o.level && start == o.start && before == o.before
            && after == o.after;
    }
};

// The \pn destination and its \pntxta / \pntxtb texts (in the destination's
// group state, so that they end with the group).
Destination readNumberingWord(ControlWord word, int parameter, PnProps &pn, Destination current);
void readNumberingText(std::string_view bytes, int codePage, std::u16string &text);
void readNumberingCharacter(char16_t c, std::u16string &text);

struct LevelDef
{
    int nfc = 0;
    int start = 1;
    std::u16string text;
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

    // At most kMaxTableEntries lists and as many overrides are kept (see TableLimit).
    TableLimit limit;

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

// How one list is numbered.  A prefix or suffix that the data did not give
// is left unset (`hasPrefix`, `hasSuffix`), as a QTextListFormat leaves it.
struct ListSpec
{
    int indent = 1;
    int style = int(ListStyle::Disc);
    std::u16string prefix;
    std::u16string suffix;
    bool hasPrefix = false;
    bool hasSuffix = false;
    int start = 1;
};

// The label format of a list as it is numbered (an unset suffix is ".").
ListLabelFormat listLabelFormat(const ListSpec &spec);

// The list a paragraph belongs to, by its number among the lists made so
// far: -1 for no list; `created` when this paragraph starts it.
struct ListChoice
{
    int list = -1;
    bool created = false;
};

// The lists of a document as its paragraphs are read, in order: one per
// \ls and level, and for \pn one per run of like paragraphs (a numbered
// paragraph like the last numbered one continues its list, as in Word).
class ListNumbering
{
public:
    explicit ListNumbering(const ListTable &table) : m_table(table) {}

    // The list level (1 and up) of a paragraph with these properties; 0 for
    // a paragraph in no list.
    static int indent(int ls, int ilvl, const PnProps &pn);

    ListChoice listFor(int ls, int ilvl, const PnProps &pn);
    // The paragraph just read is in no list: the next \pn bullet starts a new one.
    void paragraphOutsideLists() { m_lastBlockInOldList = false; }

    const ListSpec &spec(int list) const { return m_specs[size_t(list)]; }

private:
    int makeList(ListSpec spec);

    const ListTable &m_table;
    std::vector<ListSpec> m_specs;
    std::map<std::pair<int, int>, int> m_lists; // by \ls and \ilvl
    int m_oldList = -1;
    PnProps m_oldListProps;
    bool m_lastBlockInOldList = false;
};

} // namespace rtf
