#include "platform/WorkerThreads.h"

#include <QThread>
#include <atomic>
#include <exception>
#include <memory>
#include <vector>

namespace WorkerThreads {

namespace {

// Whether the thread was started; one that could not be is neither running nor finished.
bool Started(const QThread& thread)
{
    return thread.isRunning() || thread.isFinished();
}

} // namespace

void ForEach(qsizetype count, const std::function<void(qsizetype)>& work)
{
    std::atomic<qsizetype> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr failure;
    const auto takeTurns = [&] {
        for (qsizetype i = next++; i < count; i = next++) {
            try {
                work(i);
            } catch (...) {
                // The calls begun already run to their end: they use what the caller holds.
                if (!failed.exchange(true))
                    failure = std::current_exception();
                next = count;
            }
        }
    };
    const qsizetype helpers = std::min<qsizetype>(QThread::idealThreadCount() - 1, count - 1);
    std::vector<std::unique_ptr<QThread>> threads;
    for (qsizetype n = 0; n < helpers; ++n) {
        threads.emplace_back(QThread::create(takeTurns));
        threads.back()->start();
        // A thread that could not be started is not running, and waiting for it returns at
        // once; the others, this one included, do its share.
        if (!Started(*threads.back()))
            break;
    }
    takeTurns();
    for (const auto& thread : threads)
        thread->wait();
    if (failure)
        std::rethrow_exception(failure);
}

void Start(QObject* receiver, std::function<std::function<void()>()> work)
{
    // What work gave back, or the throw of its exception; filled before the thread finishes.
    auto handOver = std::make_shared<std::function<void()>>();
    const auto run = [work = std::move(work), handOver] {
        try {
            *handOver = work();
        } catch (...) {
            *handOver = [failure = std::current_exception()] { std::rethrow_exception(failure); };
        }
    };
    QThread* const thread = QThread::create(run);
    // Queued to receiver's thread; the connection goes with receiver.
    QObject::connect(thread, &QThread::finished, receiver, [handOver] { (*handOver)(); });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    if (Started(*thread))
        return;
    delete thread;
    run();
    QMetaObject::invokeMethod(receiver, [handOver] { (*handOver)(); }, Qt::QueuedConnection);
}

} // namespace WorkerThreads
