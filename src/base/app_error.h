#pragma once
#include <QString>
#include <stdexcept>

// The program's exception type.  Errors that a handler does not catch reach
// the event loop boundary (IdeaburstApplication::notify) and are shown in one
// message box; the program goes on.
class AppError : public std::runtime_error
{
public:
    explicit AppError(const QString &message)
        : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};
