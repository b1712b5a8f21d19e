#pragma once
#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

class QTimer;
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

protected:
    // The window system tells of the frame only after the window is up,
    // with no event of its own: each of the window's events after the show
    // (activation, exposure, moves) is a chance to see it.
    bool eventFilter(QObject *watched, QEvent *event) override;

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
    // The frame last known: this run's once seen, the last run's before.
    QMargins m_lastFrame;
    // Asks again for the frame a few times after the show, for a window
    // system that reports it without any event reaching the window.
    QTimer *m_frameRetry = nullptr;
    int m_retriesLeft = 0;
};
