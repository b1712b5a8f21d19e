#pragma once
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

#include "base/caught_reason.h"
#include "base/result.h"

// The one way to work off the interface thread.
//
//   jobs::run(this, [](const jobs::Job &job) { ...; return value; },
//             [this](Result<Value> outcome) { ... });
//
// The work runs on a worker of the program's pool.  Whatever it throws is
// caught there and becomes the outcome's failure (and is logged).  The
// outcome is handed to `done` on the thread of `context`, as a queued call;
// when `context` has been destroyed by then, nothing is delivered.  Work
// that wants to report on its way (progress, partial results) posts to the
// context through its Job, with the same guarantee; a long one reads
// job.cancelled() between its steps.
namespace jobs {

namespace detail {
// The line from a worker back to the object that asked: cut (under the
// lock) when the object is destroyed, so nothing is posted to it after.
struct Link
{
    std::mutex mutex;
    QObject *context = nullptr;
    QMetaObject::Connection watch;
    std::atomic_bool cancelled{false};
};
void startOnPool(std::function<void()> task);
void logFailure(const QString &what);
std::shared_ptr<Link> linkTo(QObject *context);
void unlink(const std::shared_ptr<Link> &link);

template <class T>
struct AsResult
{
    using type = Result<T>;
};
template <class T>
struct AsResult<Result<T>>
{
    using type = Result<T>;
};
} // namespace detail

// What a running job may do besides its work.
class Job
{
public:
    explicit Job(std::shared_ptr<detail::Link> link) : m_link(std::move(link)) {}
    // The asker called JobHandle::cancel(), or is gone.
    bool cancelled() const
    {
        if (m_link->cancelled.load())
            return true;
        std::lock_guard<std::mutex> lock(m_link->mutex);
        return m_link->context == nullptr;
    }
    // Runs `call` on the asker's thread, after what was posted before;
    // dropped when the asker is gone.
    void post(std::function<void()> call) const
    {
        std::lock_guard<std::mutex> lock(m_link->mutex);
        if (m_link->context)
            QMetaObject::invokeMethod(m_link->context, std::move(call), Qt::QueuedConnection);
    }

private:
    std::shared_ptr<detail::Link> m_link;
};

// Lets the asker stop a job: the work sees it at its next cancelled().
class JobHandle
{
public:
    JobHandle() = default;
    explicit JobHandle(std::shared_ptr<detail::Link> link) : m_link(std::move(link)) {}
    void cancel() const
    {
        if (m_link)
            m_link->cancelled = true;
    }
    bool isValid() const { return m_link != nullptr; }

private:
    std::shared_ptr<detail::Link> m_link;
};

template <class Work, class Done>
JobHandle run(QObject *context, Work work, Done done)
{
    constexpr bool takesJob = std::is_invocable_v<Work &, const Job &>;
    using Raw = std::conditional_t<takesJob, std::invoke_result<Work &, const Job &>, std::invoke_result<Work &>>;
    using Outcome = typename detail::AsResult<typename Raw::type>::type;

    std::shared_ptr<detail::Link> link = detail::linkTo(context);
    detail::startOnPool([link, work = std::move(work), done = std::move(done)]() mutable {
        const Job job(link);
        auto outcome = [&]() -> Outcome {
            try {
                if constexpr (std::is_void_v<typename Raw::type>) {
                    if constexpr (takesJob)
                        work(job);
                    else
                        work();
                    return Outcome();
                } else if constexpr (takesJob) {
                    return Outcome(work(job));
                } else {
                    return Outcome(work());
                }
            } catch (...) {
                const QString why = caughtReason();
                detail::logFailure(why);
                return Outcome(Failure{why});
            }
        }();
        job.post([link, done = std::move(done), outcome = std::move(outcome)]() mutable {
            detail::unlink(link);
            done(std::move(outcome));
        });
    });
    return JobHandle(link);
}

// Work whose outcome nobody waits for (warming up a translator): a failure
// is logged with `what` and otherwise dropped.
void runUnattended(const QString &what, std::function<void()> work);

// How many jobs are on the pool, started and not yet through (their outcome
// posted).  For tests that show a late answer is dropped: once this is 0,
// everything the jobs posted is in the event queue.
int runningJobs();

} // namespace jobs
