#include "platform/process/KeptThreads.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Waits, a bounded time, until done says so.
bool Await(const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(10000 * TELVANTA_TEST_TIME_SCALE);
    while (!done() && !deadline.hasExpired())
        QThread::msleep(1);
    return done();
}

// A task that holds its thread until let go; it keeps what it uses, so it may outlive the
// test that gave it.
struct HeldTask {
    std::shared_ptr<std::atomic<bool>> letGo = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<int>> stage = std::make_shared<std::atomic<int>>(0);

    std::function<void()> Task() const
    {
        return [letGo = letGo, stage = stage] {
            *stage = 1;
            while (!*letGo)
                QThread::msleep(1);
            *stage = 2;
        };
    }
};

} // namespace

// TryRun never leaves a task waiting behind another: with every kept thread busy and none
// more allowed, the task stays the caller's; Run queues it for the first thread free.
TEST(KeptThreads, ATaskGoesToAFreeThreadOrBackToTheCallerOrIntoTheQueue)
{
    KeptThreads kept(1);
    HeldTask first;
    ASSERT_TRUE(kept.TryRun(first.Task()));
    ASSERT_TRUE(Await([&] { return *first.stage == 1; }));

    std::atomic<bool> secondRan{false};
    EXPECT_FALSE(kept.TryRun([&] { secondRan = true; }));
    std::atomic<bool> queuedRan{false};
    EXPECT_TRUE(kept.Run([&] { queuedRan = true; }));
    QThread::msleep(20);
    EXPECT_FALSE(queuedRan) << "the queued task waits for the thread";

    *first.letGo = true;
    EXPECT_TRUE(Await([&] { return queuedRan.load(); }));
    EXPECT_FALSE(secondRan);
    // The thread is free again and takes the next task.
    std::atomic<bool> thirdRan{false};
    EXPECT_TRUE(kept.TryRun([&] { thirdRan = true; }));
    EXPECT_TRUE(Await([&] { return thirdRan.load(); }));
}

// The end of the program ends the threads that wait for work at once and never hangs on one
// held in its task (a look at a folder whose server hangs), which goes on harmlessly.
TEST(KeptThreads, TheEndJoinsThreadsThatWaitAndLeavesOneHeldInItsTask)
{
    HeldTask held;
    QElapsedTimer ending;
    {
        KeptThreads kept(3);
        std::atomic<int> done{0};
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(kept.TryRun([&] { ++done; }));
        ASSERT_TRUE(Await([&] { return done == 2; }));
        ASSERT_TRUE(kept.TryRun(held.Task()));
        ASSERT_TRUE(Await([&] { return *held.stage == 1; }));
        ASSERT_TRUE(kept.TryRun([] {}));
        ending.start();
    }
    EXPECT_LT(ending.elapsed(), 5000) << "the end waits only a moment for a thread in a task";
    *held.letGo = true;
    EXPECT_TRUE(Await([&] { return *held.stage == 2; })) << "the task left behind runs to its end";
}
