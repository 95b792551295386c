/*
 * Dials tone calls and hangs them up with the program's own around-call actions, while fakes stand
 * in for the two other programs and the sound output. A test starts from Fresh(), sets up the
 * location and the fakes' answers, acts through Globals, then compares the recorded requests, the
 * flags and the panel. The flags in Globals link the steps: dialling sets them, and the hang-up or
 * the panel's OK acts on them.
 */
#include "dialing/AroundCallActions.h"
#include "dialing/CallControl.h"
#include "dialing/restartActionsWD.h"
#include "support/CallControlState.h"
#include "support/CurrentLocationScope.h"
#include "support/FakeOtherPrograms.h"
#include "support/FakeSoundOutput.h"
#include "support/RestartPanels.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <optional>
#include <gtest/gtest.h>

namespace {

const QString Start = "When you hang up, click OK to ";

// Calls with the program's own around-call actions, reaching fake programs: tones through
// a fake output, and the after-call panel as the user would see it.
class AroundCallFlow : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }
    void TearDown() override
    {
        RestartPanels::CloseAll();
        call.reset();
        programs.reset();
    }

    // No call, no panel, both programs running with their requests succeeding.
    void Fresh()
    {
        // Both old objects are destroyed before either new one is built, so the clean-up of an old
        // one cannot undo what a new one has just set up.
        RestartPanels::CloseAll();
        call.reset();
        programs.reset();
        call.emplace();
        // The program's own actions in place of the recorder that the call state brings.
        AroundCallActions::Install(nullptr);
        programs.emplace();
        // The outputs live as long as the fixture, unlike the call and the programs, so those made
        // in an earlier row would still be on record without this.
        outputs.made.clear();
    }

    Location& location() { return scope.location(); }
    FakeScripting& scripting() { return programs->scripting; }
    // Before the first dial there is no output at all; the null check makes that count as not
    // playing.
    bool TonesPlaying() const { return outputs.Last() && outputs.Last()->IsRunning(); }
    // Gives an empty string when no panel is up, which is how the tables below write "no panel".
    static QString PanelText()
    {
        restartActionsWD* panel = RestartPanels::Shown();
        return panel ? panel->StaticText1->text() : QString();
    }

    CurrentLocationScope scope;
    FakeSoundOutputs outputs;
    std::optional<CallControlState> call;
    std::optional<FakeOtherPrograms> programs;
};

