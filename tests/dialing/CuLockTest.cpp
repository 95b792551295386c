#include "dialing/CallControl.h"
#include "platform/serial/PortLock.h"
#include "support/ModemCall.h"
#include "support/PortLockFolder.h"
#include "support/ScopedEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>
#include <csignal>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kWaitMs = 5000 * TELVANTA_TEST_TIME_SCALE;

// cu (Taylor UUCP) on the modem's pseudo-terminal, in a terminal of its own as a user runs
// it; it locks the line as "LCK..<the device's base name>" in its lock folder.
class RunningCu {
public:
    explicit RunningCu(const QString& device)
    {
        const QByteArray path = QFile::encodeName(device);
        child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
        if (child == 0) {
            ::execlp("cu", "cu", "-l", path.constData(), "-s", "9600", static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~RunningCu()
    {
        if (child > 0) {
            ::kill(child, SIGTERM);
            ::waitpid(child, nullptr, 0);
        }
        if (terminal >= 0)
            ::close(terminal);
    }
    RunningCu(const RunningCu&) = delete;
    RunningCu& operator=(const RunningCu&) = delete;

    pid_t Pid() const { return child; }

private:
    pid_t child = -1;
    int terminal = -1;
};

class CuLock : public ModemCall {
protected:
    void SetUp() override
    {
        ModemCall::SetUp();
        modem.Answer("AT&F", {"OK\r\n"});
    }

    // The dial is refused, naming the lock and its process, and nothing reaches the modem.
    void ExpectRefused(const QString& lock, qint64 pid)
    {
        EXPECT_FALSE(Globals::DialNumber("Anna", "5550100"));
        const QString message = dialer()->PortFailure().Message();
        EXPECT_TRUE(message.contains("is in use by another application.")) << message.toStdString();
        EXPECT_TRUE(dialer()->PortFailure().Explanation().contains(lock))
            << dialer()->PortFailure().Explanation().toStdString();
        EXPECT_TRUE(dialer()->PortFailure().Explanation().contains(QString::number(pid)))
            << dialer()->PortFailure().Explanation().toStdString();
        QTest::qWait(200);
        EXPECT_EQ(modem.Received(), QByteArray()) << "nothing is sent into the other program's session";
        EXPECT_EQ(modem.OpenedElsewhere(), 0);
    }

    QString Device() const { return QFileInfo(modem.PortPath()).canonicalFilePath(); }
};

// A lock under the device's base name, as cu writes it for /dev/pts/N, refuses the dial while
// its process runs; the program's own lock stands under that name too while it has the port.
TEST_F(CuLock, ALockUnderTheDevicesBaseNameRefusesTheDialWithNothingSent)
{
    PortLockFolder locks;
    const QString lock = QDir(locks.Path()).filePath("LCK.." + QFileInfo(Device()).fileName());
    TestFiles::Write(lock, PortLockFolder::Plain(locks.Running()));
    ExpectRefused(lock, locks.Running());
    EXPECT_EQ(TestFiles::Read(lock), PortLockFolder::Plain(locks.Running())) << "left as it was";

    // Once cu has ended, the port is this program's, locked under the base name as well.
    TestFiles::Write(lock, PortLockFolder::Plain(PortLockFolder::Ended()));
    ASSERT_TRUE(Globals::DialNumber("Anna", "5550100"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return modem.Received().contains("ATDT5550100\r"); }, kWaitMs));
    EXPECT_EQ(TestFiles::Read(lock), QByteArray::number(::getpid()).rightJustified(10, ' ') + '\n');
    Globals::HangUpPhone();
    Globals::mainDialer.reset();
    EXPECT_FALSE(QFileInfo::exists(lock)) << "let go with the port";
}

// Debian's cu itself, connected to the modem's line, keeps the program out of its session.
TEST_F(CuLock, RealCuOnTheLineRefusesTheDialWithNothingSent)
{
    if (QStandardPaths::findExecutable("cu").isEmpty())
        GTEST_SKIP() << "cu is not installed";
    // cu's folder, the system's; cu runs as its own user (uucp), which needs the line open to it.
    ScopedEnvironment environment;
    environment.Unset("TELVANTA_LOCK_DIRS");
    const QString device = Device();
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(device).constData(), &before), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(device).constData(), 0666), 0);
    QString lock;
    for (const QString& folder : PortLock::Folders()) {
        if (lock.isEmpty() && QFileInfo(folder).isDir())
            lock = QDir(folder).filePath("LCK.." + QFileInfo(device).fileName());
    }
    ASSERT_FALSE(QFileInfo::exists(lock)) << lock.toStdString() << " stands there already";
    {
        RunningCu cu(device);
        ASSERT_GT(cu.Pid(), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return PortLock::PidOf(TestFiles::Read(lock)) == cu.Pid(); }, kWaitMs))
            << "cu did not lock " << lock.toStdString();
        modem.ClearReceived();
        ExpectRefused(lock, cu.Pid());
    }
    // A cu that was ended leaves its lock behind: it is the test's to remove.
    if (!QTest::qWaitFor([&] { return !QFileInfo::exists(lock); }, 1000))
        QFile::remove(lock);
    ::chmod(QFile::encodeName(device).constData(), before.st_mode & 07777);
}

} // namespace
