/*
 * Defines the category so that, by default, only warnings and above are shown.
 */
#include "editor/rtf/rtf_log.h"

Q_LOGGING_CATEGORY(rtfLog, "ideaburst.rtf", QtWarningMsg)