TEST_F(AroundCallFlow, ToneCallChangesWhatTheLocationAsksAndOffersThePanel)
{
    const QStringList both = {FakeOtherPrograms::iTunes, FakeOtherPrograms::iChat};
    // The location's settings and the fakes' behaviour come first, the expected outcome after
    // them: "pause" is what the location asks for, "paused" whether it happened.
    struct Case {
        const char* name;
        bool pause, away;
        QStringList running;
        QString pauseAnswer;
        QStringList requests;
        bool paused, wentAway;
        QString panel; // empty: no panel
    };
    // In the "nothing playing" row the pause is requested but answered "0", so the flag stays
    // false and the panel's text loses its iTunes half, while the iChat half is offered as before.
    const QList<Case> cases = {
        {"both changed", true, true, both, "1",
         {"pauseiTunes", "getMessageiChat", "awayiChat:On the phone"}, true, true,
         Start + "resume iTunes playing and reset your iChat status to Available."},
        {"nothing playing", true, true, both, "0",
         {"pauseiTunes", "getMessageiChat", "awayiChat:On the phone"}, false, true,
         Start + "reset your iChat status to Available."},
        {"only iTunes asked for", true, false, both, "1", {"pauseiTunes"}, true, false,
         Start + "resume iTunes playing."},
        {"iChat not running", true, true, {FakeOtherPrograms::iTunes}, "1", {"pauseiTunes"},
         true, false, Start + "resume iTunes playing."},
        {"neither running", true, true, {}, "1", {}, false, false, ""},
        {"nothing asked for", false, false, both, "1", {}, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        location().pauseiTunesIfPlaying = c.pause;
        location().awayiChatIfConnected = c.away;
        programs->processes.running = c.running;
        scripting().pauseAnswer = c.pauseAnswer;
        // Checks the order from inside the request. Once DialNumber has returned the tones are
        // running, and it could no longer be seen whether the requests came before them.
        scripting().onCall = [&](const QString& request) {
            EXPECT_FALSE(TonesPlaying()) << request.toStdString() << " comes before the dial";
        };

        ASSERT_TRUE(Globals::DialNumber("Anna", "123"));

        EXPECT_TRUE(TonesPlaying());
        EXPECT_EQ(scripting().calls, c.requests);
        EXPECT_EQ(Globals::iTunesWasPaused, c.paused);
        EXPECT_EQ(Globals::iChatWasPutToAway, c.wentAway);
        EXPECT_EQ(PanelText(), c.panel);
        if (restartActionsWD* panel = RestartPanels::Shown())
            EXPECT_EQ(panel->focusWidget(), panel->okBTN);
        scripting().onCall = {};
    }
}

TEST_F(AroundCallFlow, HangUpRestoresAtOnceOrLeavesItToThePanel)
{
    // The one "panel" column serves three checks: whether a panel is up, and whether both flags
    // are still set because nothing has been restored yet.
    struct Case {
        const char* name;
        bool withReason;
        bool isMobile;
        QStringList requests;
        bool panel;
    };
    const QList<Case> cases = {
        {"land line", false, false, {}, true},
        {"mobile", false, true, {"playiTunes", "availableiChat:Lunch"}, false},
        {"with a reason", true, false, {"playiTunes", "availableiChat:Lunch"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        location().isMobile = c.isMobile;
        // No call is dialled here. The three globals are set by hand to what a call would have
        // left, so the fake records just the requests of the hang-up, and "Lunch" has to come back
        // in availableiChat.
        Globals::iTunesWasPaused = true;
        Globals::iChatWasPutToAway = true;
        Globals::LastiChatMessage = "Lunch";

        if (c.withReason)
            Globals::HangUpPhone("Connection closed.");
        else
            Globals::HangUpPhone();

        EXPECT_EQ(scripting().calls, c.requests);
        EXPECT_EQ(RestartPanels::Shown() != nullptr, c.panel);
        EXPECT_EQ(Globals::iTunesWasPaused, c.panel) << "restored unless the panel waits";
        EXPECT_EQ(Globals::iChatWasPutToAway, c.panel);
    }
}

TEST_F(AroundCallFlow, PanelOfAToneCallRestoresOnOKAndStaysForTheNextCall)
{
    ASSERT_TRUE(Globals::DialNumber("Anna", "123"));
    restartActionsWD* first = RestartPanels::Shown();
    ASSERT_NE(first, nullptr);
    const QString message = first->StaticText1->text();

    // A second call while the panel is up finds nothing playing; the panel stays as it was.
    scripting().pauseAnswer = "0";
    // The answer "0" clears iTunesWasPaused, while iChat is put to away again. That is why the
    // click below sends availableiChat and no playiTunes, although the panel's text has not
    // changed.
    ASSERT_TRUE(Globals::DialNumber("Bert", "456"));
    EXPECT_EQ(RestartPanels::Shown(), first);
    EXPECT_EQ(first->StaticText1->text(), message);

    // Drops the requests of the two dials, so that the comparison below sees those of the click
    // alone.
    scripting().calls.clear();
    QTest::mouseClick(first->okBTN, Qt::LeftButton);
    RestartPanels::ReleaseClosed();
    EXPECT_EQ(RestartPanels::Shown(), nullptr);
    EXPECT_EQ(scripting().calls, QStringList{"availableiChat:In a meeting"})
        << "OK restores by the flags at the click";
    EXPECT_FALSE(Globals::iChatWasPutToAway);
}

} // namespace
