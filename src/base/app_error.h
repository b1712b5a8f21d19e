#pragma once
#include <QString>
#include <stdexcept>

// The program's exception type.  The handler in whose work it happens
// catches it and tells the user through the message helper; none leaves a
// handler for the event loop.
class AppError : public std::runtime_error
{
public:
    explicit AppError(const QString &message)
        : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};
