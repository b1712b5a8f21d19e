#pragma once
#include <QIcon>
#include <QString>

// The 16 by 16 glyphs of the editor window's bars and menus: the desktop
// theme's icon when there is one, otherwise a small drawing of our own.
namespace editorglyphs {
QIcon glyph(const QString &name);
}
