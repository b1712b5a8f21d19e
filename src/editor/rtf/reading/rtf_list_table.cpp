#include "editor/rtf/reading/rtf_list_table.h"
#include "editor/rtf/reading/rtf_codepage.h"

#include <algorithm>
#include <string_view>

namespace rtf {

namespace {

// A level's text shows where its level numbers go with the characters \'00 to \'08.
constexpr std::u16string_view kLevelNumbers(u"\0\1\2\3\4\5\6\7\10", 9);

ListStyle styleForNfc(int nfc)
{
    switch (nfc) {
    case 1: return ListStyle::UpperRoman;
    case 2: return ListStyle::LowerRoman;
    case 3: return ListStyle::UpperAlpha;
    case 4: return ListStyle::LowerAlpha;
    case 23: return ListStyle::Disc;
    default: return ListStyle::Decimal;
    }
}

// The bullet kind from the bullet character a list definition shows.
ListStyle bulletStyleFor(char16_t u)
{
    if (u == u'o' || u == 0x25CB || u == 0x25E6)
        return ListStyle::Circle;
    if (u == 0xA7 || u == 0xF0A7 || u == 0x25AA || u == 0x25A0 || u == 0xF06E)
        return ListStyle::Square;
    return ListStyle::Disc;
}

} // namespace

Destination readNumberingWord(ControlWord word, int parameter, PnProps &pn, Destination current)
{
    switch (word) {
    case ControlWord::NumberingBullet: pn.kind = PnBullet; pn.level = 1; break;
    case ControlWord::NumberingBody: pn.kind = PnNumber; pn.level = 1; break;
    case ControlWord::NumberingContinue: pn.kind = PnCont; break;
    case ControlWord::NumberingLevel: pn.kind = PnNumber; pn.level = std::clamp(parameter, 1, 9); break;
    case ControlWord::NumberingDecimal: pn.style = int(ListStyle::Decimal); break;
    case ControlWord::NumberingUpperRoman: pn.style = int(ListStyle::UpperRoman); break;
    case ControlWord::NumberingLowerRoman: pn.style = int(ListStyle::LowerRoman); break;
    case ControlWord::NumberingUpperLetter: pn.style = int(ListStyle::UpperAlpha); break;
    case ControlWord::NumberingLowerLetter: pn.style = int(ListStyle::LowerAlpha); break;
    case ControlWord::NumberingStart: pn.start = std::clamp(parameter, 0, 32767); break;
    case ControlWord::NumberingTextAfter: pn.after.clear(); return Destination::NumberingTextAfter;
    case ControlWord::NumberingTextBefore: pn.before.clear(); return Destination::NumberingTextBefore;
    default:
        if (opensTextDestination(word))
            return Destination::Skip;
        break;
    }
    return current;
}

void readNumberingText(std::string_view bytes, int codePage, std::u16string &text)
{
    const auto &table = singleByteTable(codePage);
    for (size_t i = 0; i < bytes.size() && text.size() < 32; ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x20)
            text.push_back(table[static_cast<unsigned char>(bytes[i])]);
}

void readNumberingCharacter(char16_t c, std::u16string &text)
{
    if (text.size() < 32 && c >= 0x20)
        text.push_back(c);
}

Destination ListTable::readListTableWord(ControlWord word, int parameter)
{
    switch (word) {
    case ControlWord::List:
        finishList();
        m_list = ListDef();
        m_listId = 0;
        m_haveListId = false;
        m_inList = true;
        return Destination::ListTable;
    case ControlWord::ListLevel:
        if (m_inList && m_list.levels.size() < 9) {
            m_list.levels.emplace_back();
            return Destination::ListTable;
        }
        return Destination::Skip;
    case ControlWord::LevelNumberFormat:
        if (m_inList && !m_list.levels.empty())
            m_list.levels.back().nfc = parameter;
        return Destination::ListTable;
    case ControlWord::LevelStartAt:
        if (m_inList && !m_list.levels.empty())
            m_list.levels.back().start = parameter;
        return Destination::ListTable;
    case ControlWord::LevelText:
        if (m_inList && !m_list.levels.empty()) {
            m_list.levels.back().text.clear();
            return Destination::LevelText;
        }
        return Destination::Skip;
    case ControlWord::ListId:
        if (m_inList) {
            m_listId = parameter;
            m_haveListId = true;
            finishList();
        }
        return Destination::ListTable;
    default:
        return opensTextDestination(word) ? Destination::Skip : Destination::ListTable;
    }
}

void ListTable::readLevelText(std::string_view bytes)
{
    if (!m_inList || m_list.levels.empty())
        return;
    // Bytes are taken as Latin-1: the text is its length as a byte, the
    // level numbers (\'00 to \'08) and the punctuation around them.
    std::u16string &text = m_list.levels.back().text;
    for (size_t i = 0; i < bytes.size() && text.size() < 128; ++i)
        text.push_back(static_cast<unsigned char>(bytes[i]));
}

void ListTable::readLevelCharacter(char16_t c)
{
    if (m_inList && !m_list.levels.empty() && m_list.levels.back().text.size() < 128)
        m_list.levels.back().text.push_back(c);
}

void ListTable::finishList()
{
    if (!m_inList || !m_haveListId)
        return;
    if (m_lists.count(m_listId) > 0 || limit.admits(m_lists.size()))
        m_lists[m_listId] = m_list;
    else
        m_haveListId = false; // counted once, though the list's end calls again
}

Destination ListTable::readOverrideWord(ControlWord word, int parameter)
{
    switch (word) {
    case ControlWord::ListOverride:
        m_inOverride = true;
        m_overrideId = 0;
        return Destination::ListOverrideTable;
    case ControlWord::ListId:
        if (m_inOverride)
            m_overrideId = parameter;
        return Destination::ListOverrideTable;
    case ControlWord::ListOverrideIndex:
        if (m_inOverride && (m_overrides.count(parameter) > 0 || limit.admits(m_overrides.size())))
            m_overrides[parameter] = m_overrideId;
        return Destination::ListOverrideTable;
    case ControlWord::List:
    case ControlWord::ListLevel:
    case ControlWord::LevelNumberFormat:
    case ControlWord::LevelStartAt:
        // AbiWord repeats the level's words in the override itself; they
        // are no destinations, and skipping the group for them lost its \ls.
        return Destination::ListOverrideTable;
    default:
        return opensTextDestination(word) ? Destination::Skip : Destination::ListOverrideTable;
    }
}

const LevelDef *ListTable::level(int ls, int ilvl) const
{
    const auto override = m_overrides.find(ls);
    const auto list = m_lists.find(override != m_overrides.end() ? override->second : -1);
    if (list == m_lists.end() || ilvl < 0 || size_t(ilvl) >= list->second.levels.size())
        return nullptr;
    return &list->second.levels[size_t(ilvl)];
}

ListLabelFormat listLabelFormat(const ListSpec &spec)
{
    ListLabelFormat out;
    out.style = spec.style;
    out.prefix = spec.prefix;
    if (spec.hasSuffix)
        out.suffix = spec.suffix;
    out.start = spec.start;
    return out;
}

int ListNumbering::indent(int ls, int ilvl, const PnProps &pn)
{
    if (ls > 0)
        return std::clamp(ilvl, 0, 8) + 1;
    if (pn.kind == PnBullet || pn.kind == PnNumber)
        return std::clamp(pn.level, 1, 9);
    return 0;
}

int ListNumbering::makeList(ListSpec spec)
{
    m_specs.push_back(std::move(spec));
    return int(m_specs.size() - 1);
}

ListChoice ListNumbering::listFor(int ls, int ilvl, const PnProps &pn)
{
    if (ls > 0) {
        ilvl = std::clamp(ilvl, 0, 8);
        m_lastBlockInOldList = false;
        const auto key = std::make_pair(ls, ilvl);
        const auto it = m_lists.find(key);
        if (it != m_lists.end())
            return {it->second, false};
        ListSpec spec;
        spec.indent = ilvl + 1;
        if (const LevelDef *level = m_table.level(ls, ilvl)) {
            std::u16string_view text = level->text;
            if (!text.empty())
                text.remove_prefix(1); // the length byte
            // A label sits in front of one line: a line feed or other
            // control character in the level text is dropped here, as the
            // \pntext numbering drops it.  The writer writes a label as
            // text, where a line feed would come back as a line break the
            // level text cannot hold; so a label reads the same after a
            // save.  A tab (a label ending in one) is written as \tab and
            // read back, so it stays.
            std::u16string shown;
            for (const char16_t c : text)
                if (c >= 0x20 || c == u'\t' || kLevelNumbers.find(c) != std::u16string_view::npos)
                    shown.push_back(c);
            text = shown;
            if (text.ends_with(u';'))
                text.remove_suffix(1);
            if (level->nfc == 23 || level->nfc == 255) {
                spec.style = int(bulletStyleFor(text.empty() ? char16_t(0x2022) : text[0]));
            } else {
                spec.style = int(styleForNfc(level->nfc));
                spec.start = std::clamp(level->start, 0, 32767);
                // The level numbers are the characters below 9 (\'00 ... \'08).
                const size_t first = text.find_first_of(kLevelNumbers);
                if (first != std::u16string_view::npos) {
                    const size_t last = text.find_last_of(kLevelNumbers);
                    spec.prefix = text.substr(0, first);
                    spec.suffix = text.substr(last + 1);
                    spec.hasPrefix = spec.hasSuffix = true;
                }
            }
        }
        const int list = makeList(std::move(spec));
        m_lists[key] = list;
        return {list, true};
    }
    if (pn.kind != PnBullet && pn.kind != PnNumber) {
        m_lastBlockInOldList = false;
        return {};
    }
    // Numbers go on across plain paragraphs, as in Word: a numbered
    // paragraph like the last numbered one continues its list.
    if (m_oldList >= 0 && m_oldListProps == pn && (m_lastBlockInOldList || pn.kind == PnNumber)) {
        m_lastBlockInOldList = true;
        return {m_oldList, false};
    }
    ListSpec spec;
    spec.indent = indent(ls, ilvl, pn);
    if (pn.kind == PnBullet) {
        spec.style = int(bulletStyleFor(pn.before.empty() ? char16_t(0x2022) : pn.before[0]));
    } else {
        spec.style = pn.style;
        spec.prefix = pn.before;
        spec.suffix = pn.after;
        spec.hasPrefix = spec.hasSuffix = true;
        spec.start = pn.start;
    }
    m_oldList = makeList(std::move(spec));
    m_oldListProps = pn;
    m_lastBlockInOldList = true;
    return {m_oldList, true};
}

} // namespace rtf
