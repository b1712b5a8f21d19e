#pragma once
#include <QLoggingCategory>

// What the main window's own parts swallow on purpose (a settings file that
// cannot be read, which counts as a first start): "ideaburst.app_ui".
Q_DECLARE_LOGGING_CATEGORY(appUiLog)
