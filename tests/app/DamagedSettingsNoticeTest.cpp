#include "app/AppleEventFixture.h"
#include "app/StartupFixture.h"

#include "platform/requests/DBusService.h"
#include "support/QtPrinters.h"
#include "support/TestFiles.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <sys/stat.h>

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

// A damaged file is told before the assistant of a first run, and kept aside only by the
// save that writes the new settings; a file that could not be read is no damaged one: it is
// told, the run goes on the defaults without a first run, and the end of the run writes
// nothing over it.
TEST_F(DamagedSettingsNotice, ShownOnceAndTheFileKeptUntilItsReplacementIsWritten)
{
    const QString settings = PreferencesDomain::FilePath();
    const QString keptAs = settings + ".bad";
    const QByteArray damaged = "<?xml version=\"1.0\"?><plist><dict><key>PrefVersion</key>";
    const QString damagedNotice = "Your settings could not be read. | The settings file\n" + settings
                                  + "\nis damaged (";
    const QString unreadableNotice = "Your settings could not be read. | Telvanta could not read \""
                                     + settings + "\" (it is not a regular file). The file is left "
                                     "as it is. Telvanta runs on its default settings and saves "
                                     "your changes into the file once it can read it.";
    struct Case {
        const char* name;
        std::function<void()> store;
        QString alertBeforeTheAssistant;
        bool assistant;
    };
    const Case cases[] = {
        {"damaged file", [&] { TestFiles::Write(settings, damaged); }, damagedNotice, true},
        // What cannot be read for a reason that passes (too many open files, an I/O error)
        // and what cannot be read at all are the same to the start: a FIFO stands in.
        {"file that cannot be read",
         [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(settings).constData(), 0600), 0); }, unreadableNotice,
         false},
        {"no file", [] {}, {}, true},
        {"stored settings", [] { StoreSettings({"Home"}, 0); }, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        QFile::remove(settings);
        QFile::remove(keptAs);
        QDir().mkpath(QFileInfo(settings).absolutePath());
        c.store();
        QStringList beforeTheAssistant;
        services.during["ShowSetupAssistantModal"] = [&] {
            beforeTheAssistant = ShownAlerts();
            EXPECT_FALSE(QFileInfo::exists(keptAs)) << "nothing is kept aside before its replacement is written";
        };
        MainApp& mainApp = MakeApp();

        mainApp.Open();

        EXPECT_EQ(services.calls.contains("ShowSetupAssistantModal"), c.assistant);
        const QStringList shown = ShownAlerts();
        if (c.alertBeforeTheAssistant.isEmpty()) {
            EXPECT_TRUE(shown.isEmpty());
        } else {
            ASSERT_EQ(shown.size(), 1) << "once, and nothing else";
            EXPECT_TRUE(shown.first().startsWith(c.alertBeforeTheAssistant)) << shown.first().toStdString();
            EXPECT_EQ(alerts->requests.first().alertType, 2);
        }
        if (c.assistant)
            EXPECT_EQ(beforeTheAssistant, shown);
        mainApp.Close();
        if (std::string(c.name) == "damaged file") {
            EXPECT_EQ(TestFiles::Read(keptAs), damaged);
            EXPECT_TRUE(PreferencesDomain().Has("PrefVersion"));
        }
        if (std::string(c.name) == "file that cannot be read") {
            EXPECT_FALSE(QFileInfo::exists(keptAs));
            EXPECT_EQ(PreferencesDomain().State(), PreferencesDomain::Found::Unreadable)
                << "the FIFO stays, unwritten";
        }
        EXPECT_EQ(ShownAlerts(), shown) << "the save tells nothing more";
        QFile::remove(settings);
    }
}
