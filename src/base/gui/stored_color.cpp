/*
 * Decodes and encodes the settings files' packed colour integers. A system colour's index is
 * mapped through a fixed table to a role and a group of the palette in use.
 */
#include "base/gui/stored_color.h"

#include <QGuiApplication>
#include <QPalette>

namespace storedcolor {

namespace {

struct SystemColor
{
    QPalette::ColorRole role;
    QPalette::ColorGroup group;
};

// The system colour indices (the low byte of a system colour value) and the
// palette colour that plays the same part here.
bool systemColorRole(int index, SystemColor *out)
{
    using R = QPalette::ColorRole;
    // Indices missing from the table, such as 25 or anything above 30, give false, and the caller
    // then returns an invalid colour.
    static const struct { int index; R role; } table[] = {
        {0, R::Button},      {1, R::Window},       {2, R::Highlight},       {3, R::Mid},
        {4, R::Window},      {5, R::Base},         {6, R::Shadow},          {7, R::WindowText},
        {8, R::Text},        {9, R::HighlightedText}, {10, R::Button},      {11, R::Button},
        {12, R::Dark},       {13, R::Highlight},   {14, R::HighlightedText}, {15, R::Button},
        {16, R::Mid},        {18, R::ButtonText},  {19, R::Text},           {20, R::Light},
        {21, R::Shadow},     {22, R::Midlight},    {23, R::ToolTipText},    {24, R::ToolTipBase},
        {26, R::Link},       {27, R::Highlight},   {28, R::Mid},            {29, R::Highlight},
        {30, R::Window},
    };
    // The only index taken from the disabled group; every table entry reads the active one.
    if (index == 17) { // grey text
        *out = {R::Text, QPalette::Disabled};
        return true;
    }
    for (const auto &e : table)
        if (e.index == index) {
            *out = {e.role, QPalette::Active};
            return true;
        }
    return false;
}

} // namespace

QColor fromRgbValue(quint32 value)
{
    // Red is the lowest byte, so 0x0000FF gives (255, 0, 0); the high byte is ignored.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

int rgbValueOf(const QColor &color)
{
    const QColor rgb = color.toRgb();
    // Example: red 1, green 2, blue 3 give 1 + 2*256 + 3*65536 = 197121.
    return rgb.red() | (rgb.green() << 8) | (rgb.blue() << 16);
}

bool isSystemValue(quint32 value) { return (value >> 24) == 0xFF; }

QColor systemColor(quint32 value)
{
    SystemColor sc;
    if (!systemColorRole(int(value & 0xFF), &sc))
        return QColor();
    // Only a GUI application has a palette; without one, the defaults.
    const bool gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    const QPalette palette = gui ? QGuiApplication::palette() : QPalette();
    return palette.color(sc.group, sc.role);
}

} // namespace storedcolor
