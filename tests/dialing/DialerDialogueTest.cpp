/*
 * Runs whole calls against a simulated modem and compares the bytes it received, the reasons the
 * calls ended with and whether the port is open. A test scripts answers by the start of a command
 * line, starts a call, lets the event loop run until lines, bytes or an ending arrive, and then
 * checks the record. The answer to the initialisation line decides whether a dial command follows,
 * so it is scripted before the call. The location, the global dialler and the lists of endings and
 * messages outlive a table row, so the loops have to clear or restore them.
 */
#include "dialing/CallControl.h"
#include "platform/serial/SerialPort.h"
#include "settings/Preferences.h"
#include "support/ModemCall.h"
#include "support/ShortAnswerTimeout.h"

#include <QTest>
#include <functional>

namespace {

constexpr int kWaitMs = 5000;
// Long enough for a scripted answer of a few chunks to arrive and be read.
constexpr int kSettleMs = 4 * SimulatedModem::kChunkGapMs + 100;

using Reason = std::optional<QString>;

// Adds a reset between table rows and bounded waits to ModemCall. The waits return false on a
// timeout, so a caller has to check them before it reads the record.
class DialerDialogue : public ModemCall {
protected:
    // A fresh location on the same port for the next row of a table.
    void ResetLocation()
    {
        // The row of the simulated port is the one setting that has to outlive the fresh Location;
        // without it the next call would look for whatever port a default location names.
        const qint32 port = location().modemPort;
        location() = Location();
        location().modemPort = port;
        Globals::mainDialer.reset();
        modem.ClearReceived();
        ends.clear();
    }

    // Counts the lines since the last ClearReceived; more than asked for will do as well. A land
    // line's hang-up byte has no CR and does not count, so 2 means the initialisation line and the
    // dial command.
    bool WaitForLines(qsizetype count)
    {
        return QTest::qWaitFor([&] { return modem.CommandLines().size() >= count; }, kWaitMs);
    }

    // Looks at the end of the whole record, so it holds at once if an earlier call already left
    // that tail. Clear the record first, or choose a tail that only the new call can produce.
    bool WaitForReceivedEnding(const QByteArray& tail)
    {
        return QTest::qWaitFor([&] { return modem.Received().endsWith(tail); }, kWaitMs);
    }

