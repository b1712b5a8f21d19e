#pragma once
#include <QLoggingCategory>

#include "base/caught_reason.h"

// What the web access swallows on purpose (a probe that failed, a picture
// left out, a settings file that could not be read) is logged here:
// "ideaburst.online".
Q_DECLARE_LOGGING_CATEGORY(onlineLog)
