#include "ProgramRun.h"
#include "platform/requests/DBusService.h"
#include "platform/process/ThreadRoom.h"
#include "support/FewThreads.h"
#include "support/PrivateBus.h"
#include "support/SimulatedModem.h"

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

namespace {

const QString BusName = "com.velnorware.telvanta";
const QString Refusal = "Telvanta cannot run: the system lets it start no further thread";

// The program started on a bus of the test's own with room for only a few threads, as a
// process limit a few above what the user runs leaves it.
class FewThreadsStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_TRUE(bus.IsRunning());
        client = bus.Connect();
        ASSERT_TRUE(client.isConnected());
        ASSERT_TRUE(QDir(home.path()).mkdir("run"));
        QFile::setPermissions(home.path() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void Start(ProgramRun& run, int threads, const QStringList& arguments = {})
    {
        QProcessEnvironment environment;
        LeaveRoomForThreads(environment, threads);
        for (const QString& name : environment.keys())
            run.SetEnvironment(name, environment.value(name));
        run.SetEnvironment("DBUS_SESSION_BUS_ADDRESS", bus.Address());
        run.Start(arguments);
    }

    bool NameTaken() const { return client.interface()->isServiceRegistered(BusName).value(); }

    QDBusMessage Call(const QString& method) { return CallProgram(client, method); }

    QTemporaryDir home{QDir::tempPath() + "/telvanta-e2e-XXXXXX"};
    PrivateBus bus;
    QDBusConnection client{QString()};
};

} // namespace

// Without room for the threads Qt waits for where the system refuses them (the one that carries
// the bus's traffic, its painting threads), the program would hang before it answered on the
// bus, or take its bus name and never answer; it says why it cannot run and ends before it
// takes the name. With room for those alone, whatever the number of processors, it answers on
// the bus, its own pools doing without.
TEST_F(FewThreadsStart, TheProgramAnswersOnTheBusOrEndsSayingWhyItCannotRun)
{
    const int needed = ThreadRoom::QtThreads;
    for (const int threads : {0, 1, needed - 1}) {
        SCOPED_TRACE(threads);
        ProgramRun run(home);
        Start(run, threads);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !run.Running(); }, ProgramWaitMs))
            << "holds the bus name: " << NameTaken() << "\n" << run.Errors().toStdString();
        EXPECT_EQ(run.Finish(), 1);
        EXPECT_TRUE(run.Errors().contains(Refusal + " (Resource temporarily unavailable)"))
            << run.Errors().toStdString();
        EXPECT_FALSE(NameTaken());
    }
    for (const int threads : {needed, needed + 2}) {
        SCOPED_TRACE(threads);
        ProgramRun run(home);
        Start(run, threads);
        ASSERT_TRUE(QTest::qWaitFor([&] { return NameTaken() || !run.Running(); }, ProgramWaitMs))
            << run.Errors().toStdString();
        ASSERT_TRUE(run.Running()) << run.Errors().toStdString();
        const QDBusMessage reply = Call("HangUp");
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
            << reply.errorMessage().toStdString() << "\n" << run.Errors().toStdString();
        EXPECT_EQ(run.Terminate(), 0) << run.Errors().toStdString();
        EXPECT_FALSE(run.Errors().contains(Refusal));
    }
}

// A launch that only hands its link to the running copy starts no thread: with no room for
// one it still hands the link over, and the running copy dials it.
TEST_F(FewThreadsStart, ALaunchHandsItsLinkOverWithoutRoomForAThread)
{
    SimulatedModem modem;
    modem.Answer("AT&F", {"OK\r\n"});
    StoreModemSettings(home, modem.PortPath());
    ProgramRun running(home);
    running.SetEnvironment("TELVANTA_SERIAL_PORTS", modem.PortPath());
    running.SetEnvironment("DBUS_SESSION_BUS_ADDRESS", bus.Address());
    running.Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return NameTaken() || !running.Running(); }, ProgramWaitMs));
    ASSERT_TRUE(running.Running()) << running.Errors().toStdString();

    ProgramRun later(home);
    Start(later, 0, {"telvanta://com.velnorware.telvanta?action=dial&phone=%2B99%20123%20555-0100"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !later.Running(); }, ProgramWaitMs));
    EXPECT_EQ(later.Finish(), 0) << later.Errors().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return modem.CommandLines().contains("ATDT9,5550100\r"); },
                                ProgramWaitMs))
        << modem.Received().toStdString() << "\n" << running.Errors().toStdString();
    EXPECT_EQ(running.Terminate(), 0) << running.Errors().toStdString();
}
