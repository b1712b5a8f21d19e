/*
 * Defines the logging category the word services write to.
 */
#include "word_services/word_services_log.h"

// By default only warnings and worse are shown; info lines need logging rules to appear.
Q_LOGGING_CATEGORY(wordServicesLog, "ideaburst.word_services", QtWarningMsg)
