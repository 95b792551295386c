/*
 * Checks what a call shows while it runs: the status line, the flashing instruction, the animated
 * menu icon and the dial button. A PhoneBookWindowRecorder plays the open window for as long as it
 * exists, and a StatusMenuRecorder plays the menu; both keep what they receive in order, so a test
 * compares the whole history. No test waits for a timer: interval and mode are checked as values,
 * and ticks are played by calling Action.
 */
#include "dialing/CallStatus.h"
#include "shell/PictureIconEngine.h"
#include "shell/ProjectResources.h"
#include "support/CurrentLocationScope.h"
#include "support/PhoneBookWindowRecorder.h"
#include "support/StatusMenuRecorder.h"

#include <optional>
#include <gtest/gtest.h>

namespace {

class StatusFeedback : public ::testing::Test {
protected:
    // These timers live in Globals and would outlast the test. Left alone, a pending one could
    // fire into the recorders of the next.
    void TearDown() override
    {
        Globals::stc.reset();
        Globals::sf.reset();
        Globals::MenuIconChanger.reset();
    }

    CurrentLocationScope scope;
};

// The frame picture and its highlighted partner as the status item gets them.
QPair<QImage, QImage> Shown(const QIcon& (*picture)(), const QIcon& (*alternate)())
{
    // QIcon has no comparison, so both pictures are turned into images, after the same cut that
    // the status item applies.
    return {StatusMenuRecorder::Shown(ABIconChanger::StatusItemImage(picture())),
            StatusMenuRecorder::Shown(ABIconChanger::StatusItemImage(alternate()))};
}

const QPair<QImage, QImage> Idle() { return Shown(ProjectResources::PhonePic, ProjectResources::PhoneAltPic); }

} // namespace

// A message set while no window is open is lost, not kept: the window opened afterwards starts
// with no text, and only the next call reaches it.
TEST_F(StatusFeedback, MessageWithTheWindowClosedShowsNothingLater)
{
    Globals::SetStatusMessage("Busy.", true);
    Globals::SetStatusIdle();
    EXPECT_EQ(Globals::stc, nullptr) << "no return to idle is started for a closed window";
    // From here on the window counts as open.
    PhoneBookWindowRecorder window;
    EXPECT_TRUE(window.statusTexts.isEmpty());
    Globals::SetStatusIdle();
    EXPECT_EQ(window.statusTexts, QStringList{"idle"});
}

// Only a message with auto clear touches the timer. A message without it leaves a pending clear
// running, so "dialing  555" would also give way to "idle" when the first delay ends.
TEST_F(StatusFeedback, AutoClearReturnsToIdleFiveSecondsAfterTheLastMessage)
{
    PhoneBookWindowRecorder window;
    Globals::SetStatusMessage("Busy.", true);
    ASSERT_NE(Globals::stc, nullptr);
    EXPECT_EQ(Globals::stc->interval(), 5000);
    EXPECT_EQ(Globals::stc->GetMode(), ModeTimer::Mode::Once);
    // Kept only to compare identity, never to reach the timer.
    const StatusClear* first = Globals::stc.get();

    Globals::SetStatusMessage("dialing  555", false);
    EXPECT_EQ(Globals::stc.get(), first) << "a message without auto clear keeps the pending one";
    EXPECT_EQ(Globals::stc->GetMode(), ModeTimer::Mode::Once);

    Globals::SetStatusMessage("No dialtone detected.", true);
    EXPECT_NE(Globals::stc.get(), first) << "a second message restarts the delay";
    EXPECT_EQ(Globals::stc->GetMode(), ModeTimer::Mode::Once);
    // A full delay is 5000 ms; the spare second allows for a slow machine.
    EXPECT_GT(Globals::stc->remainingTime(), 4000);

    // Plays the end of the delay without waiting for it.
    Globals::stc->Action();
    EXPECT_EQ(window.statusTexts,
              QStringList({"Busy.", "dialing  555", "No dialtone detected.", "idle"}));
}

