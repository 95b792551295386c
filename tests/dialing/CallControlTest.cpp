/*
 * Checks how phone calls are started, refused and ended, by calling the Globals functions against
 * fakes for the sound output, the system volume, the alerts and the other programs. The fixture
 * builds one call state with a window, a menu and a log; a test sets up the current location,
 * dials or hangs up, then reads what the fakes and the window recorded. Much of the state lives in
 * Globals and CallSession, outside the fixture's own objects, so several table tests set it again
 * for each row. Location settings have to be in place before the call that reads them, and
 * references into the call state have to be taken after the last Fresh().
 */
#include "dialing/AroundCallActions.h"
#include "dialing/CallControl.h"
#include "dialing/CallStatus.h"
#include "dialing/CallVolume.h"
#include "dialing/ModemPortFailure.h"
#include "dialing/RecentCalls.h"
#include "platform/windows/Alerts.h"
#include "settings/Preferences.h"
#include "support/CallControlState.h"
#include "support/CurrentLocationScope.h"
#include "support/FakeSoundOutput.h"
#include "support/FakeSystemVolume.h"
#include "support/RecordingAlerts.h"
#include "support/RecordingAttention.h"
#include "support/StoredLocations.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

namespace {

using History = std::vector<double>;

// The port of UseMissingModem, told as a modem that is not connected.
const ModemPortFailure PortFailure = ModemPortFailure::NotConnected("gone");
// Must stay below PortFailure: objects at namespace scope in one source file are initialised in
// the order of their definitions, and this one calls into the other.
const QString PortError = PortFailure.Message();

// Call control with tones through a fake sound output, or with a modem whose port cannot
// be opened.
class CallControl : public ::testing::Test {
protected:
    // Both settings that touch other programs start switched off, so the recorder of those calls
    // stays empty unless a test turns one on.
    void SetUp() override
    {
        Fresh();
        location().pauseiTunesIfPlaying = false;
        location().awayiChatIfConnected = false;
    }
    void TearDown() override
    {
        // Destroyed here by hand because members go in reverse order of declaration: left to the
        // destructor, the call state would outlive the attention recorder, the alerts and the
        // sound outputs.
        call.reset();
        QGuiApplication::clipboard()->clear();
    }

    Location& location() { return scope.location(); }
    CallControlState& state() { return *call; }
    // Dereferences the window without a check. Tests that close the window with window.reset()
    // must not use this accessor until Fresh() has run again.
    CallWindow& window() { return *call->window; }

    // No call and a fresh window, menu and call log, for the next row of a table.
    CallControlState& Fresh()
    {
        // The old state is gone before the new one is built, so two never exist side by side.
        // References taken earlier, including those from window(), dangle afterwards.
        call.reset();
        return call.emplace();
    }

    // A modem on a port that cannot be opened.
    void UseMissingModem()
    {
        // The port name is the same text that PortFailure was made with, so the messages the tests
        // compare are built from equal input.
        location().modemPort = 2;
        Preferences::CurrentLocation().modemPortName = "gone";
    }

    // False when there is no last output, as before the first call or once it has been released,
    // and also when the output exists but has stopped.
    bool TonesPlaying() const { return outputs.Last() && outputs.Last()->IsRunning(); }