    bool WaitForEnd()
    {
        return QTest::qWaitFor([&] { return !ends.isEmpty(); }, kWaitMs);
    }
};

TEST_F(DialerDialogue, CallRunsFromInitToHangUpWithTheExactBytes)
{
    struct Case {
        const char* name;
        std::function<void(Location&)> set;
        QString number;
        QByteArray initLine;
        QByteArray dialCommand;
        QByteArray hangUp;
    };
    // S7 is the hang-up delay times the number of parts between the & signs, at most 255: 10 for
    // 0123456789, 2 * 10 = 20 for 123&456, 3 * 45 = 135 for 1&2&3, and 5 * 60 = 300 cut to 255. An
    // empty number has no part and gives 0. S29 is the flash duration divided by ten, so 550 gives
    // 55. With the soft hang-up the program's own timer ends the call, and S7 goes to 255 whatever
    // the delay.
    const QList<Case> cases = {
        {"defaults", [](Location&) {}, "0123456789",
         "AT&FE0S0=0S6=2S7=10S8=2S9=255S29=70X3M2L2\r", "ATDT0123456789\r", "\x1b"},
        {"two fields", [](Location&) {}, "123&456",
         "AT&FE0S0=0S6=2S7=20S8=2S9=255S29=70X3M2L2\r", "ATDT123&456\r", "\x1b"},
        {"pulse, no call tone",
         [](Location& l) { l.PulseDialing = true; l.NoCallTone = true; }, "0123456789",
         "AT&FE0S0=0S6=2S7=10S8=2S9=255S29=70X3M2L2\r", "ATDP^0123456789\r", "\x1b"},
        {"no call tone only", [](Location& l) { l.NoCallTone = true; }, "5",
         "AT&FE0S0=0S6=2S7=10S8=2S9=255S29=70X3M2L2\r", "ATDT^5\r", "\x1b"},
        {"wait for dial tone", [](Location& l) { l.WaitDialTone = true; }, "0123456789",
         "AT&FE0S0=0S6=2S7=10S8=2S9=255S29=70X4M2L2\r", "ATDT0123456789\r", "\x1b"},
        {"speaker off", [](Location& l) { l.SoundVolume = 0; }, "1",
         "AT&FE0S0=0S6=2S7=10S8=2S9=255S29=70X3M0\r", "ATDT1\r", "\x1b"},
        {"speaker low", [](Location& l) { l.SoundVolume = 1; }, "1",
         "AT&FE0S0=0S6=2S7=10S8=2S9=255S29=70X3M2L1\r", "ATDT1\r", "\x1b"},
        {"speaker high", [](Location& l) { l.SoundVolume = 3; }, "1",
         "AT&FE0S0=0S6=2S7=10S8=2S9=255S29=70X3M2L3\r", "ATDT1\r", "\x1b"},
        {"speaker out of range", [](Location& l) { l.SoundVolume = 4; }, "1",
         "AT&FE0S0=0S6=2S7=10S8=2S9=255S29=70X3\r", "ATDT1\r", "\x1b"},
        {"soft hang-up", [](Location& l) { l.SoftHangup = true; }, "0123456789",
         "AT&FE0S0=0S6=2S7=255S8=2S9=0S10=255S29=70X3M2L2\r", "ATDT0123456789\r", "\x1b"},
        {"flash and delay", [](Location& l) { l.FlashDuration = 550; l.HangupDelay = 45; }, "1&2&3",
         "AT&FE0S0=0S6=2S7=135S8=2S9=255S29=55X3M2L2\r", "ATDT1&2&3\r", "\x1b"},
        {"S7 stays a byte", [](Location& l) { l.HangupDelay = 60; }, "1&2&3&4&5",
         "AT&FE0S0=0S6=2S7=255S8=2S9=255S29=70X3M2L2\r", "ATDT1&2&3&4&5\r", "\x1b"},
        {"empty dial string", [](Location&) {}, "",
         "AT&FE0S0=0S6=2S7=0S8=2S9=255S29=70X3M2L2\r", "ATDT\r", "\x1b"},
        {"control characters dropped", [](Location&) {},
         QString::fromLatin1("01\r23\n4\x1b" "5\x7f&6"),
         "AT&FE0S0=0S6=2S7=20S8=2S9=255S29=70X3M2L2\r", "ATDT012345&6\r", "\x1b"},
        {"mobile",
         [](Location& l) { l.isMobile = true; l.SoftHangup = true; l.PulseDialing = true; },
         "0123456789", "AT&FE0\r", "ATD0123456789;\r", "ATH\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetLocation();
        c.set(location());
        modem.Answer("AT&F", {"OK\r\n"});

        ASSERT_TRUE(StartCall(c.number));
        // Both lines end in a CR, so once two are counted the dial command is complete and the
        // exact comparison cannot catch half of it.
        ASSERT_TRUE(WaitForLines(2));
        EXPECT_EQ(modem.Received(), c.initLine + c.dialCommand);
        EXPECT_TRUE(dialer()->dialInProgress);
        EXPECT_EQ(modem.OpenedElsewhere(), 1);

        // The port is closed and the dialler dropped by the time HangUpPhone returns, so both are
        // checked without a wait. The hang-up bytes may reach the modem later and are waited for.
        Globals::HangUpPhone();
        EXPECT_EQ(modem.OpenedElsewhere(), 0);
        EXPECT_EQ(dialer(), nullptr);
        ASSERT_TRUE(WaitForReceivedEnding(c.hangUp));
        EXPECT_EQ(modem.Received(), c.initLine + c.dialCommand + c.hangUp);
        EXPECT_EQ(ends, QList<Reason>{std::nullopt});
        EXPECT_TRUE(messages->shown.isEmpty()) << messages->shown.join(' ').toStdString();
    }
}

TEST_F(DialerDialogue, EveryAnswerEndsTheCallWithItsReason)
{
    struct Case {
        // Each element is sent as a chunk of its own with a gap before the next, so a split inside
        // a word tests that input is gathered until an answer is complete.
        QList<QByteArray> answer;
        Reason reason;
    };
    // The split in "+CME ERROR: 1", "1" matters because the first 1 could pass for a whole number:
    // acting before the line end would read code 1 instead of 11. Free text from a phone loses its
    // control characters and gets a capital letter and a full stop, which turns bad, tab, thing,
    // 0x01 into "Badthing." A code without known words is shown as the whole answer.
    const QList<Case> cases = {
        {{"BUSY\r\n"}, "Busy."},
        {{"busy\r\n"}, "Busy."},
        {{"BU", "SY", "\r\n"}, "Busy."},
        {{"DELAYED 00:05:00\r\n"}, "Call delayed by 5 minutes."},
        {{"DELAYED 1:02:03", "\r\n"}, "Call delayed by 1 hour, 2 minutes and 3 seconds."},
        {{"DELAYED\r\n"}, "Call delayed by ."},
        {{"NO DIALTONE\r\n"}, "No dialtone detected."},
        {{"ERROR\r\n"}, "ERROR."},
        {{"NO CARRIER\r\n"}, std::nullopt},
        {{"NO ANSWER\r\n"}, std::nullopt},
        // Input that is no answer waits, and is read together with the answer behind it.
        {{"RING\r\n", "+CRING: VOICE\r\n", "NO CARRIER\r\n"}, std::nullopt},
        // A phone's error answers are errors, told in words where they have some.
        {{"+CME ERROR: 30\r\n"}, "No network service."},
        {{"+CME ERROR: 1", "1\r\n"}, "SIM PIN required."},
        {{"+cme error: SIM not inserted\r\n"}, "SIM not inserted."},
        {{"+CME ERROR: bad\tthing\x01\r\n"}, "Badthing."},
        {{"+CME ERROR: 777\r\n"}, "+CME ERROR: 777."},
        {{"+CMS ERROR: 500\r\n"}, "+CMS ERROR: 500."},
        // Numeric result codes (ATV0) read as their words; RING (2) waits as its word does.
        {{"7\r"}, "Busy."},
        {{"6\r"}, "No dialtone detected."},
        {{"4\r"}, "ERROR."},
        {{"3\r"}, std::nullopt},
        {{"2\r", "8\r"}, std::nullopt},
        {{"\x01\xfe garbage\n\r", "BUSY\r\n"}, "Busy."},
        // The first kind in the table decides: BUSY and OK are read in one piece.
        {{"BUSY\r\nOK\r\n"}, "Busy."},
        // OK only cancels the software hang-up; the BUSY behind it in the same read counts.
        {{"OK\r\nBUSY\r\n"}, "Busy."},
        // An OK sooner than the number could have been dialled answers somebody else's
        // command, and the end so soon after it is no answer to this dial either.
        {{"OK\r\n", "NO ANSWER\r\n"},
         "The dial was broken off before the number was dialled. Another program may be using the modem port."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.join("|").toStdString());
        ResetLocation();
        modem.Answer("AT&F", {"OK\r\n"});
        modem.Answer("ATD", c.answer);

        ASSERT_TRUE(StartCall("0123456789"));
        ASSERT_TRUE(WaitForEnd());
        EXPECT_EQ(ends, QList<Reason>{c.reason});
        EXPECT_EQ(dialer(), nullptr);
        EXPECT_EQ(modem.OpenedElsewhere(), 0);
        EXPECT_TRUE(WaitForReceivedEnding("ATDT0123456789\r\x1b"));
    }
}

TEST_F(DialerDialogue, NumericResultCodesAreReadAsTheirWords)
{
    // The 0 has to be taken for OK here, or no dial command would be sent and the scripted 7 would
    // never come back.
    modem.Answer("AT&F", {"0\r"});
    modem.Answer("ATD", {"7\r"});
    ASSERT_TRUE(StartCall("1"));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(ends, QList<Reason>{QString("Busy.")});
}

// DELAYED carries a time behind the word, so the word alone must not end the call: acting on a
// first piece could report a time that was cut short.
TEST_F(DialerDialogue, DelayedWaitsForItsLineEnd)
{
    modem.Answer("AT&F", {"OK\r\n"});
    modem.Answer("ATD", {"DELAYED 2:30:00"});
    ASSERT_TRUE(StartCall("1"));
    // Nothing is expected to happen, so there is no condition to wait for; the fixed time gives
    // the input the chance to be read and wrongly acted on.
    QTest::qWait(kSettleMs);
    EXPECT_TRUE(ends.isEmpty());

    modem.Send({"\r\n"});
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(ends, QList<Reason>{QString("Call delayed by 2 hours and 30 minutes.")});
}

TEST_F(DialerDialogue, MobileRefusalEndsTheCallButItsOkAndChatterDoNot)
{
    struct Case {
        QList<QByteArray> answer;
        // Two levels of optional: the outer one says whether the call ends, the inner one whether
        // that ending has a reason. Reason(std::nullopt) is therefore an ending without words,
        // while a plain std::nullopt is no ending.
        std::optional<Reason> end; // none: the call goes on
    };
    const QList<Case> cases = {
        {{"OK\r\n", "RING\r\n", "+CLIP: \"5550100\",129\r\n"}, std::nullopt},
        {{"ERROR\r\n"}, Reason("ERROR.")},
        {{"+CME ERROR: 30\r\n"}, Reason("No network service.")},
        {{"+CME ERROR: no network service\r\n"}, Reason("No network service.")},
        {{"BUSY\r\n"}, Reason("Busy.")},
        {{"NO CARRIER\r\n"}, Reason(std::nullopt)},
        // The far end answered and hung up later.
        {{"OK\r\n", "NO CARRIER\r\n"}, Reason(std::nullopt)},
    };
    // A phone need not answer the dial command soon: it may hold its OK until the far end
    // picks up.
    const ShortAnswerTimeout shortWait;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.join("|").toStdString());
        ResetLocation();
        location().isMobile = true;
        modem.Answer("AT&F", {"OK\r\n"});
        modem.Answer("ATD", c.answer);
        ASSERT_TRUE(StartCall("0123456789"));
        ASSERT_TRUE(WaitForLines(2));
        if (c.end) {
            ASSERT_TRUE(WaitForEnd());
            EXPECT_EQ(ends, QList<Reason>{*c.end});
            EXPECT_EQ(dialer(), nullptr);
        } else {
            // Longer than the answer wait, so this also shows that no answer timeout ends a phone
            // call that is still going on.
            QTest::qWait(kSettleMs + 2 * Dialer::AnswerTimeoutMs);
            EXPECT_TRUE(ends.isEmpty());
            ASSERT_NE(dialer(), nullptr);
            EXPECT_TRUE(dialer()->dialInProgress);
            Globals::HangUpPhone();
        }
        EXPECT_TRUE(WaitForReceivedEnding("ATD0123456789;\rATH\r"));
        EXPECT_EQ(modem.OpenedElsewhere(), 0);
    }
}

