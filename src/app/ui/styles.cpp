/*
 * Keeps a sorted table of 29 named colour schemes and switches the whole application between them
 * and the desktop's own look. A scheme is applied as the Fusion style plus a palette derived from
 * its seven colours. The system entry restores the style key recorded on the first apply call,
 * together with that style's standard palette. The last applied name is remembered for current(),
 * which reports the system entry until then.
 */
#include "app/ui/styles.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include <array>

namespace styles {
namespace {

// One colour scheme: window face, text on it, edit background, text in
// edits, button face, highlight (selection) and the text on it.
struct Scheme
{
    // Matched exactly and case-sensitively against the names that callers pass in.
    const char *name;
    QRgb window;
    QRgb windowText;
    QRgb base;
    QRgb text;
    QRgb button;
    QRgb highlight;
    QRgb highlightedText;
};

// Sorted by name (names() returns them in this order).
constexpr std::array<Scheme, 29> kSchemes{{
    {"Amakrits", 0x2b2d30, 0xe6d8b0, 0x1e1f21, 0xf0e6c8, 0x3a3c40, 0xb08d3c, 0x101010},
    {"Amethyst Kamri", 0xe4dcef, 0x2a1f3d, 0xf8f5fc, 0x1c1429, 0xcfc1e3, 0x7b52ab, 0xffffff},
    {"Aqua Graphite", 0x3c4146, 0xe8eef2, 0x2c3034, 0xf2f6f8, 0x4a5056, 0x2fa8c9, 0x0d1a20},
    {"Aqua Light Slate", 0xdfe7ec, 0x1d2a33, 0xf7fafc, 0x14202a, 0xc6d5de, 0x2a9fc4, 0xffffff},
    {"Auric", 0x2e2a22, 0xf1dca0, 0x23201a, 0xf7e7b8, 0x463f30, 0xd4a82a, 0x1a1508},
    {"Carbon", 0x262626, 0xdcdcdc, 0x1a1a1a, 0xeeeeee, 0x363636, 0x3d7dca, 0xffffff},
    {"Charcoal Dark Slate", 0x2f343a, 0xd6dde4, 0x22262b, 0xe9eef2, 0x3d434a, 0x5b7f99, 0xffffff},
    {"Cobalt XEMedia", 0x1f3150, 0xdce6f5, 0x16243c, 0xeef3fb, 0x2b4470, 0x4f8fe6, 0x0a1322},
    {"Cyan Dusk", 0x2c3e4a, 0xd8f1f6, 0x203039, 0xe9f8fb, 0x385261, 0x2bbbd4, 0x0b1d22},
    {"Cyan Night", 0x13232b, 0xbfeaf2, 0x0c171d, 0xd9f4f9, 0x1c3440, 0x00a6c4, 0x03141a},
    {"Emerald Light Slate", 0xdde8e2, 0x1b3326, 0xf6fbf8, 0x112318, 0xc2d9cb, 0x2e9a5c, 0xffffff},
    {"Glossy", 0x3a3a3a, 0xf0f0f0, 0x2a2a2a, 0xf8f8f8, 0x505050, 0x6aa6e8, 0x0b1a2c},
    {"Golden Graphite", 0x383631, 0xf0d98c, 0x292824, 0xf5e6b0, 0x4a4740, 0xc99a22, 0x1a1406},
    {"Iceberg Classico", 0xe6eef5, 0x1a2836, 0xffffff, 0x0f1a26, 0xd2e0ec, 0x5a9bd4, 0xffffff},
    {"Lavender Classico", 0xebe6f2, 0x2b2238, 0xffffff, 0x1d1628, 0xdbd2e8, 0x8c6bbf, 0xffffff},
    {"Light", 0xf4f4f4, 0x1e1e1e, 0xffffff, 0x141414, 0xe6e6e6, 0x3a8ee6, 0xffffff},
    {"Luna", 0xece9d8, 0x000000, 0xffffff, 0x000000, 0xd6dff7, 0x316ac5, 0xffffff},
    {"Metropolis UI Black", 0x111111, 0xf2f2f2, 0x000000, 0xffffff, 0x1f1f1f, 0x1ba1e2, 0xffffff},
    {"Metropolis UI Blue", 0x0f3c6e, 0xeef4fb, 0x0a2c52, 0xffffff, 0x17508e, 0x2d89ef, 0xffffff},
    {"Metropolis UI Dark", 0x2b2b2b, 0xeeeeee, 0x1e1e1e, 0xffffff, 0x3a3a3a, 0x00aba9, 0xffffff},
    {"Metropolis UI Green", 0x0f4a2b, 0xeaf7ef, 0x0a3620, 0xffffff, 0x16663c, 0x00a300, 0xffffff},
    {"Obsidian", 0x1b1d22, 0xc9ccd3, 0x121418, 0xdfe2e8, 0x2a2d33, 0x6b6fd6, 0xffffff},
    {"Ruby Graphite", 0x3a3335, 0xf2dade, 0x2b2527, 0xf8e8eb, 0x4a4144, 0xc0283e, 0xffffff},
    {"Sapphire Kamri", 0xdbe3f1, 0x142244, 0xf6f8fc, 0x0d1833, 0xc1cfe8, 0x2653b8, 0xffffff},
    {"Silver", 0xe1e3e6, 0x1a1c1f, 0xfafafa, 0x111214, 0xcfd2d6, 0x6b7c93, 0xffffff},
    {"Slate Classico", 0xd7dbe0, 0x1e242b, 0xf5f6f8, 0x151a1f, 0xc3c9d0, 0x4f6a86, 0xffffff},
    {"Smokey Quartz Kamri", 0xe5dfdb, 0x2e2622, 0xfbf9f8, 0x1f1916, 0xd3c9c2, 0x8a6d5c, 0xffffff},
    {"TabletDark", 0x202124, 0xe8eaed, 0x17181a, 0xf1f3f4, 0x303134, 0x8ab4f8, 0x0c1a30},
    {"Turquoise Gray", 0xdfe4e4, 0x1f2a2a, 0xf7f9f9, 0x142020, 0xc8d3d3, 0x1a9e9a, 0xffffff},
}};

// Linear search over the table; the system style name and any unknown name give nullptr, which
// callers read as no scheme.
const Scheme *find(const QString &name)
{
    for (const Scheme &s : kSchemes)
        if (name == QLatin1String(s.name))
            return &s;
    return nullptr;
}

// HSL lightness from 0 to 255; a window face below 128 marks the scheme as dark in both
// makePalette and isDark.
int lightness(QRgb rgb) { return QColor(rgb).lightness(); }

QPalette makePalette(const Scheme &s)
{
    const QColor window(s.window), windowText(s.windowText), base(s.base), text(s.text),
        button(s.button), highlight(s.highlight), highlightedText(s.highlightedText);
    // The dark flag decides which way derived colours move: lighter on dark schemes, darker on
    // light ones. QColor::lighter(150) returns a colour with 1.5 times the value, and darker(200)
    // one with half of it.
    const bool dark = lightness(s.window) < 128;
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, windowText);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, dark ? base.lighter(125) : base.darker(105));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, windowText);
    p.setColor(QPalette::BrightText, dark ? QColor(Qt::white) : QColor(Qt::red));
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, highlightedText);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, dark ? text.darker(160) : text.lighter(300));
    p.setColor(QPalette::Link, dark ? highlight.lighter(140) : highlight.darker(120));
    p.setColor(QPalette::LinkVisited, dark ? highlight.lighter(110) : highlight.darker(150));
    p.setColor(QPalette::Light, button.lighter(150));
    p.setColor(QPalette::Midlight, button.lighter(120));
    p.setColor(QPalette::Mid, button.darker(130));
    p.setColor(QPalette::Dark, button.darker(200));
    p.setColor(QPalette::Shadow, dark ? QColor(0, 0, 0) : button.darker(300));
    // One colour serves for disabled window, edit and button text, moved toward the background:
    // its value is halved on dark schemes and multiplied by four on light ones, where the text is
    // dark.
    const QColor disabledText = dark ? windowText.darker(200) : windowText.lighter(400);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    // The calls above set every colour group; only the Disabled group is overridden here, so
    // Active and Inactive keep those colours.
    p.setColor(QPalette::Disabled, QPalette::Highlight, button.darker(115));
    return p;
}

