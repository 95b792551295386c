#include "app/AppleEventFixture.h"
#include "app/ProgramRun.h"
#include "platform/files/PreferencesDomain.h"
#include "platform/serial/SerialPortCatalog.h"
#include "settings/SettingsState.h"
#include "support/SimulatedModem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

constexpr int WaitMs = ProgramWaitMs;

// A "tel:" link given to a later launch, as the desktop starts the plug-in's entry with
// it, reaches the running copy, which dials it under the current location's rules.
TEST(TelLinkEndToEnd, ALaterLaunchHandsTheLinkToTheRunningCopy)
{
    QTemporaryDir home(QDir::tempPath() + "/telvanta-tel-XXXXXX");
    ASSERT_TRUE(QDir(home.path()).mkdir("run"));
    QFile::setPermissions(home.path() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    SimulatedModem modem;
    modem.Answer("AT&F", {"OK\r\n"});
    StoreModemSettings(home, modem.PortPath());

    // No session bus: the copies meet through the single-instance socket alone.
    ProgramRun running(home);
    running.SetEnvironment("TELVANTA_SERIAL_PORTS", modem.PortPath());
    running.SetEnvironment("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.path() + "/no-bus");
    running.Start();
    const QString lock = home.path() + "/run/com.velnorware.telvanta.lock";
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(lock) || !running.Running(); }, WaitMs));
    ASSERT_TRUE(running.Running()) << running.Errors().toStdString();

    ProgramRun link(home);
    link.SetEnvironment("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.path() + "/no-bus");
    link.Start({"tel:+99-123-555-0100"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !link.Running(); }, WaitMs));
    EXPECT_EQ(link.Finish(), 0) << link.Errors().toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return modem.CommandLines().contains("ATDT9,5550100\r"); }, WaitMs))
        << modem.Received().toStdString();
    EXPECT_TRUE(running.Running());
    EXPECT_EQ(running.Terminate(), 0);
}

} // namespace