TEST_F(DialerDialogue, InitialisationAnswers)
{
    // An error answer to the initialisation line ends the call; other answers wait for an
    // OK.
    for (const auto& [answer, reason] : QList<std::pair<QByteArray, QString>>{
             {"ERROR\r\n", "ERROR."}, {"+CME ERROR: 10\r\n", "SIM not inserted."}}) {
        ResetLocation();
        modem.Answer("AT&F", {answer});
        ASSERT_TRUE(StartCall("0123456789"));
        ASSERT_TRUE(WaitForEnd());
        EXPECT_EQ(ends, QList<Reason>{reason});
        EXPECT_EQ(modem.CommandLines().size(), 1);
        EXPECT_EQ(dialer(), nullptr);
    }

    ResetLocation();
    // NO CARRIER ends a call that has been dialled, but before the OK it is passed over. The Busy
    // ending and the second command line prove that the dial still followed.
    modem.Answer("AT&F", {"NO CARRIER\r\n", "OK\r\n"});
    modem.Answer("ATD", {"BUSY\r\n"});
    ASSERT_TRUE(StartCall("42"));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(ends, QList<Reason>{QString("Busy.")});
    EXPECT_EQ(modem.CommandLines().size(), 2);
}

TEST_F(DialerDialogue, KeptPortGetsTheDialCommandAtOnce)
{
    location().KeepModemPortBusy = true;
    modem.Answer("AT&F", {"OK\r\n"});
    ASSERT_TRUE(StartCall("123&456"));
    ASSERT_TRUE(WaitForLines(2));
    Dialer* first = dialer();

    Globals::HangUpPhone();
    EXPECT_EQ(dialer(), first);
    EXPECT_FALSE(first->dialInProgress);
    EXPECT_EQ(modem.OpenedElsewhere(), 1);
    ASSERT_TRUE(WaitForReceivedEnding("\x1b"));

    // An answer after the hang-up is read and changes nothing.
    modem.Send({"BUSY\r\n"});
    QTest::qWait(kSettleMs);
    EXPECT_EQ(ends.size(), 1);

    // The second call: no initialisation line, even though the modem would answer it.
    modem.ClearReceived();
    // Would give S7=99 in a new initialisation line. The record below holds the dial command
    // alone, so a changed setting does not by itself set a kept modem up again.
    location().HangupDelay = 99;
    ASSERT_TRUE(StartCall("789"));
    EXPECT_EQ(dialer(), first);
    EXPECT_TRUE(first->dialInProgress);
    ASSERT_TRUE(WaitForReceivedEnding("ATDT789\r"));
    EXPECT_EQ(modem.Received(), "ATDT789\r");

    modem.Send({"NO CARRIER\r\n"});
    // The first call's ending is still in the list, so WaitForEnd would return at once; the second
    // entry has to be waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ends.size() == 2; }, kWaitMs));
    EXPECT_EQ(ends.last(), std::nullopt);
    EXPECT_EQ(dialer(), first);
    EXPECT_EQ(modem.OpenedElsewhere(), 1);

    // A kept port stays open between calls for as long as the dialler lives; destroying the
    // dialler closes it.
    Globals::mainDialer.reset();
    EXPECT_EQ(modem.OpenedElsewhere(), 0);
}

