#pragma once
#include <QString>

// What the exception being handled says (its what(), or "an unknown error"
// for anything that is not a std::exception).  Called only inside a catch
// block, so that what is swallowed there can still be logged or shown.
QString caughtReason();
