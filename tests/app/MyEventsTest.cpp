/*
 * Checks how key presses and text sent by other programs turn into dialling or hanging up. Key
 * tests send a press through a fake registrar to the listening handler, while the Services tests
 * call the handler directly. Both then read the outcome from shared state: the dialled lines, the
 * recent numbers, the alerts, the window and the tones. The table tests take a new state from the
 * fixture before each case, so a call made in one case cannot count in the next.
 */
#include "AppleEventFixture.h"
#include "app/MyEvents.h"
#include "dialing/CallSession.h"
#include "phonebook/StatusMenuBuilder.h"
#include "platform/tray/TrayStatusItem.h"
#include "shell/AppGlobals.h"
#include "support/FakeHotKeyRegistrar.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScopeGuard>

namespace {

constexpr auto Combo = HotKeys::OptionShiftCommand;
// A press is told apart by signature and id together: Q carries a foreign signature and X an id
// that is not in use, so neither may act.
const quint32 VTLN = HotKeys::Signature(MyEvents::HotKeySignature);

// MyEvents as start-up makes it, with the program's hot keys on a fake desktop: "D" dials
// the clipboard, "H" hangs up, as the status menu registers them, and two keys that are
// not the program's two.
class MyEventsTest : public AppleEventFixture {
protected:
    void SetUp() override
    {
        AppleEventFixture::SetUp();
        // The HotKeys object made next owns the registrar. This pointer only borrows it, and is
        // valid just as long as that object lives.
        registrar = new FakeHotKeyRegistrar;
        Globals::SetProgramHotKeys(
            std::make_unique<HotKeys>(std::unique_ptr<HotKeyRegistrar>(registrar)));
        HotKeys& keys = Globals::ProgramHotKeys();
        ASSERT_TRUE(keys.Register('D', Combo, VTLN, MyEvents::DialClipboardKey));
        ASSERT_TRUE(keys.Register('H', Combo, VTLN, MyEvents::HangUpKey));
        ASSERT_TRUE(keys.Register('Q', Combo, HotKeys::Signature(u"OTHR"), 0));
        ASSERT_TRUE(keys.Register('X', Combo, VTLN, 2));
        Globals::EventHandler = std::make_unique<MyEvents>();
        // Without this call the presses do not reach the handler, as
        // NothingArrivesBeforeStartUpListens shows.
        Globals::EventHandler->Listen();
    }
    void TearDown() override
    {
        // The handler goes first, while the hot keys it listens to still exist.
        Globals::EventHandler.reset();
        Globals::SetProgramHotKeys(nullptr);
        // The clipboard belongs to the whole process, so its text would otherwise last into the
        // next test.
        QGuiApplication::clipboard()->clear();
        AppleEventFixture::TearDown();
    }

    void Press(QChar key) { registrar->Press(key, Combo); }

