#include "dialing/CallControl.h"
#include "dialing/CallSession.h"
#include "platform/serial/SerialPortCatalog.h"
#include "settings/Preferences.h"
#include "support/CallControlState.h"
#include "support/ModemCall.h"
#include "support/PortProber.h"
#include "support/ShortAnswerTimeout.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <optional>

namespace {

constexpr int kWaitMs = 5000 * TELVANTA_TEST_TIME_SCALE;
// Long enough for a scripted answer of a few chunks to arrive and be read.
constexpr int kSettleMs = (4 * SimulatedModem::kChunkGapMs + 100) * TELVANTA_TEST_TIME_SCALE;
// A modem that takes its time: a reset, an abort. Longer than the program's quiet after a
// hang-up, so only a program that waits for the answer itself waits long enough.
constexpr int kSlowMs = 800 * TELVANTA_TEST_TIME_SCALE;

using State = CallSession::State;
using Reason = std::optional<QString>;

// Requests are turned away from the port's opening until the number has gone out, and while
// the line is hung up; the user may hang a modem call up from its modem's set-up on.
TEST(CallSessionStates, BusyFromTheRequestToTheDialAndDuringTheHangUp)
{
    const struct {
        State state;
        bool busy;
        bool modemCallRuns;
    } steps[] = {
        {State::OpeningPort, true, false}, {State::Initialising, true, true},
        {State::Dialling, false, true},    {State::WaitingForUser, false, true},
        {State::HangingUp, true, false},   {State::Idle, false, false},
    };
    CallSession& session = CallSession::Current();
    for (const auto& step : steps) {
        SCOPED_TRACE(int(step.state));
        session.Enter(step.state);
        EXPECT_EQ(session.Busy(), step.busy);
        EXPECT_EQ(Globals::ModemBusy(), step.busy);
        EXPECT_EQ(session.ModemCallRuns(), step.modemCallRuns);
    }
}

// The call's owner on the road of real calls against a modem that takes time.
class CallSessionModem : public ModemCall {
protected:
    void SetUp() override
    {
        ModemCall::SetUp();
        call.emplace();
        modem.Answer("AT&F", {"OK\r\n"});
    }
    void TearDown() override
    {
        call.reset();
        ModemCall::TearDown();
    }

    bool WaitForReceived(const QByteArray& part)
    {
        return QTest::qWaitFor([&] { return modem.Received().contains(part); }, kWaitMs);
    }

    static QList<State> States(const QSignalSpy& spy)
    {
        QList<State> states;
        for (const QList<QVariant>& signal : spy)
            states.append(signal.at(0).value<State>());
        return states;
    }

