/*
 * Defines the appUiLog category, which shows warnings and above by default.
 */
#include "app/ui/app_ui_log.h"

Q_LOGGING_CATEGORY(appUiLog, "ideaburst.app_ui", QtWarningMsg)
