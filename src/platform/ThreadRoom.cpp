/*
 * Finds out whether count threads can exist at the same time by starting them, holding them on a
 * condition variable, then releasing and joining them.
 */
#include "platform/ThreadRoom.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace ThreadRoom {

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
        // The threads started before the failure stay in the vector and are released and joined
        // below; destroying a std::thread that is still joinable would end the program.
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
