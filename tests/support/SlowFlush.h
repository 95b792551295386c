#pragma once

#include "platform/RegularFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <condition_variable>
#include <mutex>

// A disk whose flush waits until the test lets it go on: each write reaching its flush says
// so and waits there.
class SlowFlush {
public:
    SlowFlush()
    {
        held = this;
        RegularFile::BeforeSync = [] { held->Hold(); };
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
    std::mutex mutex;
    std::condition_variable changed;
    int reached = 0;
    bool released = false;
};
