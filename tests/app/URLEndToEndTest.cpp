#include "AppleEventFixture.h"
#include "ProgramRun.h"
#include "dialing/RecentCallsFile.h"
#include "platform/requests/DBusService.h"
#include "platform/files/OrderedDict.h"
#include "platform/files/PropertyList.h"
#include "support/FakeNotifications.h"
#include "support/SimulatedModem.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <xcb/xcb.h>

namespace {

constexpr int WaitMs = ProgramWaitMs;
const QString BusName = "com.velnorware.telvanta";
const QString ClientName = "telvanta-end-to-end-client";
const QByteArray DialLine = "ATDT9,5550100\r";

// A session bus of the test's own, so that no other test's program competes for the
// program's bus name.
class PrivateBus {
public:
    explicit PrivateBus(const QString& folder) : address("unix:path=" + folder + "/bus")
    {
        daemon.start(QStandardPaths::findExecutable("dbus-daemon"),
                     {"--session", "--nofork", "--nopidfile", "--address=" + address});
    }
    ~PrivateBus()
    {
        QDBusConnection::disconnectFromBus(ClientName);
        daemon.terminate();
        daemon.waitForFinished(5000);
    }

    // The socket file appears a moment before the daemon listens on it: try until it does.
    bool Connect()
    {
        return QTest::qWaitFor(
            [&] {
                if (!QFileInfo::exists(address.mid(10)))
                    return false;
                client = QDBusConnection::connectToBus(address, ClientName);
                if (client.isConnected())
                    return true;
                QDBusConnection::disconnectFromBus(ClientName);
                return false;
            },
            WaitMs);
    }

    bool NameTaken() const { return client.interface()->isServiceRegistered(BusName).value(); }

    // Calls the program and answers its reply, while this process's event loop goes on.
    QDBusMessage Call(const QString& method, const QList<QVariant>& arguments = {})
    {
        return CallProgram(client, method, arguments);
    }

    const QString address;

private:
    QProcess daemon;
    QDBusConnection client{QString()};
};

qsizetype CountOf(const QList<QByteArray>& lines, const QByteArray& line)
{
    return std::count(lines.begin(), lines.end(), line);
}

// The program running on a simulated modem and a bus of its own, in a home of its own.
class URLEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_TRUE(QDir(home.path()).mkdir("run"));
        QFile::setPermissions(home.path() + "/run",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        modem.Answer("AT&F", {"OK\r\n"});
        StoreModemSettings(home, modem.PortPath());
        bus.emplace(home.path());
        ASSERT_TRUE(bus->Connect());
        running.SetEnvironment("TELVANTA_SERIAL_PORTS", modem.PortPath());
        running.SetEnvironment("DBUS_SESSION_BUS_ADDRESS", bus->address);
        running.Start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return bus->NameTaken() || !running.Running(); }, WaitMs));
        ASSERT_TRUE(running.Running()) << running.Errors().toStdString();
    }

    // Starts the program again with link (or none) and answers how that launch ended.
    int LaterLaunch(const QString& link)
    {
        ProgramRun later(home);
        later.SetEnvironment("DBUS_SESSION_BUS_ADDRESS", bus->address);
        later.Start(link.isEmpty() ? QStringList() : QStringList{link});
        if (!QTest::qWaitFor([&] { return !later.Running(); }, WaitMs))
            return -1;
        const int code = later.Finish();
        EXPECT_EQ(code, 0) << later.Errors().toStdString();
        return code;
    }

    bool Dialled(qsizetype times)
    {
        return QTest::qWaitFor([&] { return CountOf(modem.CommandLines(), DialLine) == times; },
                               WaitMs);
    }

    QTemporaryDir home{QDir::tempPath() + "/telvanta-e2e-XXXXXX"};
    SimulatedModem modem;
    std::optional<PrivateBus> bus;
    ProgramRun running{home};
};

