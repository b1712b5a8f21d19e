#pragma once
#include <QColor>

// The colour values of the settings files: red in the low byte, then green,
// then blue; 536870912 is the default colour.
inline constexpr int kDefaultColorValue = 536870912; // 0x20000000

// 536870912 (and "no colour") give an invalid QColor, meaning the default
// text colour; system colours (high byte FF) the nearest palette colour.
QColor colorFromValue(int value);
// An invalid colour gives 536870912.
int valueFromColor(const QColor &color);
