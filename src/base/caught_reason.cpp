/*
 * Names the exception being handled by rethrowing it and catching it by type.
 */
#include "base/caught_reason.h"

#include <exception>

QString caughtReason()
{
    try {
        throw;
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("an unknown error");
    }
}