TEST_F(URLEndToEnd, LinkOfALaterLaunchAndABusDialReachTheModem)
{
    // A link opened while the program runs goes to it, and the modem dials it under the
    // location's rules.
    EXPECT_EQ(LaterLaunch("telvanta://com.velnorware.telvanta?action=dial&phone=%2B99%20123%20555-0100"), 0);
    EXPECT_TRUE(Dialled(1)) << modem.Received().toStdString();
    PrivateBus& bus = *this->bus;

    // The call runs: a hang-up over the bus ends it.
    const QDBusMessage hangUp = bus.Call("HangUp");
    ASSERT_EQ(hangUp.type(), QDBusMessage::ReplyMessage) << hangUp.errorMessage().toStdString();
    EXPECT_EQ(hangUp.arguments(), QList<QVariant>{true});
    EXPECT_TRUE(QTest::qWaitFor([&] { return modem.Received().endsWith('\x1b'); }, WaitMs));
    EXPECT_EQ(bus.Call("HangUp").arguments(), QList<QVariant>{false}) << "nothing runs now";

    // "DIAL" over the bus does the same, and is the one call that becomes a recent call.
    const QDBusMessage dial =
        bus.Call("Dial", {"+99 123 555-0100", "Ann Lee", "work", "A-1", 1, false, false});
    EXPECT_EQ(dial.arguments(), QList<QVariant>{true}) << dial.errorMessage().toStdString();
    EXPECT_TRUE(Dialled(2)) << modem.Received().toStdString();

    EXPECT_EQ(running.Terminate(), 0);
    const QList<RecentCallEntry> recent{{1, "Ann Lee", "work", "+99 123 555-0100", "A-1"}};
    EXPECT_EQ(RecentCallsFile::Read(home.path() + "/data/Velnor/Telvanta/Recent Calls"), recent);
}

TEST_F(URLEndToEnd, ALaunchTellsWhatBecomesOfItsLinkWhenTheCopyIsBusy)
{
    const QString link = "telvanta://com.velnorware.telvanta?action=dial&phone=%2B99%20123%20555-0100";
    const QString failure = "The link could not be handed to Telvanta.";
    qsizetype dialled = 0;
    // The copy is stopped for a while, as one busy with a long task is. Whatever the launch
    // then says is what happens: an alert and exit code 1, and the link is never dialled,
    // not even once the copy goes on; exit code 0 without an alert, and it is dialled once.
    for (const int busyMs : {5000, 1000}) {
        SCOPED_TRACE(busyMs);
        ASSERT_TRUE(running.Signal(SIGSTOP));
        QElapsedTimer busy;
        busy.start();
        ProgramRun later(home);
        later.SetEnvironment("DBUS_SESSION_BUS_ADDRESS", bus->address);
        later.Start({link});
        QTest::qWait(int(qMax<qint64>(0, busyMs - busy.elapsed())));
        ASSERT_TRUE(running.Signal(SIGCONT));
        ASSERT_TRUE(QTest::qWaitFor([&] { return later.Errors().contains(failure) || !later.Running(); }, WaitMs));
        if (later.Errors().contains(failure)) {
            EXPECT_TRUE(later.Running()) << "the alert waits for the user";
            EXPECT_EQ(later.Terminate(), 1);
            // The copy reads the link now that it goes on, after its launch gave up.
            QTest::qWait(2000);
        } else {
            EXPECT_EQ(later.Finish(), 0) << later.Errors().toStdString();
            ++dialled;
            EXPECT_TRUE(Dialled(dialled)) << modem.Received().toStdString();
            ASSERT_EQ(bus->Call("HangUp").arguments(), QList<QVariant>{true});
        }
        EXPECT_EQ(CountOf(modem.CommandLines(), DialLine), dialled) << modem.Received().toStdString();
        if (busyMs == 5000)
            EXPECT_EQ(dialled, 0) << "a copy busy beyond the launch's patience is given up";
    }
    EXPECT_EQ(running.Terminate(), 0);
}

TEST_F(URLEndToEnd, LongAndMultiLineLinksOfALaterLaunchArriveWhole)
{
    const QString prefix =
        "telvanta://com.velnorware.telvanta?action=dial&phone=%2B99%20123%20555-0100&name=";
    const QStringList links = {prefix + QString(100 * 1024, 'a'), prefix + "Ann\nLee"};
    for (qsizetype i = 0; i < links.size(); ++i) {
        EXPECT_EQ(LaterLaunch(links.at(i)), 0);
        EXPECT_TRUE(Dialled(i + 1)) << modem.Received().left(200).toStdString();
        ASSERT_EQ(bus->Call("HangUp").arguments(), QList<QVariant>{true});
    }
    EXPECT_EQ(running.Terminate(), 0);
}

