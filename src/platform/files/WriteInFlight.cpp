#include "platform/files/WriteInFlight.h"

#include "platform/process/KeptThreads.h"
#include "platform/process/WorkerThreads.h"

#include <QHash>
#include <utility>

namespace {

// The thread that writes file, made when the file is first written. Each one's end waits a
// moment for a write still in flight, so a file being replaced is rarely left to a
// temporary file.
KeptThreads& Writer(const QString& file)
{
    static std::mutex mutex;
    static QHash<QString, std::shared_ptr<KeptThreads>> writers;
    const std::lock_guard lock(mutex);
    std::shared_ptr<KeptThreads>& writer = writers[file];
    if (!writer)
        writer = std::make_shared<KeptThreads>(1);
    return *writer;
}

} // namespace

std::shared_ptr<WriteInFlight> WriteInFlight::Start(QObject* receiver, const QString& file,
                                                    std::function<void()> write, std::function<void()> done)
{
    auto flight = std::make_shared<WriteInFlight>();
    flight->done = std::move(done);
    WorkerThreads::Start(Writer(file), receiver, [flight, write = std::move(write)] {
        write();
        {
            const std::lock_guard lock(flight->mutex);
            flight->isWritten = true;
        }
        flight->written.notify_all();
        return std::function<void()>([flight] { flight->Conclude(); });
    });
    return flight;
}

bool WriteInFlight::Wait(std::chrono::milliseconds timeout)
{
    {
        std::unique_lock lock(mutex);
        if (!written.wait_for(lock, timeout, [this] { return isWritten; }))
            return false;
    }
    Conclude();
    return true;
}

void WriteInFlight::Conclude()
{
    if (!done)
        return;
    const std::function<void()> concluding = std::move(done);
    done = nullptr;
    concluding();
}
