/*
 * Converts between the settings files' colour integers and QColor, mapping both no-colour values
 * to an invalid colour.
 */
#include "base/gui/color_value.h"

#include "base/gui/stored_color.h"

QColor colorFromValue(int value)
{
    if (value == kDefaultColorValue || value == storedcolor::kNoColorValue)
        return QColor();
    // Taken as unsigned, so the high-byte test sees FF even for negative values.
    const quint32 u = quint32(value);
    if (storedcolor::isSystemValue(u))
        return storedcolor::systemColor(u);
    return storedcolor::fromRgbValue(u);
}

int valueFromColor(const QColor &color)
{
    if (!color.isValid())
        return kDefaultColorValue;
    return storedcolor::rgbValueOf(color);
}
