/*
 * Defines the base logging category; its debug and info messages are off unless enabled.
 */
#include "base/base_log.h"

Q_LOGGING_CATEGORY(baseLog, "ideaburst.base", QtWarningMsg)
