#pragma once
#include <QString>

namespace testenv {

// The plain text of an RTF or text file as the editor loads it;
// "<unreadable>" when it cannot be loaded.
QString docText(const QString &path);

} // namespace testenv
