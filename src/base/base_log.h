#pragma once
#include <QLoggingCategory>

// What the ground swallows on purpose (a cache it could not write, a job
// whose owner went away) is logged here: "ideaburst.base".
Q_DECLARE_LOGGING_CATEGORY(baseLog)
