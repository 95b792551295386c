#include "AppleEventFixture.h"
#include "StartupFixture.h"
#include "app/MyEvents.h"
#include "platform/windows/Attention.h"
#include "platform/requests/DBusService.h"
#include "platform/requests/SingleInstance.h"
#include "platform/serial/SerialPortCatalog.h"
#include "support/FakeHotKeyRegistrar.h"
#include "support/FakeNotifications.h"
#include "support/ShortAnswerTimeout.h"
#include "support/SimulatedModem.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QScopeGuard>
#include <QGuiApplication>
#include <QTest>
#include <QSignalSpy>
#include <functional>

namespace {

const QString ClientName = "telvanta-shell-test-client";
const QString Prefix = "telvanta://com.velnorware.telvanta?";

// The started application as another program reaches it: its methods are called over a
// second connection to the session bus, under a bus name of this test process.
class AppleEventDBus : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus";
        platform.busName = AppleEventFixture::BusName();
        client = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, ClientName));
        ASSERT_TRUE(client->isConnected());
    }
    void TearDown() override
    {
        AppleEventFixture::CloseAskWindows();
        Globals::SetProgramHotKeys(nullptr);
        QGuiApplication::clipboard()->clear();
        qunsetenv("TELVANTA_SERIAL_PORTS");
        Globals::EventHandler.reset();
        client.reset();
        QDBusConnection::disconnectFromBus(ClientName);
        StartupTest::TearDown();
    }

    // Calls without blocking the event loop that delivers the call to the application.
    QDBusMessage Call(const QString& method, const QList<QVariant>& arguments = {})
    {
        QDBusMessage call = QDBusMessage::createMethodCall(
            AppleEventFixture::BusName(), DBusService::ObjectPath, DBusService::Interface, method);
        call.setArguments(arguments);
        QDBusPendingCallWatcher watcher(client->asyncCall(call));
        QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
        if (!watcher.isFinished())
            finished.wait(10000);
        return watcher.reply();
    }

    bool NameTaken() const
    {
        return client->interface()->isServiceRegistered(AppleEventFixture::BusName()).value();
    }

    // The bus gives the name a moment after start-up asked for it.
    bool NameTakenSoon() const
    {
        return QTest::qWaitFor([&] { return NameTaken(); }, 10000);
    }

    // The answer of a method that answers a Boolean.
    std::optional<bool> Answer(const QString& method, const QList<QVariant>& arguments = {})
    {
        const QDBusMessage reply = Call(method, arguments);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) {
            ADD_FAILURE() << method.toStdString() << ": " << reply.errorMessage().toStdString();
            return std::nullopt;
        }
        return reply.arguments().first().toBool();
    }

    // The started application with its Services requests listened to, and the program's
    // dial and hang-up keys on a fake desktop.
    void StartWithHotKeys()
    {
        MakeApp().Open();
        ASSERT_TRUE(NameTakenSoon());
        MyEvents::Start();
        registrar = new FakeHotKeyRegistrar;
        Globals::SetProgramHotKeys(
            std::make_unique<HotKeys>(std::unique_ptr<HotKeyRegistrar>(registrar)));
        HotKeys& keys = Globals::ProgramHotKeys();
        const quint32 signature = HotKeys::Signature(MyEvents::HotKeySignature);
        ASSERT_TRUE(keys.Register('D', HotKeys::OptionShiftCommand, signature, MyEvents::DialClipboardKey));
        ASSERT_TRUE(keys.Register('H', HotKeys::OptionShiftCommand, signature, MyEvents::HangUpKey));
    }

    void Press(QChar key) const { registrar->Press(key, HotKeys::OptionShiftCommand); }

    // The current location's modem is line, found by its row as a user's port is.
    static bool UseModem(const SimulatedModem& line)
    {
        qputenv("TELVANTA_SERIAL_PORTS", line.PortPath().toLocal8Bit());
        Location& location = Preferences::CurrentLocation();
        location.modemPortName.clear();
        location.modemPort = 0;
        const QList<SerialPortCatalog::Port> ports = SerialPortCatalog::Ports();
        for (qsizetype i = 0; i < ports.size(); ++i) {
            if (ports.at(i).systemLocation == line.PortPath())
                location.modemPort = qint32(i) + 2;
        }
        return location.modemPort >= 2;
    }

    static bool SettingUp()
    {
        return CallSession::Current().CurrentState() == CallSession::State::Initialising;
    }

    std::unique_ptr<QDBusConnection> client;
    FakeHotKeyRegistrar* registrar = nullptr;
};

