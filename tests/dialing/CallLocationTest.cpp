#include "dialing/CallControl.h"
#include "dialing/CallSession.h"
#include "dialing/LogModule.h"
#include "platform/serial/SerialPortCatalog.h"
#include "settings/Preferences.h"
#include "support/BusyMachine.h"
#include "support/CallControlState.h"
#include "support/ModemCall.h"
#include "support/SerialByIdFolder.h"
#include "support/ShortGuardTimes.h"
#include "support/ShortCloseQuiet.h"
#include "support/StoredLocations.h"

#include <QTest>
#include <memory>
#include <optional>

namespace {

constexpr int kWaitMs = 5000 * TELVANTA_TEST_TIME_SCALE;
// Long enough for a scripted answer of a few chunks to arrive and be read.
constexpr int kSettleMs = (4 * SimulatedModem::kChunkGapMs + 100) * TELVANTA_TEST_TIME_SCALE;
// A reset (AT&F) that takes its time, as some modems take 2.5 s; longer than the quiet
// after a close.
constexpr int kSlowResetMs = 800 * TELVANTA_TEST_TIME_SCALE;
// A phone lets its call go this long after ATH before it answers.
constexpr int kPhoneHangUpMs = 150 * TELVANTA_TEST_TIME_SCALE;

using State = CallSession::State;
using Reason = std::optional<QString>;

// Two locations, the first on the fixture's modem and the second on a modem of its own,
// each port kept by its path; call control with its window and status menu as recorders.
class CallLocation : public ModemCall {
protected:
    void SetUp() override
    {
        ModemCall::SetUp();
        call.emplace();
        qputenv("TELVANTA_SERIAL_PORTS", (modem.PortPath() + ":" + other.PortPath()).toLocal8Bit());
        Preferences::Locations.append(std::make_shared<Location>());
        for (SimulatedModem* line : {&modem, &other}) {
            line->Answer("AT&F", {"OK\r\n"});
            line->Answer("ATD", {});
            line->Answer("\x1b", {"NO CARRIER\r\n"});
            line->AnswerAfter("ATH", kPhoneHangUpMs, {"OK\r\n"});
        }
        OnLine(First(), modem);
        OnLine(Second(), other);
        First().LogEvents = true;
        Second().LogEvents = true;
    }
    void TearDown() override
    {
        call.reset();
        ModemCall::TearDown();
    }

    static Location& First() { return *Preferences::Locations.at(0); }
    static Location& Second() { return *Preferences::Locations.at(1); }
    static qint32 RowOf(const SimulatedModem& line)
    {
        return SerialPortCatalog::IndexOf(SerialPortCatalog::Ports(), line.PortPath()) + 2;
    }
    static void OnLine(Location& location, const SimulatedModem& line)
    {
        location.modemPort = RowOf(line);
        location.modemPortName = line.PortPath();
    }
    // What the File menu's Location submenu does to the call's owner.
    static void SwitchTo(qint32 index)
    {
        Preferences::cl = index;
        CallSession::Current().LocationSwitched();
    }
    static bool Taken(const SimulatedModem& line, const QByteArray& command)
    {
        return QTest::qWaitFor([&] { return line.TakenLines().contains(command); }, kWaitMs);
    }
    // A fresh call state and modem lines for the next row of a table.
    void Fresh()
    {
        call.reset();
        call.emplace();
        modem.ClearReceived();
        other.ClearReceived();
        ends.clear();
        Preferences::cl = 0;
    }

