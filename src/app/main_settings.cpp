#include "app/main_settings.h"

#include "base/enciphered_ini.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

const QString kFont = QStringLiteral("Font");
const QString kGeneral = QStringLiteral("General");
const QChar kQuote(0x00B0); // "°"

constexpr int kNoColorValue = 0x1FFFFFFF;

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

namespace {

struct SystemColor
{
    QPalette::ColorRole role;
    QPalette::ColorGroup group;
};

// Windows system colour indices (the low byte of a system colour value)
// and the palette colour that plays the same part here.
bool systemColorRole(int index, SystemColor *out)
{
    using R = QPalette::ColorRole;
    static const struct { int index; R role; } table[] = {
        {0, R::Button},      {1, R::Window},       {2, R::Highlight},       {3, R::Mid},
        {4, R::Window},      {5, R::Base},         {6, R::Shadow},          {7, R::WindowText},
        {8, R::Text},        {9, R::HighlightedText}, {10, R::Button},      {11, R::Button},
        {12, R::Dark},       {13, R::Highlight},   {14, R::HighlightedText}, {15, R::Button},
        {16, R::Mid},        {18, R::ButtonText},  {19, R::Text},           {20, R::Light},
        {21, R::Shadow},     {22, R::Midlight},    {23, R::ToolTipText},    {24, R::ToolTipBase},
        {26, R::Link},       {27, R::Highlight},   {28, R::Mid},            {29, R::Highlight},
        {30, R::Window},
    };
    if (index == 17) { // grey text
        *out = {R::Text, QPalette::Disabled};
        return true;
    }
    for (const auto &e : table)
        if (e.index == index) {
            *out = {e.role, QPalette::Active};
            return true;
        }
    return false;
}

} // namespace

QColor colorFromValue(int value)
{
    if (value == kDefaultColorValue || value == kNoColorValue)
        return QColor();
    const quint32 u = quint32(value);
    if ((u >> 24) == 0xFF) {
        SystemColor sc;
        if (!systemColorRole(int(u & 0xFF), &sc))
            return QColor();
        // Only a GUI application has a palette; without one, the defaults.
        const bool gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
        const QPalette palette = gui ? QGuiApplication::palette() : QPalette();
        return palette.color(sc.group, sc.role);
    }
    return QColor(int(u & 0xFF), int((u >> 8) & 0xFF), int((u >> 16) & 0xFF));
}

int valueFromColor(const QColor &color)
{
    if (!color.isValid())
        return kDefaultColorValue;
    const QColor rgb = color.toRgb();
    return rgb.red() | (rgb.green() << 8) | (rgb.blue() << 16);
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
