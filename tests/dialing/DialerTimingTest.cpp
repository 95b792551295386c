#include "dialing/CallControl.h"
#include "dialing/Dialer.h"
#include "dialing/HangupTimer.h"
#include "support/ModemCall.h"
#include "support/ShortAnswerTimeout.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <algorithm>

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
        bool pulse;
        qint32 seconds;
    };
    const QList<Case> cases = {
        {"0123456789", false, 10, false, 17},
        {"0123456789", true, 10, false, 16},
        {"9,0123456789", false, 10, false, 19},
        {"", false, 10, false, 15},
        {"", true, 10, false, 14},
        {"12345678901234567890123456789012345678901234567890", false, 30, false, 45},
        {"0123456789", false, 0, false, 7},
        // Pulse digits take the modem up to 2 s each, as the dial answer's wait counts them.
        {"0,0302345678", false, 10, true, 39},
        {"0,0302345678", false, 5, true, 34},
        // A calling-card tone may take the modem the whole delay to hear, at each "&".
        {"123&456", false, 10, false, 26},
        {"1,,2&&3", false, 0, false, 10},
        {"1@2", false, 10, false, 25},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Dialer::SoftHangupDelay(c.number, c.waitDialTone, c.hangupDelay, c.pulse), c.seconds)
            << c.number.toStdString() << " wait " << c.waitDialTone << " delay " << c.hangupDelay
            << " pulse " << c.pulse;
    }
}

TEST(DialerDialAnswerDelay, DiallingAndTheCarrierWait)
{
    struct Case {
        QString number;
        bool pulse;
        qint32 carrierWait;
        qint32 seconds;
    };
    const QList<Case> cases = {
        {"", false, 0, 2},
        {"0123456789", false, 10, 14},
        {"0123456789", true, 10, 32},
        {"9,0123456789", false, 10, 17},
        // Up to S7 at each calling-card tone.
        {"123&456!7", false, 20, 46},
        {"1@2", false, 30, 63},
        {"1", false, 255, 258},
        {"1", false, -5, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Dialer::DialAnswerDelay(c.number, c.pulse, c.carrierWait), c.seconds)
            << c.number.toStdString() << " pulse " << c.pulse << " wait " << c.carrierWait;
    }
}

using DialerAnswerWait = ModemCall;

TEST_F(DialerAnswerWait, ModemThatGivesNoAnswerEndsTheCallInWords)
{
    const QString noAnswer = "The modem does not answer.";
    struct Case {
        const char* name;
        bool isMobile;
        bool keepPort;
        QList<QByteArray> initAnswer;
    };
    QList<QByteArray> flood;
    for (int i = 0; i < 4; ++i)
        flood.append(QByteArray(2000, char('A' + i)));
    const QList<Case> cases = {
        {"silent", false, false, {}},
        {"silent phone", true, false, {}},
        {"silent, port kept", false, true, {}},
        {"CR only", false, false, {"\rOK\r"}},
        {"LF only", false, true, {"\nOK\n"}},
        {"a flood without a line end", false, false, flood},
        {"chatter that is no answer", false, false, {"RING\r\n", "+CLIP: \"555\",129\r\n"}},
    };
    const ShortAnswerTimeout shortWait;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint32 port = location().modemPort;
        location() = Location();
        location().modemPort = port;
        location().isMobile = c.isMobile;
        location().KeepModemPortBusy = c.keepPort;
        Globals::mainDialer.reset();
        modem.ClearReceived();
        ends.clear();
        modem.Answer("AT&F", c.initAnswer);

        ASSERT_TRUE(StartCall("5550104"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !ends.isEmpty(); }, Dialer::AnswerTimeoutMs + kWaitMs));
        EXPECT_EQ(ends, QList<std::optional<QString>>{noAnswer});
        const QByteArray hangUp = c.isMobile ? "ATH\r" : "\x1b";
        ASSERT_TRUE(QTest::qWaitFor([&] { return modem.Received().endsWith(hangUp); }, kWaitMs));
        EXPECT_FALSE(modem.Received().contains("ATD")) << "nothing was dialled";
        EXPECT_EQ(dialer() != nullptr, c.keepPort);
        if (dialer())
            EXPECT_FALSE(dialer()->dialInProgress);

        // Ready for the next call: the modem, answering now, is set up again and dials. On a
        // kept port it is first asked an AT, as it did not answer the hang-up.
        modem.Answer("AT&F", {"OK\r\n"});
        modem.Answer("AT", {"OK\r\n"});
        modem.ClearReceived();
        ASSERT_TRUE(StartCall("5550105"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return modem.CommandLines().size() == (c.keepPort ? 3 : 2); },
                                    Dialer::AnswerTimeoutMs + kWaitMs));
        EXPECT_TRUE(modem.Received().startsWith(c.keepPort ? "AT\rAT&F" : "AT&F")) << modem.Received().toStdString();
        EXPECT_TRUE(modem.Received().endsWith("5550105" + QByteArray(c.isMobile ? ";\r" : "\r")));
        EXPECT_TRUE(dialer()->dialInProgress);
        Globals::HangUpPhone();
        EXPECT_EQ(ends.size(), 2);
        ASSERT_TRUE(QTest::qWaitFor([&] { return modem.Received().endsWith(hangUp); }, kWaitMs));
    }
}

