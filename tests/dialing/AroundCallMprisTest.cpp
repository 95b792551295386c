/*
 * Runs pausing and resuming over a private D-Bus bus with fake media players, first by single
 * operations and then in whole tone calls. The answers come asynchronously, so a test issues a
 * request and then lets the event loop run until a flag, a status or a command shows up. The flags
 * in Globals carry the result from the pause to the resume. No chat program exists here, so the
 * iChat operations have to leave flag and message as they are.
 */
#include "dialing/AroundCallActions.h"
#include "dialing/CallControl.h"
#include "platform/system/Processes.h"
#include "platform/sound/Scripting.h"
#include "support/CallControlState.h"
#include "support/CurrentLocationScope.h"
#include "support/FakeMprisPlayer.h"
#include "support/FakeSoundOutput.h"
#include "support/PrivateBus.h"
#include "support/RestartPanels.h"

#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>
#include <gtest/gtest.h>

namespace {

// An upper limit, not a delay: qWaitFor returns as soon as its condition holds. The fixed pauses
// with kAnswerMs are for cases where nothing is expected to happen and there is no condition to
// wait for.
constexpr int kWaitMs = 5000 * TELVANTA_TEST_TIME_SCALE;
// Time for the players to answer requests that change nothing.
constexpr int kAnswerMs = 300 * TELVANTA_TEST_TIME_SCALE;

// iTunes and iChat as this system has them: a media player on a D-Bus bus of the test's
// own, reached through the real processes and scripting, and no chat program.
class AroundCallMpris : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test's body but still runs TearDown, which therefore
        // has to cope with a player that was never started.
        ASSERT_TRUE(bus.IsRunning()) << "dbus-daemon did not start";
        const QDBusConnection program = bus.Connect();
        ASSERT_TRUE(program.isConnected());
        Processes::Install(nullptr);
        // The scripting gets a bus connection of its own, apart from those of the players, so
        // requests and answers really travel over the bus as between two programs.
        Scripting::Install(std::make_unique<Scripting>(program));
        AroundCallActions::Install(nullptr);
        // This fixture has no CallControlState, so the globals are put back by hand, here and
        // again in TearDown; otherwise one test's flags would reach the next.
        Globals::iTunesWasPaused = false;
        Globals::iChatWasPutToAway = false;
        Globals::LastiChatMessage.clear();
    }
    void TearDown() override
    {
        RestartPanels::CloseAll();
        player.reset();
        Processes::Install(nullptr);
        Scripting::Install(nullptr);
        Globals::iTunesWasPaused = false;
        Globals::iChatWasPutToAway = false;
    }

    // A new player under the one name; an earlier one quits first.
    FakeMprisPlayer& StartPlayer(const QString& status)
    {
        // The old player has to go before the new one is built. With the assignment alone, the new
        // player would ask for the name "testplayer" while the old one still held it. References
        // returned earlier are dead from here on.
        player.reset();
        player = std::make_unique<FakeMprisPlayer>(bus.Connect(), "testplayer", status);
        EXPECT_TRUE(player->Registered());
        return *player;
    }

    CurrentLocationScope scope;
    PrivateBus bus;
    std::unique_ptr<FakeMprisPlayer> player;
};

TEST_F(AroundCallMpris, MusicPlayerOnTheBusCountsAsRunningiTunes)
{
    // The outer optional tells whether an answer has come, the inner one what it was: no value for
    // no player, false for a player with nothing to pause, true for a pause that was made.
    std::optional<std::optional<bool>> answer;
    Scripting::Current().pauseiTunes([&](std::optional<bool> paused) { answer = paused; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, kWaitMs));
    EXPECT_EQ(*answer, std::nullopt) << "no player yet";

    StartPlayer("Stopped");
    // Emptied again, or the wait below would be satisfied by the answer to the first request.
    answer.reset();
    Scripting::Current().pauseiTunes([&](std::optional<bool> paused) { answer = paused; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, kWaitMs));
    EXPECT_EQ(*answer, std::optional<bool>(false)) << "running, nothing paused";
    EXPECT_FALSE(Processes::Current().IsRunning("fez!")) << "no chat program is reached";
}

