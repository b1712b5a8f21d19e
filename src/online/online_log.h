#pragma once
#include <QLoggingCategory>
#include <QString>

// What the web access swallows on purpose (a probe that failed, a picture
// left out, a settings file that could not be read) is logged here:
// "ideaburst.online".
Q_DECLARE_LOGGING_CATEGORY(onlineLog)

namespace onlinelog {
// Inside a catch block: what was thrown, in words ("an unknown error" for
// something that is no std::exception).
QString caughtReason();
} // namespace onlinelog
