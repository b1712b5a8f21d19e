#pragma once
#include <QFlags>
#include <QFont>
#include <QTextCharFormat>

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

// The style of a character format, and the format that sets a style (every
// one of the four, on or off).
inline CharStyles styleOfFormat(const QTextCharFormat &format)
{
    CharStyles style;
    style.setFlag(CharStyle::Bold, format.fontWeight() >= QFont::Bold);
    style.setFlag(CharStyle::Italic, format.fontItalic());
    style.setFlag(CharStyle::Underline, format.fontUnderline());
    style.setFlag(CharStyle::StrikeOut, format.fontStrikeOut());
    return style;
}

inline QTextCharFormat formatOfStyle(CharStyles style)
{
    QTextCharFormat format;
    format.setFontWeight(style.testFlag(CharStyle::Bold) ? QFont::Bold : QFont::Normal);
    format.setFontItalic(style.testFlag(CharStyle::Italic));
    format.setFontUnderline(style.testFlag(CharStyle::Underline));
    format.setFontStrikeOut(style.testFlag(CharStyle::StrikeOut));
    return format;
}
