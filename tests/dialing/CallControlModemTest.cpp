/*
 * Runs whole calls against a simulated modem on a serial line and checks what reaches the modem,
 * the window, the status menu, the log and the recent calls. DialNumber opens the port and
 * returns; the set-up line, the dial command and the modem's answer follow while the event loop
 * runs, so the tests wait for received bytes or for an entry in "ends". Globals holds the dialler
 * and the feedback timers, and KeepModemPortBusy decides whether the dialler and its open port
 * outlast a call. Tests with tables call Fresh() between rows, which renews the call state but not
 * the location.
 */
#include "dialing/ABIconChanger.h"
#include "dialing/AroundCallActions.h"
#include "dialing/CallControl.h"
#include "dialing/CallStatus.h"
#include "dialing/ModemPortFailure.h"
#include "dialing/RecentCalls.h"
#include "dialing/RecentCallsFile.h"
#include "settings/Preferences.h"
#include "shell/ProjectResources.h"
#include "support/CallControlState.h"
#include "support/ModemCall.h"
#include "support/PortLockFolder.h"
#include "support/RecordingAlerts.h"
#include "support/ShortAnswerTimeout.h"
#include "support/ShortCloseQuiet.h"
#include "support/TestFiles.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QTest>
#include <optional>

namespace {

// A limit for waits that normally end much sooner, as soon as their condition holds.
constexpr int kWaitMs = 5000;
// Long enough for a scripted answer of a few chunks to arrive and be read.
constexpr int kSettleMs = 4 * SimulatedModem::kChunkGapMs + 100;

// The set-up command with its closing carriage return. Tests join it with the dial command to
// compare the complete byte stream; where it is absent, the call ran on a modem that was already
// set up.
const QByteArray InitLine = "AT&FE0S0=0S6=2S7=10S8=2S9=255S29=70X3M2L2\r";

using Reason = std::optional<QString>;

// Takes the functions that supply the icons and sends both pictures through the same conversion as
// the program and the recorder, so images can be compared as QImage. The order is picture, then
// alternate.
QPair<QImage, QImage> Frame(const QIcon& (*picture)(), const QIcon& (*alternate)())
{
    return {StatusMenuRecorder::Shown(ABIconChanger::StatusItemImage(picture())),
            StatusMenuRecorder::Shown(ABIconChanger::StatusItemImage(alternate()))};
}

// Call control on the road of a real call: a SimulatedModem on the current location's
// port, the Phone Book window and the status menu as recorders.
class CallControlModem : public ModemCall {
protected:
    void SetUp() override
    {
        // The base class comes first, because the location and the modem used below are its own;
        // TearDown goes the other way round.
        ModemCall::SetUp();
        call.emplace();
        // The log stays empty while the location does not ask for it, and the tests compare its
        // records.
        location().LogEvents = true;
        // With this answer the set-up succeeds unless a test scripts another one. The answer to
        // ATD is left to the tests, since it decides how a call goes on.
        modem.Answer("AT&F", {"OK\r\n"});
    }
    void TearDown() override
    {
        call.reset();
        ModemCall::TearDown();
    }

    CallControlState& state() { return *call; }
    // Not to be used once a test has closed the window by resetting it, and a reference taken from
    // here does not survive Fresh().
    CallWindow& window() { return *call->window; }
    StatusMenuRecorder& menu() { return call->menu; }

    // The tests count the call animation's frames of calls whose port was opened again at
    // once: such a port gets no quiet before its first command, so a slow (sanitized) build
    // does not see a frame more.
    ShortCloseQuiet shortQuiet{0};

    // A fresh call state and modem line for the next row of a table.
    void Fresh()
    {
        // The modem's scripted answers and the location's settings are not touched, so a table can
        // script ATD once before its loop, but has to take back by itself what a row changes in
        // the location.
        call.reset();
        call.emplace();
        modem.ClearReceived();
        ends.clear();
    }

    // Counts the calls ended since the last Fresh(), not since the last wait: after a first call,
    // the end of the second is WaitForEnds(2).
    bool WaitForEnds(qsizetype count)
    {
        return QTest::qWaitFor([&] { return ends.size() >= count; }, kWaitMs);
    }

    // The bytes trickle in over the simulated line, so the tail is waited for before the whole
    // stream is compared.
    bool WaitForReceivedEnding(const QByteArray& tail)
    {
        return QTest::qWaitFor([&] { return modem.Received().endsWith(tail); }, kWaitMs);
    }

