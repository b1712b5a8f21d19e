#include "base/ui/window_placement_keeper.h"

#include "base/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {
constexpr int kFrameRetries = 30;
constexpr int kFrameRetryMs = 100;

// The areas windows may take on the screens, the primary first.
QList<QRect> availableScreenAreas()
{
    QList<QRect> areas;
    if (QScreen *primary = QGuiApplication::primaryScreen())
        areas << primary->availableGeometry();
    for (QScreen *s : QGuiApplication::screens())
        if (s != QGuiApplication::primaryScreen())
            areas << s->availableGeometry();
    return areas;
}
} // namespace

WindowPlacementKeeper::WindowPlacementKeeper(QWidget *window, const QString &placementFile, QSize designSize)
    : QObject(window), m_window(window), m_file(placementFile), m_designSize(designSize)
{
}

void WindowPlacementKeeper::restore()
{
    WindowPlacement p = ::loadPlacement(m_file);
    if (!p.valid) {
        // A first start: the design size, centred, where the screen has room.
        p.valid = true;
        p.width = m_designSize.width();
        p.height = m_designSize.height();
    }
    // A stored placement may be off every screen or absurdly large (a
    // 2147483647-pixel window would take gigabytes), and the design size
    // is larger than a small screen: fit it first.
    // The frame is known only once the window is up; until then the last
    // run's frame stands for it, so that the title bar starts on the screen.
    if (!windowFrame().isNull())
        m_lastFrame = windowFrame();
    else if (!p.frame.isNull())
        m_lastFrame = p.frame;
    p = fitPlacementToScreens(p, availableScreenAreas(), m_window->size(), m_window->minimumSize(), m_lastFrame);
    m_window->setGeometry(QRect(p.left, p.top, p.width, p.height));
    if (p.maximized)
        m_window->setWindowState(m_window->windowState() | Qt::WindowMaximized);
}

void WindowPlacementKeeper::shown()
{
    m_frameFitPending = true;
    m_shownGeometry = m_window->geometry();
    m_window->installEventFilter(this);
    // The frame may be known already once the window is up; otherwise it is
    // asked for again for a few seconds.
    m_retriesLeft = kFrameRetries;
    if (!m_frameRetry) {
        m_frameRetry = new QTimer(this);
        m_frameRetry->setInterval(kFrameRetryMs);
        connect(m_frameRetry, &QTimer::timeout, this, [this] {
            if (--m_retriesLeft <= 0)
                m_frameRetry->stop();
            keepFrameOnScreen();
        });
    }
    QTimer::singleShot(0, this, [this] { keepFrameOnScreen(); });
    m_frameRetry->start();
}

bool WindowPlacementKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::WindowActivate:
        case QEvent::Expose:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::UpdateRequest:
            if (m_frameFitPending)
                QTimer::singleShot(0, this, [this] { keepFrameOnScreen(); });
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

QMargins WindowPlacementKeeper::windowFrame() const
{
    const QRect outer = m_window->frameGeometry();
    const QRect inner = m_window->geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

void WindowPlacementKeeper::keepFrameOnScreen()
{
    if (!m_frameFitPending) {
        if (m_frameRetry)
            m_frameRetry->stop();
        return;
    }
    QWidget *w = m_window;
    // A maximised or full-screen window is placed by the window system.
    if (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) {
        m_frameFitPending = false;
        return;
    }
    // The frame is known only once the window system has drawn it, some
    // time after the window was shown; without a window manager there is none.
    const QMargins frame = windowFrame();
    if (frame.isNull())
        return;
    m_frameFitPending = false;
    m_lastFrame = frame;
    if (m_frameRetry)
        m_frameRetry->stop();
    m_window->removeEventFilter(this);
    // A window resized since it was shown has its size from the user; it
    // is left alone unless its frame is off the screen.
    if (w->geometry().size() != m_shownGeometry.size() && w->screen()
        && w->screen()->availableGeometry().contains(w->geometry().marginsAdded(frame)))
        return;
    if (QScreen *s = w->screen()) {
        const QRect area = s->availableGeometry();
        w->setMinimumSize(qMin(w->minimumWidth(), qMax(1, area.width() - frame.left() - frame.right())),
                          qMin(w->minimumHeight(), qMax(1, area.height() - frame.top() - frame.bottom())));
    }
    WindowPlacement p;
    p.valid = true;
    p.hasPos = true;
    p.left = w->x() + frame.left();
    p.top = w->y() + frame.top();
    p.width = w->width();
    p.height = w->height();
    p = fitPlacementToScreens(p, availableScreenAreas(), w->size(), w->minimumSize(), frame);
    const QRect fitted(p.left, p.top, p.width, p.height);
    if (fitted != w->geometry())
        w->setGeometry(fitted);
}

void WindowPlacementKeeper::store()
{
    if (m_saved)
        return;
    m_saved = true;
    WindowPlacement p;
    p.valid = true;
    p.hasPos = true;
    p.maximized = m_window->isMaximized();
    const QRect g = p.maximized && m_window->normalGeometry().isValid() ? m_window->normalGeometry()
                                                                         : m_window->geometry();
    p.left = g.x();
    p.top = g.y();
    p.width = g.width();
    p.height = g.height();
    // Kept with the frame on the screen, and the frame kept for the next
    // start, which has to place the window before its frame is known.
    const QMargins frame = windowFrame().isNull() ? m_lastFrame : windowFrame();
    p = fitPlacementToScreens(p, availableScreenAreas(), g.size(), m_window->minimumSize(), frame);
    p.frame = frame;
    ::savePlacement(m_file, p);
}
