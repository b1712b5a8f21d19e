#include "base/ui/window_placement_keeper.h"

#include "base/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {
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
    p = fitPlacementToScreens(p, availableScreenAreas(), m_window->size(), m_window->minimumSize(), windowFrame());
    m_window->setGeometry(QRect(p.left, p.top, p.width, p.height));
    if (p.maximized)
        m_window->setWindowState(m_window->windowState() | Qt::WindowMaximized);
}

void WindowPlacementKeeper::shown()
{
    m_frameFitPending = true;
    m_shownGeometry = m_window->geometry();
    // The frame may be known already once the window is up.
    QTimer::singleShot(0, this, [this] { keepFrameOnScreen(); });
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
    if (!m_frameFitPending)
        return;
    QWidget *w = m_window;
    // A maximised or full-screen window is placed by the window system, and
    // a window resized since it was shown has its size from the user.
    if ((w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        || w->geometry().size() != m_shownGeometry.size()) {
        m_frameFitPending = false;
        return;
    }
    // The frame is known only once the window system has drawn it, some
    // time after the window was shown; without a window manager there is none.
    const QMargins frame = windowFrame();
    if (frame.isNull())
        return;
    m_frameFitPending = false;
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
    ::savePlacement(m_file, fitPlacementToScreens(p, availableScreenAreas(), g.size(), m_window->minimumSize()));
}