TEST_F(AroundCallMpris, PlayingPlayerIsPausedAndLaterResumed)
{
    FakeMprisPlayer& music = StartPlayer("Playing");

    Globals::iTunesPause();
    // iTunesPause returns before the player has answered, so the flag is waited for. Once it is
    // set the command has been carried out, and the player's status can be compared without
    // another wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Globals::iTunesWasPaused; }, kWaitMs));
    EXPECT_EQ(music.Commands(), QStringList{"Pause"});
    EXPECT_EQ(music.PlaybackStatus(), "Paused");

    Globals::iTunesPlay();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Globals::iTunesWasPaused; }, kWaitMs));
    // Waited for separately, since the flag may be cleared before the player shows its new status.
    EXPECT_TRUE(QTest::qWaitFor([&] { return music.PlaybackStatus() == "Playing"; }, kWaitMs));
    EXPECT_EQ(music.Commands(), QStringList({"Pause", "Play"}));
}

TEST_F(AroundCallMpris, ASilentPlayerHoldsNothingUpAndTheOthersArePaused)
{
    FakeMprisPlayer& music = StartPlayer("Playing");
    // This player is reached like the other but leaves its requests unanswered, so the pause as a
    // whole stays open until its time is up.
    FakeMprisPlayer silent(bus.Connect(), "silentplayer", "Playing", FakeMprisPlayer::Silent);
    ASSERT_TRUE(silent.Registered());

    Globals::iTunesPause();

    // Read straight after the call, with no wait in between: a pause that blocked until both
    // players were done would already have set the flag.
    EXPECT_FALSE(Globals::iTunesWasPaused) << "the pause waited for the silent player's time";
    EXPECT_TRUE(QTest::qWaitFor([&] { return music.PlaybackStatus() == "Paused"; }, kWaitMs));
    // The flag comes once the silent player has had its time.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Globals::iTunesWasPaused; }, kWaitMs));
}

TEST_F(AroundCallMpris, PlayerThatDoesNotPlayIsLeftAlone)
{
    struct Case {
        const char* status;
        bool canPause;
    };
    const QList<Case> cases = {{"Paused", true}, {"Stopped", true}, {"Playing", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        FakeMprisPlayer& music = StartPlayer(c.status);
        // Takes the pause away from the player in the last row: it is playing but cannot be
        // paused, so it must get no command and count as "nothing paused".
        music.SetCanPause(c.canPause);
        // Starts out true so that the answer becomes visible: the operation clears the flag when
        // nothing was paused. Had it started false, there would be nothing to wait for.
        Globals::iTunesWasPaused = true;

        Globals::iTunesPause();

        EXPECT_TRUE(QTest::qWaitFor([] { return !Globals::iTunesWasPaused; }, kWaitMs))
            << "running, but nothing was paused";
        EXPECT_TRUE(music.Commands().isEmpty());
    }
}

TEST_F(AroundCallMpris, ResumeLeavesWhatTheUserChangedMeanwhile)
{
    // The "meanwhile" step happens between pause and resume. Both rows expect "Pause" as the sole
    // command, so they differ in the flag: it stays when no player runs, and is cleared when one
    // runs but is no longer paused.
    struct Case {
        const char* name;
        std::function<void(FakeMprisPlayer&)> meanwhile;
        QStringList commands;
        bool pausedAfter;
    };
    const QList<Case> cases = {
        {"player quit: nothing runs, the flag stays", [](FakeMprisPlayer& p) { p.Quit(); },
         {"Pause"}, true},
        {"user stopped it", [](FakeMprisPlayer& p) { p.SetPlaybackStatus("Stopped"); },
         {"Pause"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMprisPlayer& music = StartPlayer("Playing");
        // The first row leaves the flag true. Without this line the wait below would end at once,
        // before the new player had been paused.
        Globals::iTunesWasPaused = false;
        Globals::iTunesPause();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Globals::iTunesWasPaused; }, kWaitMs));

        c.meanwhile(music);
        Globals::iTunesPlay();

        // The expected result is that no "Play" comes, which no condition can signal, so a fixed
        // time is given in which a wrong one would arrive.
        QTest::qWait(kAnswerMs);
        EXPECT_EQ(music.Commands(), c.commands);
        EXPECT_EQ(Globals::iTunesWasPaused, c.pausedAfter);
    }
}

