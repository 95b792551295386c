#include "ProgramRun.h"
#include "support/SimulatedModem.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int WaitMs = ProgramWaitMs;
const QByteArray DialLine = "ATDT9,5550100\r";
const QString Link = "telvanta://com.velnorware.telvanta?action=dial&phone=%2B99%20123%20555-0100";

// Leaves the lock and the socket file of a copy that died: a child process takes the lock
// and ends at once, so the lock names a process that no longer exists.
void LeaveLockOfDeadCopy(const QString& runtime)
{
    const QString base = runtime + "/com.velnorware.telvanta";
    const pid_t child = fork();
    if (child == 0) {
        QLockFile lock(base + ".lock");
        _exit(lock.tryLock(0) ? 0 : 1);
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
