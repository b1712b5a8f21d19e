#pragma once
#include <QPalette>
#include <QString>
#include <QStringList>

// The appearances the program offers: "Windows", the desktop's own style
// with its own colours, and 29 colour schemes drawn with Qt's Fusion style.
namespace styles {

// The name of the desktop's own appearance.
inline const char *const SystemStyleName = "Windows";

// Every appearance name, "Windows" first, then the schemes in alphabetical
// order.
QStringList names();

// True when `name` is one of names().
bool isKnown(const QString &name);

// The palette of a colour scheme; the desktop's standard palette for
// "Windows" or an unknown name.
QPalette paletteOf(const QString &name);

// True for schemes with a dark window background.
bool isDark(const QString &name);

// Makes `name` the appearance of the whole application.  Returns false (and
// changes nothing) for an unknown name.  Needs a QApplication.
bool apply(const QString &name);

// The appearance applied last ("Windows" until apply() succeeds).
QString current();

} // namespace styles