    std::optional<CallControlState> call;
};

TEST_F(CallSessionModem, OneStateRunsFromTheRequestToTheHangUp)
{
    CallSession& session = CallSession::Current();
    QSignalSpy changes(&session, &CallSession::StateChanged);
    modem.Answer("ATD", {});
    ASSERT_TRUE(Globals::DialNumber("Anna", "5550199"));
    EXPECT_EQ(States(changes), QList<State>({State::OpeningPort, State::Initialising}));
    // The modem is being set up: the call is the user's to hang up, nobody else's to cut off.
    EXPECT_TRUE(Globals::ModemBusy());
    EXPECT_TRUE(session.ModemCallRuns());
    EXPECT_TRUE(session.UnderWay());
    ASSERT_TRUE(session.Port().has_value());
    EXPECT_EQ(session.Port()->systemLocation, modem.PortPath());

    ASSERT_TRUE(QTest::qWaitFor([&] { return session.CurrentState() == State::Dialling; }, kWaitMs));
    EXPECT_FALSE(Globals::ModemBusy());
    changes.clear();
    Globals::HangUpPhone();
    EXPECT_EQ(States(changes), QList<State>({State::HangingUp, State::Idle}));
    EXPECT_FALSE(session.UnderWay());
}

TEST_F(CallSessionModem, ASecondDialWhileTheFirstRingsOnAKeptPortIsDialled)
{
    // The modem aborts a ringing dial at the ESC and answers NO CARRIER once it has; a line
    // sent meanwhile is lost.
    location().KeepModemPortBusy = true;
    modem.Answer("ATD", {});
    modem.AnswerAfter("\x1b", kSlowMs, {"NO CARRIER\r\n"});
    modem.LoseLinesWhileBusy(true);
    ASSERT_TRUE(Globals::DialNumber("Anna", "111"));
    ASSERT_TRUE(WaitForReceived("ATDT111\r"));

    ASSERT_TRUE(Globals::DialNumber("Bert", "222"));
    ASSERT_TRUE(WaitForReceived("ATDT222\r"));
    EXPECT_TRUE(modem.LostLines().isEmpty());
    QTest::qWait(kSettleMs);
    // The first call's NO CARRIER ended the first call only.
    EXPECT_EQ(ends, QList<Reason>{std::nullopt});
    EXPECT_EQ(CallSession::Current().CurrentState(), State::Dialling);
    EXPECT_EQ(Globals::mainDialer->OpenedPort()->systemLocation, modem.PortPath());
}

TEST_F(CallSessionModem, AnAnswerLeftInThePortIsNotTheNextCallsAnswer)
{
    // A reset that takes its time, hung up before its OK: the OK stays in the line for the
    // next opener.
    modem.AnswerAfter("AT&F", kSlowMs, {"OK\r\n"});
    modem.Answer("ATD", {});
    modem.LoseLinesWhileBusy(true);
    ASSERT_TRUE(Globals::DialNumber("Anna", "111"));
    ASSERT_TRUE(WaitForReceived("AT&F"));
    Globals::HangUpPhone();
    ASSERT_EQ(modem.OpenedElsewhere(), 0);
    QTest::qWait(kSlowMs + kSettleMs);

    modem.ClearReceived();
    ASSERT_TRUE(Globals::DialNumber("Bert", "222"));
    ASSERT_TRUE(WaitForReceived("ATDT222\r"));
    EXPECT_TRUE(modem.LostLines().isEmpty()) << modem.LostLines().join("|").toStdString();
    const qsizetype dial = modem.Received().indexOf("ATDT222");
    EXPECT_GE(modem.ArrivalMs(dial) - modem.ArrivalMs(0), kSlowMs) << "dialled before the reset was over";
}

TEST_F(CallSessionModem, AnotherProgramOnThePortIsToldAndNoFailure)
{
    const ShortAnswerTimeout shortWait;
    // A carrier wait (S7) of a second: the modem's silence is over soon.
    location().HangupDelay = 1;
    struct Case {
        const char* what;
        QList<QByteArray> dialAnswer;
        Reason reason;
    };
    const QList<Case> cases = {
        // The prober's OK comes at once; the modem itself never answers the dial.
        {"an OK sooner than the dial", {"OK\r\n"},
         "The modem gave no result for the call. Another program may be using the modem port."},
        // The prober's next line breaks the dial off.
        {"broken off", {"OK\r\n", "NO CARRIER\r\n"},
         "The dial was broken off before the number was dialled. Another program may be using the modem port."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ends.clear();
        modem.Answer("ATD", c.dialAnswer);
        ASSERT_TRUE(Globals::DialNumber("Anna", "0301234567"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !ends.isEmpty(); }, kWaitMs + 30000));
        EXPECT_EQ(ends, QList<Reason>{c.reason});
    }
}

TEST_F(CallSessionModem, ACallThatAProberTalksOverEndsInItsTime)
{
    // ModemManager probes the port just before the dial or while the modem dials: its first
    // byte breaks the dial off, and it takes the modem's NO CARRIER and whatever else of
    // the answers to its own lines reaches it first. The rest reaches the program.
    const ShortAnswerTimeout shortWait;
    location().HangupDelay = 0;
    modem.Answer("ATD", {});
    modem.Answer("AT", {"OK\r\n"});
    const QString number = "5550131";
    const int budgetMs = Dialer::DialAnswerDelay(number, false, 0) * 1000 + Dialer::AnswerTimeoutMs;
    struct Case {
        const char* what;
        int probeAfterMs; // after the dial request
    };
    for (const Case& c : {Case{"just before the dial", 0}, Case{"while the modem dials", 1000}}) {
        SCOPED_TRACE(c.what);
        ends.clear();
        modem.ClearReceived();
        ASSERT_TRUE(Globals::DialNumber("Anna", number));
        std::optional<PortProber> prober;
        QTimer probe;
        probe.setSingleShot(true);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            prober.emplace(modem.PortPath(), PortProber::ModemManagerLines(), 150);
        });
        probe.start(c.probeAfterMs);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !ends.isEmpty(); }, c.probeAfterMs + budgetMs + kWaitMs))
            << "the call is still shown after its time";
        EXPECT_EQ(CallSession::Current().CurrentState(), State::Idle);
        ASSERT_TRUE(QTest::qWaitFor([&] { return prober && prober->Done(); }, kWaitMs));
        ASSERT_TRUE(ends.first().has_value()) << "the user is told why";
        EXPECT_TRUE(ends.first()->startsWith("The modem")) << ends.first()->toStdString();
    }
}