// Long enough for what a request sent to reach the modem.
constexpr int kSettleMs = (4 * SimulatedModem::kChunkGapMs + 200) * TELVANTA_TEST_TIME_SCALE;
const QString First = "5550001";
const QString Second = "5550002";
const RecentCallEntry FirstCall{0, "First", "main", First, ""};

TEST_F(AppleEventDBus, RequestsOverTheBusReachTheStartedApplication)
{
    MainApp& mainApp = MakeApp();
    EXPECT_FALSE(NameTaken());
    mainApp.Open();
    ASSERT_TRUE(NameTakenSoon());

    SetDialRules(Preferences::CurrentLocation());
    FakeSoundOutputs outputs;
    ScopedRecordingAttention attention;
    std::optional<CallControlState> call;

    // Services requests wait for start-up's event handler.
    call.emplace();
    EXPECT_EQ(Call("DialNumber", {"555"}).arguments(), QList<QVariant>{false});
    MyEvents::Start();

    using Entries = QList<RecentCallEntry>;
    struct Case {
        const char* what;
        QString method;
        QList<QVariant> arguments;
        bool handled;
        QStringList dialled;
        Entries recent;
        qsizetype asked;
    };
    const QString name = "Zoë & Co";
    // Digits of other scripts are dialled as their digits; the direction marks around them
    // are no part of the number that is shown and kept.
    const QString arabicIndic = QString::fromUtf8(
        "+\u0669\u0669 (\u0661\u0662\u0663) \u0665\u0665\u0665-\u0660\u0661\u0660\u0660");
    const QString fullWidth = QString::fromUtf8(
        "\uFF0B\uFF19\uFF19 (\uFF11\uFF12\uFF13) \uFF15\uFF15\uFF15-\uFF10\uFF11\uFF10\uFF10");
    const QList<Case> cases = {
        {"Dial in Arabic-Indic digits behind a direction mark", "Dial",
         {QString::fromUtf8("\u202E") + arabicIndic, "", "", "", 0, false, false}, true,
         {"Dial " + arabicIndic + "\t" + OwnDialString},
         {{0, arabicIndic, "main", arabicIndic, ""}}, 0},
        {"DialNumber in full-width digits within an isolate", "DialNumber",
         {QString::fromUtf8("\u2067") + fullWidth + QString::fromUtf8("\u2069")}, true,
         {"Dial " + fullWidth + "\t" + OwnDialString}, {{0, fullWidth, "main", fullWidth, ""}}, 0},
        {"GetURL with a phone in Arabic-Indic digits", "GetURL",
         {Prefix + "action=dial&name=Anna&phone=%E2%80%8F%D9%A5%D9%A5%D9%A5"}, true,
         {"Dial Anna\t9,555"}, {}, 0},
        {"Dial with the number alone", "Dial", {OwnNumber, "", "", "", 0, false, false}, true,
         {"Dial " + OwnNumber + "\t" + OwnDialString}, {{0, OwnNumber, "main", OwnNumber, ""}}, 0},
        {"Dial with every parameter and drul", "Dial", {OwnNumber, name, "work", "A1", 1, true, false},
         true, {"Dial " + name + "\t" + CleanedOwnNumber}, {{1, name, "work", OwnNumber, "A1"}}, 0},
        {"Dial with depr", "Dial", {OwnNumber, "", "", "", 0, false, true}, true,
         {"Dial " + OwnNumber + "\t" + CleanedOwnNumber}, {{0, OwnNumber, "main", OwnNumber, ""}},
         0},
        {"HangUp without a call", "HangUp", {}, false, {}, {}, 0},
        {"GetURL that dials", "GetURL", {Prefix + "action=dial&name=Anna&phone=555"}, true,
         {"Dial Anna\t9,555"}, {}, 0},
        {"GetURL that asks", "GetURL", {Prefix + "action=ask&name=Anna&phone=555"}, true, {}, {},
         1},
        {"GetURL of another program", "GetURL", {"telvanta://com.other?action=dial&phone=5"},
         false, {}, {}, 0},
        {"DialNumber", "DialNumber", {OwnNumber}, true,
         {"Dial " + OwnNumber + "\t" + OwnDialString}, {{0, OwnNumber, "main", OwnNumber, ""}}, 0},
        {"DialNumber without text", "DialNumber", {""}, false, {}, {}, 0},
        // Nothing to dial: not handled, and the program that asked is the one to say so.
        {"DialNumber without a digit", "DialNumber", {"hello"}, false, {}, {}, 0},
        {"DialNumber of a zero-width space", "DialNumber", {QString::fromUtf8("\u200B")}, false,
         {}, {}, 0},
        {"DialNumber with a fraction", "DialNumber", {QString::fromUtf8("555 0100\u00BD")}, false,
         {}, {}, 0},
        {"Dial without a digit", "Dial", {"Dad", "", "", "", 0, false, false}, false, {}, {}, 0},
        {"GetURL that would ask about nothing to dial", "GetURL",
         {Prefix + "action=ask&name=Anna&phone=Dad"}, false, {}, {}, 0},
        {"GetURL of a tel: link with letters", "GetURL", {"tel:555-DEAF;phone-context=+1"}, false,
         {}, {}, 0},
        // Links as GLib hands them over, and a number as web pages write it.
        {"GetURL with an empty path", "GetURL",
         {"telvanta://com.velnorware.telvanta/?action=dial&name=Anna&phone=555"}, true,
         {"Dial Anna\t9,555"}, {}, 0},
        {"GetURL of a tel: link with an empty authority", "GetURL", {"tel:///555"}, true,
         {"Dial 555\t9,555"}, {{0, "555", "main", "555", ""}}, 0},
        {"GetURL of a tel: link with no-break spaces", "GetURL", {"tel:555%C2%A00100%E2%80%8B"}, true,
         {QString::fromUtf8("Dial 555\u00A00100\t9,5550100")},
         {{0, QString::fromUtf8("555\u00A00100"), "main", QString::fromUtf8("555\u00A00100"), ""}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        call.reset();
        call.emplace();
        const QDBusMessage reply = Call(c.method, c.arguments);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        EXPECT_EQ(reply.arguments(), QList<QVariant>{c.handled});
        EXPECT_EQ(call->LogRecords(), c.dialled);
        EXPECT_EQ(Globals::RecentNumbers, c.recent);
        EXPECT_EQ(AppleEventFixture::AskWindows().size(), c.asked);
        AppleEventFixture::CloseAskWindows();
    }

    // A running call: HangUp ends it; Dial is refused while the modem is busy.
    call.reset();
    call.emplace();
    ASSERT_EQ(Call("Dial", {"555", "", "", "", 0, false, false}).arguments(), QList<QVariant>{true});
    ASSERT_TRUE(outputs.Last()->IsRunning());
    EXPECT_EQ(Call("HangUp").arguments(), QList<QVariant>{true});
    EXPECT_TRUE(!outputs.Last() || !outputs.Last()->IsRunning());
    CallSession::Current().Enter(CallSession::State::OpeningPort);
    EXPECT_EQ(Call("Dial", {"666", "", "", "", 0, false, false}).arguments(), QList<QVariant>{false});
    EXPECT_EQ(call->LogRecords(), QStringList{"Dial 555\t9,555"});
    EXPECT_TRUE(alerts->requests.isEmpty());
}

// While the modem of a call is being set up, a dial request from outside the windows is
// turned away, whichever road it takes: nothing is dialled or recorded, the Phone Book
// window is left alone, and the call goes on until the user hangs it up. The modem here
// does not answer its set-up at all, so every request finds it being set up.
TEST_F(AppleEventDBus, RequestsWhileTheModemIsSetUpAreTurnedAway)
{
    StartWithHotKeys();
    ASSERT_FALSE(HasFatalFailure());
    ScopedRecordingAttention attention;
    // The user, not the modem's time for an answer, ends each call.
    const ShortAnswerTimeout patient(60000);
    Preferences::CurrentLocation().LogEvents = true;
    std::optional<CallControlState> call;

    const QString link = Prefix + "action=dial&name=Second&phone=" + Second;
    struct Road {
        const char* what;
        std::function<std::optional<bool>()> request;
        // What the road answers the program that asked; none where it answers nothing.
        std::optional<bool> answer;
    };
    const QList<Road> roads = {
        {"Dial", [&] { return Answer("Dial", {Second, "Second", "", "", 0, true, false}); }, false},
        // A Services request is performed whether or not it dialled.
        {"DialNumber, the Services request", [&] { return Answer("DialNumber", {Second}); }, true},
        {"GetURL of a link that dials", [&] { return Answer("GetURL", {link}); }, false},
        {"GetURL of a tel: link", [&] { return Answer("GetURL", {"tel:" + Second}); }, false},
        {"a link handed over by a later launch",
         [&]() -> std::optional<bool> {
             app->OpenLink(link);
             return std::nullopt;
         },
         std::nullopt},
        {"the dial hot key",
         [&]() -> std::optional<bool> {
             QGuiApplication::clipboard()->setText(Second);
             Press('D');
             return std::nullopt;
         },
         std::nullopt},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        call.reset();
        call.emplace();
        alerts->requests.clear();
        SimulatedModem modem;
        modem.Answer("AT&F", {});
        ASSERT_TRUE(UseModem(modem));
        ASSERT_EQ(Answer("Dial", {First, "First", "", "", 0, true, false}), true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return modem.CommandLines().size() == 1; }, 10000));
        ASSERT_TRUE(SettingUp());

        EXPECT_EQ(road.request(), road.answer);
        QTest::qWait(kSettleMs);

        EXPECT_TRUE(SettingUp()) << "the call goes on";
        EXPECT_EQ(modem.CommandLines().size(), 1) << "nothing more went to the modem";
        EXPECT_FALSE(modem.Received().contains('\x1b')) << "the call was not cut off";
        EXPECT_EQ(modem.OpenedElsewhere(), 1);
        EXPECT_EQ(Globals::RecentNumbers, QList<RecentCallEntry>{FirstCall});
        EXPECT_TRUE(call->LogRecords().isEmpty());
        EXPECT_TRUE(call->window->dialFieldText.isEmpty());
        EXPECT_TRUE(alerts->requests.isEmpty());
        EXPECT_TRUE(AppleEventFixture::AskWindows().isEmpty());

        // The user's own hang-up ends the call that never dialled, and the log says only that.
        Press('H');
        EXPECT_FALSE(CallSession::Current().UnderWay());
        EXPECT_EQ(call->LogRecords(), QStringList{"Connection closed."});
        EXPECT_TRUE(QTest::qWaitFor([&] { return modem.Received().endsWith('\x1b'); }, 10000));
    }
}

