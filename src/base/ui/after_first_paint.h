#pragma once
#include "base/ui/event_hook.h"

#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

// Runs `work` once, just after the window's first paint: work the start can
// put off (pages on a hidden panel, fonts for later) then no longer holds up
// what the user sees first.  A window that is never painted (never shown,
// or shown where nothing is drawn) gets it after `latestMs` all the same.
inline void runAfterFirstPaint(QWidget *window, std::function<void()> work, int latestMs = 1500)
{
    auto pending = std::make_shared<std::function<void()>>(std::move(work));
    auto runOnce = [pending] {
        if (!*pending)
            return;
        std::function<void()> now = std::exchange(*pending, {});
        now();
    };
    auto *hook = new EventHook(window, QEvent::UpdateRequest, nullptr);
    QPointer<EventHook> self(hook);
    hook->setOnEvent([window, runOnce, self](QEvent *) {
        // Queued: the paint this request asks for comes first.
        QMetaObject::invokeMethod(window, runOnce, Qt::QueuedConnection);
        if (self)
            self->deleteLater();
        return false;
    });
    QTimer::singleShot(latestMs, window, runOnce);
}
