#pragma once
#include <QString>

namespace testenv {
// Folder of the hand-written fixtures (tests/data).
QString dataDir();
// A fresh temporary folder that lives until the process ends.
QString makeTempDir();
}