    // Declared first, so the test location is in place before the other members are built and is
    // removed after they are gone.
    CurrentLocationScope scope;
    std::optional<CallControlState> call;
    FakeSoundOutputs outputs;
    ScopedRecordingAlerts alerts;
    ScopedRecordingAttention attention;
};

// A successful tone call leaves a dialler and a log line behind and nothing else. The modem does
// not count as busy even though the tones are running.
TEST_F(CallControl, ToneCallDialsAndLogsWithoutTheModemFeedback)
{
    ASSERT_TRUE(Globals::DialNumber("Anna Berg (mobile)", "0301234"));

    EXPECT_TRUE(TonesPlaying());
    // The call line is the word Dial, a space, the name, a tab and then the dial string.
    EXPECT_EQ(state().LogRecords(), QStringList{"Dial Anna Berg (mobile)\t0301234"});
    EXPECT_NE(Globals::mainDialer, nullptr);
    EXPECT_FALSE(Globals::ModemBusy());
    // A tone call has no state of its own: the window and the menu stay at rest.
    EXPECT_TRUE(window().enabledHistory.isEmpty());
    EXPECT_TRUE(window().dialButtonStates.isEmpty());
    EXPECT_TRUE(window().statusTexts.isEmpty());
    EXPECT_EQ(Globals::MenuIconChanger, nullptr);
    EXPECT_EQ(Globals::sf, nullptr);
    EXPECT_FALSE(state().menu.hangUpMenuEnabled);
    EXPECT_TRUE(Globals::RecentNumbers.isEmpty()) << "recording the call is the caller's part";
}

TEST_F(CallControl, CallLineFollowsLogCalls)
{
    // Events stay switched on while calls are switched off, so the empty log proves that the call
    // line depends on LogCalls and is not written as an event.
    location().LogCalls = false;
    location().LogEvents = true;
    ASSERT_TRUE(Globals::DialNumber("Anna", "1"));
    EXPECT_TRUE(state().LogRecords().isEmpty());
}

// A request marks the window before the port is tried, so a failure has to take the marks back.
// The steps that reach outside the program, such as volume and music, must not have happened by
// then.
TEST_F(CallControl, PortThatCannotBeOpenedUndoesTheMarksOfTheRequest)
{
    struct Case {
        const char* name;
        bool logEvents;
        bool windowOpen;
        QStringList log;
        QList<bool> enabled;
    };
    // The pair false, true is the window being disabled when the request starts and enabled again
    // when it fails. With the window closed there is nothing to record, and the request must cope
    // without one.
    const QList<Case> cases = {
        {"logged, window open", true, true,
         {PortFailure.LogText()}, {false, true}},
        {"not logged, window closed", false, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CallControlState& fresh = Fresh();
        if (!c.windowOpen)
            fresh.window.reset();
        UseMissingModem();
        location().LogEvents = c.logEvents;
        location().changeVolume = true;
        location().pauseiTunesIfPlaying = true;
        // Changing the volume and pausing iTunes are both asked for in the location, so the empty
        // histories below show that neither is reached when the port fails.
        FakeSystemVolume& volume = FakeSystemVolume::InstallNew(0.5);

        EXPECT_FALSE(Globals::DialNumber("Anna", "0301234"));

        EXPECT_FALSE(Globals::ModemBusy());
        EXPECT_EQ(fresh.LogRecords(), c.log);
        if (fresh.window) {
            EXPECT_EQ(fresh.window->enabledHistory, c.enabled);
            // Unlike a hang-up, which sets the dial button state to 0, a failed request does not
            // touch it.
            EXPECT_TRUE(fresh.window->dialButtonStates.isEmpty()) << "the state is left alone";
            EXPECT_EQ(fresh.window->statusTexts, QStringList{PortError});
        }
        EXPECT_NE(Globals::mainDialer, nullptr) << "the dialler that failed stays";
        EXPECT_TRUE(volume.history.empty());
        EXPECT_TRUE(fresh.around->calls.isEmpty());
        EXPECT_EQ(Globals::MenuIconChanger, nullptr);
        EXPECT_FALSE(fresh.menu.hangUpMenuEnabled);
        EXPECT_TRUE(Globals::RecentNumbers.isEmpty());
    }
}

// The pause of iTunes comes before the sound output is tried, so when the output refuses, the
// failure path has to start iTunes again. That is why both calls are expected, in this order.
TEST_F(CallControl, ToneCallWithoutASoundOutputSaysSoAndLeavesNoCall)
{
    const QString reason = "The sound output is not available.";
    outputs.accepts = false;
    location().LogEvents = true;
    location().pauseiTunesIfPlaying = true;
    // Whether iTunes is started again depends on this global flag. Setting it by hand gives the
    // failure path something to put back.
    Globals::iTunesWasPaused = true;

    EXPECT_FALSE(Globals::DialNumber("Anna", "0301234"));

    EXPECT_EQ(state().LogRecords(), QStringList{reason}) << "no call line";
    EXPECT_EQ(window().statusTexts, QStringList{reason});
    EXPECT_EQ(state().around->calls, (QStringList{"iTunesPause", "iTunesPlay"}));
    EXPECT_FALSE(Globals::ModemBusy());

    // What every caller does with a dial that failed.
    Globals::ModemError();
    // ModemError takes no argument: it reports the reason kept from the request that failed last,
    // so it has to be called after the failed DialNumber and before another request.
    ASSERT_EQ(alerts->requests.size(), 1);
    EXPECT_EQ(alerts->requests.first().error, reason);
    EXPECT_TRUE(alerts->requests.first().explanation.contains("sound output"));
    // The flag is global and would otherwise be carried beyond this test.
    Globals::iTunesWasPaused = false;
}

TEST_F(CallControl, DialStringLongerThanAModemCommandLineIsRefusedWhole)
{
    // 249 characters is the longest string accepted and 250 the shortest refused. The limit
    // applies to a tone call too, although no modem command is sent.
    ASSERT_TRUE(Globals::DialNumber("Longest", QString(249, '5')));
    EXPECT_TRUE(TonesPlaying());

    location().LogEvents = true;
    EXPECT_FALSE(Globals::DialNumber("Too long", QString(250, '5')));
    EXPECT_TRUE(TonesPlaying()) << "the running call goes on";
    // Two records: the call line of the first call and the refusal. A line for a cancelled call
    // would make it three, so the count also shows that the length is checked before the running
    // call is hung up.
    EXPECT_EQ(state().LogRecords().size(), 2);
    EXPECT_EQ(state().LogRecords().last(), "The number is too long to dial.");
    EXPECT_EQ(window().statusTexts, QStringList{"The number is too long to dial."});

    Globals::ModemError();
    ASSERT_EQ(alerts->requests.size(), 1);
    EXPECT_EQ(alerts->requests.first().error, "The number is too long to dial.");
}

TEST_F(CallControl, StoredToneLengthsOutsideTheSettingsRangeAreKeptWithinIt)
{
    // One value is far above the range and one below zero, so both ends are tested. The two
    // settings SetUp switched off are repeated here because the loaded locations take the place of
    // the one it changed.
    LoadStoredLocations({"<key>DTMFToneDuration</key><integer>2147483647</integer>"
                         "<key>DTMFPauseDuration</key><integer>-5</integer>"
                         "<key>PauseiTunes</key><false/><key>AwayiChat</key><false/>"});
    ASSERT_TRUE(Globals::DialNumber("Anna", "12"));
    ASSERT_TRUE(TonesPlaying());
    // 255 ms of tone, 20 ms of silence, 255 ms of tone at 8000 samples a second.
    EXPECT_EQ(outputs.Last()->played.size(), qsizetype(2040 + 160 + 2040) * qsizetype(sizeof(float)));
}

// After a failure the dialler stays in place. With KeepModemPortBusy the next request uses that
// same object again; without it the object is destroyed and a new one takes its place.
TEST_F(CallControl, KeptDiallerThatFailedIsTriedAgain)
{
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "port kept" : "port not kept");
        UseMissingModem();
        location().KeepModemPortBusy = keep;
        Globals::mainDialer.reset();
        ASSERT_FALSE(Globals::DialNumber("Anna", "1"));
        // A QPointer turns null when its object is destroyed, so it can be compared after the
        // second request. A plain pointer could match a new dialler that was given the same
        // address.
        const QPointer<Dialer> failed = Globals::mainDialer.get();
        ASSERT_FALSE(Globals::DialNumber("Anna", "1"));
        // Without keeping, failed.data() is null while the new dialler is not, so the comparison
        // is false, as keep is.
        EXPECT_EQ(Globals::mainDialer.get() == failed.data(), keep);
        EXPECT_EQ(failed.isNull(), !keep);
    }
}

