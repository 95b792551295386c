#include "dialing/CallControl.h"
#include "dialing/Dialer.h"
#include "dialing/HangupTimer.h"
#include "support/ModemCall.h"

#include <QPointer>
#include <QTest>

namespace {

constexpr int kWaitMs = 5000;

TEST(DialerFormatTime, TimesInWords)
{
    const QList<std::pair<QString, QString>> cases = {
        {"00:05:00", "5 minutes."},
        {"1:00:00", "1 hour."},
        {"2:30:00", "2 hours and 30 minutes."},
        {"1:00:05", "1 hour and 5 seconds."},
        {"1:02:03", "1 hour, 2 minutes and 3 seconds."},
        {"0:02:03", "2 minutes and 3 seconds."},
        {"0:01:01", "1 minute and 1 second."},
        {"00:00:01", "1 second."},
        {"0:00:00", "."},
        {"", "."},
        {"3", "3 hours."},
        {"0:7", "7 minutes."},
        {"1.9:2.5:0.9", "1 hour and 2 minutes."},
        {" 4x:abc:12 ", "4 hours and 12 seconds."},
        {"::", "."},
    };
    for (const auto& [text, words] : cases)
        EXPECT_EQ(Dialer::FormatTime(text), words) << text.toStdString();
}

TEST(DialerHangupDelay, SecondsFromTheDialString)
{
    struct Case {
        QString number;
        bool waitDialTone;
        qint32 hangupDelay;
        qint32 seconds;
    };
    const QList<Case> cases = {
        {"0123456789", false, 10, 17},
        {"0123456789", true, 10, 16},
        {"9,0123456789", false, 10, 19},
        {"123&456", false, 10, 18},
        {"", false, 10, 15},
        {"", true, 10, 14},
        {"1,,2&&3", false, 0, 14},
        {"12345678901234567890123456789012345678901234567890", false, 30, 45},
        {"0123456789", false, 0, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Dialer::SoftHangupDelay(c.number, c.waitDialTone, c.hangupDelay), c.seconds)
            << c.number.toStdString() << " wait " << c.waitDialTone << " delay " << c.hangupDelay;
    }
}

using DialerSoftHangup = ModemCall;

TEST_F(DialerSoftHangup, TimerRunsFromTheDialCommandUntilTheFirstAnswer)
{
    location().SoftHangup = true;
    location().WaitDialTone = true;
    modem.Answer("AT&F", {"OK\r\n"});
    ASSERT_TRUE(StartCall("9,0123456789"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return modem.CommandLines().size() == 2; }, kWaitMs));
    QPointer<HangupTimer> timer = dialer()->findChild<HangupTimer*>();
    ASSERT_FALSE(timer.isNull());
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(timer->isSingleShot());
    EXPECT_EQ(timer->interval(), 18000);

    modem.Send({"OK\r\n"});
    // The first answer releases the timer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return timer.isNull(); }, kWaitMs));
    EXPECT_TRUE(ends.isEmpty());
    EXPECT_TRUE(dialer()->dialInProgress);
}

TEST_F(DialerSoftHangup, TimerEndsTheCallWithoutAReason)
{
    // 15.5 s for an empty dial string: a hang-up delay of -15 leaves half a second,
    // which drops to none.
    location().SoftHangup = true;
    location().HangupDelay = -15;
    modem.Answer("AT&F", {"OK\r\n"});
    ASSERT_TRUE(StartCall(""));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ends.isEmpty(); }, kWaitMs));
    EXPECT_EQ(ends, QList<std::optional<QString>>{std::nullopt});
    EXPECT_EQ(dialer(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return modem.Received().endsWith("ATDT\r\x1b"); }, kWaitMs));
}

TEST_F(DialerSoftHangup, OnlyALandLineWithSoftHangupGetsATimer)
{
    struct Case {
        const char* name;
        bool isMobile;
        bool softHangup;
    };
    for (const Case& c : {Case{"mobile", true, true}, Case{"modem hangs up", false, false}}) {
        SCOPED_TRACE(c.name);
        location().isMobile = c.isMobile;
        location().SoftHangup = c.softHangup;
        modem.ClearReceived();
        modem.Answer("AT&F", {"OK\r\n"});
        ASSERT_TRUE(StartCall("1"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return modem.CommandLines().size() == 2; }, kWaitMs));
        EXPECT_EQ(dialer()->findChild<HangupTimer*>(), nullptr);
        Globals::HangUpPhone();
    }
}

} // namespace
