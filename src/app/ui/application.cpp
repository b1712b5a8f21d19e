/*
 * Catches every exception that leaves event delivery and shows its text in an "Error" box over the
 * active window. Event processing then goes on.
 */
#include "app/ui/application.h"

#include "base/ui/messages.h"

#include <exception>

IdeaburstApplication::IdeaburstApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool IdeaburstApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    } catch (...) {
        showError(QStringLiteral("Unknown error"));
    }
    // After a caught exception the event counts as not handled.
    return false;
}

void IdeaburstApplication::showError(const QString &message)
{
    msg::show(activeWindow(), message, QStringLiteral("Error"), msg::Icon::Error);
}
