/*
 * Runs a function on its own std::thread while a local QEventLoop keeps the calling thread's
 * events flowing, then returns the function's string or rethrows its exception. A shared State,
 * guarded by its mutex, carries the result, the error, the done flag and the loop pointer between
 * the two threads. When the worker finishes, it queues a quit on that loop.
 */
#include "online/responsive_wait.h"

#include <QEventLoop>
#include <QMetaObject>

#include <exception>
#include <memory>
#include <mutex>
#include <thread>

QString runWhileResponsive(std::function<QString()> work)
{
    struct State
    {
        std::mutex mutex;
        bool done = false;
        QString result;
        std::exception_ptr error;
        QEventLoop *loop = nullptr;
    };
    auto state = std::make_shared<State>();
    QEventLoop loop;
    state->loop = &loop;
    std::thread worker([state, work = std::move(work)] {
        QString result;
        std::exception_ptr error;
        try {
            result = work();
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard<std::mutex> lock(state->mutex);
        state->result = result;
        state->error = error;
        state->done = true;
        if (state->loop)
            QMetaObject::invokeMethod(state->loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    {
        std::unique_lock<std::mutex> lock(state->mutex);
        // A quit queued between the unlock and exec waits in the event queue, so exec still
        // returns once that quit is handled.
        if (!state->done) {
            lock.unlock();
            loop.exec(QEventLoop::AllEvents);
        }
    }
    worker.join();
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->loop = nullptr;
    }
    if (state->error)
        std::rethrow_exception(state->error);
    return state->result;
}