// A link that cannot be carried out is refused by its launch, whether or not a copy runs:
// one line on standard error says why, the exit status is 2, and nothing is dialled. The
// bus answers the same requests as not handled. Links as GLib hands them over where gvfs
// runs, and "tel:" numbers as web pages write them, are dialled.
TEST_F(URLEndToEnd, LinksThatCannotBeDialledAreRefusedAndRewrittenLinksDialled)
{
    const QStringList refused = {
        "telvanta://com.velnorware.telvanta?action=dial&phone=hello",
        "telvanta://com.velnorware.telvanta?action=ask&phone=%E2%80%8B",
        "telvanta://com.velnorware.telvanta?action=dial&phone=555%200100%C2%BD",
        "tel:555-DEAF;phone-context=+1",
        "tel:call-me",
        "telvanta:+15550100",
    };
    QTemporaryDir alone{QDir::tempPath() + "/telvanta-e2e-XXXXXX"};
    for (const QString& link : refused) {
        SCOPED_TRACE(link.toStdString());
        for (const QTemporaryDir* where : {&home, &alone}) {
            ProgramRun later(*where);
            later.SetEnvironment("DBUS_SESSION_BUS_ADDRESS", bus->address);
            later.Start({link});
            ASSERT_TRUE(QTest::qWaitFor([&] { return !later.Running(); }, WaitMs));
            EXPECT_EQ(later.Finish(), 2);
            const QStringList told = later.Errors().split('\n').filter("Telvanta did not dial the link.");
            EXPECT_EQ(told.size(), 1) << later.Errors().toStdString();
        }
        EXPECT_EQ(bus->Call("GetURL", {link}).arguments(), QList<QVariant>{false});
    }
    EXPECT_EQ(bus->Call("DialNumber", {"hello"}).arguments(), QList<QVariant>{false});
    EXPECT_EQ(bus->Call("Dial", {"Dad", "", "", "", 0, false, false}).arguments(), QList<QVariant>{false});
    const QList<QByteArray> lines = modem.CommandLines();
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const QByteArray& line) { return line.startsWith("ATD"); }))
        << modem.Received().toStdString();

    const QStringList dialled = {
        "telvanta://com.velnorware.telvanta/?action=dial&phone=%2B99%20123%20555-0100",
        "tel:///+99-123-555-0100",
        "tel:+99%C2%A0123%C2%A0555%E2%80%910100%E2%80%8B;ext=",
    };
    for (qsizetype i = 0; i < dialled.size(); ++i) {
        SCOPED_TRACE(dialled.at(i).toStdString());
        EXPECT_EQ(LaterLaunch(dialled.at(i)), 0);
        EXPECT_TRUE(Dialled(i + 1)) << modem.Received().toStdString();
        ASSERT_EQ(bus->Call("HangUp").arguments(), QList<QVariant>{true});
    }
    EXPECT_EQ(running.Terminate(), 0);
}

// The program as above, on an X display.
class URLEndToEndOnDisplay : public URLEndToEnd {
protected:
    void SetUp() override
    {
        if (display.name.isEmpty())
            GTEST_SKIP() << "Xvfb is not installed";
        running.SetEnvironment("QT_QPA_PLATFORM", "xcb");
        running.SetEnvironment("DISPLAY", display.name);
        URLEndToEnd::SetUp();
    }

    PrivateDisplay display;
};

TEST_F(URLEndToEndOnDisplay, TheCallAndTheSettingsOfTheRunOutliveItsDisplay)
{
    const auto phoneBookStoredOpen = [&] {
        const std::optional<QVariant> stored =
            PropertyList::ReadFile(home.path() + "/config/com.velnorware.telvanta.plist");
        return stored && stored->value<OrderedDict>().Value("PBVisible").toBool();
    };
    ASSERT_FALSE(phoneBookStoredOpen());
    // The run changes a setting: a later launch opens the Phone Book window, which is
    // stored as open.
    EXPECT_EQ(LaterLaunch({}), 0);
    const QDBusMessage dial =
        bus->Call("Dial", {"+99 123 555-0100", "Ann Lee", "work", "A-1", 1, false, false});
    EXPECT_EQ(dial.arguments(), QList<QVariant>{true}) << dial.errorMessage().toStdString();
    EXPECT_TRUE(Dialled(1)) << modem.Received().toStdString();

    display.Kill();

    EXPECT_TRUE(QTest::qWaitFor([&] { return !running.Running(); }, WaitMs)) << "the run ends with its display";
    const QList<RecentCallEntry> recent{{1, "Ann Lee", "work", "+99 123 555-0100", "A-1"}};
    EXPECT_EQ(RecentCallsFile::Read(home.path() + "/data/Velnor/Telvanta/Recent Calls"), recent);
    EXPECT_TRUE(phoneBookStoredOpen()) << running.Errors().toStdString();
}