    SimulatedModem other;
    std::optional<CallControlState> call;
};

TEST_F(CallLocation, AKeptPortNeverCarriesAnotherLocationsCall)
{
    struct Case {
        const char* what;
        bool firstKeeps, secondKeeps, firstIsPhone, switchDuringCall;
        QByteArray firstDial, firstHangUp;
    };
    const QList<Case> cases = {
        {"both keep their ports, switched between calls", true, true, false, false, "ATDT111",
         "\x1b"},
        {"only the second keeps its port, switched during the call", false, true, false, true,
         "ATDT111", "\x1b"},
        {"a phone's call, switched to a land line during it", true, true, true, true, "ATD111;",
         "ATH\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        First().KeepModemPortBusy = c.firstKeeps;
        First().isMobile = c.firstIsPhone;
        Second().KeepModemPortBusy = c.secondKeeps;

        ASSERT_TRUE(Globals::DialNumber("Anna", "111"));
        ASSERT_TRUE(Taken(modem, c.firstDial));
        if (c.switchDuringCall) {
            SwitchTo(1);
            EXPECT_EQ(modem.OpenedElsewhere(), 1) << "the call goes on on its own line";
        } else {
            Globals::HangUpPhone();
            SwitchTo(1);
            EXPECT_EQ(modem.OpenedElsewhere(), 0) << "the kept port is let go at the switch";
        }

        ASSERT_TRUE(Globals::DialNumber("Bert", "222"));
        ASSERT_TRUE(Taken(other, "ATDT222"));
        QTest::qWait(kPhoneHangUpMs + kSettleMs);
        const qsizetype dial = other.TakenLines().indexOf("ATDT222");
        ASSERT_GE(dial, 1);
        EXPECT_TRUE(other.TakenLines().at(dial - 1).startsWith("AT&F")) << "set up for its call";
        EXPECT_FALSE(modem.Received().contains("222"));
        const QByteArray afterDial = modem.Received().mid(modem.Received().indexOf(c.firstDial)
                                                          + c.firstDial.size() + 1);
        EXPECT_EQ(afterDial, c.firstHangUp) << "hung up as the first call's line requires";
        EXPECT_EQ(modem.OpenedElsewhere(), 0);
        EXPECT_EQ(other.OpenedElsewhere(), 1);
        EXPECT_EQ(ends, QList<Reason>{std::nullopt});
        EXPECT_EQ(CallSession::Current().CurrentState(), State::Dialling);
        Globals::HangUpPhone();
    }
}

TEST_F(CallLocation, TheAnsweringPortIsStoredIntoTheCallsOwnLocation)
{
    // Settings from before ports were kept by name hold the rows alone; the modem takes its
    // time over the reset while the user switches to the other location.
    SerialByIdFolder byId;
    const QString homeModem = byId.Link("usb-Acme_Modem_A-if00", modem.PortPath());
    byId.Link("usb-Acme_Modem_B-if00", other.PortPath());
    LoadStoredLocations(
        {"<key>LocationName</key><string>Home</string><key>ModemSerialPortNumber</key><integer>"
             + QByteArray::number(RowOf(modem)) + "</integer>",
         "<key>LocationName</key><string>Work</string><key>ModemSerialPortNumber</key><integer>"
             + QByteArray::number(RowOf(other)) + "</integer>"});
    ASSERT_EQ(Preferences::Locations.size(), 2);
    ASSERT_EQ(First().modemPortName, QString());
    const qint32 workRow = Second().modemPort;
    modem.AnswerAfter("AT&F", kSlowResetMs, {"OK\r\n"});

    ASSERT_TRUE(Globals::DialNumber("Anna", "111"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return modem.Received().contains("AT&F"); }, kWaitMs));
    SwitchTo(1);
    ASSERT_TRUE(Taken(modem, "ATDT111"));

    EXPECT_EQ(First().modemPortName, homeModem);
    EXPECT_EQ(Second().modemPortName, QString());
    EXPECT_EQ(Second().modemPort, workRow);
    Globals::HangUpPhone();
    EXPECT_TRUE(other.Received().isEmpty());
}

TEST_F(CallLocation, ACONNECTThatCrossesTheHangUpPutsTheKeptPortBackOnHook)
{
    const ShortGuardTimes shortGuards;
    const ShortCloseQuiet shortQuiet;
    First().KeepModemPortBusy = true;
    modem.Answer("+++", {"OK\r\n"});
    modem.Answer("ATH", {"OK\r\n"});
    // The CONNECT takes some 15 ms at 9600 bit/s: the request meets it at every point,
    // several times each, on a machine so busy that the event loop takes its events late
    // and the answer comes in pieces of every size.
    constexpr int kRounds = 2;
    constexpr int kLastMs = 20;
    struct Case {
        bool dialAgain; // a new dial, not a plain hang-up, meets the CONNECT
        int afterMs;    // how long after the CONNECT's first byte the request comes
        int round;
    };
    QList<Case> cases;
    for (int round = 0; round < kRounds; ++round) {
        for (bool dialAgain : {false, true}) {
            for (int afterMs = 0; afterMs <= kLastMs; ++afterMs)
                cases.append({dialAgain, afterMs, round});
        }
    }
    const BusyMachine busy;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.dialAgain ? "dial" : "hang-up") << " after "
                                        << c.afterMs << " ms, round " << c.round);
        Fresh();
        ASSERT_TRUE(Globals::DialNumber("Anna", "111"));
        ASSERT_TRUE(Taken(modem, "ATDT111"));
        modem.Connect("CONNECT 9600\r\n", 9600);
        QTest::qWait(c.afterMs);
        if (c.dialAgain)
            ASSERT_TRUE(Globals::DialNumber("Bert", "222"));
        else
            Globals::HangUpPhone();

        // On hook again: by the escape and ATH on the kept port, or by the close that
        // drops DTR.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !modem.InDataMode(); }, kWaitMs));
        if (c.dialAgain) {
            ASSERT_TRUE(Taken(modem, "ATDT222")) << "dialled as a command, not sent as data";
            EXPECT_EQ(CallSession::Current().CurrentState(), State::Dialling);
        } else {
            EXPECT_EQ(CallSession::Current().CurrentState(), State::Idle);
        }
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return LogModule::LogGet().contains("A data line answered."); }, kWaitMs));
        EXPECT_EQ(LogModule::LogGet().count("A data line answered."), 1);
        EXPECT_EQ(ends, QList<Reason>{std::nullopt});
        if (c.dialAgain)
            Globals::HangUpPhone();
    }
}

