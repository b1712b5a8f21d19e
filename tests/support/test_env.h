#pragma once
#include <QObject>
#include <QList>
#include <QPair>
#include <QProcessEnvironment>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

#include "base/program_paths.h"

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

// What a run of one of the built programs gave: its exit status (-1 when
// it crashed or did not end in time) and its two outputs.
struct ProgramRun
{
    int status = -1;
    QString out;
    QString err;
};
// The environment the command-line tools are tested in: the system's, with
// `locale` for LC_ALL and LANG, and fresh empty per-user data and settings
// folders, so that nothing of the machine's user reaches the tool.
QProcessEnvironment toolEnvironment(const QString &locale = QStringLiteral("C.UTF-8"));
// Runs the program `name` of the build folder with `args` in `env`; one
// that has not ended within `timeoutMs` is killed.
ProgramRun runProgram(const QString &name, const QStringList &args, const QProcessEnvironment &env,
                      int timeoutMs);

// A program installed in a fresh folder: its program folder root/prog
// (made, so that it is writable) and its per-user folders under root/user.
struct ProgramEnv
{
    QString root;
    ProgramPaths paths;
    explicit ProgramEnv(const QString &dir);
    QString prog(const QString &name) const { return root + QStringLiteral("/prog/") + name; }
};
std::unique_ptr<ProgramEnv> makeProgramEnv();

// The paths of an installed program: its folder (root/bin, never made) is
// not writable, so its files live in fresh, empty per-user folders
// (root/user).
std::unique_ptr<ProgramPaths> makeInstalledPaths();
}

namespace testenv {
// The object named `name` below `parent` (a window finds its controls by
// the objectName each carries); the test program stops with a message when
// there is none, so that a renamed control cannot pass unnoticed.
template <class T>
T *child(const QObject &parent, const char *name)
{
    T *found = parent.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("No %s named \"%s\" below \"%s\"", T::staticMetaObject.className(), name,
               qPrintable(parent.objectName()));
    return found;
}
} // namespace testenv