TEST_F(DialerDialogue, OkAfterAHangUpDoesNotStartDialling)
{
    location().KeepModemPortBusy = true;
    // An empty script keeps the modem silent, so the hang-up comes while the initialisation is
    // still waiting for its OK.
    modem.Answer("AT&F", {});
    ASSERT_TRUE(StartCall("555"));
    ASSERT_TRUE(WaitForLines(1));
    Globals::HangUpPhone();

    modem.Send({"OK\r\n"});
    QTest::qWait(kSettleMs);
    EXPECT_FALSE(modem.Received().contains("ATD"));
    EXPECT_FALSE(dialer()->dialInProgress);

    // Whether that OK ended the initialisation or the hang-up is not known: the next call
    // sets the modem up again.
    modem.ClearReceived();
    modem.Answer("AT&F", {"OK\r\n"});
    ASSERT_TRUE(StartCall("666"));
    EXPECT_TRUE(dialer()->dialInProgress);
    ASSERT_TRUE(WaitForReceivedEnding("ATDT666\r"));
    EXPECT_TRUE(modem.Received().startsWith("AT&F"));
}

TEST_F(DialerDialogue, InputThatNeverFormsAnAnswerIsCutBackButKeepsItsTail)
{
    modem.Answer("AT&F", {"OK\r\n"});
    ASSERT_TRUE(StartCall("1"));
    ASSERT_TRUE(WaitForLines(2));

    // Twelve chunks of 1500 bytes make 18000 bytes without a line end. The word is then split over
    // the last two chunks, so cutting the input back must leave at least the BU at its end for SY
    // to complete; throwing everything away could lose the answer.
    QList<QByteArray> flood;
    for (int i = 0; i < 12; ++i)
        flood.append(QByteArray(1500, 'z'));
    flood.append("zzzzBU");
    flood.append("SY\r\n");
    modem.Send(flood);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(ends, QList<Reason>{QString("Busy.")});
}

