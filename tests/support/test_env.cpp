#include "test_env.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <memory>
#include <vector>

namespace testenv {

QString dataDir() { return QStringLiteral(IB_TEST_DATA_DIR); }

QString makeTempDir()
{
    static std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    dirs.push_back(std::make_unique<QTemporaryDir>());
    return dirs.back()->path();
}

QString apertiumModesFolder(const QList<QPair<QString, QString>> &modes)
{
    const QString dir = makeTempDir();
    for (const auto &m : modes) {
        QFile f(dir + QLatin1Char('/') + m.first + QStringLiteral(".mode"));
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write a mode file");
        f.write(m.second.toUtf8() + "\n");
    }
    return dir;
}

QSet<QString> runningThreads()
{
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
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            return true;
        }
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
}

} // namespace testenv
