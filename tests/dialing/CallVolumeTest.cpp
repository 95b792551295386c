#include "dialing/CallVolume.h"
#include "dialing/DTMFplayer.h"
#include "settings/Preferences.h"
#include "support/FakeSoundOutput.h"
#include "support/FakeSystemVolume.h"
#include "support/StandInPrograms.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

using History = std::vector<double>;

class CallVolumeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Preferences::Locations = {std::make_shared<Location>(), std::make_shared<Location>()};
        Preferences::cl = 0;
        location().changeVolume = true;
        location().volumeLevel = 40;
        Globals::LastVolume = 0.0;
        Globals::CallVolumeChanged = false;
    }
    void TearDown() override
    {
        SystemVolume::Install(nullptr);
        Preferences::Locations.clear();
        Globals::CallVolumeChanged = false;
    }

    static Location& location() { return Preferences::CurrentLocation(); }

    // What the dialler of a tone call does after the call's volume step.
    std::unique_ptr<DTMFplayer> PlayCall(const QString& number)
    {
        auto player = std::make_unique<DTMFplayer>();
        player->CallChangedVolume = Globals::CallVolumeChanged;
        player->Play(number);
        return player;
    }

    // Lets the event loop run the restore watchers' pending work.
    static void RunEventLoop() { QCoreApplication::processEvents(); }

    FakeSoundOutputs outputs;
};

TEST_F(CallVolumeTest, CallSetsItsLevelAndHangUpPutsBackTheSavedVolume)
{
    FakeSystemVolume& volume = FakeSystemVolume::InstallNew(0.75);
    Globals::SetCallVolume();
    EXPECT_DOUBLE_EQ(*volume.volume, 0.4);
    EXPECT_DOUBLE_EQ(Globals::LastVolume, 0.75);
    Globals::RestoreCallVolume();
    EXPECT_EQ(volume.history, (History{0.4, 0.75}));
    Globals::RestoreCallVolume(); // a second hang-up of the same call changes nothing
    EXPECT_EQ(volume.history, (History{0.4, 0.75}));
}

TEST_F(CallVolumeTest, VolumeIsLeftAloneWhenItMustNotOrCannotChange)
{
    struct Case {
        const char* name;
        bool changeVolume;
        std::optional<double> systemVolume;
    };
    for (const Case& c : {Case{"changeVolume off", false, 0.75}, Case{"no volume control", true, std::nullopt}}) {
        SCOPED_TRACE(c.name);
        FakeSystemVolume& volume = FakeSystemVolume::InstallNew(c.systemVolume);
        location().changeVolume = c.changeVolume;
        Globals::SetCallVolume();
        Globals::RestoreCallVolume();
        EXPECT_TRUE(volume.history.empty());
        EXPECT_EQ(volume.volume, c.systemVolume);
        EXPECT_FALSE(Globals::CallVolumeChanged);
    }
}

TEST_F(CallVolumeTest, HangUpWithoutAVolumeChangeNeverMutes)
{
    // LastVolume is still 0.0: putting it back would silence the system.
    FakeSystemVolume& volume = FakeSystemVolume::InstallNew(0.6);
    Globals::RestoreCallVolume();
    EXPECT_TRUE(volume.history.empty());
    EXPECT_DOUBLE_EQ(*volume.volume, 0.6);
}

TEST_F(CallVolumeTest, LocationAtHangUpDecidesWhetherToRestore)
{
    FakeSystemVolume& volume = FakeSystemVolume::InstallNew(0.75);
    Globals::SetCallVolume();
    Preferences::cl = 1; // switched during the call to a location that leaves the volume alone
    Globals::RestoreCallVolume();
    EXPECT_EQ(volume.history, (History{0.4}));
    EXPECT_FALSE(Globals::CallVolumeChanged);
}

TEST_F(CallVolumeTest, UnrestoredChangeKeepsTheVolumeToGoBackTo)
{
    FakeSystemVolume& volume = FakeSystemVolume::InstallNew(0.75);
    Globals::SetCallVolume();
    location().volumeLevel = 90;
    Globals::SetCallVolume(); // the first call's volume was never put back
    Globals::RestoreCallVolume();
    EXPECT_EQ(volume.history, (History{0.4, 0.9, 0.75}));
}