TEST_F(DialerDialogue, PortThatDoesNotOpen)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    // The first row fails on a port row that is not listed, the second on a name that leads to no
    // device. In the second modemPort is still valid, so a name that is set takes precedence over
    // the row.
    const QList<Case> cases = {
        {"no such row", [&] { location().modemPort = 1000; }},
        {"device gone", [&] {
             location().modemPortName = "/dev/telvanta-no-such-device";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint32 port = location().modemPort;
        c.arrange();
        EXPECT_FALSE(StartCall("1"));
        EXPECT_TRUE(modem.Received().isEmpty());
        // Hanging up a dialler that never opened writes nothing and does not fail.
        EXPECT_TRUE(dialer()->HangUp());
        location().modemPort = port;
        location().modemPortName.clear();
    }
    EXPECT_TRUE(messages->shown.isEmpty());

    // The port of the location is looked up for the call.
    ASSERT_TRUE(StartCall("1"));
    ASSERT_TRUE(CallSession::Current().Port().has_value());
    EXPECT_EQ(CallSession::Current().Port()->systemLocation, modem.PortPath());
}

TEST_F(DialerDialogue, PortThatGoesAwayEndsTheCallInWords)
{
    const QString gone = "The modem was disconnected.";
    struct Case {
        const char* name;
        QList<QByteArray> initAnswer;
        // 1 is the initialisation line alone, 2 adds the dial command; waiting for this count
        // places the loss of the port in the phase that the row names.
        qsizetype linesBeforeTheEnd;
    };
    const QList<Case> cases = {
        {"during the initialisation", {}, 1},
        {"during the call", {"OK\r\n"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedModem line;
        line.Answer("AT&F", c.initAnswer);
        qputenv("TELVANTA_SERIAL_PORTS", (modem.PortPath() + ":" + line.PortPath()).toLocal8Bit());
        location().modemPortName = line.PortPath();
        ends.clear();
        messages->shown.clear();
        ASSERT_TRUE(StartCall("0123456789"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return line.CommandLines().size() == c.linesBeforeTheEnd; },
                                    kWaitMs));

        line.CloseLine();
        ASSERT_TRUE(WaitForEnd());
        // Leaves time for a repeated error to arrive, as the text has to appear exactly once as
        // the ending and once as a message.
        QTest::qWait(kSettleMs);
        EXPECT_EQ(ends, QList<Reason>{gone});
        EXPECT_EQ(messages->shown, QStringList{gone});
        EXPECT_EQ(dialer(), nullptr);
    }
}

TEST_F(DialerDialogue, KeptPortThatFailsBetweenCallsIsClosedAndInitialisedWhenOpenedAgain)
{
    const QByteArray initLine = "AT&FE0S0=0S6=2S7=10S8=2S9=255S29=70X3M2L2\r";
    location().KeepModemPortBusy = true;
    modem.Answer("AT&F", {"OK\r\n"});
    ASSERT_TRUE(StartCall("1"));
    ASSERT_TRUE(WaitForLines(2));
    Globals::HangUpPhone();
    ASSERT_TRUE(WaitForReceivedEnding("\x1b"));

    // The modem is unplugged and plugged in again while nobody calls: the user hears of it
    // once, in words.
    modem.Replug();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages->shown.isEmpty(); }, kWaitMs));
    QTest::qWait(kSettleMs);
    EXPECT_EQ(messages->shown, QStringList{"The modem was disconnected."});
    EXPECT_EQ(ends.size(), 1) << "no call ran to end";
    // The dialler stays although its port has been closed, so between calls an existing dialler
    // does not mean an open port.
    ASSERT_NE(dialer(), nullptr);
    EXPECT_EQ(modem.OpenedElsewhere(), 0);

    // The next call opens the port again and sets the modem up again before it dials.
    modem.ClearReceived();
    ASSERT_TRUE(StartCall("2"));
    ASSERT_TRUE(WaitForReceivedEnding("ATDT2\r"));
    EXPECT_EQ(modem.Received(), initLine + "ATDT2\r");
    EXPECT_EQ(modem.OpenedElsewhere(), 1);
}