TEST_F(CallSessionModem, AReadThatAnotherOpenerEmptiedIsNoPortFailure)
{
    modem.Answer("ATD", {});
    modem.OpenProber();
    ASSERT_TRUE(Globals::DialNumber("Anna", "111"));
    ASSERT_TRUE(WaitForReceived("ATDT111\r"));
    QTest::qWait(kSettleMs);
    modem.ProberReads(true);
    for (int ring = 0; ring < 20; ++ring) {
        modem.Send({"RING\r\n"});
        QTest::qWait(SimulatedModem::kChunkGapMs);
    }
    QTest::qWait(kSettleMs);
    EXPECT_TRUE(messages->shown.isEmpty()) << messages->shown.join("|").toStdString();
    EXPECT_TRUE(ends.isEmpty());
    ASSERT_NE(Globals::mainDialer, nullptr);
    EXPECT_TRUE(Globals::mainDialer->PortIsOpen());
    EXPECT_FALSE(modem.ProberReceived().isEmpty()) << "the prober took its share";
}

TEST_F(CallSessionModem, APortChosenWhileTheDiallerIsKeptIsTheNextCallsPort)
{
    SimulatedModem other;
    for (SimulatedModem* line : {&modem, &other}) {
        line->Answer("AT&F", {"OK\r\n"});
        line->Answer("ATD", {});
        line->Answer("\x1b", {"NO CARRIER\r\n"});
    }
    qputenv("TELVANTA_SERIAL_PORTS", (modem.PortPath() + ":" + other.PortPath()).toLocal8Bit());
    location().KeepModemPortBusy = true;
    location().modemPortName = modem.PortPath();

    struct Case {
        const char* what;
        bool chosenDuringTheCall;
    };
    for (const Case& c : {Case{"chosen between calls", false}, Case{"chosen during a call", true}}) {
        SCOPED_TRACE(c.what);
        SimulatedModem& first = c.chosenDuringTheCall ? other : modem;
        SimulatedModem& second = c.chosenDuringTheCall ? modem : other;
        first.ClearReceived();
        second.ClearReceived();
        location().modemPortName = first.PortPath();
        CallSession::Current().PortChosen();
        ASSERT_TRUE(Globals::DialNumber("Anna", "111"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return first.Received().contains("ATDT111\r"); }, kWaitMs));
        if (!c.chosenDuringTheCall)
            Globals::HangUpPhone();
        ASSERT_EQ(first.OpenedElsewhere(), 1) << "kept";

        location().modemPortName = second.PortPath();
        CallSession::Current().PortChosen();
        if (c.chosenDuringTheCall) {
            EXPECT_EQ(first.OpenedElsewhere(), 1) << "the call goes on on its port";
            Globals::HangUpPhone();
        }
        EXPECT_EQ(first.OpenedElsewhere(), 0) << "the kept dialler on the old port is let go";

        ASSERT_TRUE(Globals::DialNumber("Bert", "222"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return second.Received().contains("ATDT222\r"); }, kWaitMs));
        EXPECT_FALSE(first.Received().contains("222"));
        Globals::HangUpPhone();
    }
}

} // namespace
