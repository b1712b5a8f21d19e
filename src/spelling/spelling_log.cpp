/*
 * Defines the spelling log category; only warnings and worse appear by default.
 */
#include "spelling/spelling_log.h"

Q_LOGGING_CATEGORY(spellingLog, "ideaburst.spelling", QtWarningMsg)
