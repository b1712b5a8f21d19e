/*
 * Defines the meanings logging category; warnings and worse show unless configured otherwise.
 */
#include "meanings/meanings_log.h"

Q_LOGGING_CATEGORY(meaningsLog, "ideaburst.meanings", QtWarningMsg)
