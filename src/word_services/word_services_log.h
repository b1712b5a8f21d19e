#pragma once
#include <QLoggingCategory>
#include <QString>

// What the word services swallow on purpose (a warm-up that failed, a
// language list that did not arrive, a rhyme service that gave no answer)
// is logged here: "ideaburst.word_services".
Q_DECLARE_LOGGING_CATEGORY(wordServicesLog)

namespace wordserviceslog {
// Inside a catch block: what was thrown, in words ("an unknown error" for
// something that is no std::exception).
QString caughtReason();
} // namespace wordserviceslog
