#pragma once
#include <QString>

// The plain text of an RTF or text file as the editor loads it;
// "<unreadable>" when it cannot be loaded.
QString docText(const QString &path);
