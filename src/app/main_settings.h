#pragma once
#include <QColor>
#include <QFont>
#include <QString>

#include "base/gui/color_value.h"
#include "base/result.h"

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


// Missing file or keys, and values that cannot be read, give the defaults
// above.  Every "°" of the stored delimiter is removed.
MainSettings loadMainSettings(const QString &ibpPath);
// Writes Font/FontName, FontColor, FontSize, FontStyle and
// General/ClipBoardDelimiter (between two "°", inner "°" doubled).
// Fails with "Unable to write to <path>: <reason>".
Result<void> saveMainSettings(const QString &ibpPath, const MainSettings &settings);

// Name, size and style of the settings (the colour is separate).
QFont fontFromSettings(const MainSettings &settings);
// The colour value of the settings file: colorFromValue, valueFromColor
// (base/gui/color_value.h).
// Style bits: 1 bold, 2 italic, 4 underline, 8 strike-out.
int styleBitsOf(const QFont &font);
// Only the low 8 bits count.
void applyStyleBits(QFont &font, int bits);
