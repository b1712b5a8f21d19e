/*
 * Defines the thesaurus logging category, which shows only warnings and worse by default.
 */
#include "thesaurus/thesaurus_log.h"

Q_LOGGING_CATEGORY(thesaurusLog, "ideaburst.thesaurus", QtWarningMsg)
