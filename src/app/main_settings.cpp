/*
 * Reads and writes the word-list font and the clipboard delimiter in the enciphered main settings
 * file, and turns those settings into a QFont and back. Loading falls back to the MainSettings
 * defaults one field at a time. Saving puts every write inside one update, so the file is
 * rewritten once and only endUpdate's result is returned. The delimiter is stored between two "°"
 * with any inner "°" doubled, and loading removes every "°" it finds.
 */
#include "app/main_settings.h"

#include "base/enciphered_ini.h"

namespace {

const QString kFont = QStringLiteral("Font");
const QString kGeneral = QStringLiteral("General");
const QChar kQuote(0x00B0); // "°"

} // namespace

MainSettings loadMainSettings(const QString &ibpPath)
{
    // A separate default-constructed copy gives each read its fallback while s is filled in.
    const MainSettings defaults;
    MainSettings s;
    EncipheredIni ini(ibpPath);
    ini.useBuiltInCipher(kMainSettingsKey);
    s.fontName = ini.readString(kFont, QStringLiteral("FontName"), defaults.fontName);
    // A name made only of blanks counts as missing and gets the default name.
    if (s.fontName.trimmed().isEmpty())
        s.fontName = defaults.fontName;
    s.fontColor = ini.readInteger(kFont, QStringLiteral("FontColor"), defaults.fontColor);
    s.fontSize = ini.readInteger(kFont, QStringLiteral("FontSize"), defaults.fontSize);
    // A point size the font cannot take would leave the word lists unreadable.
    if (s.fontSize < 1 || s.fontSize > 1638)
        s.fontSize = defaults.fontSize;
    // Only the low byte is kept. A stored 0x103 becomes 0x03, which is bold and italic.
    s.fontStyle = ini.readInteger(kFont, QStringLiteral("FontStyle"), defaults.fontStyle) & 0xFF;
    QString delimiter = ini.readString(kGeneral, QStringLiteral("ClipBoardDelimiter"), defaults.delimiter);
    // Removing the quotes turns the stored "°. °" back into ". ".
    delimiter.remove(kQuote);
    s.delimiter = delimiter;
    return s;
}

Result<void> saveMainSettings(const QString &ibpPath, const MainSettings &settings)
{
    EncipheredIni ini(ibpPath);
    ini.useBuiltInCipher(kMainSettingsKey);
    // One atomic rewrite for all five keys; the writes inside the update
    // only change the copy, endUpdate reports.
    ini.beginUpdate();
    (void)ini.writeString(kFont, QStringLiteral("FontName"), settings.fontName);
    (void)ini.writeInteger(kFont, QStringLiteral("FontColor"), settings.fontColor);
    (void)ini.writeInteger(kFont, QStringLiteral("FontSize"), settings.fontSize);
    (void)ini.writeInteger(kFont, QStringLiteral("FontStyle"), settings.fontStyle & 0xFF);
    // Inner quotes are doubled before wrapping: "a°b" becomes "a°°b" here and is stored as
    // "°a°°b°".
    QString inner = settings.delimiter;
    inner.replace(kQuote, QString(2, kQuote));
    (void)ini.writeString(kGeneral, QStringLiteral("ClipBoardDelimiter"), kQuote + inner + kQuote);
    // The writes above only change the copy and are not checked; this call writes the file and
    // gives the one result.
    return ini.endUpdate();
}

QFont fontFromSettings(const MainSettings &settings)
{
    QFont font(settings.fontName);
    // A size of 0 or less falls back to 10 points. loadMainSettings already keeps the size within
    // 1..1638.
    font.setPointSize(settings.fontSize > 0 ? settings.fontSize : 10);
    applyStyleBits(font, settings.fontStyle);
    return font;
}


// The inverse of applyStyleBits: a bold italic font gives 1 | 2 = 3.
int styleBitsOf(const QFont &font)
{
    int bits = 0;
    if (font.bold())
        bits |= 1;
    if (font.italic())
        bits |= 2;
    if (font.underline())
        bits |= 4;
    if (font.strikeOut())
        bits |= 8;
    return bits;
}

void applyStyleBits(QFont &font, int bits)
{
    // Each flag is set or cleared, so bits of 0 turn off every style the font had.
    font.setBold(bits & 1);
    font.setItalic(bits & 2);
    font.setUnderline(bits & 4);
    font.setStrikeOut(bits & 8);
}