TEST_F(DialerAnswerWait, LandLineWaitsForTheDialAnswerAsLongAsTheModemDials)
{
    // No carrier wait and an empty dial string: the modem has its 2 s of dialling, then
    // the answer time.
    location().HangupDelay = 0;
    modem.Answer("AT&F", {"OK\r\n"});
    const ShortAnswerTimeout shortWait;
    QElapsedTimer clock;

    // An answer that ends nothing, such as OK, leaves the call to the user until the dial's
    // result, which ends it as it says.
    modem.Answer("ATD", {"OK\r\n"});
    ASSERT_TRUE(StartCall(""));
    QTest::qWait(1000);
    EXPECT_TRUE(ends.isEmpty());
    modem.Send({"NO CARRIER\r\n"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ends.isEmpty(); }, kWaitMs));
    EXPECT_EQ(ends, QList<std::optional<QString>>{std::nullopt});

    // A modem that falls silent after its initialisation ends it, also after an OK (which
    // may have answered another program's line): the modem did answer, but gave no result
    // for the call.
    for (const QList<QByteArray>& answer : {QList<QByteArray>{}, QList<QByteArray>{"OK\r\n"}}) {
        SCOPED_TRACE(answer.join("|").toStdString());
        ends.clear();
        modem.ClearReceived();
        modem.Answer("ATD", answer);
        clock.start();
        ASSERT_TRUE(StartCall(""));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !ends.isEmpty(); }, 2000 + Dialer::AnswerTimeoutMs + kWaitMs));
        EXPECT_GE(clock.elapsed(), 2000);
        EXPECT_EQ(ends, QList<std::optional<QString>>{QString("The modem gave no result for the call.")});
        EXPECT_TRUE(QTest::qWaitFor([&] { return modem.Received().endsWith("ATDT\r\x1b"); }, kWaitMs));
    }
}

TEST_F(DialerAnswerWait, AModemThatHoldsTheLineHoldsNeitherTheEventLoopNorTheDial)
{
    // The modem sends XOFF with its OK and XON kHoldMs later: the dial command waits in the
    // port meanwhile, and the program goes on with its other events (a D-Bus call, a
    // redraw) as the ticks of a timer show.
    constexpr int kHoldMs = 3000;
    modem.Answer("AT&F", {"\x13OK\r\n"});
    modem.Answer("ATD", {});
    qint64 longestStall = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { longestStall = std::max(longestStall, sinceTick.restart()); });
    sinceTick.start();
    ticker.start();
    ASSERT_TRUE(StartCall("5550131"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return modem.TakenLines().size() == 1; }, kWaitMs));
    // What arrived before the XON is looked at as it goes out: a coarse timer's clock may
    // run early by some percent.
    bool dialledDuringHold = false;
    QTimer::singleShot(kHoldMs, &modem, [&] {
        dialledDuringHold = modem.Received().contains("ATDT5550131\r");
        modem.Send({"\x11"});
    });

    ASSERT_TRUE(QTest::qWaitFor([&] { return modem.Received().contains("ATDT5550131\r"); },
                                kHoldMs + kWaitMs));
    ticker.stop();
    EXPECT_FALSE(dialledDuringHold) << "dialled only once the modem let the line go";
    EXPECT_LT(longestStall, kHoldMs / 3) << "the event loop waited for the line";
    ASSERT_NE(dialer(), nullptr);
    EXPECT_TRUE(dialer()->dialInProgress);
    Globals::HangUpPhone();
    EXPECT_TRUE(QTest::qWaitFor([&] { return modem.Received().endsWith("\x1b"); }, kWaitMs));
}

TEST_F(DialerAnswerWait, ADataLineThatAnswersAfterTheCarrierWaitStartedAgainIsLeft)
{
    // S7 of 2 s; the modem hears the answer tone at the end of it, starts S7 again and
    // reports the CONNECT halfway through the second wait.
    location().HangupDelay = 2;
    const ShortAnswerTimeout shortWait;
    const int dialling = 1000 * (Dialer::DialAnswerDelay("1", false, 2) + 1) + Dialer::AnswerTimeoutMs;
    modem.Answer("AT&F", {"OK\r\n"});
    modem.AnswerAfter("ATD", dialling, {"CONNECT 2400\r\n"});
    modem.Answer("+++", {"OK\r\n"});
    modem.Answer("ATH", {"OK\r\n"});
    ASSERT_TRUE(StartCall("1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ends.isEmpty(); }, dialling + 4 * Dialer::GuardMs + kWaitMs));
    EXPECT_EQ(ends, QList<std::optional<QString>>{QString("A data line answered.")});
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

TEST_F(DialerSoftHangup, PulseDigitsAreDialledBeforeTheHangUp)
{
    // Two pulse digits take the modem up to 4 s; a hang-up delay of -5 leaves those 4 s of
    // 5.5 + 4 - 5.
    location().SoftHangup = true;
    location().PulseDialing = true;
    location().HangupDelay = -5;
    modem.Answer("AT&F", {"OK\r\n"});
    ASSERT_TRUE(StartCall("00"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return modem.Received().endsWith("ATDP00\r\x1b"); }, 4000 + kWaitMs));
    const QByteArray received = modem.Received();
    EXPECT_GE(modem.ArrivalMs(received.size() - 1) - modem.ArrivalMs(received.indexOf("ATDP")), 3000)
        << "hung up while the modem still pulsed the digits";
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