TEST_F(AroundCallMpris, AnotherPlayerIsNotThePausedOne)
{
    FakeMprisPlayer& music = StartPlayer("Playing");
    // Paused before the program did anything. It shows the same status as a player the program has
    // paused, so status alone cannot decide which one to resume.
    FakeMprisPlayer other(bus.Connect(), "otherplayer", "Paused");
    ASSERT_TRUE(other.Registered());
    Globals::iTunesPause();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Globals::iTunesWasPaused; }, kWaitMs));

    // Unlike the row above in which the player quits, another player stays on the bus here, one
    // that a "Play" could wrongly reach.
    music.Quit();
    Globals::iTunesPlay();
    QTest::qWait(kAnswerMs);

    EXPECT_TRUE(Globals::iTunesWasPaused) << "the paused player has gone";
    EXPECT_TRUE(other.Commands().isEmpty());
}

TEST_F(AroundCallMpris, ChatStatusIsNotAvailable)
{
    // A music player is running all through this test, to show that it does not stand in for a
    // chat program.
    StartPlayer("Playing");
    Globals::LastiChatMessage = "kept";

    Globals::iChatAway();
    EXPECT_FALSE(Globals::iChatWasPutToAway);
    EXPECT_EQ(Globals::LastiChatMessage, "kept");

    // Set by hand, as no away request can succeed here. The flag has to survive iChatAvailable,
    // because nothing has been restored.
    Globals::iChatWasPutToAway = true;
    Globals::iChatAvailable();
    EXPECT_TRUE(Globals::iChatWasPutToAway) << "left for a chat program that may come";
}

TEST_F(AroundCallMpris, ToneCallPausesThePlayerAndThePanelsOKResumesIt)
{
    FakeSoundOutputs outputs;
    CallControlState call;
    // The program's own actions in place of the recorder that the call state brings.
    AroundCallActions::Install(nullptr);
    FakeMprisPlayer& music = StartPlayer("Playing");

    ASSERT_TRUE(Globals::DialNumber("Anna", "123"));
    // The panel comes with the player's answer.
    ASSERT_TRUE(QTest::qWaitFor([] { return RestartPanels::Shown() != nullptr; }, kWaitMs));
    EXPECT_EQ(music.PlaybackStatus(), "Paused");
    restartActionsWD* panel = RestartPanels::Shown();

    QTest::mouseClick(panel->okBTN, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return music.PlaybackStatus() == "Playing"; }, kWaitMs));
    EXPECT_EQ(music.Commands(), QStringList({"Pause", "Play"}));
    EXPECT_FALSE(Globals::iTunesWasPaused);
}

TEST_F(AroundCallMpris, APauseAnsweredAfterTheCallEndedIsUndone)
{
    FakeSoundOutputs outputs;
    CallControlState call;
    AroundCallActions::Install(nullptr);
    FakeMprisPlayer& music = StartPlayer("Playing");

    ASSERT_TRUE(Globals::DialNumber("Anna", "123"));
    // Follows the dial with no wait, so that the player's answer reaches a call that is already
    // over. At that point no panel will offer the resume, so the late answer itself has to lead to
    // "Play".
    Globals::HangUpPhone();
    // Waits for two commands rather than for the status "Playing", which the player also has
    // before the pause reaches it and which would therefore prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return music.Commands().size() == 2; }, kWaitMs));
    EXPECT_EQ(music.Commands(), QStringList({"Pause", "Play"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return music.PlaybackStatus() == "Playing"; }, kWaitMs));
}

} // namespace