// The dial string is checked before anything is done to the call in progress. A string with
// nothing to dial therefore leaves tones, log and outputs exactly as they were, where a valid one
// would hang up first.
TEST_F(CallControl, DialStringWithoutADialableCharacterIsTurnedAway)
{
    location().LogEvents = true;
    ASSERT_TRUE(Globals::DialNumber("Anna", "123"));
    for (const QString& dialString : {QString(), QString("()- /"), QString("xyz")}) {
        SCOPED_TRACE(dialString.toStdString());
        EXPECT_FALSE(Globals::DialNumber("Nobody", dialString));
        EXPECT_TRUE(TonesPlaying()) << "the running call goes on";
        EXPECT_EQ(outputs.made.size(), 1);
        EXPECT_EQ(state().LogRecords(), QStringList{"Dial Anna\t123"});
        EXPECT_FALSE(Globals::ModemBusy());
    }
}

TEST_F(CallControl, RequestWhileTonesPlayHangsUpTheRunningCall)
{
    location().LogEvents = true;
    ASSERT_TRUE(Globals::DialNumber("Anna", "111"));
    ASSERT_TRUE(Globals::DialNumber("Bert", "222"));
    ASSERT_EQ(outputs.made.size(), 2);
    // The recorded pointer becomes null when the output is destroyed, so this tells a released
    // output from one that was merely stopped.
    EXPECT_TRUE(outputs.made.first().isNull()) << "the first call's tones were released";
    EXPECT_TRUE(TonesPlaying());
    // The order matters: the running call is cancelled and logged before the new call writes its
    // own line.
    EXPECT_EQ(state().LogRecords(),
              QStringList({"Dial Anna\t111", "DialRequest canceled.", "Dial Bert\t222"}));
    // The single idle text and the single button state come from the hang-up between the calls.
    // Neither tone call adds to them.
    EXPECT_EQ(window().statusTexts, QStringList{"idle"});
    EXPECT_EQ(window().dialButtonStates, QList<qint32>{0});

    // Tones that have run out are no call to cut off.
    outputs.Last()->Finish();
    // No events are processed between the end of the tones and this request, so it must look at
    // the output itself to see that the call is over.
    ASSERT_TRUE(Globals::DialNumber("Carl", "333"));
    EXPECT_EQ(state().LogRecords(), QStringList({"Dial Anna\t111", "DialRequest canceled.",
                                               "Dial Bert\t222", "Dial Carl\t333"}));
}

