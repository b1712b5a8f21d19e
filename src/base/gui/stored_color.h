#pragma once
#include <QColor>

// The colours of the settings files, each stored as one integer: red in the
// low byte, then green, then blue.  Two values stand for no colour of its
// own, and a value whose high byte is FF names a system colour (its low
// byte the system's index).  Which of these a setting takes, and what it
// makes of the others, is the setting's own rule; the encoding is this one.
namespace storedcolor {

// "The default colour": the text colour of the appearance in use.
inline constexpr int kDefaultValue = 0x20000000; // 536870912
// "No colour".
inline constexpr int kNoColorValue = 0x1FFFFFFF;

// The colour of a value's low three bytes.
QColor fromRgbValue(quint32 value);
// The value of a colour's red, green and blue (an invalid colour's is 0).
int rgbValueOf(const QColor &color);
// True for the value of a system colour (high byte FF).
bool isSystemValue(quint32 value);
// The colour of the palette in use that plays the part of the system colour
// `value`; invalid for an index that names none.  Without a GUI
// application, the default palette's.
QColor systemColor(quint32 value);

} // namespace storedcolor
