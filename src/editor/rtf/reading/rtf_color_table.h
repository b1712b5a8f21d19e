#pragma once
#include "editor/rtf/reading/rtf_control_words.h"
#include "editor/rtf/reading/table_limit.h"

#include <string_view>
#include <vector>

namespace rtf {

// One entry of the table; `valid` is false for the default colour.
struct TableColor
{
    int red = 0, green = 0, blue = 0;
    bool valid = false;
};

// The colour table (\colortbl): colours by index, each ended by ';'.  An
// entry without \red, \green or \blue is the reader's default colour.
class ColorTable
{
public:
    void begin();
    Destination readWord(ControlWord word, int parameter);
    void readText(std::string_view bytes);

    // The colour at the index; invalid for the default colour and for an
    // index past the table.
    TableColor color(int index) const;

    // At most kMaxTableEntries colours are kept (see TableLimit).
    TableLimit limit;

private:
    std::vector<TableColor> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_set = false;
};

} // namespace rtf
