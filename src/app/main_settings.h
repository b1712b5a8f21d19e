#pragma once
#include <QColor>
#include <QFont>
#include <QString>

#include "base/gui/stored_color.h"

// The main settings file (program path with ".ibp"): the word-list font and
// the clipboard delimiter, every value enciphered with kMainSettingsKey.
struct MainSettings
{
    QString fontName = QStringLiteral("Arial");
    int fontColor = 536870912; // the settings file's "default colour"
    int fontSize = 10;         // points
    int fontStyle = 0;         // 1 bold, 2 italic, 4 underline, 8 strike-out
    QString delimiter = QStringLiteral(". ");
};

inline constexpr int kDefaultColorValue = storedcolor::kDefaultValue; // 536870912

// Missing file or keys, and values that cannot be read, give the defaults
// above.  Every "°" of the stored delimiter is removed.
MainSettings loadMainSettings(const QString &ibpPath);
// Writes Font/FontName, FontColor, FontSize, FontStyle and
// General/ClipBoardDelimiter (between two "°", inner "°" doubled).
// Throws IniWriteError "Unable to write to <path>".
void saveMainSettings(const QString &ibpPath, const MainSettings &settings);

// Name, size and style of the settings (the colour is separate).
QFont fontFromSettings(const MainSettings &settings);
// Colour value of the settings file: red in the low byte, then green, then blue.
// 536870912 (and "no colour") give an invalid QColor, meaning the default
// text colour; system colours (high byte FF) the nearest palette colour.
QColor colorFromValue(int value);
// An invalid colour gives 536870912.
int valueFromColor(const QColor &color);
// Style bits: 1 bold, 2 italic, 4 underline, 8 strike-out.
int styleBitsOf(const QFont &font);
// Only the low 8 bits count.
void applyStyleBits(QFont &font, int bits);
