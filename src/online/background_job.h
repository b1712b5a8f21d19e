#pragma once
#include <QMetaObject>
#include <QObject>

#include <memory>
#include <mutex>
#include <thread>
#include <utility>

// Runs blocking work (an HTTP request) on a thread of its own and hands the
// result back to the owner's thread with a queued call.  When the owner is
// destroyed first, the result is dropped: the owner holds a BackgroundJobs
// member, whose destructor cuts the line before the owner goes.
class BackgroundJobs
{
public:
    explicit BackgroundJobs(QObject *owner) : m_state(std::make_shared<State>())
    {
        m_state->owner = owner;
    }
    ~BackgroundJobs()
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->owner = nullptr;
    }
    BackgroundJobs(const BackgroundJobs &) = delete;
    BackgroundJobs &operator=(const BackgroundJobs &) = delete;

    // work() runs on a new thread; done(result) later on the owner's thread,
    // unless the owner has been destroyed by then.
    template <class Work, class Done>
    void run(Work work, Done done)
    {
        std::shared_ptr<State> state = m_state;
        std::thread([state, work = std::move(work), done = std::move(done)]() mutable {
            auto result = work();
            std::lock_guard<std::mutex> lock(state->mutex);
            if (!state->owner)
                return;
            // Posting while the lock is held: the owner cannot go away in
            // between, and Qt drops events posted to an object destroyed
            // before they are delivered.
            QMetaObject::invokeMethod(
                state->owner,
                [done = std::move(done), result = std::move(result)]() mutable { done(std::move(result)); },
                Qt::QueuedConnection);
        }).detach();
    }

private:
    struct State
    {
        std::mutex mutex;
        QObject *owner = nullptr;
    };
    std::shared_ptr<State> m_state;
};
