#pragma once
#include <QEvent>
#include <QObject>

#include <functional>
#include <utility>

// Hands the events of one type that reach a control to a function; true
// from the function consumes the event.  It lives as long as the control.
class EventHook : public QObject
{
public:
    EventHook(QObject *watched, QEvent::Type type, std::function<bool(QEvent *)> onEvent)
        : QObject(watched), m_type(type), m_onEvent(std::move(onEvent))
    {
        watched->installEventFilter(this);
    }

    void setOnEvent(std::function<bool(QEvent *)> onEvent) { m_onEvent = std::move(onEvent); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        return event->type() == m_type && m_onEvent && m_onEvent(event);
    }

private:
    QEvent::Type m_type;
    std::function<bool(QEvent *)> m_onEvent;
};
