/*
 * Tries the pause, play, away and available operations one at a time against fake programs. A
 * table row sets which programs run, what they answer and the three globals, runs one operation,
 * and compares the requests sent and the globals left behind. The pattern in the rows is that an
 * operation whose program is not running sends nothing and changes nothing. The last test lets the
 * requests throw and checks how the operations pass the error on.
 */
#include "dialing/AroundCallActions.h"
#include "shell/ErrorException.h"
#include "support/CurrentLocationScope.h"
#include "support/FakeOtherPrograms.h"

#include <functional>
#include <stdexcept>
#include <gtest/gtest.h>

namespace {

// The four operations against fake programs: whether each program runs, what its
// requests answer, and the flags and kept message before and after.
class AroundCallOperations : public ::testing::Test {
protected:
    CurrentLocationScope scope;
    std::optional<FakeOtherPrograms> programs;

    // The reference holds until the next Fresh(). The globals are not written here, so a row that
    // compares them has to set them itself first.
    FakeOtherPrograms& Fresh()
    {
        programs.reset();
        return programs.emplace();
    }
};

// Bundles the three globals so that one comparison covers them all, and a change to a flag the
// operation should not touch is noticed too. The defaults mean nothing paused, not away and no
// message.
struct Flags {
    bool paused = false;
    bool wentAway = false;
    QString kept; // Globals::LastiChatMessage

