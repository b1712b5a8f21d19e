#include "base/job_runner.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <stdexcept>

#include "base/base_log.h"
#include "base/caught_reason.h"

namespace jobs::detail {

namespace {
// The program's workers.  More than the cores: most jobs wait on a
// pipe, a socket or the disk rather than compute, and a slow service must
// not hold up GO behind it.
QThreadPool &pool()
{
    // Never destroyed: a job still out when the program ends (a request
    // bounded by its own time-outs) must not hold up the exit.  What has not
    // started by then never does.
    static QThreadPool *threads = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(16);
        p->setExpiryTimeout(30000);
        qAddPostRoutine([] { threads->clear(); });
        return p;
    }();
    return *threads;
}
} // namespace

std::atomic_int &running()
{
    static std::atomic_int count{0};
    return count;
}

void startOnPool(std::function<void()> task)
{
    ++running();
    pool().start([task = std::move(task)] {
        task();
        --running();
    });
}

void logFailure(const QString &what) { qCWarning(baseLog).noquote() << "background job failed:" << what; }

std::shared_ptr<Link> linkTo(QObject *context)
{
    auto link = std::make_shared<Link>();
    link->context = context;
    if (context) {
        // Runs in ~QObject before its posted calls are removed, so a call
        // posted before the cut is dropped with them.
        link->watch = QObject::connect(context, &QObject::destroyed, [weak = std::weak_ptr<Link>(link)] {
            if (const auto l = weak.lock()) {
                std::lock_guard<std::mutex> lock(l->mutex);
                l->context = nullptr;
            }
        });
    }
    return link;
}

void unlink(const std::shared_ptr<Link> &link)
{
    QObject::disconnect(link->watch);
}

} // namespace jobs::detail

namespace jobs {

int runningJobs() { return detail::running().load(); }

void runUnattended(const QString &what, std::function<void()> work)
{
    detail::startOnPool([what, work = std::move(work)] {
        try {
            work();
        } catch (...) {
            detail::logFailure(what + QStringLiteral(": ") + caughtReason());
        }
    });
}

} // namespace jobs
