#pragma once
#include <QLoggingCategory>

// What spelling swallows on purpose (a dictionary that cannot be opened, a
// personal word list that cannot be written where nobody is told) is logged
// here: "ideaburst.spelling".
Q_DECLARE_LOGGING_CATEGORY(spellingLog)