    bool operator==(const Flags&) const = default;
};

// GoogleTest finds this by its name and argument type and uses it in failure messages, which would
// otherwise show the struct as raw bytes.
void PrintTo(const Flags& flags, std::ostream* out)
{
    *out << "{paused " << flags.paused << ", away " << flags.wentAway << ", kept \""
         << flags.kept.toStdString() << "\"}";
}

Flags Current()
{
    return {Globals::iTunesWasPaused, Globals::iChatWasPutToAway, Globals::LastiChatMessage};
}

TEST_F(AroundCallOperations, EachActsWhileItsProgramRunsAndRecordsWhatItChanged)
{
    const QStringList both = {FakeOtherPrograms::iTunes, FakeOtherPrograms::iChat};
    // The expectations are whole states: "after" names the untouched flags as well. An empty
    // "before" or "after" stands for the defaults of Flags.
    struct Case {
        const char* name;
        std::function<void()> operation;
        QStringList running;
        QString answer; // of pauseiTunes or awayiChat
        Flags before;
        QStringList requests;
        Flags after;
    };
    // The pause flag is overwritten by the answer, not just set: from {true, true, "x"} the answer
    // "0" leads to {false, true, "x"}. The away rows do the same with their flag, but replace
    // "Lunch" by the fake's "In a meeting" whether or not the away request succeeds.
    const QList<Case> cases = {
        {"pause: iTunes not running", Globals::iTunesPause, {FakeOtherPrograms::iChat}, "1",
         {}, {}, {}},
        {"pause: iTunes not running keeps an earlier pause", Globals::iTunesPause, {}, "1",
         {true, false, ""}, {}, {true, false, ""}},
        {"pause: music paused", Globals::iTunesPause, both, "1", {}, {"pauseiTunes"},
         {true, false, ""}},
        {"pause: nothing playing clears an earlier pause", Globals::iTunesPause, both, "0",
         {true, true, "x"}, {"pauseiTunes"}, {false, true, "x"}},
        {"pause: only \"1\" is success", Globals::iTunesPause, both, "true", {},
         {"pauseiTunes"}, {}},
        {"play: iTunes running", Globals::iTunesPlay, both, "", {true, true, "x"},
         {"playiTunes"}, {false, true, "x"}},
        {"play: does not look at the flag", Globals::iTunesPlay, both, "", {}, {"playiTunes"},
         {}},
        {"play: iTunes quit meanwhile", Globals::iTunesPlay, {FakeOtherPrograms::iChat}, "",
         {true, false, ""}, {}, {true, false, ""}},
        {"away: iChat not running", Globals::iChatAway, {FakeOtherPrograms::iTunes}, "1",
         {false, false, "Lunch"}, {}, {false, false, "Lunch"}},
        {"away: set away", Globals::iChatAway, both, "1", {true, false, "Lunch"},
         {"getMessageiChat", "awayiChat:On the phone"}, {true, true, "In a meeting"}},
        {"away: not set, the message is kept all the same", Globals::iChatAway, both, "0",
         {false, true, "Lunch"}, {"getMessageiChat", "awayiChat:On the phone"},
         {false, false, "In a meeting"}},
        {"available: iChat running", Globals::iChatAvailable, both, "", {true, true, "Lunch"},
         {"availableiChat:Lunch"}, {true, false, "Lunch"}},
        {"available: iChat quit meanwhile", Globals::iChatAvailable, {FakeOtherPrograms::iTunes},
         "", {false, true, "Lunch"}, {}, {false, true, "Lunch"}},
        {"creator codes ignore letter case", Globals::iTunesPause, {"HOOK"}, "1", {},
         {"pauseiTunes"}, {true, false, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOtherPrograms& fresh = Fresh();
        fresh.processes.running = c.running;
        fresh.scripting.pauseAnswer = c.answer;
        // Both answers get the row's value, though an operation asks for one of them at most; this
        // spares the table a second column.
        fresh.scripting.awayAnswer = c.answer;
        Globals::iTunesWasPaused = c.before.paused;
        Globals::iChatWasPutToAway = c.before.wentAway;
        Globals::LastiChatMessage = c.before.kept;

        c.operation();

        EXPECT_EQ(fresh.scripting.calls, c.requests);
        EXPECT_EQ(Current(), c.after);
    }
}

TEST_F(AroundCallOperations, AwayMessageOfTheCurrentLocationGoesAsItIs)
{
    // The two rows put the empty string on opposite sides: first in the message sent when going
    // away, then in the one kept and sent back on return.
    struct Case {
        const char* name;
        QString awayMessage;
        QString chatMessage;
    };
    const QList<Case> cases = {
        {"empty away message", "", "Working"},
        {"letters beyond ASCII", QString::fromUtf8("Am Telefon \u260E \u00E9t\u00E9"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOtherPrograms& fresh = Fresh();
        scope.location().awayiChatMessage = c.awayMessage;
        fresh.scripting.chatMessage = c.chatMessage;

        // The two operations are run as a pair because the first stores the message that the
        // second sends: "Working" goes from getMessageiChat into LastiChatMessage and from there
        // into "availableiChat:Working".
        Globals::iChatAway();
        Globals::iChatAvailable();

        EXPECT_EQ(fresh.scripting.calls,
                  QStringList({"getMessageiChat", "awayiChat:" + c.awayMessage,
                               "availableiChat:" + c.chatMessage}));
        EXPECT_EQ(Globals::LastiChatMessage, c.chatMessage) << "stored as it came, even empty";
    }
}

// A request that fails with a run-time error: the operation's catch-all names it.
class FailingScripting : public FakeScripting {
public:
    // Throws before the answer is given, so the operation never hears back. awayiChat needs no
    // override, since iChatAway already fails at getMessageiChat, which it asks first.
    void pauseiTunes(Answer) override { throw std::out_of_range("pause"); }
    void playiTunes(Answer) override { throw std::out_of_range("play"); }
    QString getMessageiChat() override { throw std::out_of_range("message"); }
    void availableiChat(const QString&) override { throw std::out_of_range("available"); }
};

TEST_F(AroundCallOperations, RunTimeErrorsAreReportedUnderTheOperationsLabel)
{
    struct Case {
        std::function<void()> operation;
        QString label;
    };
    const QList<Case> cases = {
        {Globals::iTunesPause, "Globals.iTunesPause"},
        {Globals::iTunesPlay, "Globals.iTunesPlay"},
        {Globals::iChatAway, "Globals.iChatAway"},
        {Globals::iChatAvailable, "Globals.iChatAvailable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        Fresh();
        // Has to come after Fresh(), which brings its own fake scripting. The fake processes stay
        // in place, so the programs still count as running and the operation gets as far as the
        // request that throws.
        Scripting::Install(std::make_unique<FailingScripting>());
        try {
            c.operation();
            // Reached when the operation returns normally. Without it an operation that swallowed
            // the error would pass the row.
            ADD_FAILURE() << "no ErrorException";
        } catch (ErrorException& error) {
            EXPECT_EQ(error.History(), "Error occurred on: " + c.label + "\n");
        }
    }
}

} // namespace