// The sound server answers later than the call flow goes on: a hang-up, or the tones'
// end, may come before the volume to go back to is known.
TEST_F(CallVolumeTest, ASlowSoundServerStillEndsWithTheVolumeFoundBeforeTheCall)
{
    struct Case {
        const char* name;
        std::function<void(FakeSystemVolume&)> calls;
        History history;
    };
    const Case cases[] = {
        {"hung up before the answer: nothing to undo",
         [](FakeSystemVolume& volume) {
             Globals::SetCallVolume();
             EXPECT_TRUE(Globals::CallVolumeChanged) << "the change is under way";
             Globals::RestoreCallVolume();
             volume.AnswerHeld();
         },
         {}},
        {"hung up and dialled again before the answers",
         [](FakeSystemVolume& volume) {
             Globals::SetCallVolume();
             Globals::RestoreCallVolume();
             Globals::SetCallVolume();
             volume.AnswerHeld();
             Globals::RestoreCallVolume();
             volume.AnswerHeld();
         },
         {0.4, 0.75}},
        {"a second dial before the answer sets its own level",
         [](FakeSystemVolume& volume) {
             Globals::SetCallVolume();
             location().volumeLevel = 90;
             Globals::SetCallVolume();
             volume.AnswerHeld();
             Globals::RestoreCallVolume();
             volume.AnswerHeld();
         },
         {0.9, 0.75}},
        {"hung up before the level is set",
         [](FakeSystemVolume& volume) {
             Globals::SetCallVolume();
             volume.AnswerHeld();
             Globals::RestoreCallVolume();
             volume.AnswerHeld();
         },
         {0.4, 0.75}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSystemVolume& volume = FakeSystemVolume::InstallNew(0.75);
        volume.held = true;
        location().volumeLevel = 40;
        c.calls(volume);
        EXPECT_EQ(volume.history, c.history);
        EXPECT_DOUBLE_EQ(*volume.volume, 0.75);
        EXPECT_FALSE(Globals::CallVolumeChanged);
    }
}

TEST_F(CallVolumeTest, AHungPactlHoldsUpNeitherTheDialNorTheEventLoop)
{
    StandInPrograms programs;
    programs.Write("pactl", "exec sleep 30");
    Globals::SetCallVolume();
    // The loop's next turn comes while pactl still hangs, not once it is given up.
    std::optional<bool> settingAtTheTurn;
    QTimer::singleShot(0, [&] { settingAtTheTurn = Globals::CallVolumeBeingSet(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return settingAtTheTurn.has_value(); }, 10000));
    EXPECT_TRUE(*settingAtTheTurn) << "the event loop turned only once pactl was given up";
    // Once pactl is given up the volume counts as unavailable, and nothing is put back.
    EXPECT_TRUE(QTest::qWaitFor([] { return !Globals::CallVolumeChanged; }, 10000));
}

TEST_F(CallVolumeTest, EndOfACallsTonesPutsBackTheVolume)
{
    FakeSystemVolume& volume = FakeSystemVolume::InstallNew(0.75);
    Globals::SetCallVolume();
    auto player = PlayCall("123");
    RunEventLoop();
    EXPECT_EQ(volume.history, (History{0.4})) << "restored while the tones still play";
    outputs.Last()->Finish();
    RunEventLoop();
    EXPECT_EQ(volume.history, (History{0.4, 0.75}));
    Globals::RestoreCallVolume(); // the later hang-up finds nothing to undo
    EXPECT_EQ(volume.history, (History{0.4, 0.75}));
}

TEST_F(CallVolumeTest, TonesThatNeverStartRestoreAtOnce)
{
    FakeSystemVolume& volume = FakeSystemVolume::InstallNew(0.75);
    outputs.accepts = false;
    Globals::SetCallVolume();
    auto player = PlayCall("123");
    RunEventLoop();
    EXPECT_EQ(volume.history, (History{0.4, 0.75}));
}

TEST_F(CallVolumeTest, ToneTestNeverTouchesTheVolume)
{
    FakeSystemVolume& volume = FakeSystemVolume::InstallNew(0.75);
    Globals::SetCallVolume();
    Globals::RestoreCallVolume();
    volume.volume = 0.2; // the user turns the volume down after the call
    DTMFplayer test;
    test.Play("1234567890ABCD");
    outputs.Last()->Finish();
    RunEventLoop();
    EXPECT_EQ(volume.history, (History{0.4, 0.75}));
    EXPECT_DOUBLE_EQ(*volume.volume, 0.2);
}

// A restore watcher must not outlive the tones it waits for: a hang-up stops them and
// restores by itself, and the next call's volume must stay as that call set it. The
// first tones either play or are refused by the device (whose watcher is then about to
// restore on the next turn of the event loop).
TEST_F(CallVolumeTest, StoppedOrReplacedTonesNeverUndoTheNextCallsVolume)
{
    enum class End { Stopped, Released, PlayedAgain };
    for (bool firstPlays : {true, false}) {
        for (End end : {End::Stopped, End::Released, End::PlayedAgain}) {
            SCOPED_TRACE(testing::Message() << "end " << int(end) << ", first plays " << firstPlays);
            FakeSystemVolume& volume = FakeSystemVolume::InstallNew(0.75);
            Globals::CallVolumeChanged = false;
            location().volumeLevel = 40;
            outputs.accepts = firstPlays;
            Globals::SetCallVolume();
            auto first = PlayCall("123");

            // The next dial request hangs the first call up, then sets its own volume.
            if (end == End::Stopped)
                first->Stop();
            Globals::RestoreCallVolume();
            location().volumeLevel = 90;
            Globals::SetCallVolume();
            outputs.accepts = true;
            std::unique_ptr<DTMFplayer> second;
            if (end == End::Released) {
                first.reset();
                second = PlayCall("456");
            } else if (end == End::PlayedAgain) {
                first->CallChangedVolume = Globals::CallVolumeChanged;
                first->Play("456");
            } else {
                second = PlayCall("456");
            }
            RunEventLoop();
            EXPECT_EQ(volume.history, (History{0.4, 0.75, 0.9}));
            EXPECT_TRUE(Globals::CallVolumeChanged);
        }
    }
}

} // namespace
