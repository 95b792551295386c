#include "platform/StatusNotifierHostWatch.h"

#include "support/FakeStatusNotifierWatcher.h"
#include "support/PrivateBus.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int WaitMs = 10000;

bool BecomesPresent(const StatusNotifierHostWatch& watch, bool present)
{
    return QTest::qWaitFor([&] { return watch.Present() == present; }, WaitMs);
}

} // namespace

// A panel that starts after the program, stops and starts again, and a watcher that goes.
TEST(StatusNotifierHostWatch, HostsThatComeAndGoAreFollowed)
{
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    PrivateBus bus;
    ASSERT_TRUE(bus.IsRunning());
    StatusNotifierHostWatch watch(bus.Connect());
    QSignalSpy changed(&watch, &StatusNotifierHostWatch::PresenceChanged);
    EXPECT_FALSE(watch.Present()) << "no watcher on the bus";

    auto watcher = std::make_unique<FakeStatusNotifierWatcher>(bus.Address());
    ASSERT_TRUE(watcher->Registered());
    EXPECT_TRUE(BecomesPresent(watch, true)) << "the watcher came with a host";
    watcher->SetHostRegistered(false);
    EXPECT_TRUE(BecomesPresent(watch, false)) << "the host ended";
    watcher->SetHostRegistered(true);
    EXPECT_TRUE(BecomesPresent(watch, true)) << "a host started";
    watcher.reset();
    EXPECT_TRUE(BecomesPresent(watch, false)) << "the watcher went";
    EXPECT_EQ(changed.count(), 4);
}

// The watcher's program hangs: the answer is awaited without the program waiting for it,
// and counts once it comes.
TEST(StatusNotifierHostWatch, AWatcherThatDoesNotAnswerHoldsNothing)
{
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    PrivateBus bus;
    ASSERT_TRUE(bus.IsRunning());
    FakeStatusNotifierWatcher watcher(bus.Address());
    ASSERT_TRUE(watcher.Registered());
    QThread hung;
    hung.start();
    watcher.moveToThread(&hung);
    QSemaphore release;
    QMetaObject::invokeMethod(&watcher, [&] { release.acquire(); });

    auto watch = std::make_unique<StatusNotifierHostWatch>(bus.Connect());
    QSignalSpy changed(watch.get(), &StatusNotifierHostWatch::PresenceChanged);
    EXPECT_FALSE(watch->Present());
    QTest::qWait(100);
    EXPECT_FALSE(watch->Present());

    release.release();
    EXPECT_TRUE(BecomesPresent(*watch, true));
    EXPECT_EQ(changed.count(), 1);
    QMetaObject::invokeMethod(&watcher, [&] { watcher.moveToThread(QCoreApplication::instance()->thread()); },
                              Qt::BlockingQueuedConnection);
    hung.quit();
    hung.wait();
}
