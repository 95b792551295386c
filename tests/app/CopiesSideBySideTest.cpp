#include "ProgramRun.h"
#include "dialing/RecentCallsFile.h"
#include "platform/files/AdvisoryLock.h"
#include "platform/requests/DBusService.h"
#include "platform/files/OrderedDict.h"
#include "platform/files/PropertyList.h"
#include "support/PrivateBus.h"
#include "support/SimulatedModem.h"
#include "support/TestFiles.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <csignal>
#include <fcntl.h>
#include <memory>

namespace {

constexpr int WaitMs = ProgramWaitMs;
const QString BusName = "com.velnorware.telvanta";
const QByteArray DialLine = "ATDT9,5550100\r";
const QString Link = "tel:+99-123-555-0100";

// Copies of the program in one home, on a bus and a modem of the test's own. The modem
// never answers a dial, so a launch with a link stays in its call until it is ended.
class CopiesSideBySide : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_TRUE(bus.IsRunning());
        client = bus.Connect();
        ASSERT_TRUE(client.isConnected());
        modem.Answer("AT&F", {"OK\r\n"});
        StoreModemSettings(home, modem.PortPath());
    }

    // A copy in this home on the test's bus and modem; where alone, it finds no folder
    // for the single-instance lock, so every copy runs on its own.
    void Prepare(ProgramRun& run, bool alone)
    {
        run.SetEnvironment("TELVANTA_SERIAL_PORTS", modem.PortPath());
        run.SetEnvironment("DBUS_SESSION_BUS_ADDRESS", bus.Address());
        if (alone) {
            run.UnsetEnvironment("XDG_RUNTIME_DIR");
            run.SetEnvironment("TMPDIR", home.path() + "/missing");
        }
    }

    bool NameTaken() const { return client.interface()->isServiceRegistered(BusName).value(); }

    bool Dialled(qsizetype times)
    {
        return QTest::qWaitFor([&] { return modem.CommandLines().count(DialLine) == times; }, WaitMs);
    }

    QDBusMessage Call(const QString& method) { return CallProgram(client, method); }

    QString SettingsPath() const { return home.path() + "/config/com.velnorware.telvanta.plist"; }

    OrderedDict StoredSettings() const
    {
        const std::optional<QVariant> stored = PropertyList::ReadFile(SettingsPath());
        return stored ? stored->value<OrderedDict>() : OrderedDict();
    }

    // Settings as an older build wrote them, in which a launch with the link changes
    // nothing: what the file holds.
    QByteArray StoreSettingsTheLaunchChangesNothingIn()
    {
        OrderedDict settings = StoredSettings();
        settings.Remove("UpdateCheckFailures");
        settings.Remove("UpdateCheckRetryDate");
        OrderedDict location = settings.Value("Locations").toList().value(0).value<OrderedDict>();
        location.Remove("LocationID");
        location.Remove("ModemVolume");
        location.Insert("DTMFToneDuration", 5000);
        location.Insert("ModemSerialPortName", modem.PortPath());
        settings.Insert("Locations", QVariantList{QVariant::fromValue(location)});
        EXPECT_TRUE(PropertyList::WriteFile(SettingsPath(), QVariant::fromValue(settings)));
        return TestFiles::Read(SettingsPath());
    }

    QTemporaryDir home{QDir::tempPath() + "/telvanta-e2e-XXXXXX"};
    PrivateBus bus;
    QDBusConnection client{QString()};
    SimulatedModem modem;
};

// A launch with a link that runs on its own, started before the copy the user runs, leaves
// the bus name to that copy, which keeps it once the launch has ended.
TEST_F(CopiesSideBySide, TheBusNameBelongsToTheCopyThatRunsOn)
{
    ProgramRun lone(home);
    Prepare(lone, true);
    lone.Start({Link});
    ASSERT_TRUE(Dialled(1)) << lone.Errors().toStdString();
    EXPECT_FALSE(NameTaken()) << "a launch that ends after its link takes no bus name";

    ProgramRun running(home);
    Prepare(running, true);
    running.Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return NameTaken() || !running.Running(); }, WaitMs))
        << running.Errors().toStdString();
    EXPECT_EQ(lone.Terminate(), 0);
    EXPECT_TRUE(NameTaken());
    const QDBusMessage reply = Call("HangUp");
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_TRUE(running.Running());
    EXPECT_EQ(running.Terminate(), 0);
}

// While a launch with a link runs on its own, the copy the user runs moves its Phone Book
// and switches to another location. The launch changed no setting: at its end it writes
// none back.
TEST_F(CopiesSideBySide, ALaunchOnItsOwnWritesBackNoSettingsItDidNotChange)
{
    ProgramRun lone(home);
    Prepare(lone, true);
    lone.Start({Link});
    ASSERT_TRUE(Dialled(1)) << lone.Errors().toStdString();

    OrderedDict settings = StoredSettings();
    QVariantList locations = settings.Value("Locations").toList();
    ASSERT_EQ(locations.size(), 1);
    OrderedDict work = locations.first().value<OrderedDict>();
    work.Insert("LocationName", "Work");
    locations.append(QVariant::fromValue(work));
    settings.Insert("Locations", locations);
    settings.Insert("CurrentLocation", 1);
    settings.Insert("PBWindowLeft", 640);
    settings.Insert("PBWindowTop", 480);
    {
        // Written as the user's copy writes them, under the copies' lock: the launch's own
        // save (the port name its modem answered on) sweeps what looks like a cut-off write
        // beside the file only while it holds that lock.
        AdvisoryLock userCopy(AT_FDCWD, SettingsPath() + ".lock");
        ASSERT_EQ(userCopy.Lock(WaitMs), AdvisoryLock::Outcome::Taken);
        ASSERT_TRUE(PropertyList::WriteFile(SettingsPath(), QVariant::fromValue(settings)));
    }

    EXPECT_EQ(lone.Terminate(), 0);
    const OrderedDict stored = StoredSettings();
    EXPECT_EQ(stored.Value("CurrentLocation").toInt(), 1);
    EXPECT_EQ(stored.Value("PBWindowLeft").toInt(), 640);
    EXPECT_EQ(stored.Value("PBWindowTop").toInt(), 480);
    EXPECT_EQ(stored.Value("Locations").toList().size(), 2);
}