TEST_F(CallControl, VolumeIsRestoredOnlyWhenThisCallChangedIt)
{
    enum class End { HangUp, HangUpForReason, TonesEndFirst };
    struct Case {
        const char* name;
        bool changeAtDial;
        bool changeAtHangUp;
        End end;
        History expected;
    };
    // The expected list holds the volumes set, in order: 40 percent gives 0.4 at the dial, then
    // the saved 0.75 is put back. Putting it back needs both a change made by this call and a
    // location that still asks for it at hang-up.
    const QList<Case> cases = {
        {"restored at hang-up", true, true, End::HangUp, {0.4, 0.75}},
        {"restored at a hang-up for a reason", true, true, End::HangUpForReason, {0.4, 0.75}},
        {"restored once, by the end of the tones", true, true, End::TonesEndFirst, {0.4, 0.75}},
        {"never changed", false, false, End::HangUp, {}},
        // The saved volume of no call is 0: putting it back would silence the system.
        {"turned on during the call", false, true, End::HangUp, {}},
        {"location at hang-up leaves the volume", true, false, End::HangUp, {0.4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSystemVolume& volume = FakeSystemVolume::InstallNew(0.75);
        // These globals outlive a call. Cleared here, they cannot let the change made in one row
        // pass for a change made in the next.
        Globals::CallVolumeChanged = false;
        Globals::LastVolume = 0.0;
        location().volumeLevel = 40;
        location().changeVolume = c.changeAtDial;
        ASSERT_TRUE(Globals::DialNumber("Anna", "123"));
        if (c.changeAtDial)
            EXPECT_DOUBLE_EQ(Globals::LastVolume, 0.75);
        if (c.end == End::TonesEndFirst) {
            outputs.Last()->Finish();
            // The end of the tones is handled through the event loop. Running it here lets the
            // volume be restored first, so that the hang-up below must find nothing left to
            // restore.
            QCoreApplication::processEvents();
        }
        location().changeVolume = c.changeAtHangUp;
        if (c.end == End::HangUpForReason)
            Globals::HangUpPhone("Connection closed.");
        else
            Globals::HangUpPhone();
        EXPECT_EQ(volume.history, c.expected);
    }
}

// Setting the volume can take time, and tones started earlier would sound at the old volume. The
// call therefore counts as under way while it waits, and a hang-up in that time must keep the late
// answers from starting the tones.
TEST_F(CallControl, TonesWaitForTheSoundServerToHaveSetTheVolume)
{
    struct Case {
        const char* name;
        bool hangUpFirst;
    };
    for (const Case& c : {Case{"the server answers", false}, Case{"hung up meanwhile", true}}) {
        SCOPED_TRACE(c.name);
        FakeSystemVolume& volume = FakeSystemVolume::InstallNew(0.75);
        volume.held = true;
        location().changeVolume = true;
        location().volumeLevel = 40;
        // Drops the outputs of the previous row, so that TonesPlaying() can speak for this call
        // alone.
        outputs.made.clear();

        ASSERT_TRUE(Globals::DialNumber("Anna", "123"));
        EXPECT_FALSE(TonesPlaying()) << "the tones came before the volume was set";
        EXPECT_TRUE(CallSession::Current().UnderWay());
        if (c.hangUpFirst)
            Globals::HangUpPhone();
        // Reading the volume, then setting it.
        volume.AnswerHeld();
        volume.AnswerHeld();
        QCoreApplication::processEvents();

        EXPECT_EQ(TonesPlaying(), !c.hangUpFirst);
        Globals::HangUpPhone();
        Fresh();
    }
}

TEST_F(CallControl, OtherProgramsArePausedAfterTheVolumeAndBeforeTheTones)
{
    struct Case {
        const char* name;
        bool pause, away;
        bool playing, connected;
        QStringList calls;
    };
    // Programs are asked whenever the location wants it, but the restart panel follows only if
    // something was really changed. In the third row both calls are made, neither program was
    // active, and no panel appears.
    const QList<Case> cases = {
        {"both changed", true, true, true, true, {"iTunesPause", "iChatAway", "ShowRestartPanel"}},
        {"only iChat asked for", false, true, true, true, {"iChatAway", "ShowRestartPanel"}},
        {"nothing to change", true, true, false, false, {"iTunesPause", "iChatAway"}},
        {"nothing asked for", false, false, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CallControlState& fresh = Fresh();
        FakeSystemVolume& volume = FakeSystemVolume::InstallNew(0.75);
        location().changeVolume = true;
        location().volumeLevel = 40;
        location().pauseiTunesIfPlaying = c.pause;
        location().awayiChatIfConnected = c.away;
        fresh.around->iTunesPlaying = c.playing;
        fresh.around->iChatConnected = c.connected;
        // The checks run inside the recorded call, because the order cannot be seen afterwards: by
        // the time DialNumber returns, the volume is set and the tones are already playing.
        fresh.around->onCall = [&](const QString& call) {
            if (call == "ShowRestartPanel") {
                EXPECT_TRUE(TonesPlaying()) << "the panel comes once the tones play";
            } else {
                EXPECT_EQ(volume.history, History{0.4}) << call.toStdString();
                EXPECT_FALSE(TonesPlaying()) << call.toStdString();
            }
        };
        outputs.made.clear();
        ASSERT_TRUE(Globals::DialNumber("Anna", "123"));
        EXPECT_EQ(fresh.around->calls, c.calls);
        // The callback holds a reference to this row's volume, while the call state lives on until
        // the next Fresh() or TearDown. Clearing it keeps a later call from reaching a stale
        // reference.
        fresh.around->onCall = {};
    }
}

TEST_F(CallControl, HangUpPutsBackWhatTheCallChangedInOtherPrograms)
{
    struct Case {
        const char* name;
        bool withReason;
        bool isMobile;
        bool pause, away;
        bool paused, wentAway;
        QStringList calls;
    };
    // A program is restored only if the location asks for it and the flag says the call changed
    // it. A plain hang-up on a land line shows one panel, even for two programs; a mobile location
    // or a hang-up with a reason restores directly.
    const QList<Case> cases = {
        {"land line: the panel waits for the user", false, false, true, true, true, true,
         {"ShowRestartPanel"}},
        {"land line, only iChat set away", false, false, true, true, false, true,
         {"ShowRestartPanel"}},
        {"mobile: restored at once", false, true, true, true, true, true,
         {"iTunesPlay", "iChatAvailable"}},
        {"mobile, only iChat set away", false, true, true, true, false, true, {"iChatAvailable"}},
        {"a reason restores at once on a land line", true, false, true, true, true, true,
         {"iTunesPlay", "iChatAvailable"}},
        {"a reason restores what the location asks for", true, false, true, false, true, true,
         {"iTunesPlay"}},
        {"nothing was changed", false, false, true, true, false, false, {}},
        {"nothing is asked for", false, false, false, false, true, true, {}},
        {"nothing is asked for, with a reason", true, false, false, false, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CallControlState& fresh = Fresh();
        location().isMobile = c.isMobile;
        location().pauseiTunesIfPlaying = c.pause;
        location().awayiChatIfConnected = c.away;
        // The flags are set directly, so the hang-up is tested without dialling and without the
        // sound output or the volume taking part.
        Globals::iTunesWasPaused = c.paused;
        Globals::iChatWasPutToAway = c.wentAway;
        if (c.withReason)
            Globals::HangUpPhone("Busy.");
        else
            Globals::HangUpPhone();
        EXPECT_EQ(fresh.around->calls, c.calls);
    }
}

// Hanging up must clear every mark checked below even when no dialler exists. The two rows differ
// in status text, log and timer: a reason is shown, logged and later cleared, while a plain
// hang-up goes to idle at once and logs nothing.
TEST_F(CallControl, HangUpWithoutADiallerDoesTheOtherSteps)
{
    struct Case {
        const char* name;
        std::function<void()> hangUp;
        QString status;
        bool clearArmed;
        QStringList log;
    };
    const QList<Case> cases = {
        {"no reason", [] { Globals::HangUpPhone(); }, "idle", false, {}},
        {"a reason", [] { Globals::HangUpPhone("Connection closed."); }, "Connection closed.",
         true, {"Connection closed."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CallControlState& fresh = Fresh();
        location().LogEvents = true;
        // The icon changer, the flashing status and the menu item are put up by hand, as there is
        // no call here to do it.
        Globals::MenuIconChanger = std::make_unique<ABIconChanger>();
        Globals::sf = std::make_unique<StatusFlashTimer>(Globals::DialingMessage("1"));
        fresh.menu.hangUpMenuEnabled = true;

        c.hangUp();

        EXPECT_EQ(Globals::mainDialer, nullptr);
        EXPECT_FALSE(Globals::ModemBusy());
        EXPECT_EQ(Globals::MenuIconChanger, nullptr);
        EXPECT_EQ(Globals::sf, nullptr);
        EXPECT_FALSE(fresh.menu.hangUpMenuEnabled);
        EXPECT_EQ(fresh.window->statusTexts, QStringList{c.status});
        EXPECT_EQ(fresh.window->dialButtonStates, QList<qint32>{0});
        // The window is disabled while the hang-up runs and enabled at its end, which leaves the
        // pair false, true.
        EXPECT_EQ(fresh.window->enabledHistory, QList<bool>({false, true}));
        EXPECT_EQ(Globals::stc != nullptr, c.clearArmed);
        EXPECT_EQ(fresh.LogRecords(), c.log);
    }
}

TEST_F(CallControl, ReasonStandsInTheStatusLineForFiveSeconds)
{
    Globals::HangUpPhone("Busy.");
    ASSERT_NE(Globals::stc, nullptr);
    EXPECT_EQ(Globals::stc->interval(), 5000);
    EXPECT_EQ(Globals::stc->GetMode(), ModeTimer::Mode::Once);
    // Runs the timer's action directly instead of waiting five seconds. The text then goes back to
    // idle.
    Globals::stc->Action();
    EXPECT_EQ(window().statusTexts, QStringList({"Busy.", "idle"}));

    // With the window closed the reason is only logged.
    state().window.reset();
    // The timer of the first hang-up has to go, or the null check below could not tell whether the
    // second one armed its own.
    Globals::stc.reset();
    location().LogEvents = true;
    Globals::HangUpPhone("No dialtone detected.");
    EXPECT_EQ(Globals::stc, nullptr);
    EXPECT_EQ(state().LogRecords(), QStringList{"No dialtone detected."});
}

// Alerts that note, in the attention recorder's list, the moment they are shown.
class OrderedAlerts : public RecordingAlerts {
public:
    explicit OrderedAlerts(std::shared_ptr<QStringList> events) : events(std::move(events)) {}
    std::optional<int> StandardAlert(const Request& request) override
    {
        // Noted before the base class records the request, so the entry lands in order between the
        // attention events that surround the alert.
        events->append("alert");
        return RecordingAlerts::StandardAlert(request);
    }

private:
    std::shared_ptr<QStringList> events;
};

TEST_F(CallControl, ModemErrorAsksForAttentionOnlyFromTheBackground)
{
    struct Case {
        const char* name;
        bool frontmost;
        bool noDockIcon;
        QStringList events;
    };
    // In front, the alert is enough. From the background, attention is requested before the alert
    // and withdrawn once it has been answered; without a Dock icon the program is brought to the
    // front instead.
    const QList<Case> cases = {
        {"in front", true, false, {"alert"}},
        {"in front without a Dock icon", true, true, {"alert"}},
        {"background", false, false,
         {"request: Telvanta needs your attention. Please check.", "alert", "withdrawn"}},
        {"background without a Dock icon", false, true, {"front", "alert"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        attention->events->clear();
        attention->frontmost = c.frontmost;
        location().DoNotShowInDock = c.noDockIcon;
        location().modemPort = 2;
        // Install takes ownership, and the raw pointer is kept just to read the requests. It is
        // used within this row alone, since the next row installs another recorder. The fixture's
        // own alerts receive nothing in this test.
        auto* recorder = new OrderedAlerts(attention->events);
        Alerts::Install(std::unique_ptr<Alerts>(recorder));

        Globals::ModemError();

        EXPECT_EQ(*attention->events, c.events);
        ASSERT_EQ(recorder->requests.size(), 1);
        const Alerts::Request& shown = recorder->requests.first();
        EXPECT_EQ(shown.alertType, 0);
        // No request has failed yet: the port is told as one the system does not have.
        EXPECT_EQ(shown.error, ModemPortFailure().Message());
        EXPECT_EQ(shown.explanation, ModemPortFailure().Explanation());
    }
}

TEST_F(CallControl, ClipboardIsDialledAndRecorded)
{
    QGuiApplication::clipboard()->setText("030 123-45");
    location().LogEvents = true;

    Globals::DialFromClipboard();

    EXPECT_TRUE(window().listSelectionCleared);
    EXPECT_EQ(window().dialFieldText, "030 123-45");
    EXPECT_TRUE(window().dialFieldFocused);
    EXPECT_TRUE(TonesPlaying());
    // The clipboard text serves as the name unchanged, while the dialled string loses its space
    // and hyphen: 030 123-45 becomes 03012345.
    EXPECT_EQ(state().LogRecords(), QStringList{"Dial 030 123-45\t03012345"});
    ASSERT_EQ(Globals::RecentNumbers.size(), 1);
    EXPECT_EQ(Globals::RecentNumbers.first(),
              (RecentCallEntry{0, "030 123-45", "main", "030 123-45", ""}));
    EXPECT_TRUE(alerts->requests.isEmpty());
}

// A number copied from a web page in another script: dialled as its digits, and shown and
// kept without the direction marks that came with it.
TEST_F(CallControl, ClipboardInOtherDigitsIsDialledAndKeptWithoutDirectionMarks)
{
    // Arabic-Indic digits for 030 123-45, then a full-width 6. Mixing two scripts in one number
    // shows that digits are converted one by one, giving 030123456, while the text on show keeps
    // its original characters.
    const QString shown = QString::fromUtf8("\u0660\u0663\u0660 \u0661\u0662\u0663-\u0664\u0665 \uFF16");
    // A right-to-left embedding mark goes in front, and its closing mark and a right-to-left mark
    // behind. They are invisible, so left in place they would make two equal-looking entries
    // differ.
    QGuiApplication::clipboard()->setText(QString::fromUtf8("\u202B") + shown
                                          + QString::fromUtf8("\u202C\u200F"));

    Globals::DialFromClipboard();

    EXPECT_EQ(window().dialFieldText, shown);
    EXPECT_TRUE(TonesPlaying());
    EXPECT_EQ(state().LogRecords(), QStringList{"Dial " + shown + "\t030123456"});
    ASSERT_EQ(Globals::RecentNumbers.size(), 1);
    EXPECT_EQ(Globals::RecentNumbers.first(), (RecentCallEntry{0, shown, "main", shown, ""}));
}

// Text with nothing a telephone can dial is told as such, not as a missing modem.
TEST_F(CallControl, NothingToDialIsToldAsSuch)
{
    // With a port that cannot be opened, a request that got as far as the modem would report
    // PortError. The alerts below therefore prove that the text was turned away earlier.
    UseMissingModem();
    for (const QString& dialString : {QString("()- /"), QString("xyz")}) {
        SCOPED_TRACE(dialString.toStdString());
        alerts->requests.clear();
        EXPECT_FALSE(Globals::DialNumber("Nobody", dialString));
        Globals::ModemError();
        ASSERT_EQ(alerts->requests.size(), 1);
        EXPECT_EQ(alerts->requests.first().error, "There is nothing to dial.");
        EXPECT_EQ(alerts->requests.first().explanation,
                  "A number needs at least one digit from 0 to 9, and numerals that are not "
                  "digits, such as fractions and Roman numerals, are not dialled.");
    }
    // A number in full-width digits is something to dial: its failure is the port's.
    alerts->requests.clear();
    EXPECT_FALSE(Globals::DialNumber("Yui", QString::fromUtf8("\uFF10\uFF13\uFF15\uFF15")));
    Globals::ModemError();
    ASSERT_EQ(alerts->requests.size(), 1);
    EXPECT_EQ(alerts->requests.first().error, PortError);
}

// The user asked for the clipboard to be dialled: a clipboard without a number is told as
// such (a busy modem only turns the request away, as it does every other).
TEST_F(CallControl, ClipboardWithNothingToDialIsToldAndABusyModemDoesNothing)
{
    struct Case {
        const char* name;
        // No value means a cleared clipboard, which is tested apart from a clipboard holding an
        // empty string.
        std::optional<QString> text;
        QString dialPrefix;
        bool modemBusy;
        bool told;
    };
    // The letters of Dad are tone keys, yet a number needs a digit. The fraction makes the whole
    // text unusable despite its seven good digits. The busy rows show that the modem is checked
    // first: even text with nothing to dial raises no alert then.
    const QList<Case> cases = {
        {"no text", std::nullopt, "", false, true},
        {"empty text", QString(), "", false, true},
        {"no dialable character", QString("hello"), "", false, true},
        {"tone keys without a digit", QString("Dad"), "", false, true},
        {"a zero-width space", QString::fromUtf8("\u200B"), "", false, true},
        {"a numeral that is no digit", QString::fromUtf8("555 0100\u00BD"), "", false, true},
        // The rules leave nothing to dial: the prefix alone is no number.
        {"no dialable character, with a prefix", QString("hello"), "0", false, true},
        {"modem busy", QString("0301234"), "", true, false},
        {"modem busy, nothing to dial", QString("hello"), "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        alerts->requests.clear();
        CallControlState& fresh = Fresh();
        if (c.text)
            QGuiApplication::clipboard()->setText(*c.text);
        else
            QGuiApplication::clipboard()->clear();
        location().DialPrefix = c.dialPrefix;
        // Puts the session into the wanted state directly, so a busy modem needs no real port.
        CallSession::Current().Enter(c.modemBusy ? CallSession::State::OpeningPort : CallSession::State::Idle);

        Globals::DialFromClipboard();

        // The recorded outputs are not cleared between rows, so this also shows that no earlier
        // row made one.
        EXPECT_TRUE(outputs.made.isEmpty());
        EXPECT_TRUE(fresh.LogRecords().isEmpty());
        EXPECT_TRUE(Globals::RecentNumbers.isEmpty());
        EXPECT_TRUE(fresh.window->dialFieldText.isEmpty());
        EXPECT_FALSE(fresh.window->listSelectionCleared);
        if (c.told) {
            ASSERT_EQ(alerts->requests.size(), 1);
            EXPECT_EQ(alerts->requests.first().error, "There is nothing to dial.");
        } else {
            EXPECT_TRUE(alerts->requests.isEmpty());
        }
    }
}

// The text goes into the dial field before the number is dialled and stays there after the
// failure, but the call joins the recent numbers only once dialling has succeeded.
TEST_F(CallControl, ClipboardCallThatFailsShowsTheModemErrorAndRecordsNothing)
{
    UseMissingModem();
    QGuiApplication::clipboard()->setText("0301234");

    Globals::DialFromClipboard();

    EXPECT_EQ(window().dialFieldText, "0301234");
    // Here DialFromClipboard shows the alert itself, so its callers must not call ModemError as
    // well, or the user would see the failure twice.
    ASSERT_EQ(alerts->requests.size(), 1);
    EXPECT_EQ(alerts->requests.first().error, PortError);
    EXPECT_TRUE(Globals::RecentNumbers.isEmpty());
    EXPECT_FALSE(Globals::ModemBusy());
}

} // namespace
