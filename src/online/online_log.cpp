/*
 * Defines the "ideaburst.online" category, enabling warnings and above by default.
 */
#include "online/online_log.h"

Q_LOGGING_CATEGORY(onlineLog, "ideaburst.online", QtWarningMsg)
