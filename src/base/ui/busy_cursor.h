#pragma once
#include <QCursor>
#include <QGuiApplication>

// Hourglass cursor for the lifetime of the object; the normal cursor comes
// back on every way out, an exception included.
class BusyCursor
{
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};