// X11 as the test sees it on a display: windows and key grabs.
class XDisplay {
public:
    explicit XDisplay(const QString& name) : connection(xcb_connect(name.toLocal8Bit().constData(), nullptr)) {}
    ~XDisplay() { xcb_disconnect(connection); }
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool Connected() const { return xcb_connection_has_error(connection) == 0; }

    // How many windows show on the screen (no window manager frames them); only dialogs
    // (alerts among them) when dialogsOnly.
    int ShownWindows(bool dialogsOnly = false) const { return int(Shown(dialogsOnly).size()); }

    // Asks each dialog shown to close, as a window manager's close button does.
    void CloseDialogs() const
    {
        for (const xcb_window_t window : Shown(true)) {
            xcb_client_message_event_t close{};
            close.response_type = XCB_CLIENT_MESSAGE;
            close.format = 32;
            close.window = window;
            close.type = Atom("WM_PROTOCOLS");
            close.data.data32[0] = Atom("WM_DELETE_WINDOW");
            close.data.data32[1] = XCB_CURRENT_TIME;
            xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&close));
        }
        xcb_flush(connection);
    }

    // Another client grabs character's key with Ctrl+Alt+Shift, as the program's hot keys.
    bool KeyGrabbedElsewhere(char character) const
    {
        const xcb_setup_t* setup = xcb_get_setup(connection);
        xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
            connection,
            xcb_get_keyboard_mapping(connection, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1),
            nullptr);
        if (!mapping)
            return false;
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping);
        xcb_keycode_t keycode = 0;
        for (int i = 0; i < xcb_get_keyboard_mapping_keysyms_length(mapping) && keycode == 0; ++i) {
            if (symbols[i] == xcb_keysym_t(character))
                keycode = xcb_keycode_t(setup->min_keycode + i / mapping->keysyms_per_keycode);
        }
        free(mapping);
        const std::uint16_t modifiers = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_SHIFT;
        xcb_generic_error_t* error = xcb_request_check(
            connection, xcb_grab_key_checked(connection, 1, Root(), modifiers, keycode, XCB_GRAB_MODE_ASYNC,
                                             XCB_GRAB_MODE_ASYNC));
        const bool refused = error != nullptr;
        free(error);
        if (!refused) {
            xcb_ungrab_key(connection, keycode, Root(), modifiers);
            xcb_flush(connection);
        }
        return refused;
    }

    // Gives the keyboard to the shown window whose name starts with prefix, as a click into
    // it does; false when there is none.
    bool Focus(const QByteArray& prefix) const
    {
        xcb_window_t found = XCB_NONE;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, Root()), nullptr);
        if (!tree)
            return false;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && found == XCB_NONE; ++i) {
            xcb_get_property_reply_t* name = xcb_get_property_reply(
                connection,
                xcb_get_property(connection, 0, children[i], XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
                nullptr);
            if (name && QByteArray(static_cast<const char*>(xcb_get_property_value(name)),
                                   xcb_get_property_value_length(name))
                            .startsWith(prefix))
                found = children[i];
            free(name);
        }
        free(tree);
        if (found == XCB_NONE)
            return false;
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_NONE, found, XCB_CURRENT_TIME);
        xcb_flush(connection);
        return QTest::qWaitFor([&] { return FocusedWindow() == found; }, WaitMs);
    }

    // Takes the keyboard away from every window, as a click into another program does. The
    // round trip makes sure the server has done it before the test goes on: a request of the
    // program's sent after that sees the keyboard gone, as the user's click would have been
    // handled long before another program's request.
    void FocusNowhere() const
    {
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_NONE, XCB_NONE, XCB_CURRENT_TIME);
        FocusedWindow();
    }

    xcb_window_t FocusedWindow() const
    {
        xcb_get_input_focus_reply_t* reply =
            xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
        const xcb_window_t focus = reply ? reply->focus : XCB_NONE;
        free(reply);
        return focus;
    }