// Settings as an older build left them: keys it did not know missing, a number outside the
// range read now, no location identities. A launch with a link that changed nothing
// writes nothing, though it read defaults and a held number in their place.
TEST_F(CopiesSideBySide, ALaunchThatChangedNothingLeavesAnOlderFileAsItWas)
{
    const QByteArray older = StoreSettingsTheLaunchChangesNothingIn();

    ProgramRun lone(home);
    Prepare(lone, true);
    lone.Start({Link});
    ASSERT_TRUE(Dialled(1)) << lone.Errors().toStdString();
    EXPECT_EQ(lone.Terminate(), 0);

    EXPECT_EQ(TestFiles::Read(SettingsPath()), older);
}

// A launch that changed nothing has nothing to save at its end: a stopped copy that holds
// the settings' lock keeps it from nothing, and nothing is said to have failed.
TEST_F(CopiesSideBySide, ALaunchThatChangedNothingEndsWithoutASaveWhileAnotherCopyHoldsTheLock)
{
    const QByteArray older = StoreSettingsTheLaunchChangesNothingIn();
    AdvisoryLock stoppedCopy(AT_FDCWD, SettingsPath() + ".lock");
    ASSERT_EQ(stoppedCopy.TryLock(), AdvisoryLock::Outcome::Taken);

    ProgramRun lone(home);
    Prepare(lone, true);
    lone.Start({Link});
    ASSERT_TRUE(Dialled(1)) << lone.Errors().toStdString();
    EXPECT_EQ(lone.Terminate(), 0);

    const QString said = lone.Errors();
    EXPECT_FALSE(said.contains("settings")) << said.toStdString();
    EXPECT_EQ(TestFiles::Read(SettingsPath()), older);
}

// A lock file the user cannot open in the private runtime folder (here a folder; a file of
// root's that "sudo -E" left is another) is stepped around: later launches still reach the
// running copy, with a link and without.
TEST_F(CopiesSideBySide, ALockFileThatCannotBeOpenedDoesNotMakeEachStartACopyOfItsOwn)
{
    ASSERT_TRUE(QDir(home.path()).mkdir("run"));
    QFile::setPermissions(home.path() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(QDir(home.path() + "/run").mkdir("com.velnorware.telvanta.lock"));
    ProgramRun running(home);
    Prepare(running, false);
    running.Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return NameTaken() || !running.Running(); }, WaitMs))
        << running.Errors().toStdString();

    for (const QStringList& arguments : {QStringList{Link}, QStringList()}) {
        ProgramRun later(home);
        Prepare(later, false);
        later.Start(arguments);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !later.Running(); }, WaitMs)) << "it hands over and ends";
        EXPECT_EQ(later.Finish(), 0) << later.Errors().toStdString();
        EXPECT_FALSE(later.Errors().contains("runs on its own")) << later.Errors().toStdString();
    }
    EXPECT_TRUE(Dialled(1)) << "the running copy dialled the link";
    EXPECT_TRUE(running.Running());
    EXPECT_EQ(running.Terminate(), 0);
    EXPECT_FALSE(running.Errors().contains("runs on its own")) << running.Errors().toStdString();
}

// A launch on its own stays while its call waits for another copy's lock on "Recent Calls";
// ended meanwhile (SIGTERM), its last write waits for the lock and takes the call once the
// lock is free.
TEST_F(CopiesSideBySide, ALaunchOnItsOwnEndedWhileItsCallWaitsForTheLockStillWritesIt)
{
    const QString folder = home.path() + "/data/Velnor/Telvanta";
    ASSERT_TRUE(QDir().mkpath(folder));
    auto otherCopy = std::make_unique<AdvisoryLock>(AT_FDCWD, folder + "/Recent Calls.lock");
    ASSERT_EQ(otherCopy->TryLock(), AdvisoryLock::Outcome::Taken);
    ProgramRun lone(home);
    Prepare(lone, true);
    lone.Start({Link});
    // The call is recorded as its dial starts, before the modem hears the number.
    ASSERT_TRUE(Dialled(1)) << lone.Errors().toStdString();

    ASSERT_TRUE(lone.Signal(SIGTERM));
    QTest::qWait(AdvisoryLock::LastSaveWaitMs / 3);
    otherCopy.reset();

    EXPECT_EQ(lone.Finish(), 0) << lone.Errors().toStdString();
    const QList<RecentCallEntry> written = RecentCallsFile::Read(folder + "/Recent Calls");
    ASSERT_EQ(written.size(), 1) << lone.Errors().toStdString();
    EXPECT_EQ(written.first().number, "+99-123-555-0100");
}

} // namespace
