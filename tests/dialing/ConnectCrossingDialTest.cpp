#include "dialing/CallControl.h"
#include "dialing/CallSession.h"
#include "platform/serial/SerialPortCatalog.h"
#include "settings/Preferences.h"
#include "support/BusyMachine.h"
#include "support/CallControlState.h"
#include "support/ModemProcess.h"
#include "support/RecordingMessageBox.h"
#include "support/ShortAnswerTimeout.h"
#include "support/ShortCloseQuiet.h"
#include "support/ShortGuardTimes.h"

#include <QTest>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace {

using State = CallSession::State;
using Reason = std::optional<QString>;

// The modem's guard time, shorter than the program's as S12's second is shorter than the
// program's quiet around the escape.
constexpr int kModemGuardMs = 100 * TELVANTA_TEST_TIME_SCALE;
constexpr int kGuardMs = 200 * TELVANTA_TEST_TIME_SCALE;
constexpr int kAnswerMs = 800 * TELVANTA_TEST_TIME_SCALE;
constexpr int kWaitMs = 5000 * TELVANTA_TEST_TIME_SCALE;
// Long enough for every wait of a call that ends on a silent modem: its init line, the
// hang-up's answer and a command after it.
constexpr int kEndMs = 4 * kAnswerMs + 4 * kGuardMs + kWaitMs;

// A location that keeps its port open, on a modem in a process of its own.
class ConnectCrossingDial : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!modem.Valid())
            GTEST_SKIP() << "the modem process did not start (python3 is needed)";
        qputenv("TELVANTA_SERIAL_PORTS", modem.PortPath().toLocal8Bit());
        Preferences::Locations = {std::make_shared<Location>()};
        Preferences::cl = 0;
        Location& location = Preferences::CurrentLocation();
        location.modemPort = SerialPortCatalog::IndexOf(SerialPortCatalog::Ports(), modem.PortPath()) + 2;
        ASSERT_GE(location.modemPort, 2) << "the pseudo-terminal is not in the catalog";
        location.KeepModemPortBusy = true;
        location.LogEvents = true;
        Globals::SetHangUpListener([this](const Reason& reason) { ends.append(reason); });
        RecordingMessageBox::Install();
    }
    void TearDown() override
    {
        call.reset();
        Globals::mainDialer.reset();
        CallSession::Current().Enter(State::Idle);
        CallSession::Current().DialerReplaced();
        Globals::SetHangUpListener({});
        RecordingMessageBox::Uninstall();
        Preferences::Locations.clear();
        qunsetenv("TELVANTA_SERIAL_PORTS");
    }

    bool Took(const QString& line) const
    {
        return QTest::qWaitFor([&] { return modem.Lines().contains(line); }, kWaitMs);
    }

    ModemProcess modem {kModemGuardMs};
    std::optional<CallControlState> call;
    QList<Reason> ends;
};

// A data line answers the first call: the modem sends CONNECT a byte a millisecond, and a new
// dial comes at every moment from its first byte on, on a machine so busy that the program
// and the modem get to their work late and the line comes in pieces of every size. However
// the CONNECT splits across reads and wherever the request falls, the program ends with the
// new call dialled on a modem back in command mode, or at rest with the modem on hook and the
// reason told: never at rest with the modem still online.
TEST_F(ConnectCrossingDial, ANewDialThatMeetsACONNECTNeverLeavesTheModemOnlineUnseen)
{
    const ShortGuardTimes shortGuards(kGuardMs);
    const ShortCloseQuiet shortQuiet;
    const ShortAnswerTimeout shortAnswers(kAnswerMs);
    constexpr int kRounds = 2;
    constexpr int kLastMs = 20;
    const BusyMachine busy;
    int dialled = 0;
    int atRest = 0;
    for (int round = 0; round < kRounds; ++round) {
        for (int afterMs = 0; afterMs <= kLastMs; ++afterMs) {
            SCOPED_TRACE(testing::Message() << "dial after " << afterMs << " ms, round " << round);
            call.reset();
            call.emplace();
            ends.clear();
            modem.ClearLines();
            ASSERT_TRUE(Globals::DialNumber("Anna", "111"));
            ASSERT_TRUE(Took("ATDT111"));
            modem.Connect();
            QTest::qWait(afterMs);
            ASSERT_TRUE(Globals::DialNumber("Bert", "222"));

            // Whichever way it ends, the end is looked at below.
            (void)QTest::qWaitFor(
                [&] {
                    return modem.Lines().contains("ATDT222")
                           || (CallSession::Current().CurrentState() == State::Idle && !modem.Online());
                },
                kEndMs);
            const State state = CallSession::Current().CurrentState();
            const std::string seen = "state " + std::to_string(int(state)) + ", the modem took "
                                     + modem.Lines().join("|").toStdString();
            if (modem.Lines().contains("ATDT222")) {
                ++dialled;
                EXPECT_NE(state, State::Idle) << "the new call is dialled and shown; " << seen;
            } else {
                ++atRest;
                EXPECT_EQ(state, State::Idle) << seen;
                EXPECT_FALSE(modem.Online()) << "at rest, the modem stayed online; " << seen;
                ASSERT_GE(ends.size(), 2) << seen;
                EXPECT_TRUE(ends.at(1).has_value()) << "the end of the new call is told";
            }
            // The next round starts from a modem on hook and a port opened afresh.
            Globals::HangUpPhone();
            Globals::mainDialer.reset();
            CallSession::Current().DialerReplaced();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !modem.Online(); }, kWaitMs));
        }
    }
    std::cout << dialled << " dialled, " << atRest << " at rest\n";
}

} // namespace
