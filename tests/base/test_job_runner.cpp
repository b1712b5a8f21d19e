/*
 * Tests for jobs::run, which runs a work function on another thread and hands its Result to a
 * callback on the thread that asked, tied to an asker QObject. The cases check which thread each
 * part runs on. They check that thrown exceptions become failed Results with a logged warning, and
 * that job.post callbacks arrive in order before the outcome. They also check that cancel on the
 * returned handle shows in job.cancelled(), and that deleting the asker cancels the work and keeps
 * its outcome from arriving. Each test waits with QTRY_VERIFY, which spins the event loop so
 * queued deliveries can arrive.
 */
#include <QObject>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>

#include "base/job_runner.h"

class TestJobRunner : public QObject
{
    Q_OBJECT
private slots:
    void outcomeComesBackOnTheAskingThread();
    void thrownErrorBecomesTheFailure_data();
    void thrownErrorBecomesTheFailure();
    void progressArrivesInOrderBeforeTheOutcome();
    void cancelIsSeenByTheWork();
    void nothingReachesAnAskerThatIsGone();
};

void TestJobRunner::outcomeComesBackOnTheAskingThread()
{
    QObject asker;
    QThread *workerThread = nullptr;
    QThread *doneThread = nullptr;
    std::optional<Result<int>> got;
    // The work returns a plain int and the callback receives it as Result<int>, so value() must
    // give back the 42.
    jobs::run(
        &asker,
        [&workerThread] {
            workerThread = QThread::currentThread();
            return 42;
        },
        [&](Result<int> outcome) {
            doneThread = QThread::currentThread();
            got = std::move(outcome);
        });
    QTRY_VERIFY(got.has_value());
    QVERIFY(got->ok());
    QCOMPARE(got->value(), 42);
    // The outcome must run on the test's own thread, and the work on a different one.
    QCOMPARE(doneThread, QThread::currentThread());
    QVERIFY(workerThread != QThread::currentThread());
}

void TestJobRunner::thrownErrorBecomesTheFailure_data()
{
    QTest::addColumn<bool>("standardError");
    QTest::addColumn<QString>("message");
    QTest::newRow("std::exception") << true << QStringLiteral("No space left on device");
    // A thrown int carries no text, so the failure reports a fixed message instead.
    QTest::newRow("anything else") << false << QStringLiteral("an unknown error");
}

void TestJobRunner::thrownErrorBecomesTheFailure()
{
    QFETCH(bool, standardError);
    QFETCH(QString, message);
    QObject asker;
    std::optional<Result<QString>> got;
    // Swallowed on the worker, but never unseen: the reason is logged too.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("background job failed: ") + message));
    jobs::run(
        &asker,
        [standardError]() -> QString {
            if (standardError)
                throw std::runtime_error("No space left on device");
            throw 7;
        },
        [&](Result<QString> outcome) { got = std::move(outcome); });
    QTRY_VERIFY(got.has_value());
    QVERIFY(!got->ok());
    QCOMPARE(got->message(), message);
}

void TestJobRunner::progressArrivesInOrderBeforeTheOutcome()
{
    QObject asker;
    QList<int> seen;
    bool done = false;
    jobs::run(
        &asker,
        [&seen](const jobs::Job &job) {
            // The five posts must show up as 0 to 4, all before the outcome appends 99.
            for (int i = 0; i < 5; ++i)
                job.post([&seen, i] { seen << i; });
        },
        [&](Result<void> outcome) {
            QVERIFY(outcome.ok());
            seen << 99;
            done = true;
        });
    QTRY_VERIFY(done);
    QCOMPARE(seen, (QList<int>{0, 1, 2, 3, 4, 99}));
}

void TestJobRunner::cancelIsSeenByTheWork()
{
    QObject asker;
    QSemaphore started;
    std::optional<Result<int>> got;
    const jobs::JobHandle handle = jobs::run(
        &asker,
        [&started](const jobs::Job &job) {
            started.release();
            int steps = 0;
            // Loops until the handle's cancel is visible; the work then returns normally, so the
            // outcome is still ok rather than a failure.
            while (!job.cancelled())
                QThread::yieldCurrentThread(), ++steps;
            return steps;
        },
        [&](Result<int> outcome) { got = std::move(outcome); });
    // Cancel only once the work is known to be running, waiting at most ten seconds, so the loop
    // is sure to see the cancel.
    QVERIFY(started.tryAcquire(1, 10000));
    handle.cancel();
    QTRY_VERIFY(got.has_value());
    QVERIFY(got->ok());
}

void TestJobRunner::nothingReachesAnAskerThatIsGone()
{
    auto asker = std::make_unique<QObject>();
    QSemaphore finish, finished;
    // Atomic, because the worker writes these and the test thread reads them.
    auto delivered = std::make_shared<std::atomic_bool>(false);
    auto sawCancel = std::make_shared<std::atomic_bool>(false);
    jobs::run(
        asker.get(),
        [&finish, &finished, sawCancel](const jobs::Job &job) {
            // Blocks until the asker has been deleted, so the cancel check below sees the
            // deletion.
            finish.acquire();
            *sawCancel = job.cancelled();
            job.post([] {});
            finished.release();
            return 1;
        },
        [delivered](Result<int>) { *delivered = true; });
    asker.reset();
    finish.release();
    QVERIFY(finished.tryAcquire(1, 10000));
    // The outcome would have been posted right after; give the loop every
    // chance to deliver what it wrongly could.
    QObject witness;
    bool witnessDone = false;
    // A second job on a live asker; waiting for its outcome lets the event loop run past the point
    // where the first job's outcome would have been delivered.
    jobs::run(&witness, [] { return 0; }, [&](Result<int>) { witnessDone = true; });
    QTRY_VERIFY(witnessDone);
    // Flush whatever is still queued before checking that nothing was delivered.
    QCoreApplication::sendPostedEvents();
    QVERIFY(*sawCancel);
    QVERIFY(!*delivered);
}

QTEST_GUILESS_MAIN(TestJobRunner)
#include "test_job_runner.moc"
