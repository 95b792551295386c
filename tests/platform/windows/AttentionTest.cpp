/*
 * Checks how the program asks for the user's attention and how it waits to be in the background.
 * The first part sends requests over the session bus to a fake notification server, which records
 * what is shown and withdrawn. The second needs no bus: it installs an Attention with a settable
 * front state and emits Qt's state signal by hand. In both, the returned handle keeps the request
 * or the wait alive, and resetting it ends it.
 */
#include "platform/windows/Attention.h"
#include "support/FakeNotifications.h"

#include <QApplication>
#include <QDBusConnection>
#include <QList>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int kWaitMs = 5000;
constexpr uint kNotificationId = FakeNotifications::NotificationId;

class AttentionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fake is a member, so it has already tried to register when SetUp runs.
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus";
        if (!notifications.Registered())
            GTEST_SKIP() << "a notification server already runs on this bus";
    }

    FakeNotifications notifications;
};

TEST_F(AttentionTest, RequestShowsAnUrgentNotificationUntilItIsReleased)
{
    const QString message = "Telvanta needs your attention. Please check.";
    auto request = Attention::Current().RequestAttention(message);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notifications.bodies.isEmpty(); }, kWaitMs));
    EXPECT_EQ(notifications.bodies, QStringList{message});
    // Urgency 2 is "critical" in the desktop notification specification.
    EXPECT_EQ(notifications.urgencies.first().toInt(), 2);
    // Give the answer with the id time to arrive while the request stands.
    QTest::qWait(100);
    EXPECT_TRUE(notifications.closed.isEmpty()) << "withdrawn while the request stands";

    request.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notifications.closed.isEmpty(); }, kWaitMs));
    EXPECT_EQ(notifications.closed, QList<uint>{kNotificationId});

    // Released before the server has answered: withdrawn once the answer is in.
    notifications.closed.clear();
    // The handle goes in the same statement, before the event loop can deliver the server's
    // answer, so the id needed for withdrawing is not yet known.
    Attention::Current().RequestAttention("Please check.").reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notifications.closed.isEmpty(); }, kWaitMs));
    EXPECT_EQ(notifications.bodies, QStringList({message, "Please check."}));
    // The fake's id is the same as for the first request, which is why the list was cleared
    // before.
    EXPECT_EQ(notifications.closed, QList<uint>{kNotificationId});
}

// The program counts as in front until the desktop's news says otherwise.
class NewsOfTheFront : public Attention {
public:
    bool IsFrontmost() const override { return front; }
    bool front = true;
};

TEST(Attention, WhatWaitsForTheBackgroundRunsOnceWhenTheNewsComesOrAtOnce)
{
    auto* attention = new NewsOfTheFront;
    // Install takes ownership; the raw pointer stays behind so that the test can change front.
    Attention::Install(std::unique_ptr<Attention>(attention));
    const auto tell = [attention](bool front) {
        // Set before the signal, so that a listener asking IsFrontmost gets the new state.
        attention->front = front;
        emit qApp->applicationStateChanged(front ? Qt::ApplicationActive : Qt::ApplicationInactive);
    };
    int runs = 0;
    auto watch = Attention::Current().WhenBehind([&runs] { ++runs; });
    EXPECT_EQ(runs, 0);
    tell(true);
    EXPECT_EQ(runs, 0) << "still in front";
    tell(false);
    EXPECT_EQ(runs, 1);
    tell(true);
    tell(false);
    EXPECT_EQ(runs, 1) << "once";

    // The last tell left the program behind, so this one runs inside the call, with no signal.
    watch = Attention::Current().WhenBehind([&runs] { ++runs; });
    EXPECT_EQ(runs, 2) << "behind already: at once";
    tell(true);
    watch = Attention::Current().WhenBehind([&runs] { ++runs; });
    watch.reset();
    tell(false);
    EXPECT_EQ(runs, 2) << "released before the news";
    // Keeps the test's object from reaching tests that run later in the same process.
    Attention::Install(nullptr);
}

} // namespace
