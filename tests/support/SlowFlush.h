#pragma once

#include "platform/files/RegularFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <condition_variable>
#include <mutex>
#include <utility>

// A disk whose flush waits until the test lets it go on: each write reaching its flush says
// so and waits there. Given a path, only that file's writes are slow, as where its folder is
// on a slow disk and the others are not.
class SlowFlush {
public:
    explicit SlowFlush(QString only = {})
        : only(std::move(only))
    {
        held = this;
        RegularFile::BeforeSync = [](const QString& path) {
            if (held->only.isEmpty() || path == held->only)
                held->Hold();
        };
    }
    ~SlowFlush()
    {
        Release();
        RegularFile::BeforeSync = nullptr;
        held = nullptr;
    }
    // Waits on the writing thread until released.
    void Hold()
    {
        std::unique_lock lock(mutex);
        ++reached;
        changed.notify_all();
        changed.wait(lock, [this] { return released; });
    }
    // Whether a write has come to its flush, waiting for it for a while, the event loop running.
    bool Reached(int count = 1)
    {
        const QDeadlineTimer deadline(30000);
        for (;;) {
            {
                const std::lock_guard lock(mutex);
                if (reached >= count)
                    return true;
            }
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }
    void Release()
    {
        const std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }

private:
    static inline SlowFlush* held = nullptr;
    const QString only;
    std::mutex mutex;
    std::condition_variable changed;
    int reached = 0;
    bool released = false;
};
