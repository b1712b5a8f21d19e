#pragma once
#include <QFlags>

// The character style of a text run: any mix of bold, italic, underline and
// strike-out.  The values are those the settings file stores.
enum class CharStyle {
    Bold = 1,
    Italic = 2,
    Underline = 4,
    StrikeOut = 8,
};
Q_DECLARE_FLAGS(CharStyles, CharStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(CharStyles)
