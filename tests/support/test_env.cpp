/*
 * Shared environment for the tests. It keeps temporary folders alive until exit and writes fake
 * translator mode files. It tracks threads through /proc so a test can wait for a background job.
 * It runs built programs in a controlled environment and lays out program paths in fresh folders.
 * Most of these rest on makeTempDir, so each call gets a folder of its own.
 */
#include "test_env.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <memory>
#include <vector>

namespace testenv {

// IB_TEST_DATA_DIR is a compile-time string definition.
QString dataDir() { return QStringLiteral(IB_TEST_DATA_DIR); }

QString makeTempDir()
{
    // The static vector keeps every QTemporaryDir alive, so its folder is removed only when the
    // vector is destroyed at process exit.
    static std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    dirs.push_back(std::make_unique<QTemporaryDir>());
    return dirs.back()->path();
}

QString apertiumModesFolder(const QList<QPair<QString, QString>> &modes)
{
    const QString dir = makeTempDir();
    for (const auto &m : modes) {
        // The pair {"en-es", "sed -u"} gives the file dir/en-es.mode containing "sed -u" and a
        // newline.
        QFile f(dir + QLatin1Char('/') + m.first + QStringLiteral(".mode"));
        // qFatal ends the whole test program, not just the current test.
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write a mode file");
        f.write(m.second.toUtf8() + "\n");
    }
    return dir;
}

QSet<QString> runningThreads()
{
    // On Linux, each entry under /proc/self/task is named by the id of one thread of this process.
    const QStringList ids = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return QSet<QString>(ids.begin(), ids.end());
}

bool waitForAThreadToEnd(const QSet<QString> &threads, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // A thread that has ended has done everything it was going to, its
        // posting to this thread included.
        if (!runningThreads().contains(threads)) {
            // Posted events are sent first, then a full round runs, so whatever the ended thread
            // posted is handled before returning.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            return true;
        }
        // The deadline is checked after the thread test, so a thread that ends just at the
        // deadline still counts.
        if (deadline.hasExpired())
            return false;
        // Events are handled for up to 5 ms, then a short sleep keeps the loop from spinning.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
}


QProcessEnvironment toolEnvironment(const QString &locale)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), locale);
    env.insert(QStringLiteral("LANG"), locale);
    // Each folder is a new, empty temporary folder.
    env.insert(QStringLiteral("XDG_DATA_HOME"), makeTempDir());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), makeTempDir());
    return env;
}

ProgramRun runProgram(const QString &name, const QStringList &args, const QProcessEnvironment &env, int timeoutMs)
{
    QProcess p;
    p.setProcessEnvironment(env);
    // IB_BINARY_DIR is a compile-time definition; the program name is appended to it.
    p.start(QStringLiteral(IB_BINARY_DIR "/") + name, args);
    ProgramRun r;
    // On timeout the process is killed and waited for before QProcess goes. status stays -1 and
    // both outputs stay empty.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    // A crash gives -1; a normal exit gives its exit code.
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

ProgramEnv::ProgramEnv(const QString &dir)
    : root(dir), paths(dir + QStringLiteral("/prog/ideaburst"), dir + QStringLiteral("/user"))
{
}

std::unique_ptr<ProgramEnv> makeProgramEnv()
{
    const QString dir = makeTempDir();
    // Only root/prog is made, so the program folder is writable; root/user is left to the program.
    QDir().mkpath(dir + QStringLiteral("/prog"));
    return std::make_unique<ProgramEnv>(dir);
}

std::unique_ptr<ProgramPaths> makeInstalledPaths()
{
    // root/bin is never created, so the program folder does not exist and cannot be written.
    const QString root = makeTempDir();
    return std::make_unique<ProgramPaths>(root + QStringLiteral("/bin/ideaburst"), root + QStringLiteral("/user"));
}
} // namespace testenv
