/*
 * Collects the colour table: \red, \green and \blue set the parts of the entry being built, and
 * each ';' in the text ends that entry.
 */
#include "editor/rtf/reading/rtf_color_table.h"

#include <algorithm>

namespace rtf {

void ColorTable::begin()
{
    m_colors.clear();
    m_set = false;
    m_red = m_green = m_blue = 0;
}

Destination ColorTable::readWord(ControlWord word, int parameter)
{
    switch (word) {
    case ControlWord::Red: m_red = std::clamp(parameter, 0, 255); m_set = true; break;
    case ControlWord::Green: m_green = std::clamp(parameter, 0, 255); m_set = true; break;
    case ControlWord::Blue: m_blue = std::clamp(parameter, 0, 255); m_set = true; break;
    default: break;
    }
    return Destination::ColorTable;
}

void ColorTable::readText(std::string_view bytes)
{
    for (const char c : bytes) {
        if (c != ';')
            continue;
        // The parts are reset even when the limit drops the entry, so they never carry into the
        // next one. An entry ended with no parts set, such as one made by a ';' right after
        // \colortbl, is stored as the default colour.
        if (limit.admits(m_colors.size()))
            m_colors.push_back(m_set ? TableColor{m_red, m_green, m_blue, true} : TableColor());
        m_red = m_green = m_blue = 0;
        m_set = false;
    }
}

TableColor ColorTable::color(int index) const
{
    return index >= 0 && size_t(index) < m_colors.size() ? m_colors[size_t(index)] : TableColor();
}

} // namespace rtf