    FakeHotKeyRegistrar* registrar = nullptr;
};

TEST_F(MyEventsTest, DialKeyDialsTheClipboardAndOthersDoNothing)
{
    struct Case {
        QChar key;
        QStringList dialled;
        QList<RecentCallEntry> recent;
    };
    const QList<Case> cases = {
        {'D', {"Dial " + OwnNumber + "\t" + OwnDialString}, {{0, OwnNumber, "main", OwnNumber, ""}}},
        {'Q', {}, {}},
        {'X', {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(c.key).toStdString());
        Fresh();
        QGuiApplication::clipboard()->setText(OwnNumber);
        Press(c.key);
        EXPECT_EQ(Dialled(), c.dialled);
        EXPECT_EQ(Globals::RecentNumbers, c.recent);
    }
}

// The dial key pressed over a clipboard without a number says so: the user asked.
TEST_F(MyEventsTest, DialKeyOverNothingToDialIsTold)
{
    QGuiApplication::clipboard()->setText("call me later");
    Press('D');
    EXPECT_TRUE(Dialled().isEmpty());
    ASSERT_EQ(alerts->requests.size(), 1);
    EXPECT_EQ(alerts->requests.first().error, "There is nothing to dial.");
}

TEST_F(MyEventsTest, HangUpKeyActsOnlyWhileAModemCallRuns)
{
    struct Case {
        const char* what;
        bool menuShown;
        bool itemExists;
        bool itemEnabled;
        bool hangsUp;
        // Without a tray that shows the menu, the key follows the call's state.
        bool modemCallRuns = false;
    };
    // With the menu shown, the item must both exist and be enabled: the third case has the enabled
    // flag set but no item, and the key does nothing. Without the menu the item's flags do not
    // count: the fourth case has both set, yet the tone call goes on.
    const QList<Case> cases = {
        {"modem call: the item is enabled", true, true, true, true},
        {"tone call: the item is disabled", true, true, false, false},
        {"no Hang up item", true, false, true, false},
        {"no status menu, a tone call", false, true, true, false},
        {"no status menu, a modem call", false, false, false, true, true},
        {"no tray to show the menu, a modem call", true, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CallControlState& fresh = Fresh();
        // Starts a tone call in every case, the modem ones too. Its tones are what shows whether
        // the key hung up.
        ASSERT_TRUE(Globals::DialNumber("Anna", "555"));
        // The menu can be out of view in two ways: there is no current view at all, or there is
        // one that reports itself unavailable.
        if (!c.menuShown)
            StatusMenuView::SetCurrent(nullptr);
        else if (c.modemCallRuns)
            fresh.menu.available = false;
        fresh.menu.hangUpMenuExists = c.itemExists;
        fresh.menu.hangUpMenuEnabled = c.itemEnabled;
        // Only the session's state is moved on to that of a modem call; the tones started above
        // play on until the key ends them.
        if (c.modemCallRuns) {
            CallSession::Current().Enter(CallSession::State::OpeningPort);
            CallSession::Current().Enter(CallSession::State::Dialling);
        }

        Press('H');

        EXPECT_EQ(TonesPlaying(), !c.hangsUp);
        EXPECT_EQ(fresh.window->StatusText(), c.hangsUp ? "Connection closed." : "");
    }
}

TEST_F(MyEventsTest, ClipboardKeyDialsWhereNoTrayShowsTheStatusMenu)
{
    // The keys as the status menu's build registers them, and no others.
    registrar = new FakeHotKeyRegistrar;
    // Replaces the hot keys from SetUp, and with them the old registrar. The handler made in SetUp
    // stays and has to receive presses from the new ones.
    Globals::SetProgramHotKeys(std::make_unique<HotKeys>(std::unique_ptr<HotKeyRegistrar>(registrar)));
    AppGlobals::ABMenu = std::make_unique<TrayStatusItem>();
    // Runs on the early returns of the skip and the ASSERT as well, so the status item never
    // outlives the test.
    const auto release = qScopeGuard([] { AppGlobals::ABMenu.reset(); });
    if (AppGlobals::ABMenu->Available())
        GTEST_SKIP() << "a tray host (StatusNotifierWatcher) runs on this bus";
    ASSERT_TRUE(location().showMenu);

    // Registers the keys with the new registrar, which has none until then.
    Globals::RefreshABmenu();
    QGuiApplication::clipboard()->setText(OwnNumber);
    Press('D');

    EXPECT_FALSE(AppGlobals::ABMenu->InMenuBar());
    EXPECT_EQ(Dialled(), QStringList{"Dial " + OwnNumber + "\t" + OwnDialString});
    EXPECT_EQ(Globals::RecentNumbers, (QList<RecentCallEntry>{{0, OwnNumber, "main", OwnNumber, ""}}));
}

TEST_F(MyEventsTest, NothingArrivesBeforeStartUpListens)
{
    // Takes the place of the listening handler from SetUp; Listen is left out on purpose.
    Globals::EventHandler = std::make_unique<MyEvents>();
    QGuiApplication::clipboard()->setText("555");
    Press('D');
    EXPECT_TRUE(Dialled().isEmpty());
}

TEST_F(MyEventsTest, ServicesDialTheSelectedText)
{
    // Performed and dialled are separate answers: another message or a busy modem counts as
    // performed although nothing is dialled.
    struct Case {
        const char* what;
        QString text;
        QString message;
        bool busy;
        bool windowOpen;
        bool performed;
        QStringList dialled;
        bool windowFilled;
    };
    // The line break becomes a space in the dialled line, "+99 123 555-0100", while the recent
    // entry keeps the text as it was selected.
    const QString lines = "+99 123\n555-0100";
    // In the last case the digits 555 and 0100 do not save the text: the Roman numerals between
    // them make the whole of it undiallable.
    const QList<Case> cases = {
        {"dialNumber with the window open", OwnNumber, "dialNumber", false, true, true,
         {"Dial " + OwnNumber + "\t" + OwnDialString}, true},
        {"the message in another letter case, the window closed", OwnNumber, "DIALNUMBER",
         false, false, true, {"Dial " + OwnNumber + "\t" + OwnDialString}, false},
        // the call log keeps one line per call
        {"several lines become one dial string", lines, "dialNumber", false, false, true,
         {"Dial +99 123 555-0100\t" + OwnDialString}, false},
        {"another message", OwnNumber, "lookUp", false, true, true, {}, false},
        {"a busy modem", OwnNumber, "dialNumber", true, true, true, {}, false},
        {"no plain text", "", "dialNumber", false, true, false, {}, false},
        // nothing to dial: not performed, the window left alone, nothing told here
        {"no digit", "call me later", "dialNumber", false, true, false, {}, false},
        {"a numeral that is no digit", QString::fromUtf8("555 \u2160\u2161 0100"), "dialNumber",
         false, true, false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CallControlState& fresh = Fresh();
        if (!c.windowOpen)
            fresh.window.reset();
        // The session outlasts a case, so Idle is entered explicitly; otherwise the busy case
        // would block those after it.
        CallSession::Current().Enter(c.busy ? CallSession::State::OpeningPort : CallSession::State::Idle);

        EXPECT_EQ(Globals::EventHandler->Event_ServicePerform(c.text, c.message), c.performed);

        EXPECT_EQ(Dialled(), c.dialled);
        const QList<RecentCallEntry> recent =
            c.dialled.isEmpty() ? QList<RecentCallEntry>{}
                                : QList<RecentCallEntry>{{0, c.text, "main", c.text, ""}};
        EXPECT_EQ(Globals::RecentNumbers, recent);
        // With the window closed there is nothing to look at, and the call itself must cope
        // without one.
        if (fresh.window) {
            EXPECT_EQ(fresh.window->listSelectionCleared, c.windowFilled);
            EXPECT_EQ(fresh.window->dialFieldText, c.windowFilled ? c.text : QString());
            EXPECT_EQ(fresh.window->dialFieldFocused, c.windowFilled);
        }
        // Unlike the dial key, a request with nothing to dial raises no alert; the return value
        // alone tells the caller.
        EXPECT_TRUE(alerts->requests.isEmpty());
    }
}

TEST_F(MyEventsTest, FailedServicesDialIsStillPerformedAndToldOnceAnswered)
{
    UseMissingModem();
    EXPECT_TRUE(Globals::EventHandler->Event_ServicePerform("555", "dialNumber"));
    EXPECT_TRUE(Globals::RecentNumbers.isEmpty());
    EXPECT_TRUE(alerts->requests.isEmpty()) << "the answer does not wait for the user";
    // Waiting runs the event loop, which is where the failure is reported after the call has
    // already returned true.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts->requests.isEmpty(); }, 10000));
    EXPECT_EQ(alerts->requests.size(), 1);
    EXPECT_EQ(alerts->requests.first().error, "The modem on gone is not connected.");
}

} // namespace
