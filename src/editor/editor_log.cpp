/*
 * Defines the editor's logging category, showing warnings and worse by default.
 */
#include "editor/editor_log.h"

Q_LOGGING_CATEGORY(editorLog, "ideaburst.editor", QtWarningMsg)
