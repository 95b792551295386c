#include "platform/process/ThreadRoom.h"

#include <QDBusConnection>
#include <QSemaphore>
#include <QThreadPool>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace ThreadRoom {

namespace {

// Long enough for a thread to begin on a loaded machine; reached only when a start failed
// after the room was seen.
constexpr int PoolStartMs = 10000;

// Hands each of the pool's threads a task that waits until all have begun, so that each
// task takes a thread of its own, and the threads, kept, are there when painting needs them.
bool StartPoolThreads()
{
    struct Meeting {
        QSemaphore begun;
        QSemaphore go;
    };
    const auto meeting = std::make_shared<Meeting>();
    QThreadPool* const pool = QThreadPool::globalInstance();
    for (int i = 0; i < QtPoolThreads; ++i) {
        pool->start([meeting] {
            meeting->begun.release();
            meeting->go.acquire();
        });
    }
    const bool all = meeting->begun.tryAcquire(QtPoolThreads, PoolStartMs);
    meeting->go.release(QtPoolThreads);
    return all;
}

} // namespace

void KeepQtPool()
{
    QThreadPool* const pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(QtPoolThreads);
    pool->setExpiryTimeout(-1);
}

QString StartQtThreads()
{
    if (QString lacking = Lacking(QtThreads); !lacking.isEmpty())
        return lacking;
    // The bus's thread starts with the first connection asked for.
    QDBusConnection::sessionBus();
    if (!StartPoolThreads())
        return QStringLiteral("a thread of its painting did not start");
    return {};
}

QString Lacking(int count)
{
    std::mutex mutex;
    std::condition_variable ended;
    bool end = false;
    std::vector<std::thread> threads;
    QString reason;
    // Each thread waits until all are started, so that they take their room at once.
    try {
        while (int(threads.size()) < count) {
            threads.emplace_back([&] {
                std::unique_lock lock(mutex);
                ended.wait(lock, [&] { return end; });
            });
        }
    } catch (const std::system_error& failure) {
        reason = QString::fromStdString(failure.code().message());
    }
    {
        const std::lock_guard lock(mutex);
        end = true;
    }
    ended.notify_all();
    for (std::thread& thread : threads)
        thread.join();
    return reason;
}

} // namespace ThreadRoom
