/*
 * Sends dial and hang-up events through the fixture's Send and compares the handled flag it
 * returns with what the program did: log lines, recent calls, tones, alerts and, for modem calls,
 * the bytes a simulated modem received. The tables run Fresh before each row, then prepare a call
 * if the row needs one, send the event and check the results. Failure alerts come only after Send
 * has returned, so the tests run the event loop before they look for them.
 */
#include "AppleEventFixture.h"
#include "support/ScopedEnvironment.h"
#include "support/RecordingMessageBox.h"
#include "support/ShortAnswerTimeout.h"
#include "support/SimulatedModem.h"

#include <QScopeGuard>
#include <functional>

namespace {

using AppleEventDial = AppleEventFixture;
using Entries = QList<RecentCallEntry>;

TEST_F(AppleEventDial, ParametersReachTheCallAndTheRecentCall)
{
    // Markup and a non-ASCII letter have to come out in the log and the recent call exactly as
    // they went in.
    const QString markup = "<b>Zoë</b> & <i>Co</i>";
    struct Case {
        const char* what;
        QString eventClass;
        QString eventID;
        QVariantHash parameters;
        bool handled;
        QStringList dialled;
        Entries recent;
    };
    // A log line is "Dial ", the name, a tab and the string dialled. With the rules on, 555 is
    // dialled as 9,555; drul or depr being true is enough to leave them out. The recent call keeps
    // the number as it was sent, not the dialled string. An empty name falls back to the number
    // and an empty loca to "main".
    const QList<Case> cases = {
        {"the number alone: its own name, \"main\", no ID, type 0",
         "VTLN", "DIAL", {{"----", OwnNumber}}, true,
         {"Dial " + OwnNumber + "\t" + OwnDialString},
         {{0, OwnNumber, "main", OwnNumber, ""}}},
        {"every parameter; the label is the name alone",
         "VTLN", "DIAL",
         {{"----", OwnNumber}, {"name", markup}, {"loca", "work"}, {"abid", "A1B2:ABPerson"},
          {"etyp", 2}},
         true, {"Dial " + markup + "\t" + OwnDialString},
         {{2, markup, "work", OwnNumber, "A1B2:ABPerson"}}},
        {"codes in any letter case", "vtln", "Dial", {{"----", OwnNumber}}, true,
         {"Dial " + OwnNumber + "\t" + OwnDialString},
         {{0, OwnNumber, "main", OwnNumber, ""}}},
        {"drul skips the dial rules", "VTLN", "DIAL",
         {{"----", OwnNumber}, {"drul", true}, {"depr", false}}, true,
         {"Dial " + OwnNumber + "\t" + CleanedOwnNumber},
         {{0, OwnNumber, "main", OwnNumber, ""}}},
        {"depr alone skips them too", "VTLN", "DIAL", {{"----", OwnNumber}, {"depr", true}},
         true, {"Dial " + OwnNumber + "\t" + CleanedOwnNumber},
         {{0, OwnNumber, "main", OwnNumber, ""}}},
        {"both false keep them", "VTLN", "DIAL",
         {{"----", OwnNumber}, {"drul", false}, {"depr", false}}, true,
         {"Dial " + OwnNumber + "\t" + OwnDialString},
         {{0, OwnNumber, "main", OwnNumber, ""}}},
        {"empty texts keep their defaults", "VTLN", "DIAL",
         {{"----", "555"}, {"name", ""}, {"loca", ""}, {"abid", ""}}, true,
         {"Dial 555\t9,555"}, {{0, "555", "main", "555", ""}}},
        {"nothing to dial", "VTLN", "DIAL", {{"name", "Anna"}}, false, {}, {}},
        {"an ID the class does not have", "VTLN", "CALL", {{"----", OwnNumber}}, false, {}, {}},
        {"another class", "aevt", "DIAL", {{"----", OwnNumber}}, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        EXPECT_EQ(Send(c.eventClass, c.eventID, c.parameters), c.handled);
        EXPECT_EQ(Dialled(), c.dialled);
        EXPECT_EQ(Globals::RecentNumbers, c.recent);
        EXPECT_TRUE(alerts->requests.isEmpty());
    }
}

TEST_F(AppleEventDial, BusyModemEndsSilentlyAndAFailedDialIsToldOnceAnswered)
{
    const QVariantHash dial{{"----", OwnNumber}, {"name", "Anna"}};
    {
        SCOPED_TRACE("a modem call is being set up");
        CallSession::Current().Enter(CallSession::State::OpeningPort);
        EXPECT_FALSE(Send("VTLN", "DIAL", dial));
        EXPECT_EQ(Globals::mainDialer, nullptr) << "nothing was even tried";
        // An alert would come only after the answer, so it gets time to appear before its absence
        // counts.
        QTest::qWait(50);
        EXPECT_TRUE(alerts->requests.isEmpty());
    }
    {
        SCOPED_TRACE("the modem port cannot be opened, another program in front");
        Fresh();
        UseMissingModem();
        attention->frontmost = false;
        EXPECT_FALSE(Send("VTLN", "DIAL", dial));
        EXPECT_TRUE(alerts->requests.isEmpty()) << "the answer does not wait for the user";
        EXPECT_EQ(AlertsOnceAnswered(), QStringList{"The modem on gone is not connected."});
        // The request for attention made from the background is taken back once the alert has been
        // answered.
        EXPECT_EQ(*attention->events,
                  (QStringList{"request: Telvanta needs your attention. Please check.", "withdrawn"}));
    }
    EXPECT_TRUE(Dialled().isEmpty());
    EXPECT_TRUE(Globals::RecentNumbers.isEmpty());
}

TEST_F(AppleEventDial, DialWhileTonesPlayReplacesThatCall)
{
    ASSERT_TRUE(Send("VTLN", "DIAL", {{"----", "555"}}));
    // Replacing the call may delete this output, so the check below accepts a null pointer as well
    // as a stopped output.
    const QPointer<FakeSoundOutput> first = outputs.Last();
    ASSERT_TRUE(TonesPlaying());

    EXPECT_TRUE(Send("VTLN", "DIAL", {{"----", "666"}}));

    EXPECT_TRUE(!first || !first->IsRunning());
    EXPECT_TRUE(TonesPlaying());
    EXPECT_EQ(Dialled(), QStringList({"Dial 555\t9,555", "Dial 666\t9,666"}));
    EXPECT_EQ(Globals::RecentNumbers.size(), 2);
}

TEST_F(AppleEventDial, HangUpOnlyWhileACallRunsOrTonesPlay)
{
    struct Case {
        const char* what;
        std::function<void(AppleEventFixture&)> before;
        bool handled;
        bool tonesPlayAfter;
    };
    const auto toneCall = [](AppleEventFixture& f) {
        ASSERT_TRUE(Globals::DialNumber("Anna", "555"));
        ASSERT_TRUE(f.TonesPlaying());
    };
    // A busy modem outranks playing tones: in the last row the request is refused and the tones
    // play on. Tones that ended by themselves leave nothing to hang up.
    const QList<Case> cases = {
        {"no dialler", [](AppleEventFixture&) {}, false, false},
        {"tones playing", toneCall, true, false},
        {"tones that have ended",
         [&](AppleEventFixture& f) {
             toneCall(f);
             f.outputs.Last()->Finish();
         },
         false, false},
        {"tones playing while the modem is busy",
         [&](AppleEventFixture& f) {
             toneCall(f);
             CallSession::Current().Enter(CallSession::State::OpeningPort);
         },
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        c.before(*this);
        EXPECT_EQ(Send("vtln", "hgup"), c.handled);
        EXPECT_EQ(TonesPlaying(), c.tonesPlayAfter);
        EXPECT_TRUE(alerts->requests.isEmpty());
    }
}

} // namespace

namespace {

// A hang-up request ends whatever the window shows as a running modem call, and only that.
TEST_F(AppleEventDial, HangUpAgreesWithTheWindowOnAModemCall)
{
    struct Case {
        const char* what;
        // With no answer to AT&F the call stays in its set-up; with OK it goes on to send the ATD
        // line.
        QList<QByteArray> initAnswer;
        bool shortAnswerTimeout;
        // What happens to the call before the request comes, on the call's modem.
        std::function<void(SimulatedModem&)> meanwhile;
    };
    // The last button state is 0 at rest and 4 once a dial has begun. last() needs a non-empty
    // list, which the check right after DialNumber ensures before this is first called.
    const auto windowAtRest = [&] { return state().window->dialButtonStates.last() == 0; };
    // The modem pulled out says so in a plain message box, which stays after the test.
    RecordingMessageBox& boxes = RecordingMessageBox::Install();
    // Runs also when an ASSERT leaves the test early.
    const auto uninstall = qScopeGuard([] { RecordingMessageBox::Uninstall(); });
    const QList<Case> cases = {
        {"waiting for the modem's first answer", {}, false, [](SimulatedModem&) {}},
        {"dialled", {"OK\r\n"}, false,
         [](SimulatedModem& modem) {
             // The first command line is the AT&F set-up and the second is ATD, so two lines mean
             // that the number has gone out.
             ASSERT_TRUE(QTest::qWaitFor([&] { return modem.CommandLines().size() == 2; }, 5000));
         }},
        {"a modem that did not answer in time", {}, true,
         [&](SimulatedModem&) {
             ASSERT_TRUE(QTest::qWaitFor(windowAtRest, Dialer::AnswerTimeoutMs + 10000));
         }},
        {"a modem pulled out mid-call", {"OK\r\n"}, false,
         [&](SimulatedModem& modem) {
             ASSERT_TRUE(QTest::qWaitFor([&] { return modem.CommandLines().size() == 2; }, 5000));
             modem.CloseLine();
             // The hang-up request must find the window already at rest, or this row would test a
             // running call instead.
             ASSERT_TRUE(QTest::qWaitFor(windowAtRest, Dialer::AnswerTimeoutMs + 10000));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        // Lives for one row only, so the shortened wait does not reach the rows after it.
        std::optional<ShortAnswerTimeout> shortWait;
        if (c.shortAnswerTimeout)
            shortWait.emplace();
        SimulatedModem modem;
        modem.Answer("AT&F", c.initAnswer);
        modem.Answer("ATD", {});
        // Port numbers are the row in the port catalogue plus 2. The variable set below names this
        // modem's port alone, so it is row 0 and its number is 2.
        location().modemPort = 2;
        ScopedEnvironment ports;
        ports.Set("TELVANTA_SERIAL_PORTS", modem.PortPath().toLocal8Bit());
        location().modemPortName = modem.PortPath();
        ASSERT_TRUE(Globals::DialNumber("Anna", "555"));
        ASSERT_EQ(state().window->dialButtonStates, QList<qint32>{4});
        c.meanwhile(modem);

        // Read before the request, because a successful hang-up puts the window at rest itself.
        // The expected answer thus comes from the window: true while waiting or dialled, false
        // after the timeout or the lost line.
        const bool callShown = !windowAtRest();
        EXPECT_EQ(Send("vtln", "hgup"), callShown);
        EXPECT_TRUE(windowAtRest());
        EXPECT_EQ(Send("vtln", "hgup"), false) << "nothing runs now";
        // Only a call that was still running has an escape byte to send; the ended ones are not
        // checked for it.
        if (callShown)
            EXPECT_TRUE(QTest::qWaitFor([&] { return modem.Received().endsWith('\x1b'); }, 5000));
        // The dialler goes while its modem still exists, since the modem is destroyed at the end
        // of this pass.
        Globals::mainDialer.reset();
    }
    // One box over all four rows: the timeout and the hang-ups show none of their own.
    EXPECT_EQ(boxes.shown, QStringList{"The modem was disconnected."});
}

} // namespace
