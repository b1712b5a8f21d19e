#pragma once
#include <QString>

#include "base/file_stamp_core.h"

// The file at `path` now; size -1 when it cannot be looked at.
FileStamp fileStampOf(const QString &path);
