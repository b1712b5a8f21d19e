#pragma once
#include <QLoggingCategory>

// What the editor swallows on purpose (a settings file it could not read and
// replaced by the defaults) is logged here: "ideaburst.editor".
Q_DECLARE_LOGGING_CATEGORY(editorLog)
