#include "app/main_settings.h"

#include "base/enciphered_ini.h"
#include "base/gui/stored_color.h"

namespace {

const QString kFont = QStringLiteral("Font");
const QString kGeneral = QStringLiteral("General");
const QChar kQuote(0x00B0); // "°"

} // namespace

MainSettings loadMainSettings(const QString &ibpPath)
{
    const MainSettings defaults;
    MainSettings s;
    EncipheredIni ini(ibpPath);
    ini.useBuiltInCipher(kMainSettingsKey);
    s.fontName = ini.readString(kFont, QStringLiteral("FontName"), defaults.fontName);
    if (s.fontName.trimmed().isEmpty())
        s.fontName = defaults.fontName;
    s.fontColor = ini.readInteger(kFont, QStringLiteral("FontColor"), defaults.fontColor);
    s.fontSize = ini.readInteger(kFont, QStringLiteral("FontSize"), defaults.fontSize);
    // A point size the font cannot take would leave the word lists unreadable.
    if (s.fontSize < 1 || s.fontSize > 1638)
        s.fontSize = defaults.fontSize;
    s.fontStyle = ini.readInteger(kFont, QStringLiteral("FontStyle"), defaults.fontStyle) & 0xFF;
    QString delimiter = ini.readString(kGeneral, QStringLiteral("ClipBoardDelimiter"), defaults.delimiter);
    delimiter.remove(kQuote);
    s.delimiter = delimiter;
    return s;
}

void saveMainSettings(const QString &ibpPath, const MainSettings &settings)
{
    EncipheredIni ini(ibpPath);
    ini.useBuiltInCipher(kMainSettingsKey);
    ini.beginUpdate(); // one atomic rewrite for all five keys
    ini.writeString(kFont, QStringLiteral("FontName"), settings.fontName);
    ini.writeInteger(kFont, QStringLiteral("FontColor"), settings.fontColor);
    ini.writeInteger(kFont, QStringLiteral("FontSize"), settings.fontSize);
    ini.writeInteger(kFont, QStringLiteral("FontStyle"), settings.fontStyle & 0xFF);
    QString inner = settings.delimiter;
    inner.replace(kQuote, QString(2, kQuote));
    ini.writeString(kGeneral, QStringLiteral("ClipBoardDelimiter"), kQuote + inner + kQuote);
    ini.endUpdate();
}

QFont fontFromSettings(const MainSettings &settings)
{
    QFont font(settings.fontName);
    font.setPointSize(settings.fontSize > 0 ? settings.fontSize : 10);
    applyStyleBits(font, settings.fontStyle);
    return font;
}

QColor colorFromValue(int value)
{
    if (value == kDefaultColorValue || value == storedcolor::kNoColorValue)
        return QColor();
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
    font.setBold(bits & 1);
    font.setItalic(bits & 2);
    font.setUnderline(bits & 4);
    font.setStrikeOut(bits & 8);
}