private:
    // The windows shown on the screen; only dialogs when dialogsOnly.
    QList<xcb_window_t> Shown(bool dialogsOnly) const
    {
        const xcb_atom_t windowType = Atom("_NET_WM_WINDOW_TYPE");
        const xcb_atom_t dialog = Atom("_NET_WM_WINDOW_TYPE_DIALOG");
        QList<xcb_window_t> shown;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, Root()), nullptr);
        if (!tree)
            return shown;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, children[i]), nullptr);
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            free(attributes);
            if (!viewable)
                continue;
            xcb_get_property_reply_t* types = xcb_get_property_reply(
                connection, xcb_get_property(connection, 0, children[i], windowType, XCB_ATOM_ATOM, 0, 16),
                nullptr);
            const auto* atoms = types ? static_cast<const xcb_atom_t*>(xcb_get_property_value(types)) : nullptr;
            const int count = types ? xcb_get_property_value_length(types) / int(sizeof(xcb_atom_t)) : 0;
            if (!dialogsOnly || std::find(atoms, atoms + count, dialog) != atoms + count)
                shown.append(children[i]);
            free(types);
        }
        free(tree);
        return shown;
    }

    xcb_atom_t Atom(const char* name) const
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, std::uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
        free(reply);
        return atom;
    }

    xcb_window_t Root() const { return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root; }

    xcb_connection_t* connection;
};

// The program as above, on an X display with no tray, started by a desktop session of
// Wayland or of X11, with no platform chosen in QT_QPA_PLATFORM.
class OnSession : public URLEndToEnd {
protected:
    explicit OnSession(bool wayland) : wayland(wayland) {}

    void SetUp() override
    {
        if (display.name.isEmpty())
            GTEST_SKIP() << "Xvfb is not installed";
        running.UnsetEnvironment("QT_QPA_PLATFORM");
        running.SetEnvironment("DISPLAY", display.name);
        if (wayland) {
            running.SetEnvironment("WAYLAND_DISPLAY", "wayland-telvanta-test");
            running.SetEnvironment("XDG_SESSION_TYPE", "wayland");
        } else {
            running.SetEnvironment("XDG_SESSION_TYPE", "x11");
        }
        URLEndToEnd::SetUp();
        x11.emplace(display.name);
        ASSERT_TRUE(x11->Connected());
    }

    const bool wayland;
    PrivateDisplay display;
    std::optional<XDisplay> x11;
};

class OnWaylandSession : public OnSession {
protected:
    OnWaylandSession() : OnSession(true) {}
};

class OnX11Session : public OnSession {
protected:
    OnX11Session() : OnSession(false) {}
};

TEST_F(OnWaylandSession, TheProgramRunsThroughXwaylandAndGrabsNoKey)
{
    EXPECT_EQ(LaterLaunch({}), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return x11->ShownWindows() == 1; }, WaitMs))
        << "the Phone Book window shows on the X display";
    EXPECT_FALSE(x11->KeyGrabbedElsewhere('d'));
    EXPECT_FALSE(x11->KeyGrabbedElsewhere('h'));
    EXPECT_EQ(running.Terminate(), 0);
    EXPECT_FALSE(running.Errors().contains("Qt platform plugin")) << running.Errors().toStdString();
}

TEST_F(OnX11Session, TheHotKeysAreGrabbedWithoutATray)
{
    // A request from outside is answered only once start-up has registered the keys. Probing
    // before that would race the program for the keys: a probe's own grab, held a moment,
    // makes the program's grab fail.
    ASSERT_EQ(bus->Call("HangUp").arguments(), QList<QVariant>{false});
    EXPECT_TRUE(x11->KeyGrabbedElsewhere('d'));
    EXPECT_TRUE(x11->KeyGrabbedElsewhere('h'));
    EXPECT_FALSE(x11->KeyGrabbedElsewhere('k')) << "only the program's two";
    EXPECT_EQ(running.Terminate(), 0);
}

