#pragma once
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

namespace testenv {
// Folder of the hand-written fixtures (tests/data).
QString dataDir();
// A fresh temporary folder that lives until the process ends.
QString makeTempDir();
// A fresh folder of offline-translator mode files: "name" -> the pipeline
// the mode runs ("sed -u" passes text through, "true" ends at once, "tail -f
// /dev/null" never answers).
QString apertiumModesFolder(const QList<QPair<QString, QString>> &modes);

// The threads of this process now, by id.  A test that must know when a
// background job has ended takes them while the job is under way (its
// thread among them): the job has ended once one of them is gone.
QSet<QString> runningThreads();
// Handles events until one of `threads` has ended, then delivers what it
// posted to this thread; false when none ends within `timeoutMs`.
bool waitForAThreadToEnd(const QSet<QString> &threads, int timeoutMs = 10000);
}
