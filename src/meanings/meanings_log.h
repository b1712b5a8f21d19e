#pragma once
#include <QLoggingCategory>

// What the meanings library passes over on purpose (a damaged dictionary
// behind a tooltip, opposites it cannot read): "ideaburst.meanings".
Q_DECLARE_LOGGING_CATEGORY(meaningsLog)
