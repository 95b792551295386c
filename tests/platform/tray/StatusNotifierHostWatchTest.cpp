#include "platform/tray/StatusNotifierHostWatch.h"

#include "support/FakeStatusNotifierWatcher.h"
#include "support/FrozenStatusNotifierWatcher.h"
#include "support/PrivateBus.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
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

// The watcher's program hangs: the program does not wait for it, counts no host once the
// question has gone unanswered for a moment (a start then shows the Phone Book), and takes the
// host once the watcher answers again.
TEST(StatusNotifierHostWatch, AWatcherThatDoesNotAnswerCountsAsNoHostUntilItAnswers)
{
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    PrivateBus bus;
    ASSERT_TRUE(bus.IsRunning());
    FrozenStatusNotifierWatcher frozen(bus.Address());
    ASSERT_TRUE(frozen.Registered());

    auto watch = std::make_unique<StatusNotifierHostWatch>(bus.Connect());
    QSignalSpy answered(watch.get(), &StatusNotifierHostWatch::FirstAnswer);
    EXPECT_FALSE(watch->Answered());
    EXPECT_TRUE(answered.wait(WaitMs)) << "a watcher that does not answer leaves the start waiting";
    EXPECT_FALSE(watch->Present());
    EXPECT_FALSE(watch->WatcherAbsent()) << "its name is owned";

    frozen.Thaw();
    EXPECT_TRUE(BecomesPresent(*watch, true)) << "asked again, it answers";
}

// The watcher's name is followed on its own: whether any watcher is on the bus at all.
TEST(StatusNotifierHostWatch, TheWatchersNameIsFollowed)
{
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    PrivateBus bus;
    ASSERT_TRUE(bus.IsRunning());
    StatusNotifierHostWatch watch(bus.Connect());
    EXPECT_TRUE(QTest::qWaitFor([&] { return watch.WatcherAbsent(); }, WaitMs)) << "no watcher at start";
    auto watcher = std::make_unique<FakeStatusNotifierWatcher>(bus.Address());
    watcher->SetHostRegistered(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !watch.WatcherAbsent(); }, WaitMs)) << "a watcher without a host";
    EXPECT_FALSE(watch.Present());
    watcher.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return watch.WatcherAbsent(); }, WaitMs)) << "the watcher went";
}