// A second dial one third into a set-up that the modem answers late (as a phone or a USB
// modem after a reset does) is turned away; the first number goes out once the modem has
// answered, and only it is logged and kept. Once the call runs, a dial ends it and dials.
TEST_F(AppleEventDBus, ASecondDialDuringALateSetUpLeavesTheFirstCallToDial)
{
    StartWithHotKeys();
    ASSERT_FALSE(HasFatalFailure());
    ScopedRecordingAttention attention;
    Preferences::CurrentLocation().LogEvents = true;
    CallControlState call;
    const int lateMs = 1500 * TELVANTA_TEST_TIME_SCALE;
    // Late, yet well within the time the modem is given to answer, however slow the run.
    const ShortAnswerTimeout patient(lateMs + 5000 * TELVANTA_TEST_TIME_SCALE);
    SimulatedModem modem;
    modem.AnswerAfter("AT&F", lateMs, {"OK\r\n"});
    modem.Answer("ATD", {});
    ASSERT_TRUE(UseModem(modem));

    ASSERT_EQ(Answer("Dial", {First, "First", "", "", 0, true, false}), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return modem.CommandLines().size() == 1; }, 10000));
    QTest::qWait(lateMs / 3);
    ASSERT_TRUE(SettingUp());
    EXPECT_EQ(Answer("Dial", {Second, "Second", "", "", 0, true, false}), false);

    ASSERT_TRUE(QTest::qWaitFor([&] { return modem.CommandLines().size() == 2; }, lateMs + 10000));
    QTest::qWait(kSettleMs);
    const QList<QByteArray> lines = modem.CommandLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.first().startsWith("AT&F"));
    EXPECT_EQ(lines.last(), "ATDT" + First.toLatin1() + "\r");
    EXPECT_FALSE(modem.Received().contains('\x1b'));
    EXPECT_EQ(call.LogRecords(), QStringList{"Dial First\t" + First});
    EXPECT_EQ(Globals::RecentNumbers, QList<RecentCallEntry>{FirstCall});

    const QString third = "5550003";
    modem.Answer("AT&F", {"OK\r\n"});
    EXPECT_EQ(Answer("Dial", {third, "Third", "", "", 0, true, false}), true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return modem.Received().endsWith("ATDT" + third.toLatin1() + "\r"); },
                                10000));
    EXPECT_EQ(call.LogRecords(),
              QStringList({"Dial First\t" + First, "DialRequest canceled.", "Dial Third\t" + third}));
    EXPECT_EQ(Globals::RecentNumbers,
              QList<RecentCallEntry>({{0, "Third", "main", third, ""}, FirstCall}));
    Globals::HangUpPhone();
}

