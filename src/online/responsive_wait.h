#pragma once
#include <QString>

#include <functional>

// Runs `work` (bounded by its own time-outs) on a worker thread while the
// calling thread goes on handling its events; returns the result, or
// rethrows the error `work` raised.  The interface stays responsive while
// a translation or a rhyme request is out.
QString runWhileResponsive(std::function<QString()> work);
