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
#include <QRegularExpression>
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

// How a run ends without a quit from its own menus.
enum class Ending { Terminated, HungUp, DisplayGone };

// The program on an X display, a bus and a modem of the test's own, in a home of its own,
// beside another process that holds the locks copies of the program take to write.
class EndOfRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        if (display.name.isEmpty())
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(bus.IsRunning());
        client = bus.Connect();
        ASSERT_TRUE(client.isConnected());
        ASSERT_TRUE(QDir().mkpath(ProgramFolder()));
        modem.Answer("AT&F", {"OK\r\n"});
        StoreModemSettings(home, modem.PortPath());
        running.SetEnvironment("QT_QPA_PLATFORM", "xcb");
        running.SetEnvironment("DISPLAY", display.name);
        running.SetEnvironment("TELVANTA_SERIAL_PORTS", modem.PortPath());
        running.SetEnvironment("DBUS_SESSION_BUS_ADDRESS", bus.Address());
        running.Start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return NameTaken() || !running.Running(); }, WaitMs));
        ASSERT_TRUE(running.Running()) << running.Errors().toStdString();
    }

    QString ProgramFolder() const { return home.path() + "/data/Velnor/Telvanta"; }
    QString SettingsPath() const { return home.path() + "/config/com.velnorware.telvanta.plist"; }

    bool NameTaken() const { return client.interface()->isServiceRegistered(BusName).value(); }

    // Another process holds the lock file at path, as a copy that is stopped does.
    static std::unique_ptr<AdvisoryLock> HoldLock(const QString& path)
    {
        auto lock = std::make_unique<AdvisoryLock>(AT_FDCWD, path);
        EXPECT_EQ(lock->TryLock(), AdvisoryLock::Outcome::Taken);
        return lock;
    }

    // Another program dials over the bus: the call becomes a recent call.
    void DialAnnLee()
    {
        const QDBusMessage reply =
            CallProgram(client, "Dial", {"+99 123 555-0100", "Ann Lee", "work", "A-1", 1, false, false});
        EXPECT_EQ(reply.arguments(), QList<QVariant>{true}) << reply.errorMessage().toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return modem.CommandLines().count(DialLine) == 1; }, WaitMs))
            << modem.Received().toStdString();
    }

    void End(Ending ending)
    {
        switch (ending) {
        case Ending::Terminated:
            ASSERT_TRUE(running.Signal(SIGTERM));
            break;
        case Ending::HungUp:
            ASSERT_TRUE(running.Signal(SIGHUP));
            break;
        case Ending::DisplayGone:
            display.Kill();
            break;
        }
    }

    QTemporaryDir home{QDir::tempPath() + "/telvanta-e2e-XXXXXX"};
    PrivateDisplay display;
    PrivateBus bus;
    QDBusConnection client{QString()};
    SimulatedModem modem;
    ProgramRun running{home};
};

struct CallCase {
    const char* name;
    Ending ending;
    // The other process lets go of the lock while the run ends; otherwise it holds it on.
    bool freed;
};

void PrintTo(const CallCase& c, std::ostream* out) { *out << c.name; }

class EndOfRunWithAWaitingCall : public EndOfRun, public ::testing::WithParamInterface<CallCase> {};

// A call whose write of "Recent Calls" met another copy's lock waits for the next attempt.
// A run that ends before it (a signal, the display gone) makes one last write that waits
// for the lock: it is written once the lock is free within that wait, and otherwise
// standard error names the call.
TEST_P(EndOfRunWithAWaitingCall, IsWrittenOnceTheLockIsFreeOrNamedOnStandardError)
{
    const CallCase& c = GetParam();
    std::unique_ptr<AdvisoryLock> otherCopy = HoldLock(ProgramFolder() + "/Recent Calls.lock");
    DialAnnLee();

    End(c.ending);
    if (c.freed) {
        // Within the last write's wait, which the run is in by now.
        QTest::qWait(AdvisoryLock::LastSaveWaitMs / 3);
        otherCopy.reset();
    }

    ASSERT_TRUE(QTest::qWaitFor([&] { return !running.Running(); }, WaitMs)) << "the run ends";
    EXPECT_EQ(running.Finish(), c.ending == Ending::DisplayGone ? 1 : 0) << running.Errors().toStdString();
    const QList<RecentCallEntry> written = RecentCallsFile::Read(ProgramFolder() + "/Recent Calls");
    if (c.freed) {
        const QList<RecentCallEntry> call{{1, "Ann Lee", "work", "+99 123 555-0100", "A-1"}};
        EXPECT_EQ(written, call) << running.Errors().toStdString();
    } else {
        EXPECT_TRUE(written.isEmpty());
        EXPECT_TRUE(running.Errors().contains(
            "Telvanta: could not write " + ProgramFolder() + "/Recent Calls (another copy of Telvanta "
            "keeps it locked).\nTelvanta: these calls are missing from the recent calls: Ann Lee +99 123 "
            "555-0100.\n"))
            << running.Errors().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Endings, EndOfRunWithAWaitingCall,
    ::testing::Values(CallCase{"SigtermLockFreed", Ending::Terminated, true},
                      CallCase{"SigtermLockHeld", Ending::Terminated, false},
                      CallCase{"SighupLockFreed", Ending::HungUp, true},
                      CallCase{"SighupLockHeld", Ending::HungUp, false},
                      CallCase{"DisplayGoneLockFreed", Ending::DisplayGone, true},
                      CallCase{"DisplayGoneLockHeld", Ending::DisplayGone, false}),
    [](const ::testing::TestParamInfo<CallCase>& info) { return std::string(info.param.name); });

// A logout (SIGTERM) while another process holds the settings lock past the last save's
// wait: the run ends on its own, with the changes it could not save named on standard
// error, and no alert that waits for an answer. (At its start without a tray the run opened
// the Phone Book window, which is stored as closed.)
TEST_F(EndOfRun, ASignalWhileTheSettingsAreLockedEndsTheRunAndNamesWhatWasNotSaved)
{
    // Once the bus has told that no panel shows a tray.
    ASSERT_TRUE(QTest::qWaitFor([&] { return display.Windows().contains("\"Phone Book - "); }, WaitMs))
        << display.Windows().toStdString();
    std::unique_ptr<AdvisoryLock> otherCopy = HoldLock(SettingsPath() + ".lock");
    const QByteArray before = TestFiles::Read(SettingsPath());

    End(Ending::Terminated);

    EXPECT_EQ(running.Finish(), 0) << running.Errors().toStdString();
    EXPECT_EQ(TestFiles::Read(SettingsPath()), before);
    const QString errors = running.Errors();
    EXPECT_TRUE(errors.contains("Telvanta: the settings could not be saved to " + SettingsPath()
                                + " (another copy of Telvanta keeps it locked)."))
        << errors.toStdString();
    EXPECT_TRUE(errors.contains(QRegularExpression(
        "Telvanta: these changes to the settings were not saved: [^\n]*PBVisible[^\n]*\\.\n")))
        << errors.toStdString();
}

} // namespace