TEST_F(DialerDialogue, KeptPortReplugedJustBeforeADialIsInitialisedAgain)
{
    const QByteArray initLine = "AT&FE0S0=0S6=2S7=10S8=2S9=255S29=70X3M2L2\r";
    location().KeepModemPortBusy = true;
    modem.Answer("AT&F", {"OK\r\n"});
    ASSERT_TRUE(StartCall("1"));
    ASSERT_TRUE(WaitForLines(2));
    Globals::HangUpPhone();
    ASSERT_TRUE(WaitForReceivedEnding("\x1b"));

    // The dial comes before the event loop has heard of the replug.
    modem.Replug();
    modem.ClearReceived();
    ASSERT_TRUE(StartCall("2"));
    ASSERT_TRUE(WaitForReceivedEnding("ATDT2\r"));
    EXPECT_EQ(modem.Received(), initLine + "ATDT2\r");
}

TEST_F(DialerDialogue, OtherPortErrorsCarryTheSystemsReason)
{
    modem.Answer("AT&F", {"OK\r\n"});
    ASSERT_TRUE(StartCall("1"));
    ASSERT_TRUE(WaitForLines(2));
    // Reached as a child object of the dialler. The raw pointer serves three signals in a row, so
    // a handler must not destroy the port while a signal is being delivered.
    auto* port = dialer()->findChild<SerialPort*>();
    ASSERT_NE(port, nullptr);

    // A failing device repeats its errors; the first is told, once, and ends the call.
    for (int code : {4, 4, 8})
        emit port->ErrorOccurred(code);
    ASSERT_TRUE(WaitForEnd());
    ASSERT_EQ(messages->shown.size(), 1);
    const QString told = messages->shown.first();
    EXPECT_TRUE(told.startsWith("The modem port failed")) << told.toStdString();
    EXPECT_TRUE(told.endsWith('.')) << told.toStdString();
    EXPECT_EQ(ends, QList<Reason>{told});
    EXPECT_EQ(dialer(), nullptr);
    EXPECT_EQ(modem.OpenedElsewhere(), 0);
}

