#pragma once
#include <QLoggingCategory>

// What the thesaurus engine swallows on purpose (a failure in GO's ending
// that must not hide the one that ended it) is logged here:
// "ideaburst.thesaurus".
Q_DECLARE_LOGGING_CATEGORY(thesaurusLog)
