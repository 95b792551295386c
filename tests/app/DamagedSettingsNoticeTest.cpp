#include "app/AppleEventFixture.h"
#include "app/StartupFixture.h"

#include "platform/DBusService.h"
#include "support/QtPrinters.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>

namespace {

class DamagedSettingsNotice : public StartupTest {
protected:
    // The alerts shown so far, each as its message and explanation.
    QStringList ShownAlerts() const
    {
        QStringList shown;
        for (const Alerts::Request& request : alerts->requests)
            shown << request.error + " | " + request.explanation;
        return shown;
    }
};

// Alerts recorded as RecordingAlerts records them, each one open, in an event loop of its
// own as a real alert is, while `whileOpen` runs; it closes when that returns.
class OpenAlerts : public RecordingAlerts {
public:
    std::optional<int> StandardAlert(const Request& request) override
    {
        const std::optional<int> answer = RecordingAlerts::StandardAlert(request);
        QEventLoop open;
        QTimer::singleShot(0, &open, [&] {
            if (whileOpen)
                whileOpen();
            open.quit();
        });
        open.exec();
        return answer;
    }

    std::function<void()> whileOpen;
};

void StoreDamagedSettings()
{
    const QString settings = PreferencesDomain::FilePath();
    QDir().mkpath(QFileInfo(settings).absolutePath());
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\"?><plist><dict><key>PrefVersion</key>");
}

} // namespace

TEST_F(DamagedSettingsNotice, RequestsWhileItIsOpenWaitForTheSettingsAndThenRun)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus";
    StoreDamagedSettings();
    platform.busName = AppleEventFixture::BusName();
    const QString clientName = "telvanta-damaged-settings-client";
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, clientName);
    ASSERT_TRUE(client.isConnected());
    auto* notice = new OpenAlerts;
    Alerts::Install(std::unique_ptr<Alerts>(notice));
    FakeSoundOutputs outputs;
    ScopedRecordingAttention attention;
    CallControlState call;
    MainApp& mainApp = MakeApp();

    // While the notice is open (no location exists yet), a later launch hands over a
    // "tel:" link and another an ask link, and another program dials over the bus. None
    // may run now, and none may be lost. (A request run now would raise "Out of bounds",
    // which ends this test.)
    QLocalSocket telLaunch;
    QLocalSocket askLaunch;
    std::unique_ptr<QDBusPendingCallWatcher> busDial;
    notice->whileOpen = [&] {
        const QString socket = instances.filePath(Bundle::BundleIdentifier().toLower() + ".socket");
        for (QLocalSocket* launch : {&telLaunch, &askLaunch}) {
            launch->connectToServer(socket);
            ASSERT_TRUE(launch->waitForConnected(5000));
        }
        // The bus gives the name while the notice is open.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return client.interface()->isServiceRegistered(AppleEventFixture::BusName()).value(); }, 5000));
        telLaunch.write("tel:777\n");
        askLaunch.write("telvanta://com.velnorware.telvanta?action=ask&name=Anna&phone=888\n");
        QDBusMessage dial = QDBusMessage::createMethodCall(
            AppleEventFixture::BusName(), DBusService::ObjectPath, DBusService::Interface, "Dial");
        dial.setArguments({"555", "", "", "", 0, false, false});
        busDial = std::make_unique<QDBusPendingCallWatcher>(client.asyncCall(dial));
        for (QLocalSocket* launch : {&telLaunch, &askLaunch}) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return launch->canReadLine(); }, 5000));
            EXPECT_EQ(launch->readLine(), "wait\n") << "the launch is told to go on waiting";
        }
        QTest::qWait(200);
        EXPECT_FALSE(busDial->isFinished()) << "the bus call waits for its answer";
        EXPECT_TRUE(call.LogRecords().isEmpty());
        EXPECT_TRUE(AppleEventFixture::AskWindows().isEmpty());
    };

    mainApp.Open();

    // Closed: the settings are made, and the requests run in the order they came.
    ASSERT_NE(busDial, nullptr);
    ASSERT_TRUE(busDial->isFinished() || QSignalSpy(busDial.get(), &QDBusPendingCallWatcher::finished).wait(10000));
    EXPECT_EQ(busDial->reply().arguments(), QList<QVariant>{true}) << busDial->reply().errorMessage().toStdString();
    for (QLocalSocket* launch : {&telLaunch, &askLaunch}) {
        QByteArray answer;
        while (answer.isEmpty() || answer == "wait\n") {
            ASSERT_TRUE(launch->canReadLine() || launch->waitForReadyRead(5000));
            answer = launch->readLine();
        }
        EXPECT_EQ(answer, "ok\n");
        launch->write("go\n");
        launch->flush();
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return call.LogRecords().size() == 2; }, 5000));
    EXPECT_EQ(call.LogRecords(), QStringList({"Dial 555\t555", "Dial 777\t777"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return AppleEventFixture::AskWindows().size() == 1; }, 5000));
    ASSERT_EQ(notice->requests.size(), 1) << "the notice, and no error";
    EXPECT_EQ(notice->requests.first().error, "Your settings could not be read.");
    AppleEventFixture::CloseAskWindows();
    QDBusConnection::disconnectFromBus(clientName);
}

TEST_F(DamagedSettingsNotice, ShownOnceBeforeTheAssistantOnlyWhenTheFileWasKeptAside)
{
    const QString settings = PreferencesDomain::FilePath();
    const QString keptAs = settings + ".bad";
    const QString notice = "Your settings could not be read. | The settings file was damaged. It has "
                           "been kept as\n" + keptAs + "\n\nTelvanta starts with new settings, as "
                           "at its first launch.";
    struct Case {
        const char* name;
        std::function<void()> store;
        QStringList alertsBeforeTheAssistant;
        bool assistant;
    };
    const Case cases[] = {
        {"damaged file",
         [&] {
             QDir().mkpath(QFileInfo(settings).absolutePath());
             QFile file(settings);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("<?xml version=\"1.0\"?><plist><dict><key>PrefVersion</key>");
         },
         {notice}, true},
        {"no file", [] {}, {}, true},
        {"stored settings", [] { StoreSettings({"Home"}, 0); }, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        QFile::remove(settings);
        QFile::remove(keptAs);
        c.store();
        QStringList beforeTheAssistant;
        services.during["ShowSetupAssistantModal"] = [&] { beforeTheAssistant = ShownAlerts(); };
        MainApp& mainApp = MakeApp();

        mainApp.Open();

        EXPECT_EQ(services.calls.contains("ShowSetupAssistantModal"), c.assistant);
        EXPECT_EQ(beforeTheAssistant, c.alertsBeforeTheAssistant);
        EXPECT_EQ(ShownAlerts(), c.alertsBeforeTheAssistant) << "once, and nothing else";
        if (!c.alertsBeforeTheAssistant.isEmpty()) {
            EXPECT_TRUE(QFile::exists(keptAs));
            EXPECT_EQ(alerts->requests.first().alertType, 2);
        }
    }
}
