#pragma once
#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

// The main window's position, size and maximised state, kept in section
// "Form1" of the placement file ("IBP.ini" in the program folder).
struct WindowPlacement
{
    bool valid = false;  // false: nothing stored, keep the designed placement
    bool hasPos = false; // false: centre the window on the screen
    int top = 0, left = 0;
    int width = 0, height = 0; // apply only when > 0
    bool maximized = false;
    // What the window system drew around the window the last time it was
    // seen (title bar, borders); empty when it was never known.  A start
    // fits the window with it before its own frame is known, which happens
    // only after the window is shown.
    QMargins frame;
};

// Nothing is restored unless key VERSION exists and is empty.  WIDTH and
// HEIGHT count when greater than 0; TOP and LEFT only when both exist;
// STATE 1 means maximised.  FRAMELEFT, FRAMETOP, FRAMERIGHT and FRAMEBOTTOM
// give the frame last seen (each 0 to 200; missing or out of range: none).
WindowPlacement loadPlacement(const QString &iniPath);
// Writes VERSION (empty), TOP, LEFT, WIDTH, HEIGHT, STATE and the frame
// last seen (when known), creating the
// folder when missing.  For a maximised window pass the restored geometry.
// Failures are ignored.
void savePlacement(const QString &iniPath, const WindowPlacement &placement);

// The placement fitted onto the available areas of the screens (the first
// is the primary): no larger than the screen it lands on (nor smaller than
// `minimum` where that fits), lying wholly on that screen; a window on no
// screen at all comes back centred on the primary one.  A size that is not
// stored (0) stands for `current`; a placement without position is
// centred.  The result always has a position and a size.  An invalid
// placement or an empty screen list comes back unchanged.
//
// Position and size are those of the window's inside, as stored; `frame` is
// what the window system draws around it (title bar, borders), and it is the
// framed window that has to fit on the screen.
WindowPlacement fitPlacementToScreens(const WindowPlacement &placement, const QList<QRect> &screens,
                                      QSize current, QSize minimum, const QMargins &frame = QMargins());
