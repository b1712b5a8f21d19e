#include "word_services/word_services_log.h"

#include <exception>

Q_LOGGING_CATEGORY(wordServicesLog, "ideaburst.word_services", QtWarningMsg)

QString wordserviceslog::caughtReason()
{
    try {
        throw;
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("an unknown error");
    }
}
