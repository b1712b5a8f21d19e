#pragma once
#include <QLoggingCategory>

#include "base/caught_reason.h"

// What the word services swallow on purpose (a warm-up that failed, a
// language list that did not arrive, a rhyme service that gave no answer)
// is logged here: "ideaburst.word_services".
Q_DECLARE_LOGGING_CATEGORY(wordServicesLog)
