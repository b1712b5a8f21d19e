#pragma once
#include <QColor>

#include "base/gui/stored_color.h"

// The word lists' colour as the main settings file keeps it (the encoding
// is base/gui/stored_color's); 536870912 is the default colour.
inline constexpr int kDefaultColorValue = storedcolor::kDefaultValue; // 536870912

// 536870912 (and "no colour") give an invalid QColor, meaning the default
// text colour; system colours (high byte FF) the nearest palette colour.
QColor colorFromValue(int value);
// An invalid colour gives 536870912.
int valueFromColor(const QColor &color);