TEST_F(DialerDialogue, DataLineIsLeftWithTheEscapeSequenceAndItsGuardTimes)
{
    const QByteArray initLine = "AT&FE0S0=0S6=2S7=10S8=2S9=255S29=70X3M2L2\r";
    const QString dataLine = "A data line answered.";
    const ShortAnswerTimeout shortWait;
    // One guard time before the +++ and one after it, then the wait for an answer that one of the
    // rows never gets, with kWaitMs to spare.
    const int escapeWaitMs = 2 * Dialer::GuardMs + Dialer::AnswerTimeoutMs + kWaitMs;
    struct Case {
        const char* name;
        bool modemLeavesDataMode;
        bool userHangsUpFirst;
    };
    const QList<Case> cases = {
        {"the modem leaves data mode", true, false},
        {"the modem stays in data mode", false, false},
        {"the user hangs up while the line is quiet", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetLocation();
        location().KeepModemPortBusy = true;
        modem.Answer("AT&F", {"OK\r\n"});
        modem.Answer("ATD", {"CONNECT 9600\r\n"});
        // The empty lists replace the OK of the row before, so the modem gives no sign of having
        // left data mode.
        modem.Answer("+++", c.modemLeavesDataMode ? QList<QByteArray>{"OK\r\n"} : QList<QByteArray>{});
        modem.Answer("ATH", c.modemLeavesDataMode ? QList<QByteArray>{"OK\r\n"} : QList<QByteArray>{});
        ASSERT_TRUE(StartCall("5550104"));
        ASSERT_TRUE(WaitForLines(2));
        const QByteArray dialled = initLine + "ATDT5550104\r";

        if (c.userHangsUpFirst) {
            // Lets the CONNECT be read but stays within the guard time, so the hang-up falls
            // between it and the +++.
            QTest::qWait(kSettleMs);
            Globals::HangUpPhone();
            QTest::qWait(2 * Dialer::GuardMs);
            // Neither a hang-up byte, which the far end would get as data, nor an escape.
            EXPECT_EQ(modem.Received(), dialled);
            EXPECT_EQ(ends, QList<Reason>{std::nullopt});
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !ends.isEmpty(); }, escapeWaitMs));
            EXPECT_EQ(ends, QList<Reason>{dataLine});
            EXPECT_EQ(modem.Received(), dialled + "+++ATH\r");
            // Index of the first plus: 42 bytes of initialisation line and 12 of dial command make
            // 54. The gaps measured run from the CR at 53 to that plus, and from the last plus at
            // 56 to the A of ATH at 57; each has to be at least a second.
            const qsizetype escape = dialled.size();
            EXPECT_GE(modem.ArrivalMs(escape) - modem.ArrivalMs(escape - 1), 1000);
            EXPECT_GE(modem.ArrivalMs(escape + 3) - modem.ArrivalMs(escape + 2), 1000);
        }

        // A modem that is known to be on hook keeps its port and dials at once; one that
        // may still be in data mode had its port closed, and is set up again.
        const bool onHook = c.modemLeavesDataMode && !c.userHangsUpFirst;
        ASSERT_NE(dialer(), nullptr);
        EXPECT_EQ(modem.OpenedElsewhere(), onHook ? 1 : 0);
        modem.ClearReceived();
        // Replaces the CONNECT, or this second call would reach a data line again.
        modem.Answer("ATD", {});
        ASSERT_TRUE(StartCall("2"));
        ASSERT_TRUE(WaitForReceivedEnding("ATDT2\r"));
        EXPECT_EQ(modem.Received(), onHook ? QByteArray("ATDT2\r") : initLine + "ATDT2\r");
        Globals::HangUpPhone();
        ASSERT_TRUE(WaitForReceivedEnding("ATDT2\r\x1b"));
    }
}

} // namespace