// Another program is in front (no window of the program is active): the dial answers at
// once, one desktop notification asks for attention, and the alert opens.
TEST_F(OnWaylandSession, ABusDialThatFindsNoModemAsksForAttentionAndShowsTheAlert)
{
    FakeNotifications notifications(bus->address);
    ASSERT_TRUE(notifications.Registered());
    modem.CloseLine();
    // Without a tray the start opens the Phone Book window; the user then turns to
    // another program.
    ASSERT_TRUE(QTest::qWaitFor([&] { return x11->ShownWindows() == 1; }, WaitMs));
    // The window may still take the keyboard a moment after it shows (on a busy machine, after
    // the user turned away): the user turns away until the keyboard stays away from it.
    const QDeadlineTimer turnedAway(WaitMs);
    do {
        x11->FocusNowhere();
        QTest::qWait(300);
    } while (x11->FocusedWindow() != XCB_NONE && !turnedAway.hasExpired());
    ASSERT_EQ(x11->FocusedWindow(), xcb_window_t(XCB_NONE));

    const QDBusMessage dial = bus->Call("Dial", {"+99 123 555-0100", "Ann Lee", "work", "A-1", 1, false, false});

    EXPECT_EQ(dial.arguments(), QList<QVariant>{false}) << dial.errorMessage().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return x11->ShownWindows(true) == 1; }, WaitMs))
        << "the alert shows";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !notifications.bodies.isEmpty(); }, WaitMs));
    QTest::qWait(200);
    EXPECT_EQ(notifications.bodies, QStringList{"Telvanta needs your attention. Please check."});
    EXPECT_EQ(running.Terminate(), 0);
}

// The user works in the Phone Book window, turns to another program and at once has it
// dial through Telvanta: the program hears that it lost the keyboard a moment later than
// the dial, which finds no modem. Each time one notification asks for attention, and the
// alert opens; the user closes it.
TEST_F(OnX11Session, ADialJustAfterTheUserTurnedToAnotherProgramAsksForAttention)
{
    FakeNotifications notifications(bus->address);
    ASSERT_TRUE(notifications.Registered());
    modem.CloseLine();
    EXPECT_EQ(LaterLaunch({}), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return x11->ShownWindows() == 1; }, WaitMs));

    for (qsizetype dial = 1; dial <= 20; ++dial) {
        SCOPED_TRACE(dial);
        ASSERT_TRUE(x11->Focus("Phone Book"));
        // Time for the program to hear it has the keyboard; shorter, it would count as in the
        // background anyway, and ask for attention as it should.
        QTest::qWait(300);
        x11->FocusNowhere();
        const QDBusMessage reply = bus->Call("Dial", {"+99 123 555-0100", "Ann Lee", "work", "A-1", 1, false, false});
        EXPECT_EQ(reply.arguments(), QList<QVariant>{false}) << reply.errorMessage().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return x11->ShownWindows(true) == 1; }, WaitMs)) << "the alert shows";
        EXPECT_TRUE(QTest::qWaitFor([&] { return notifications.bodies.size() >= dial; }, WaitMs))
            << notifications.bodies.size() << " notifications";
        x11->CloseDialogs();
        ASSERT_TRUE(QTest::qWaitFor([&] { return x11->ShownWindows(true) == 0; }, WaitMs)) << "the alert closes";
    }
    QTest::qWait(200);
    EXPECT_EQ(notifications.bodies.size(), 20);
    EXPECT_EQ(running.Terminate(), 0);
}

// The program as above, on an X display with a system tray, where its status item shows
// with its menu.
class URLEndToEndWithTray : public URLEndToEndOnDisplay {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("xwininfo").isEmpty())
            GTEST_SKIP() << "xwininfo is not installed";
        if (!display.name.isEmpty() && !display.StartTray())
            GTEST_SKIP() << "trayer is not installed";
        URLEndToEndOnDisplay::SetUp();
    }
};

TEST_F(URLEndToEndWithTray, TheDisplayGoingAwayEndsTheRunWithAnExitCodeNotACrash)
{
    // The status item shows in the tray once its menu is built.
    ASSERT_TRUE(QTest::qWaitFor([&] { return display.Windows("panel").contains("\"Telvanta\""); }, WaitMs))
        << display.Windows().toStdString();
    // A call runs, so the status item's icon changes with it.
    const QDBusMessage dial = bus->Call("Dial", {"+99 123 555-0100", "", "", "", 0, false, false});
    EXPECT_EQ(dial.arguments(), QList<QVariant>{true}) << dial.errorMessage().toStdString();
    EXPECT_TRUE(Dialled(1)) << modem.Received().toStdString();

    display.Kill();

    EXPECT_TRUE(QTest::qWaitFor([&] { return !running.Running(); }, WaitMs));
    EXPECT_EQ(running.Finish(), 1) << "not a signal; " << running.Errors().toStdString();
}

} // namespace
