#pragma once
#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

// Keeps a top-level window where the user left it: restores the placement
// of the last run (position, size, maximised) from its placement file,
// fitted to the screens there are now, brings the framed window wholly onto
// its screen once the frame is known after the first show, and stores the
// placement once when the window closes.  The window tells it of its first
// show and of its moves.
class WindowPlacementKeeper : public QObject
{
public:
    // `designSize`: the window's inside at a first start, where the screen
    // has room for it.
    WindowPlacementKeeper(QWidget *window, const QString &placementFile, QSize designSize);

    void restore();
    // Stores the placement; only the first call writes.
    void store();
    void shown();
    void moved() { keepFrameOnScreen(); }

private:
    // What the window system draws around the window; empty until it is known.
    QMargins windowFrame() const;
    // Once the frame is known after the first show, the framed window is
    // brought wholly onto its screen (once: later moves are the user's).
    void keepFrameOnScreen();

    QWidget *m_window;
    QString m_file;
    QSize m_designSize;
    bool m_frameFitPending = false; // shown, its frame not yet fitted onto the screen
    QRect m_shownGeometry;          // the window's inside when it was first shown
    bool m_saved = false;
};
