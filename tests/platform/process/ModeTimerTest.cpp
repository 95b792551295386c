/*
 * Checks when a ModeTimer calls Action in each mode, using subclasses that count the calls while
 * the test runs the event loop. Waits for an expected action end early once it arrives; fixed
 * waits of 30 ms, six intervals of 5 ms, show that none follows.
 */
#include "platform/process/ModeTimer.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

class CountingTimer : public ModeTimer {
public:
    using ModeTimer::ModeTimer;
    int actions = 0;

protected:
    void Action() override { ++actions; }
};

} // namespace

TEST(ModeTimer, ModesFireNeverOnceOrRepeatedly)
{
    CountingTimer off(5, ModeTimer::Mode::Off), once(5, ModeTimer::Mode::Once),
        repeat(5, ModeTimer::Mode::Repeat);
    EXPECT_EQ(once.GetMode(), ModeTimer::Mode::Once);
    EXPECT_EQ(repeat.GetMode(), ModeTimer::Mode::Repeat);
    // Three repeats give the other two timers time to fire wrongly before their counts are
    // checked.
    EXPECT_TRUE(QTest::qWaitFor([&] { return repeat.actions >= 3; }, 2000));
    EXPECT_EQ(off.actions, 0);
    EXPECT_EQ(once.actions, 1);
    // A Once timer falls back to Off after its action, while Repeat keeps its mode.
    EXPECT_EQ(once.GetMode(), ModeTimer::Mode::Off);
    EXPECT_EQ(repeat.GetMode(), ModeTimer::Mode::Repeat);
}

TEST(ModeTimer, SwitchingOffStopsAndSwitchingOnRestarts)
{
    CountingTimer timer(5, ModeTimer::Mode::Repeat);
    timer.SetMode(ModeTimer::Mode::Off);
    QTest::qWait(30);
    EXPECT_EQ(timer.actions, 0);
    timer.SetMode(ModeTimer::Mode::Once);
    EXPECT_TRUE(QTest::qWaitFor([&] { return timer.actions == 1; }, 2000));
    QTest::qWait(30);
    EXPECT_EQ(timer.actions, 1);
}

TEST(ModeTimer, DestroyingTheTimerStopsIt)
{
    int actions = 0;
    class Probe : public ModeTimer {
    public:
        explicit Probe(int& actions) : ModeTimer(5, Mode::Repeat), actions(actions) {}
        // Refers to the test's own counter, which can still be read after the timer is destroyed.
        int& actions;

    protected:
        void Action() override { ++actions; }
    };
    auto timer = std::make_unique<Probe>(actions);
    EXPECT_TRUE(QTest::qWaitFor([&] { return actions > 0; }, 2000));
    timer.reset();
    const int seen = actions;
    QTest::qWait(30);
    EXPECT_EQ(actions, seen);
}