TEST_F(AppleEventDBus, ANumberTooLongToDialIsRefusedAtOnce)
{
    MainApp& mainApp = MakeApp();
    mainApp.Open();
    ASSERT_TRUE(NameTakenSoon());
    MyEvents::Start();
    FakeSoundOutputs outputs;
    ScopedRecordingAttention attention;
    CallControlState call;

    const QDBusMessage reply = Call("Dial", {QString(100000, '5'), "", "", "", 0, false, false});

    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(reply.arguments(), QList<QVariant>{false});
    EXPECT_TRUE(outputs.made.isEmpty()) << "no tones were made";
    EXPECT_TRUE(Globals::RecentNumbers.isEmpty());
    EXPECT_EQ(call.window->statusTexts, QStringList{"The number is too long to dial."});
}

TEST_F(AppleEventDBus, ADialWithoutItsModemIsToldWithANotificationFromTheBackground)
{
    MainApp& mainApp = MakeApp();
    mainApp.Open();
    ASSERT_TRUE(NameTakenSoon());
    MyEvents::Start();
    FakeNotifications notifications;
    if (!notifications.Registered())
        GTEST_SKIP() << "a notification server keeps the name on this bus";
    // Another program is in front; the request for attention is the real one.
    class InTheBackground : public Attention {
        bool IsFrontmost() const override { return false; }
    };
    Attention::Install(std::make_unique<InTheBackground>());
    const auto restore = qScopeGuard([] { Attention::Install(nullptr); });
    Preferences::CurrentLocation().modemPort = 2;
    Preferences::CurrentLocation().modemPortName = "gone";

    const QDBusMessage reply = Call("Dial", {"555", "", "", "", 0, false, false});

    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(reply.arguments(), QList<QVariant>{false});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts->requests.isEmpty(); }, 10000));
    ASSERT_EQ(alerts->requests.size(), 1);
    EXPECT_EQ(alerts->requests.first().error, "The modem on gone is not connected.");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notifications.bodies.isEmpty(); }, 10000));
    // Time for a second notification to arrive, were one sent.
    QTest::qWait(200);
    EXPECT_EQ(notifications.bodies, QStringList{"Telvanta needs your attention. Please check."});
    EXPECT_TRUE(Globals::RecentNumbers.isEmpty());
}