// Odd ticks show the message and even ticks the instruction, which depends on whether the location
// is a mobile one. Four ticks give two full rounds.
TEST_F(StatusFeedback, FlashingAlternatesMessageAndInstruction)
{
    struct Case {
        bool isMobile;
        QString instruction;
    };
    for (const Case& c : QList<Case>{{false, "[ pick up the handset ]"},
                                     {true, "[ hang up when finished ]"}}) {
        scope.location().isMobile = c.isMobile;
        PhoneBookWindowRecorder window;
        // Gives the line a known text, which becomes the first entry of the recorded list.
        window.SetStatusText("idle");
        StatusFlashTimer flashing(Globals::DialingMessage("0301234"));
        EXPECT_EQ(flashing.interval(), 750);
        EXPECT_EQ(flashing.GetMode(), ModeTimer::Mode::Repeat);
        EXPECT_EQ(window.StatusText(), "idle") << "the line keeps its text until the first tick";
        for (int tick = 0; tick < 4; ++tick)
            flashing.Action();
        EXPECT_EQ(window.statusTexts, QStringList({"idle", "dialing  0301234", c.instruction,
                                                   "dialing  0301234", c.instruction}));
        EXPECT_EQ(Globals::stc, nullptr) << "flashing never clears itself";
    }
}

// The alternation goes on unseen. The first tick spends the message on a closed window, so the
// window opened after it sees the instruction first and the message second.
TEST_F(StatusFeedback, FlashingGoesOnWhileTheWindowIsClosed)
{
    StatusFlashTimer flashing(Globals::DialingMessage("555"));
    flashing.Action();
    PhoneBookWindowRecorder window;
    flashing.Action();
    flashing.Action();
    EXPECT_EQ(window.statusTexts, QStringList({"[ pick up the handset ]", "dialing  555"}));
}

TEST_F(StatusFeedback, AnimationStepsIconAndDialButtonOneFrameApart)
{
    // In the order of the ticks: three animation pictures, then the idle one.
    const QList<QPair<QImage, QImage>> frames = {
        Shown(ProjectResources::Phone1Pic, ProjectResources::Phone1AltPic),
        Shown(ProjectResources::Phone2Pic, ProjectResources::Phone2AltPic),
        Shown(ProjectResources::Phone3Pic, ProjectResources::Phone3AltPic),
        Idle(),
    };
    // If two frames looked alike, a wrong order could pass the comparison below.
    for (int i = 0; i < frames.size(); ++i)
        for (int j = i + 1; j < frames.size(); ++j)
            ASSERT_NE(frames[i].first, frames[j].first) << "the frame pictures must differ";
    // Likewise, a picture swapped with its highlighted partner has to be noticeable.
    ASSERT_NE(frames[0].first, frames[0].second);

    PhoneBookWindowRecorder window;
    StatusMenuRecorder menu;
    Globals::MenuIconChanger = std::make_unique<ABIconChanger>();
    EXPECT_EQ(Globals::MenuIconChanger->interval(), 500);
    EXPECT_EQ(Globals::MenuIconChanger->GetMode(), ModeTimer::Mode::Repeat);
    EXPECT_TRUE(menu.images.isEmpty()) << "the first frame comes with the first tick";

    // Five ticks go once round the four frames and start again. The button is one step ahead of
    // the icon: tick 1 shows frame 1 and state 2, tick 4 the idle picture and state 1.
    for (int tick = 0; tick < 5; ++tick)
        Globals::MenuIconChanger->Action();
    // The fifth image is the first frame again.
    EXPECT_EQ(menu.images, frames + frames.mid(0, 1));
    EXPECT_EQ(window.dialButtonStates, QList<qint32>({2, 3, 4, 1, 2}));

    Globals::MenuIconChanger.reset();
    EXPECT_EQ(menu.images.last(), Idle()) << "released, it puts the idle icon back";
    EXPECT_EQ(window.dialButtonStates.size(), 5) << "the hang-up sets the button, not the release";
}

