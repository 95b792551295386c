#include "ProgramRun.h"
#include "dialing/RecentCallsFile.h"
#include "platform/files/AdvisoryLock.h"
#include "support/SimulatedModem.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int WaitMs = ProgramWaitMs;
const QByteArray DialLine = "ATDT9,5550100\r";
const QString Link = "telvanta://com.velnorware.telvanta?action=dial&phone=%2B99%20123%20555-0100";

// Leaves the lock and the socket file of a copy that died: a child process takes the lock,
// writes its number into the file as a crash might leave it half done, and ends at once.
void LeaveLockOfDeadCopy(const QString& runtime)
{
    const QString base = runtime + "/com.velnorware.telvanta";
    const pid_t child = fork();
    if (child == 0) {
        AdvisoryLock lock(AT_FDCWD, base + ".lock");
        QFile file(base + ".lock");
        const bool left = lock.TryLock() == AdvisoryLock::Outcome::Taken && file.open(QIODevice::WriteOnly)
                          && file.write(QByteArray::number(::getpid()).left(2)) == 2;
        _exit(left ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QFile socket(base + ".socket");
    ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
}

qsizetype PhoneBookWindows(const PrivateDisplay& display)
{
    return display.Windows().count("\"Phone Book");
}

} // namespace

// Two starts at the same moment, as a double click or a session restore beside an
// autostart make them: one copy runs, the other hands over to it, and nobody is told that
// a copy is already running.
TEST(SimultaneousStart, OneCopyRunsAndTheOtherHandsOverWithoutAnAlert)
{
    PrivateDisplay display;
    if (display.name.isEmpty())
        GTEST_SKIP() << "Xvfb is not installed";
    if (QStandardPaths::findExecutable("xwininfo").isEmpty())
        GTEST_SKIP() << "xwininfo is not installed";
    QTemporaryDir home(QDir::tempPath() + "/telvanta-e2e-XXXXXX");
    ASSERT_TRUE(QDir(home.path()).mkdir("run"));
    QFile::setPermissions(home.path() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    SimulatedModem modem;
    modem.Answer("AT&F", {"OK\r\n"});
    // The Phone Book window opens at each start.
    Preferences::mainWDOpen = true;
    StoreModemSettings(home, modem.PortPath());

    qsizetype dialled = 0;
    for (int round = 0; round < 20; ++round) {
        const bool staleLock = round % 2 == 1;
        const bool withLink = round % 4 >= 2;
        SCOPED_TRACE(QString("round %1%2%3")
                         .arg(round)
                         .arg(staleLock ? ", a lock left by a dead copy" : "")
                         .arg(withLink ? ", one start with a link" : "")
                         .toStdString());
        if (staleLock)
            LeaveLockOfDeadCopy(home.path() + "/run");
        ProgramRun first(home);
        ProgramRun second(home);
        for (ProgramRun* run : {&first, &second}) {
            run->SetEnvironment("TELVANTA_SERIAL_PORTS", modem.PortPath());
            run->SetEnvironment("QT_QPA_PLATFORM", "xcb");
            run->SetEnvironment("DISPLAY", display.name);
            // No session bus: the copies compete for the lock alone.
            run->SetEnvironment("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.path() + "/no-bus");
        }
        first.Start(withLink ? QStringList{Link} : QStringList());
        second.Start();

        ASSERT_TRUE(QTest::qWaitFor([&] { return !first.Running() || !second.Running(); }, WaitMs));
        ProgramRun& handedOver = first.Running() ? second : first;
        ProgramRun& running = first.Running() ? first : second;
        EXPECT_EQ(handedOver.Finish(), 0) << handedOver.Errors().toStdString();
        EXPECT_TRUE(running.Running()) << running.Errors().toStdString();
        if (withLink)
            ++dialled;
        EXPECT_TRUE(QTest::qWaitFor([&] { return modem.CommandLines().count(DialLine) == dialled; }, WaitMs))
            << "the link is dialled once";
        EXPECT_TRUE(QTest::qWaitFor([&] { return PhoneBookWindows(display) == 1; }, WaitMs))
            << display.Windows().toStdString();
        EXPECT_EQ(running.Terminate(), 0);
        for (ProgramRun* run : {&first, &second}) {
            EXPECT_FALSE(run->Errors().contains("already running")) << run->Errors().toStdString();
            EXPECT_FALSE(run->Errors().contains("could not be handed")) << run->Errors().toStdString();
        }
        EXPECT_EQ(modem.CommandLines().count(DialLine), dialled) << "and only once";
    }
}

// Copies started where the session gives no runtime folder ($XDG_RUNTIME_DIR unset), so
// the lock and the socket go to a folder of their own in the temporary folder.
class WithoutRuntimeFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        modem.Answer("AT&F", {"OK\r\n"});
        // Each call ends at once, as a line that is not picked up does.
        modem.Answer("ATD", {"NO CARRIER\r\n"});
        StoreModemSettings(home, modem.PortPath());
    }

    // A copy on the modem, in this home, with temporary the temporary folder, and with no
    // session bus: the copies meet through the lock and the socket alone.
    void Prepare(ProgramRun& run, const QString& temporary)
    {
        run.SetEnvironment("TELVANTA_SERIAL_PORTS", modem.PortPath());
        run.SetEnvironment("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.path() + "/no-bus");
        run.UnsetEnvironment("XDG_RUNTIME_DIR");
        run.SetEnvironment("TMPDIR", temporary);
    }

    bool Dialled(qsizetype times)
    {
        return QTest::qWaitFor([&] { return modem.CommandLines().count(DialLine) == times; }, WaitMs);
    }

    QTemporaryDir home{QDir::tempPath() + "/telvanta-e2e-XXXXXX"};
    SimulatedModem modem;
};

// The socket's address holds 108 bytes; the folder's path here is far longer. The later
// launch still hands its link over, and the running copy dials it.
TEST_F(WithoutRuntimeFolder, ALinkReachesTheRunningCopyThroughALongTemporaryFolder)
{
    const QString temporary = home.path() + "/" + QString(100, 't');
    ASSERT_TRUE(QDir(home.path()).mkdir(QString(100, 't')));
    ProgramRun running(home);
    Prepare(running, temporary);
    running.Start();
    const QString socket = QString("%1/telvanta-%2/com.velnorware.telvanta.socket").arg(temporary).arg(::geteuid());
    ASSERT_GT(QFile::encodeName(socket).size(), 108);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(socket) || !running.Running(); }, WaitMs));
    ASSERT_TRUE(running.Running()) << running.Errors().toStdString();

    ProgramRun later(home);
    Prepare(later, temporary);
    later.Start({Link});
    EXPECT_EQ(later.Finish(), 0) << later.Errors().toStdString();
    EXPECT_TRUE(Dialled(1)) << modem.Received().toStdString();
    EXPECT_TRUE(running.Running());
    EXPECT_EQ(running.Terminate(), 0);
    EXPECT_FALSE(running.Errors().contains("socket")) << running.Errors().toStdString();
}

