#pragma once

#include <QFile>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// A FIFO made at path, where the code under test expects a file. Whatever opens it to read
// waits for a writer, and a read of it waits for bytes, which never come: a test that finds
// such a wait would hang for good. Once the time given has passed, the FIFO lets any such
// reader go (by opening its other end, so the reader finds it empty), and Held() says that a
// reader was waiting on it. The FIFO is removed at the end.
class WaitingFifo {
public:
    WaitingFifo(const QString& path, std::chrono::milliseconds after)
        : path(QFile::encodeName(path))
    {
        made = ::mkfifo(this->path.constData(), 0666) == 0;
        if (made)
            watchdog = std::thread([this, after] { Watch(after); });
    }
    ~WaitingFifo()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            over = true;
        }
        changed.notify_all();
        if (watchdog.joinable())
            watchdog.join();
        if (made)
            ::unlink(path.constData());
    }
    WaitingFifo(const WaitingFifo&) = delete;
    WaitingFifo& operator=(const WaitingFifo&) = delete;

    bool Made() const { return made; }
    // Something waited on the FIFO for longer than the time given.
    bool Held() const { return held; }

private:
    void Watch(std::chrono::milliseconds after)
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (changed.wait_for(lock, after, [this] { return over; }))
            return;
        // From now on, every reader that comes is let go at once.
        while (!changed.wait_for(lock, std::chrono::milliseconds(50), [this] { return over; })) {
            // Without a reader the open fails at once with ENXIO.
            const int writer = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0) {
                held = true;
                ::close(writer);
            }
        }
    }

    QByteArray path;
    bool made = false;
    std::atomic<bool> held {false};
    std::mutex mutex;
    std::condition_variable changed;
    bool over = false;
    std::thread watchdog;
};
