#include "online/online_log.h"

#include <exception>

Q_LOGGING_CATEGORY(onlineLog, "ideaburst.online", QtWarningMsg)

QString onlinelog::caughtReason()
{
    try {
        throw;
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("an unknown error");
    }
}