// No folder for the lock can be made (the temporary folder is not there, as on a full or
// broken one): every copy runs on its own. The one started without a link stays; each
// launch with a link dials it and ends, and its call stays in the recent calls beside the
// other copy's, whoever writes last.
TEST_F(WithoutRuntimeFolder, ALaunchWithALinkThatRunsOnItsOwnEndsOnceItHasDialled)
{
    const QString temporary = home.path() + "/missing";
    ProgramRun running(home);
    Prepare(running, temporary);
    running.Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return running.Errors().contains("runs on its own") || !running.Running(); },
                                WaitMs));
    ASSERT_TRUE(running.Running()) << running.Errors().toStdString();
    EXPECT_TRUE(running.Errors().contains(temporary + "/telvanta-")) << "it names the folder";

    const QStringList links = {"tel:+99-123-555-0100", "tel:+99-123-555-0100;ext=7"};
    for (qsizetype i = 0; i < links.size(); ++i) {
        ProgramRun later(home);
        Prepare(later, temporary);
        later.Start({links.at(i)});
        EXPECT_TRUE(QTest::qWaitFor([&] { return !later.Running(); }, WaitMs)) << "it ends once the call is over";
        EXPECT_EQ(later.Finish(), 0) << later.Errors().toStdString();
        EXPECT_EQ(modem.CommandLines().size(), 2 * (i + 1)) << modem.Received().toStdString();
    }
    EXPECT_TRUE(running.Running());
    EXPECT_EQ(running.Terminate(), 0);
    const QList<RecentCallEntry> recent{{0, "+99-123-555-0100,7", "main", "+99-123-555-0100,7", ""},
                                        {0, "+99-123-555-0100", "main", "+99-123-555-0100", ""}};
    EXPECT_EQ(RecentCallsFile::Read(home.path() + "/data/Velnor/Telvanta/Recent Calls"), recent);
}