    // Puts the current location on line by its row, as the fixture puts it on its own
    // modem; the name an earlier line's modem left in the location goes.
    void UseLine(const SimulatedModem& line)
    {
        // A stored name takes precedence over the row, so a name left here would send the call to
        // the earlier line.
        location().modemPortName.clear();
        qputenv("TELVANTA_SERIAL_PORTS", line.PortPath().toLocal8Bit());
        const QList<SerialPortCatalog::Port> ports = SerialPortCatalog::Ports();
        // The location stores a port as its row plus 2, so the first port of the list becomes 2. A
        // line that is not in the list leaves modemPort as it was.
        for (qsizetype i = 0; i < ports.size(); ++i) {
            if (ports.at(i).systemLocation == line.PortPath())
                location().modemPort = qint32(i) + 2;
        }
    }

    std::optional<CallControlState> call;
};

TEST_F(CallControlModem, CallRunsFromTheDialToTheModemsAnswer)
{
    struct Case {
        QByteArray answer;
        Reason reason;
        QStringList around; // what the call did to the other programs, in order
    };
    // NO CARRIER and NO ANSWER end the call without a reason, and the restoring is left to the
    // panel. The other answers give a reason, and with it the programs are restored at once.
    // "DELAYED 0:05:00" is told as 5 minutes.
    const QList<Case> cases = {
        {"NO CARRIER\r\n", std::nullopt, {"iTunesPause", "iChatAway", "ShowRestartPanel"}},
        {"NO ANSWER\r\n", std::nullopt, {"iTunesPause", "iChatAway", "ShowRestartPanel"}},
        {"BUSY\r\n", "Busy.", {"iTunesPause", "iChatAway", "iTunesPlay", "iChatAvailable"}},
        {"NO DIALTONE\r\n", "No dialtone detected.",
         {"iTunesPause", "iChatAway", "iTunesPlay", "iChatAvailable"}},
        {"DELAYED 0:05:00\r\n", "Call delayed by 5 minutes.",
         {"iTunesPause", "iChatAway", "iTunesPlay", "iChatAvailable"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        Fresh();
        modem.Answer("ATD", {c.answer});
        // The call is being set up while the other programs are paused: requests are
        // turned away, nothing can hang up, the port is open and nothing is dialled yet.
        int lookedAt = 0;
        // This hook runs in the middle of DialNumber, the one chance to see the state between
        // opening the port and calling. It looks at the pause alone, the first of the requests.
        state().around->onCall = [&](const QString& call) {
            if (call != "iTunesPause")
                return;
            ++lookedAt;
            EXPECT_TRUE(Globals::ModemBusy());
            EXPECT_FALSE(window().dialButtonEnabled);
            EXPECT_FALSE(menu().hangUpMenuEnabled);
            EXPECT_EQ(modem.OpenedElsewhere(), 1);
            EXPECT_TRUE(modem.Received().isEmpty());
        };

        ASSERT_TRUE(Globals::DialNumber("Anna Berg (work)", "0301234"));
        // Makes sure the checks in the hook were really made, and once; a hook that was never
        // called would otherwise go unnoticed.
        EXPECT_EQ(lookedAt, 1);

        // Calling: the button hangs up, the menu can hang up, the feedback runs. Until the
        // modem has taken its set-up and the number has gone out, other requests are
        // turned away and the call is not in the log.
        EXPECT_TRUE(Globals::ModemBusy());
        EXPECT_TRUE(state().LogRecords().isEmpty());
        // The button was disabled during the set-up of the call and is enabled again for hanging
        // up. The history records both steps, where the final state would show just the second.
        EXPECT_EQ(window().enabledHistory, QList<bool>({false, true}));
        EXPECT_EQ(window().dialButtonStates, QList<qint32>{4});
        EXPECT_TRUE(menu().hangUpMenuEnabled);
        ASSERT_NE(Globals::MenuIconChanger, nullptr);
        EXPECT_TRUE(Globals::MenuIconChanger->isActive());
        ASSERT_NE(Globals::sf, nullptr);
        EXPECT_TRUE(Globals::sf->isActive());

        // The animations are stepped by hand, so the frames seen here do not depend on how fast
        // the timers run.
        Globals::sf->Action();
        Globals::sf->Action();
        EXPECT_EQ(window().statusTexts,
                  QStringList({"dialing  0301234", "[ pick up the handset ]"}));
        Globals::MenuIconChanger->Action();
        // Read as a sequence: 4 comes with the dial, 2 with the first step of the icon animation,
        // and a 0 follows when the call has ended.
        EXPECT_EQ(window().dialButtonStates, QList<qint32>({4, 2}));
        ASSERT_FALSE(menu().images.isEmpty());
        EXPECT_EQ(menu().images.last(), Frame(ProjectResources::Phone1Pic, ProjectResources::Phone1AltPic));

        ASSERT_TRUE(WaitForEnds(1));
        // The end of the call is reported before the hang-up byte has arrived at the other side of
        // the line, so both have to be waited for.
        ASSERT_TRUE(WaitForReceivedEnding("\x1b"));

        EXPECT_EQ(ends, QList<Reason>{c.reason});
        EXPECT_EQ(modem.Received(), InitLine + "ATDT0301234\r\x1b");
        // The location does not keep its port, so both the port and the dialler are gone after the
        // call.
        EXPECT_EQ(modem.OpenedElsewhere(), 0);
        EXPECT_EQ(Globals::mainDialer, nullptr);
        EXPECT_FALSE(Globals::ModemBusy());
        EXPECT_EQ(Globals::MenuIconChanger, nullptr);
        EXPECT_EQ(Globals::sf, nullptr);
        EXPECT_EQ(menu().images.last(), Frame(ProjectResources::PhonePic, ProjectResources::PhoneAltPic));
        EXPECT_FALSE(menu().hangUpMenuEnabled);
        EXPECT_EQ(window().enabledHistory, QList<bool>({false, true, false, true}));
        EXPECT_EQ(window().dialButtonStates, QList<qint32>({4, 2, 0}));
        EXPECT_EQ(window().StatusText(), c.reason.value_or("idle"));
        // Globals::stc exists when a reason is on display, to bring back "idle" after a while.
        // Without a reason the line shows "idle" already and there is nothing to bring back.
        EXPECT_EQ(Globals::stc != nullptr, c.reason.has_value());
        QStringList log{"Dial Anna Berg (work)\t0301234"};
        if (c.reason)
            log.append(*c.reason);
        EXPECT_EQ(state().LogRecords(), log);
        EXPECT_EQ(state().around->calls, c.around);
        // DialNumber alone makes no recent call; the tests that dial from the clipboard do get an
        // entry.
        EXPECT_TRUE(Globals::RecentNumbers.isEmpty());
        EXPECT_TRUE(messages->shown.isEmpty());
        // The hook refers to lookedAt, a local of this row, and must not outlive it.
        state().around->onCall = {};
    }
}

TEST_F(CallControlModem, ModemCallWithTheWindowClosedRunsOnTheStatusItemOnly)
{
    state().window.reset();
    // An empty list of answers keeps the modem silent after the dial command, so the call stays up
    // until the test ends it.
    modem.Answer("ATD", {});
    ASSERT_TRUE(Globals::DialNumber("Anna", "0301234"));
    EXPECT_NE(Globals::MenuIconChanger, nullptr);
    // This feedback writes to the window and is not started without one, while the icon in the
    // status menu runs regardless.
    EXPECT_EQ(Globals::sf, nullptr);
    EXPECT_TRUE(menu().hangUpMenuEnabled);
    ASSERT_TRUE(WaitForReceivedEnding("ATDT0301234\r"));
    // Once the number has gone out, new requests are accepted again although the call goes on.
    EXPECT_FALSE(Globals::ModemBusy());

    Globals::HangUpPhone("Connection closed.");
    // There is a reason but no window to show it in, so nothing has to be set back to "idle"
    // later.
    EXPECT_EQ(Globals::stc, nullptr);
    EXPECT_FALSE(menu().hangUpMenuEnabled);
}

TEST_F(CallControlModem, HangUpItemIsTouchedOnlyWhileTheMenuShowsIt)
{
    // The item is enabled when three conditions hold together. The rows after the first take away
    // one condition at a time, so each is seen to matter by itself.
    struct Case {
        const char* name;
        bool showMenu, available, exists;
        bool enabledDuringCall;
    };
    const QList<Case> cases = {
        {"shown", true, true, true, true},
        {"menu off", false, true, true, false},
        {"status item not available", true, false, true, false},
        {"menu not built yet", true, true, false, false},
    };
    modem.Answer("ATD", {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        location().showMenu = c.showMenu;
        menu().available = c.available;
        menu().hangUpMenuExists = c.exists;
        ASSERT_TRUE(Globals::DialNumber("Anna", "1"));
        EXPECT_EQ(menu().hangUpMenuEnabled, c.enabledDuringCall);
        Globals::HangUpPhone();
        EXPECT_FALSE(menu().hangUpMenuEnabled);
    }
}

TEST_F(CallControlModem, RequestDuringACallHangsItUpFirst)
{
    modem.Answer("ATD", {});
    ASSERT_TRUE(Globals::DialNumber("Anna", "111"));
    // Needed before the second request: until the number has gone out the modem counts as busy,
    // and the request would be turned away instead of hanging up the first call.
    ASSERT_TRUE(WaitForReceivedEnding("ATDT111\r"));
    ASSERT_TRUE(Globals::mainDialer->dialInProgress);

    ASSERT_TRUE(Globals::DialNumber("Bert", "222"));
    ASSERT_TRUE(WaitForReceivedEnding("ATDT222\r"));
    // The second call repeats the set-up line, because the first hang-up closed the port and it
    // was opened again.
    EXPECT_EQ(modem.Received(), InitLine + "ATDT111\r\x1b" + InitLine + "ATDT222\r");
    // The hang-up carries no reason, so the user is shown none; the cancelled request is mentioned
    // in the log alone.
    EXPECT_EQ(ends, QList<Reason>{std::nullopt});
    EXPECT_EQ(state().LogRecords(),
              QStringList({"Dial Anna\t111", "DialRequest canceled.", "Dial Bert\t222"}));
    // The 0 in the middle shows that the first call was ended completely before the second began,
    // not replaced while it ran.
    EXPECT_EQ(window().dialButtonStates, QList<qint32>({4, 0, 4}));
    EXPECT_EQ(window().statusTexts, QStringList{"idle"});
    EXPECT_EQ(modem.OpenedElsewhere(), 1);
    EXPECT_TRUE(menu().hangUpMenuEnabled);
}

// A call goes into the log once its number has gone out. One that ends while its modem is
// being set up is logged as what ended it, and a modem slow to take its set-up holds the
// call's line back until it has.
TEST_F(CallControlModem, ACallEndedBeforeItsDialCommandIsLoggedAsWhatEndedIt)
{
    // Has to stand before lateMs, which is worked out from the answer time in force: a modem that
    // answers after half of it is late, yet still in time.
    const ShortAnswerTimeout shortWait;
    // Slower than the program, sooner than the time the modem has for its answer.
    const int lateMs = Dialer::AnswerTimeoutMs / 2;
    const auto late = [lateMs](SimulatedModem& line) { line.AnswerAfter("AT&F", lateMs, {"OK\r\n"}); };
    const auto nothing = [](SimulatedModem&) {};
    // "arrange" scripts the set-up before the dial, and "whileSettingUp" steps in after the modem
    // has received the set-up line but before the dial command goes out.
    struct Case {
        const char* what;
        std::function<void(SimulatedModem&)> arrange;
        std::function<void(SimulatedModem&)> whileSettingUp;
        QStringList log;
    };
    const QList<Case> cases = {
        {"the user hangs up", late,
         [](SimulatedModem&) { Globals::HangUpPhone(QStringLiteral("Connection closed.")); },
         {"Connection closed."}},
        {"a modem that never answers", [](SimulatedModem& line) { line.Answer("AT&F", {}); },
         nothing, {"The modem does not answer."}},
        {"a modem that refuses its set-up",
         [](SimulatedModem& line) { line.Answer("AT&F", {"ERROR\r\n"}); }, nothing, {"ERROR."}},
        {"a modem pulled out", late, [](SimulatedModem& line) { line.Replug(); },
         {"The modem was disconnected."}},
        {"a modem that answers late", late, nothing, {"Dial Anna\t111"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        // A modem of its own for the row, because the rows pull it out or script it differently,
        // and nothing of that may reach the next one.
        SimulatedModem line;
        UseLine(line);
        line.Answer("ATD", {});
        c.arrange(line);

        ASSERT_TRUE(Globals::DialNumber("Anna", "111"));
        // One command line means that the set-up has arrived and the number has not, the moment at
        // which the row's event has to happen.
        ASSERT_TRUE(QTest::qWaitFor([&] { return line.CommandLines().size() == 1; }, kWaitMs));
        EXPECT_TRUE(state().LogRecords().isEmpty()) << "nothing has been dialled yet";
        c.whileSettingUp(line);
        // The silent modem leaves this state when its answer time has run out, so that time is
        // added to the usual limit.
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return CallSession::Current().CurrentState() != CallSession::State::Initialising; },
            Dialer::AnswerTimeoutMs + kWaitMs));

        EXPECT_EQ(state().LogRecords(), c.log);
        // The modem that answers late gets its number and then stays silent, so its call is still
        // up. It is hung up here, before the row's modem is destroyed.
        if (CallSession::Current().UnderWay())
            Globals::HangUpPhone();
    }
}

TEST_F(CallControlModem, KeptPortServesCallAfterCallOfItsOwnPortOnly)
{
    location().KeepModemPortBusy = true;
    modem.Answer("ATD", {"NO CARRIER\r\n"});
    ASSERT_TRUE(Globals::DialNumber("Anna", "111"));
    ASSERT_TRUE(WaitForEnds(1));
    ASSERT_TRUE(WaitForReceivedEnding("\x1b"));
    // A QPointer turns null when its object is deleted, so the checks below can tell a dialler
    // used again from one that was let go.
    const QPointer<Dialer> kept = Globals::mainDialer.get();
    ASSERT_FALSE(kept.isNull());
    EXPECT_EQ(modem.OpenedElsewhere(), 1);

    // The second call dials at once on the open, initialised modem.
    modem.ClearReceived();
    ASSERT_TRUE(Globals::DialNumber("Bert", "222"));
    EXPECT_EQ(Globals::mainDialer.get(), kept.data());
    ASSERT_TRUE(WaitForEnds(2));
    ASSERT_TRUE(WaitForReceivedEnding("\x1b"));
    // No set-up line this time: the kept modem was set up by the first call, and the dial command
    // comes first.
    EXPECT_EQ(modem.Received(), "ATDT222\r\x1b");

    // Another location that keeps its port, on a port of its own: the kept dialler is let
    // go, and the call goes to that location's port, which is not there.
    auto other = std::make_shared<Location>();
    other->modemPort = location().modemPort + 1;
    other->KeepModemPortBusy = true;
    other->modemPortName = "gone";
    // The new location goes to the end of the list and is made the current one through its index,
    // 1.
    Preferences::Locations.append(other);
    Preferences::cl = 1;
    modem.ClearReceived();
    EXPECT_FALSE(Globals::DialNumber("Carl", "333"));
    // The old dialler is deleted even though the new call comes to nothing, and with it the first
    // port is closed.
    EXPECT_TRUE(kept.isNull());
    EXPECT_EQ(window().statusTexts.last(), "The modem on gone is not connected.");
    EXPECT_EQ(modem.Received(), QByteArray());
    EXPECT_EQ(modem.OpenedElsewhere(), 0);
}

TEST_F(CallControlModem, PortThatWentAwayFailsTheRequestAloud)
{
    // A call on the location's line that ends with the port kept open.
    const auto keptCall = [&](SimulatedModem& line) {
        // The ASSERT macros in this lambda leave just the lambda, not the test; the caller looks
        // for a fatal failure afterwards.
        location().KeepModemPortBusy = true;
        line.Answer("AT&F", {"OK\r\n"});
        ASSERT_TRUE(Globals::DialNumber("Anna", "111"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return line.Received().endsWith("ATDT111\r"); }, kWaitMs));
        Globals::HangUpPhone(QStringLiteral("Connection closed."));
        ASSERT_NE(Globals::mainDialer, nullptr);
        ASSERT_EQ(line.OpenedElsewhere(), 1);
    };
    struct Case {
        const char* what;
        std::function<void(SimulatedModem&)> vanish;
        bool portNamed; // the user is told which port is not connected
    };
    // The rows differ in how much the program can know: no dialler yet, a lost line it has not
    // noticed, one it has already reported, a stored name missing from the list, and a bare row
    // number. With the bare row there is no port to name in the message.
    const QList<Case> cases = {
        {"a new dialler on a path that no longer exists", [](SimulatedModem& line) { line.CloseLine(); }, true},
        {"a kept dialler whose line went away a moment ago",
         [&](SimulatedModem& line) {
             keptCall(line);
             line.CloseLine();
         }, true},
        {"a kept dialler whose line went away while it waited",
         [&](SimulatedModem& line) {
             keptCall(line);
             line.CloseLine();
             // Lets the event loop run until the loss has been reported, which sets this row apart
             // from the one before, where the request comes first.
             ASSERT_TRUE(QTest::qWaitFor([&] { return !messages->shown.isEmpty(); }, kWaitMs));
         }, true},
        {"the port of the location gone from the list",
         [&](SimulatedModem& line) {
             // Takes back the 2 that UseLine added, to find the port's entry and its name while
             // the line still exists.
             const std::optional<SerialPortCatalog::Port> port =
                 SerialPortCatalog::At(location().modemPort - 2);
             ASSERT_TRUE(port.has_value());
             location().modemPortName = port->name;
             line.CloseLine();
             qputenv("TELVANTA_SERIAL_PORTS", "");
         }, true},
        {"the row of the location gone from the list",
         [](SimulatedModem& line) {
             line.CloseLine();
             qputenv("TELVANTA_SERIAL_PORTS", "");
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        // Fresh() leaves the location alone, so the kept port and the stored name of an earlier
        // row are taken back here.
        location().KeepModemPortBusy = false;
        location().modemPortName.clear();
        messages->shown.clear();
        SimulatedModem line;
        UseLine(line);
        c.vanish(line);
        if (::testing::Test::HasFatalFailure())
            return;
        // The rows with a kept dialler have already made a call. Its log lines are set aside and
        // the window's history is emptied, so that what follows belongs to the failed request.
        const QStringList before = state().LogRecords();
        window().enabledHistory.clear();
        window().statusTexts.clear();
        ScopedRecordingAlerts alerts;
        const ModemPortFailure told =
            c.portNamed ? ModemPortFailure::NotConnected(line.PortPath()) : ModemPortFailure();
        const QString portError = told.Message();

        EXPECT_FALSE(Globals::DialNumber("Bert", "222"));
        EXPECT_FALSE(Globals::ModemBusy());
        // Even a request that fails gives the button back: it is disabled for the attempt and
        // enabled again afterwards.
        EXPECT_EQ(window().enabledHistory, QList<bool>({false, true}));
        EXPECT_EQ(window().statusTexts, QStringList{portError});
        EXPECT_NE(Globals::stc, nullptr) << "the line shows idle again after a while";
        EXPECT_EQ(state().LogRecords(), before + QStringList{told.LogText()});
        EXPECT_EQ(Globals::MenuIconChanger, nullptr);
        EXPECT_EQ(Globals::sf, nullptr);
        EXPECT_FALSE(menu().hangUpMenuEnabled);

        // What the callers that answer the user show.
        Globals::ModemError();
        ASSERT_EQ(alerts->requests.size(), 1);
        EXPECT_EQ(alerts->requests.first().error, portError);
        EXPECT_EQ(alerts->requests.first().explanation, told.Explanation());
        // A kept dialler would otherwise last beyond this row, whose modem is about to be
        // destroyed.
        Globals::mainDialer.reset();
    }
}

TEST_F(CallControlModem, KeptPortWhoseLineWentAwayIsToldLoggedAndFailsTheNextRequest)
{
    location().KeepModemPortBusy = true;
    modem.Answer("ATD", {});
    ASSERT_TRUE(Globals::DialNumber("Anna", "111"));
    ASSERT_TRUE(WaitForReceivedEnding("ATDT111\r"));
    Globals::HangUpPhone(QStringLiteral("Connection closed."));
    ASSERT_NE(Globals::mainDialer, nullptr);

    modem.CloseLine();
    // No call is running any more, yet the loss of the kept port is told to the user and logged by
    // itself, before anyone asks for another call.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages->shown.isEmpty(); }, kWaitMs));
    EXPECT_EQ(messages->shown, QStringList{"The modem was disconnected."});
    EXPECT_EQ(state().LogRecords(), QStringList({"Dial Anna\t111", "Connection closed.",
                                                 "The modem was disconnected."}));

    // The kept dialler's device is gone: the request fails instead of "dialling" nowhere.
    EXPECT_FALSE(Globals::DialNumber("Bert", "222"));
    EXPECT_FALSE(Globals::ModemBusy());
    EXPECT_EQ(state().LogRecords().last(), ModemPortFailure::NotConnected(modem.PortPath()).LogText());
}

TEST_F(CallControlModem, FailedCallIsToldAndLoggedWithTheLogAndRecentCallsWhole)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::function<void()> whileCalling;
        QString reason;
        bool alert; // also told in a box, since the window may be closed
        bool dialled; // the number went out, so the call is in the log
    };
    // The first two rows fail during the set-up, so no dial line is logged for them. In the second
    // the answer lacks its line feed and is therefore not taken as complete, which ends like
    // silence, with the answer time running out.
    const QList<Case> cases = {
        {"a modem that never answers", [&] { modem.Answer("AT&F", {}); }, [] {},
         "The modem does not answer.", false, false},
        {"a modem that answers with CR only", [&] { modem.Answer("AT&F", {"OK\r"}); }, [] {},
         "The modem does not answer.", false, false},
        {"a modem pulled out mid-call", [&] { modem.Answer("ATD", {}); },
         [&] {
             // Two command lines, set-up and dial, mean that the number has gone out, so the modem
             // is pulled out of a running call.
             ASSERT_TRUE(QTest::qWaitFor([&] { return modem.CommandLines().size() == 2; }, kWaitMs));
             modem.Replug();
         },
         "The modem was disconnected.", true, true},
        {"a phone without network", [&] {
             // A mobile phone is spoken to differently: the number goes out as "ATD222;" instead
             // of "ATDT222", and the hang-up is "ATH" instead of the escape byte.
             location().isMobile = true;
             modem.Answer("ATD", {"+CME ERROR: 30\r\n"});
         },
         [] {}, "No network service.", false, true},
    };
    const ShortAnswerTimeout shortWait;
    // The recent call keeps the number as it was on the clipboard, with blanks and hyphen, while
    // the log also has it as dialled, +493012345.
    const RecentCallEntry expected{0, "+49 30 1234-5", "main", "+49 30 1234-5", ""};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        // Clears whatever an earlier row set, such as isMobile. It also clears the fixture's own
        // settings, so the port and the logging have to be set again below.
        location() = Location();
        location().modemPort = 2;
        UseLine(modem);
        location().LogEvents = true;
        messages->shown.clear();
        // Comes before arrange(), since an earlier row may have scripted a set-up that fails.
        modem.Answer("AT&F", {"OK\r\n"});
        c.arrange();
        QGuiApplication::clipboard()->setText("+49 30 1234-5");

        Globals::DialFromClipboard();
        QGuiApplication::clipboard()->clear();
        ASSERT_EQ(window().dialButtonStates, QList<qint32>{4});
        c.whileCalling();
        // For a modem that does not answer, the end comes after the whole answer time, hence the
        // longer limit.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !ends.isEmpty(); }, Dialer::AnswerTimeoutMs + kWaitMs));

        EXPECT_EQ(ends, QList<Reason>{c.reason});
        EXPECT_EQ(window().StatusText(), c.reason);
        EXPECT_EQ(window().dialButtonStates.last(), 0);
        EXPECT_TRUE(window().dialButtonEnabled);
        EXPECT_EQ(Globals::MenuIconChanger, nullptr);
        EXPECT_EQ(Globals::sf, nullptr);
        EXPECT_FALSE(menu().hangUpMenuEnabled);
        EXPECT_EQ(messages->shown, c.alert ? QStringList{c.reason} : QStringList());
        const QStringList dialled = c.dialled ? QStringList{"Dial +49 30 1234-5\t+493012345"} : QStringList();
        EXPECT_EQ(state().LogRecords(), dialled + QStringList{c.reason});
        // The user asked for the number: it is a recent call, whether or not it went out.
        EXPECT_EQ(Globals::RecentNumbers, QList<RecentCallEntry>{expected});
        Globals::SaveRecentCalls();
        // The list is written in the background; reading the file before the write is over could
        // find an old or missing list.
        EXPECT_TRUE(QTest::qWaitFor([] { return !Globals::RecentCallsWriteUnderWay(); },
                                    5000 * TELVANTA_TEST_TIME_SCALE));
        EXPECT_EQ(RecentCallsFile::Read(RecentCallsFile::Path()), QList<RecentCallEntry>{expected});

        // The program is ready for the next call, on a modem that answers.
        if (!c.alert) {
            // The hang-up has to arrive before ClearReceived() below, or its bytes would be
            // counted to the next call. The modem pulled out in mid-call is left out, as no
            // hang-up can be expected from it.
            const QByteArray hangUp = location().isMobile ? "ATH\r" : "\x1b";
            ASSERT_TRUE(WaitForReceivedEnding(hangUp));
        }
        modem.Answer("AT&F", {"OK\r\n"});
        modem.Answer("ATD", {"BUSY\r\n"});
        modem.ClearReceived();
        ASSERT_TRUE(Globals::DialNumber("Bert", "222"));
        // "ends" still holds the failed call, so the next one is the second entry.
        ASSERT_TRUE(WaitForEnds(2));
        EXPECT_TRUE(modem.Received().startsWith("AT&F"));
        EXPECT_TRUE(modem.Received().contains("ATD222;\r") || modem.Received().contains("ATDT222\r"));
        EXPECT_EQ(ends.last(), Reason("Busy."));
    }
}

TEST_F(CallControlModem, AnotherProgramsLockRefusesTheCallAndIsLeftAlone)
{
    PortLockFolder locks;
    // The lock names the process given by Running(), whose number has to turn up again in the
    // explanation shown to the user.
    const QByteArray content = PortLockFolder::WithNames(locks.Running());
    const QString lock = locks.Lock(modem.PortPath(), content);
    ScopedRecordingAlerts alerts;

    EXPECT_FALSE(Globals::DialNumber("Anna", "111"));
    QTest::qWait(kSettleMs);
    EXPECT_TRUE(modem.Received().isEmpty()) << "nothing is dialled over the other program";
    EXPECT_EQ(modem.OpenedElsewhere(), 0);
    // The lock belongs to the other program, so its content must be unchanged, not just present.
    EXPECT_EQ(TestFiles::Read(lock), content);

    const QString message = QString("The modem port %1 is in use by another application.").arg(modem.PortPath());
    EXPECT_EQ(window().statusTexts, QStringList{message});
    ASSERT_EQ(state().LogRecords().size(), 1);
    // Compares the beginning, since the log line may go on with details after the message.
    EXPECT_TRUE(state().LogRecords().first().startsWith("Modem error. " + message));
    Globals::ModemError();
    ASSERT_EQ(alerts->requests.size(), 1);
    EXPECT_EQ(alerts->requests.first().error, message);
    EXPECT_TRUE(alerts->requests.first().explanation.contains(QString("Process %1").arg(locks.Running())));

    // Once the other program has let go (its lock gone), the call goes through.
    QFile::remove(lock);
    // The refusal left nothing behind that blocks a new attempt: the same request now opens the
    // port and sends the set-up line.
    ASSERT_TRUE(Globals::DialNumber("Anna", "111"));
    EXPECT_TRUE(WaitForReceivedEnding(InitLine));
}

TEST_F(CallControlModem, ThePortIsFoundByItsNameAndNoOtherStandsInForIt)
{
    // The list changed since the port was chosen: another device now has the stored row.
    SimulatedModem other;
    // The wrong modem would answer as well, so a call that went there would show up in its
    // received bytes.
    other.Answer("AT&F", {"OK\r\n"});
    qputenv("TELVANTA_SERIAL_PORTS", (other.PortPath() + ":" + modem.PortPath()).toLocal8Bit());
    const QList<SerialPortCatalog::Port> ports = SerialPortCatalog::Ports();
    const qsizetype otherRow = ports.indexOf(SerialPortCatalog::Port{other.PortPath(), other.PortPath()});
    ASSERT_GE(otherRow, 0);
    // Row and name now contradict each other on purpose: the row leads to the other modem, the
    // name to the fixture's own.
    location().modemPort = qint32(otherRow) + 2;
    location().modemPortName = modem.PortPath();

    ASSERT_TRUE(Globals::DialNumber("Anna", "111"));
    ASSERT_TRUE(WaitForReceivedEnding(InitLine + "ATDT111\r"));
    EXPECT_TRUE(other.Received().isEmpty());
    ASSERT_EQ(CallSession::Current().Port(), (SerialPortCatalog::Port{modem.PortPath(), modem.PortPath()}));
    Globals::HangUpPhone();
    // Waited for so that the byte does not arrive after ClearReceived() and look like traffic of
    // the refused call.
    ASSERT_TRUE(WaitForReceivedEnding("\x1b"));

    // The named port is not there: the user is told, and the device in its row hears nothing.
    const QString unplugged = "/dev/serial/by-id/usb-Telvanta_Test_Modem-if00";
    // This name is not in the list, while the row still leads to a modem that works. Falling back
    // on the row would dial on a device the user did not choose.
    location().modemPortName = unplugged;
    modem.ClearReceived();
    ScopedRecordingAlerts alerts;
    EXPECT_FALSE(Globals::DialNumber("Bert", "222"));
    QTest::qWait(kSettleMs);
    EXPECT_TRUE(other.Received().isEmpty());
    EXPECT_TRUE(modem.Received().isEmpty());
    EXPECT_EQ(other.OpenedElsewhere(), 0);
    const ModemPortFailure told = ModemPortFailure::NotConnected(unplugged);
    EXPECT_EQ(window().statusTexts.constLast(), told.Message());
    EXPECT_EQ(state().LogRecords().constLast(), told.LogText());
    Globals::ModemError();
    ASSERT_EQ(alerts->requests.size(), 1);
    EXPECT_EQ(alerts->requests.first().error, "The modem on " + unplugged + " is not connected.");
}

TEST_F(CallControlModem, EmptyDialStringOpensNoPort)
{
    EXPECT_FALSE(Globals::DialNumber("Nobody", ""));
    EXPECT_EQ(Globals::mainDialer, nullptr);
    QTest::qWait(kSettleMs);
    EXPECT_EQ(modem.OpenedElsewhere(), 0);
    EXPECT_TRUE(modem.Received().isEmpty());
    EXPECT_TRUE(state().LogRecords().isEmpty());
    // The request is refused before the button is even disabled, unlike one that fails at the
    // port, which leaves {false, true} here.
    EXPECT_TRUE(window().enabledHistory.isEmpty());
}

TEST_F(CallControlModem, ClipboardCallReachesTheModemTheLogAndTheRecentCalls)
{
    ScopedRecordingAlerts alerts;
    modem.Answer("ATD", {"BUSY\r\n"});
    QGuiApplication::clipboard()->setText("+49 30 1234-5");

    Globals::DialFromClipboard();
    ASSERT_TRUE(WaitForEnds(1));
    ASSERT_TRUE(WaitForReceivedEnding("\x1b"));
    QGuiApplication::clipboard()->clear();

    // The plus sign stays and the blanks and the hyphen go: "+49 30 1234-5" becomes "+493012345".
    // The log shows both forms, the dial field and the recent call the text as it was copied.
    EXPECT_EQ(modem.Received(), InitLine + "ATDT+493012345\r\x1b");
    EXPECT_EQ(state().LogRecords(), QStringList({"Dial +49 30 1234-5\t+493012345", "Busy."}));
    EXPECT_EQ(window().dialFieldText, "+49 30 1234-5");
    EXPECT_TRUE(alerts->requests.isEmpty());

    const RecentCallEntry expected{0, "+49 30 1234-5", "main", "+49 30 1234-5", ""};
    EXPECT_EQ(Globals::RecentNumbers, QList<RecentCallEntry>{expected});
    Globals::SaveRecentCalls();
    // The file is read back after the background write has ended, so the comparison below sees the
    // saved list.
    EXPECT_TRUE(QTest::qWaitFor([] { return !Globals::RecentCallsWriteUnderWay(); }, 5000 * TELVANTA_TEST_TIME_SCALE));
    EXPECT_EQ(RecentCallsFile::Read(RecentCallsFile::Path()), QList<RecentCallEntry>{expected});
}

} // namespace
