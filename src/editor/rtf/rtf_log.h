#pragma once
#include <QLoggingCategory>

// What the RTF reader and writer leave out on purpose (table entries beyond
// their bound, paragraphs beyond a document's bound).
Q_DECLARE_LOGGING_CATEGORY(rtfLog)