// The desktop tells the program late that another program came to the front (Qt's X11
// plug-in waits 100 ms for the focus to come back), and a dial from another program can be
// handled before the news, which then comes while the alert waits. Each of twenty dials
// that find no modem, half of them ahead of that news and half long in the background, is
// told with one notification and the alert.
TEST_F(AppleEventDBus, EachDialFromTheBackgroundIsToldWithOneNotificationAndTheAlert)
{
    MainApp& mainApp = MakeApp();
    mainApp.Open();
    ASSERT_TRUE(NameTakenSoon());
    MyEvents::Start();
    FakeNotifications notifications;
    if (!notifications.Registered())
        GTEST_SKIP() << "a notification server keeps the name on this bus";
    // In front as far as the program has been told; the notifications are the real ones.
    class AsTold : public Attention {
    public:
        bool IsFrontmost() const override { return front; }
        bool front = false;
    };
    auto* attention = new AsTold;
    Attention::Install(std::unique_ptr<Attention>(attention));
    const auto restore = qScopeGuard([&] {
        Attention::Install(nullptr);
        alerts->whileShown = nullptr;
    });
    alerts->whileShown = [attention] {
        if (!attention->front)
            return;
        attention->front = false;
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    };
    Preferences::CurrentLocation().modemPort = 2;
    Preferences::CurrentLocation().modemPortName = "gone";

    for (qsizetype dial = 1; dial <= 20; ++dial) {
        SCOPED_TRACE(dial);
        attention->front = dial % 2 == 1;
        const QDBusMessage reply = Call("Dial", {"555", "", "", "", 0, false, false});
        ASSERT_EQ(reply.arguments(), QList<QVariant>{false}) << reply.errorMessage().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return alerts->requests.size() == dial; }, 10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return notifications.bodies.size() >= dial; }, 10000))
            << notifications.bodies.size() << " notifications";
    }
    // Time for another notification to arrive, were one sent.
    QTest::qWait(200);
    EXPECT_EQ(notifications.bodies.size(), 20);
    EXPECT_EQ(alerts->requests.size(), 20);
}

TEST_F(AppleEventDBus, ARefusedCopyLeavesTheBusNameAlone)
{
    SingleInstance running(Bundle::BundleIdentifier(), instances.path());
    ASSERT_FALSE(running.IsAnotherCopyRunning());
    MainApp& mainApp = MakeApp();

    EXPECT_TRUE(AskedToQuit([&] { mainApp.Open(); }));

    EXPECT_FALSE(NameTaken());
}

TEST_F(AppleEventDBus, TheNameGoesWithTheApplication)
{
    MakeApp().Open();
    ASSERT_TRUE(NameTakenSoon());
    app.reset();
    EXPECT_FALSE(NameTaken());
}

} // namespace
