#pragma once
#include <QIcon>
#include <QPixmap>
#include <QString>

// The 16 by 16 glyphs of the editor window's bars and menus: the desktop
// theme's icon when there is one, otherwise a small drawing of our own.
namespace editorglyphs {
QIcon glyph(const QString &name);
// A drawing in dark ink with a light rim around its strokes, so that it
// reads on the bars of every appearance, light or dark.
QPixmap withRim(const QPixmap &drawing);
}
