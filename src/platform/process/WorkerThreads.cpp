#include "platform/process/WorkerThreads.h"

#include "platform/process/KeptThreads.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>

namespace WorkerThreads {

namespace {

// The threads that share out work with its caller: with the calling thread, one for each
// processor.
KeptThreads& Helpers()
{
    static KeptThreads helpers(std::max(QThread::idealThreadCount() - 1, 0));
    return helpers;
}

// The thread of work started aside, which runs one work after the other.
KeptThreads& Aside()
{
    static KeptThreads aside(1);
    return aside;
}

// Where the result of work started aside goes: an object of receiver's, gone with it. The
// worker hands the result over under the lock, which the object's end takes too, so it
// never posts to an object that is going.
struct Delivery {
    std::mutex mutex;
    QObject* courier = nullptr;

    void Deliver(std::function<void()> result)
    {
        const std::lock_guard lock(mutex);
        if (!courier)
            return;
        QObject* const to = courier;
        QMetaObject::invokeMethod(
            to,
            [to, result = std::move(result)] {
                to->deleteLater();
                result();
            },
            Qt::QueuedConnection);
    }
};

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
    std::mutex mutex;
    std::condition_variable returned;
    qsizetype helping = 0;
    const auto help = [&] {
        takeTurns();
        const std::lock_guard lock(mutex);
        --helping;
        returned.notify_one();
    };
    // A kept thread that is busy (work shared out from inside shared-out work) or cannot be
    // started is only missed: the others, the calling thread too, do its share.
    for (qsizetype n = std::min<qsizetype>(QThread::idealThreadCount() - 1, count - 1); n > 0; --n) {
        {
            const std::lock_guard lock(mutex);
            ++helping;
        }
        if (!Helpers().TryRun(help)) {
            const std::lock_guard lock(mutex);
            --helping;
            break;
        }
    }
    takeTurns();
    std::unique_lock lock(mutex);
    returned.wait(lock, [&] { return helping == 0; });
    lock.unlock();
    if (failure)
        std::rethrow_exception(failure);
}

void Start(QObject* receiver, std::function<std::function<void()>()> work)
{
    Start(Aside(), receiver, std::move(work));
}

void Start(KeptThreads& threads, QObject* receiver, std::function<std::function<void()>()> work)
{
    auto delivery = std::make_shared<Delivery>();
    delivery->courier = new QObject(receiver);
    QObject::connect(delivery->courier, &QObject::destroyed, [delivery] {
        const std::lock_guard lock(delivery->mutex);
        delivery->courier = nullptr;
    });
    auto run = [work = std::move(work), delivery]() mutable {
        std::function<void()> result;
        try {
            // What the work holds is let go before its result is handed over, not after on
            // this thread: the receiver may take the result as the sign that the work is over
            // (a look that must not be piled on) and start the next at once.
            result = std::exchange(work, nullptr)();
        } catch (...) {
            result = [failure = std::current_exception()] { std::rethrow_exception(failure); };
        }
        delivery->Deliver(std::move(result));
    };
    if (!threads.Run(run))
        run();
}

} // namespace WorkerThreads