QString g_current = QString::fromLatin1(SystemStyleName);
QString g_systemStyleKey; // key of the desktop's own style, taken before the first switch

} // namespace

QStringList names()
{
    QStringList list{QString::fromLatin1(SystemStyleName)};
    for (const Scheme &s : kSchemes)
        list << QString::fromLatin1(s.name);
    return list;
}

bool isKnown(const QString &name)
{
    return name == QLatin1String(SystemStyleName) || find(name) != nullptr;
}

QPalette paletteOf(const QString &name)
{
    if (const Scheme *s = find(name))
        return makePalette(*s);
    // The system name and unknown names both fall back to the running style's standard palette;
    // without a QApplication, an empty default palette is returned.
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        if (app->style())
            return app->style()->standardPalette();
    return QPalette();
}

bool isDark(const QString &name)
{
    const Scheme *s = find(name);
    // The system entry and unknown names never count as dark.
    return s && lightness(s->window) < 128;
}

bool apply(const QString &name)
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    // Fails when there is no QApplication or the name is unknown, leaving the style, the palette
    // and current() unchanged.
    if (!app || !isKnown(name))
        return false;
    // Recorded once, on the first call, before any setStyle has replaced the desktop style; later
    // calls keep it, so choosing the system entry afterwards goes back to that style.
    if (g_systemStyleKey.isEmpty() && app->style())
        g_systemStyleKey = app->style()->name();

    if (const Scheme *s = find(name)) {
        // If Fusion cannot be created, the running style stays and only the palette changes.
        if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
            QApplication::setStyle(fusion);
        // The palette is set after the style because QApplication::setStyle resets the palette to
        // the style's defaults.
        QApplication::setPalette(makePalette(*s));
    } else {
        // With no recorded key, the running style is kept and its standard palette is applied.
        QStyle *system = g_systemStyleKey.isEmpty() ? nullptr
                                                    : QStyleFactory::create(g_systemStyleKey);
        if (system)
            QApplication::setStyle(system);
        QApplication::setPalette(QApplication::style()->standardPalette());
    }
    // Recorded even when a style could not be created, since the palette switch still took place.
    g_current = name;
    return true;
}

QString current() { return g_current; }

} // namespace styles