TEST_F(CallLocation, TheEndOfACallFollowsItsOwnLine)
{
    // A land-line call may leave the user with the handset: the after-call panel asks before
    // the music plays again. A phone's call is over at its hang-up. The location the user
    // switched to during the call does not change which.
    struct Case {
        const char* what;
        bool firstIsPhone;
        QByteArray firstDial;
        QStringList afterHangUp;
    };
    const QList<Case> cases = {
        {"a land line's call, switched to a phone", false, "ATDT111", {"ShowRestartPanel"}},
        {"a phone's call, switched to a land line", true, "ATD111;",
         {"iTunesPlay", "iChatAvailable"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        First().isMobile = c.firstIsPhone;
        Second().isMobile = !c.firstIsPhone;
        for (Location* location : {&First(), &Second()}) {
            location->pauseiTunesIfPlaying = true;
            location->awayiChatIfConnected = true;
        }
        ASSERT_TRUE(Globals::DialNumber("Anna", "111"));
        ASSERT_TRUE(Taken(modem, c.firstDial));
        SwitchTo(1);
        call->around->calls.clear();

        Globals::HangUpPhone();
        EXPECT_EQ(call->around->calls, c.afterHangUp);
    }
}

TEST_F(CallLocation, ALateAnswerToThePortsLastLineIsNotTheNextCallsInitAnswer)
{
    // A phone: the user dials again during its call, and the phone answers ATH once the
    // network let the call go, then loses lines while it carries out its reset.
    First().isMobile = true;
    // The phone's answer falls well inside the quiet also on a machine busy with other
    // work, which can hold back the simulated phone's answer by several tenths of a second.
    const ShortCloseQuiet quiet(2000 * TELVANTA_TEST_TIME_SCALE);
    modem.AnswerAfter("AT&F", kSlowResetMs, {"OK\r\n"});
    modem.LosesLinesDuring("AT&F");
    modem.Answer("ATD", {"OK\r\n"});
    ASSERT_TRUE(Globals::DialNumber("Anna", "111"));
    ASSERT_TRUE(Taken(modem, "ATD111;"));

    ASSERT_TRUE(Globals::DialNumber("Bert", "222"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return modem.TakenLines().contains("ATD222;"); },
                                2 * kSlowResetMs + kWaitMs));
    EXPECT_TRUE(modem.LostLines().isEmpty()) << modem.LostLines().join("|").toStdString();
}

TEST_F(CallLocation, APortOpenedAgainDuringASlowResetIsSetUpForTheNewCall)
{
    // One modem for both locations, set up differently; the user hangs up during the
    // first call's reset, switches and dials at once.
    OnLine(Second(), modem);
    First().SoundVolume = 2;
    Second().SoundVolume = 0;
    modem.AnswerAfter("AT&F", kSlowResetMs, {"OK\r\n"});
    modem.LosesLinesDuring("AT&F");
    modem.Answer("\x1b", {});
    ASSERT_TRUE(Globals::DialNumber("Anna", "111"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return modem.Received().contains("AT&F"); }, kWaitMs));
    QTest::qWait(kSlowResetMs / 8);
    Globals::HangUpPhone();
    SwitchTo(1);

    ASSERT_TRUE(Globals::DialNumber("Bert", "222"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return modem.TakenLines().contains("ATDT222"); },
                                3 * kSlowResetMs + kWaitMs));
    const QList<QByteArray> taken = modem.TakenLines();
    const qsizetype dial = taken.indexOf("ATDT222");
    ASSERT_GE(dial, 1);
    EXPECT_TRUE(taken.at(dial - 1).startsWith("AT&F") && taken.at(dial - 1).endsWith("M0"))
        << "dialled after " << taken.at(dial - 1).toStdString();
}

} // namespace
