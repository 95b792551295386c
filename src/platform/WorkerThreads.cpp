#include "platform/WorkerThreads.h"

#include <QThread>
#include <atomic>
#include <memory>
#include <vector>

namespace WorkerThreads {

void ForEach(qsizetype count, const std::function<void(qsizetype)>& work)
{
    std::atomic<qsizetype> next{0};
    const auto takeTurns = [&] {
        for (qsizetype i = next++; i < count; i = next++)
            work(i);
    };
    const qsizetype helpers = std::min<qsizetype>(QThread::idealThreadCount() - 1, count - 1);
    std::vector<std::unique_ptr<QThread>> threads;
    for (qsizetype n = 0; n < helpers; ++n) {
        threads.emplace_back(QThread::create(takeTurns));
        threads.back()->start();
        // A thread that could not be started is not running, and waiting for it returns at
        // once; the others, this one included, do its share.
        if (!threads.back()->isRunning() && !threads.back()->isFinished())
            break;
    }
    takeTurns();
    for (const auto& thread : threads)
        thread->wait();
}

} // namespace WorkerThreads
