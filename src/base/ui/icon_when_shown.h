#pragma once
#include "base/ui/event_hook.h"

#include <QAbstractButton>
#include <QIcon>
#include <QPointer>

#include <functional>
#include <utility>

// Gives a button its icon the first time it is shown.  The style's standard
// icons come from the desktop's icon theme, and the first look-up in it
// reads the theme's folders: several milliseconds of the window's start for
// a button on a panel that is seldom shown then.
inline void setIconWhenShown(QAbstractButton *button, std::function<QIcon()> icon)
{
    auto *hook = new EventHook(button, QEvent::Show, nullptr);
    QPointer<EventHook> self(hook);
    hook->setOnEvent([button, icon = std::move(icon), self](QEvent *) {
        button->setIcon(icon());
        if (self)
            self->deleteLater(); // one look-up is enough
        return false;
    });
}