// Menu and window are served independently: losing one must not stop the other. An unseen menu
// item gets no image at all, not even the idle one on release.
TEST_F(StatusFeedback, AnimationTouchesOnlyWhatIsShown)
{
    struct Case {
        const char* what;
        bool showMenu, available, windowOpen;
        int images;        // frames and the idle icon of the release
        int buttonStates;
    };
    const QList<Case> cases = {
        {"menu not shown", false, true, true, 0, 2},
        {"item not in the menu bar", true, false, true, 0, 2},
        {"window closed", true, true, false, 3, 0},
    };
    for (const Case& c : cases) {
        scope.location().showMenu = c.showMenu;
        StatusMenuRecorder menu;
        menu.available = c.available;
        // Open while the changer is built and closed before the first tick, so the changer must
        // cope with a window that disappears during the animation.
        std::optional<PhoneBookWindowRecorder> window;
        window.emplace();
        auto changer = std::make_unique<ABIconChanger>();
        if (!c.windowOpen)
            window.reset();
        changer->Action();
        changer->Action();
        // Read before the release, so it counts the two ticks alone. With the window closed there
        // is no recorder to ask and the count is 0.
        const int states = window ? window->dialButtonStates.size() : 0;
        changer.reset();
        // Read after the release: two frames and the idle icon make 3.
        EXPECT_EQ(menu.images.size(), c.images) << c.what;
        EXPECT_EQ(states, c.buttonStates) << c.what;
    }
}

// The picture is cut from its top left corner, neither scaled nor centred, and the double-size one
// is cut to twice the size.
TEST_F(StatusFeedback, StatusItemImageIsCutToTwentyByTwentyTwoAtEachScale)
{
    QImage large(30, 30, QImage::Format_ARGB32);
    large.fill(Qt::red);
    // The last pixel inside 20 by 22. Blue must be found at the same place after the cut; scaling
    // or centring would move it.
    large.setPixel(19, 21, qRgb(0, 0, 255));
    QImage largeTwice(60, 60, QImage::Format_ARGB32);
    largeTwice.fill(Qt::green);
    // The same corner at double size: 40 by 44 ends at (39, 43).
    largeTwice.setPixel(39, 43, qRgb(0, 0, 255));
    const QIcon cut = ABIconChanger::StatusItemImage(
        PictureIconEngine::Icon({QPixmap::fromImage(large), QPixmap::fromImage(largeTwice)}));
    EXPECT_EQ(cut.availableSizes(), QList<QSize>({QSize(20, 22), QSize(40, 44)}));
    // The explicit ratio of 1.0 makes the size count in real pixels, whatever the screen's scale
    // is.
    const QImage once = cut.pixmap(QSize(20, 22), 1.0).toImage();
    EXPECT_EQ(once.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(once.pixel(19, 21), qRgb(0, 0, 255));
    const QImage twice = cut.pixmap(QSize(40, 44), 1.0).toImage();
    EXPECT_EQ(twice.pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(twice.pixel(39, 43), qRgb(0, 0, 255));

    // Smaller than the cut: the picture keeps its size at the top left, so (9, 9) is its last
    // pixel and (10, 10) is already padding.
    QImage small(10, 10, QImage::Format_ARGB32);
    small.fill(Qt::green);
    const QImage padded = StatusMenuRecorder::Shown(ABIconChanger::StatusItemImage(QIcon(QPixmap::fromImage(small))));
    EXPECT_EQ(padded.pixel(9, 9), qRgb(0, 255, 0));
    EXPECT_EQ(qAlpha(padded.pixel(10, 10)), 0) << "the rest stays transparent";
    EXPECT_EQ(qAlpha(StatusMenuRecorder::Shown(ABIconChanger::StatusItemImage(QIcon())).pixel(0, 0)), 0);
}
