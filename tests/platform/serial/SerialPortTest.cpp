#include "platform/serial/SerialPort.h"
#include "support/PortLockFolder.h"
#include "support/ScopedEnvironment.h"
#include "support/SimulatedModem.h"
#include "support/StandardErrorCapture.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <memory>
#include <sys/file.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kWaitMs = 5000;

SerialPort::Settings ModemLine()
{
    SerialPort::Settings settings;
    settings.ctsFlowControl = true;
    settings.dtrFlowControl = true;
    settings.xonXoffFlowControl = true;
    return settings;
}

TEST(SerialPortTest, OpensAPseudoTerminalWithoutErrorsAndTalks)
{
    SimulatedModem modem;
    SerialPort port;
    QSignalSpy errors(&port, &SerialPort::ErrorOccurred);
    QSignalSpy data(&port, &SerialPort::DataAvailable);

    // A pseudo-terminal has no DTR line; that is no failure.
    ASSERT_TRUE(port.Open(modem.PortPath(), ModemLine()));
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(port.LastError(), 0);

    QSignalSpy sent(&port, &SerialPort::Sent);
    port.Write("AT\r");
    port.AwaitSent(kWaitMs);
    EXPECT_EQ(sent.count(), 0) << "told from the event loop";
    ASSERT_TRUE(sent.wait(kWaitMs));
    EXPECT_TRUE(sent.at(0).at(0).toBool());
    ASSERT_TRUE(QTest::qWaitFor([&] { return modem.Received() == "AT\r"; }, kWaitMs));

    modem.Send({"OK\r\n"});
    ASSERT_TRUE(data.wait(kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return port.BytesAvailable() == 4; }, kWaitMs));
    EXPECT_EQ(port.Peek(), "OK\r\n");
    EXPECT_EQ(port.Read(2), "OK");
    EXPECT_EQ(port.Peek(), "\r\n");
    EXPECT_EQ(errors.count(), 0);

    port.Close();
    EXPECT_EQ(modem.OpenedElsewhere(), 0);
    EXPECT_EQ(port.Write("x"), -1);
}

TEST(SerialPortTest, OutputThatTheModemHoldsLeavesOnceItLetsTheLineGo)
{
    // A modem holds the line with XOFF: nothing waits for it, the watch on the output ends
    // at its bound, and the bytes go once the modem sends XON, also those of a port that
    // closes once they have gone.
    SimulatedModem modem;
    SerialPort port;
    ASSERT_TRUE(port.Open(modem.PortPath(), ModemLine()));
    QSignalSpy sent(&port, &SerialPort::Sent);
    modem.Send({"\x13"});
    QTest::qWait(SimulatedModem::kChunkGapMs);

    port.Write("ATDT1\r");
    port.AwaitSent(100);
    ASSERT_TRUE(sent.wait(kWaitMs));
    EXPECT_FALSE(sent.at(0).at(0).toBool());
    EXPECT_TRUE(modem.Received().isEmpty());
    modem.Send({"\x11"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return modem.Received() == "ATDT1\r"; }, kWaitMs));

    modem.Send({"\x13"});
    QTest::qWait(SimulatedModem::kChunkGapMs);
    port.Write("\x1b");
    port.CloseWhenSent(kWaitMs);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_TRUE(port.IsClosing());
    QTest::qWait(SimulatedModem::kChunkGapMs);
    EXPECT_EQ(modem.OpenedElsewhere(), 1) << "held open for the byte that waits";
    modem.Send({"\x11"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return modem.OpenedElsewhere() == 0; }, kWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return modem.Received() == "ATDT1\r\x1b"; }, kWaitMs));
    EXPECT_FALSE(port.IsClosing());

    // An Open of the device lets a port that still waits to close go at once.
    ASSERT_TRUE(port.Open(modem.PortPath(), ModemLine()));
    modem.Send({"\x13"});
    QTest::qWait(SimulatedModem::kChunkGapMs);
    port.Write("\x1b");
    port.CloseWhenSent(kWaitMs);
    SerialPort next;
    ASSERT_TRUE(next.Open(modem.PortPath(), ModemLine()));
    EXPECT_FALSE(port.IsClosing());
    EXPECT_EQ(modem.OpenedElsewhere(), 1);
    next.Close();
    modem.Send({"\x11"});
}

TEST(SerialPortTest, ADeviceThatDoesNotOpenReportsOnlyItsResult)
{
    SerialPort port;
    QSignalSpy errors(&port, &SerialPort::ErrorOccurred);
    EXPECT_FALSE(port.Open("/dev/telvanta-no-such-device", ModemLine()));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(errors.count(), 0);
}

TEST(SerialPortTest, AVanishedDeviceReportsOnceAndStops)
{
    SimulatedModem modem;
    SerialPort port;
    ASSERT_TRUE(port.Open(modem.PortPath(), ModemLine()));
    QSignalSpy errors(&port, &SerialPort::ErrorOccurred);

    modem.CloseLine();
    ASSERT_TRUE(errors.wait(kWaitMs));
    QTest::qWait(200);
    EXPECT_EQ(errors.count(), 1);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_TRUE(port.Peek().isEmpty());
}

} // namespace

namespace {

using Kind = SerialPort::OpenFailure::Kind;

TEST(SerialPortOpenTest, AnotherProgramsLockKeepsThePortClosedAndStays)
{
    PortLockFolder locks;
    struct Case {
        const char* what;
        QByteArray content;
        qint64 holder;
    };
    const QList<Case> cases = {
        {"plain", PortLockFolder::Plain(locks.Running()), locks.Running()},
        {"with the program and the user", PortLockFolder::WithNames(locks.Running()), locks.Running()},
        {"binary", PortLockFolder::Binary(locks.Running()), locks.Running()},
        {"naming no process", "\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimulatedModem modem;
        const QString lock = locks.Lock(modem.PortPath(), c.content);
        SerialPort port;
        EXPECT_FALSE(port.Open(modem.PortPath(), ModemLine()));
        EXPECT_EQ(port.LastOpenFailure().kind, Kind::InUse);
        EXPECT_EQ(port.LastOpenFailure().holderPid, c.holder);
        EXPECT_EQ(port.LastOpenFailure().lockFile, lock);
        EXPECT_EQ(modem.OpenedElsewhere(), 0);
        QFile file(lock);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.content);
    }
}

TEST(SerialPortOpenTest, TheSerialLayerNeverDeletesALiveLockInTheSystemsFolder)
{
    // In the system's lock folder, under the name of the path opened, as serial layers
    // that count a lock they cannot parse as stale name theirs.
    const QString systemFolder = "/var/lock";
    if (!QFileInfo(systemFolder).isWritable())
        GTEST_SKIP() << systemFolder.toStdString() << " is not writable here";
    PortLockFolder locks;
    ScopedEnvironment environment;
    environment.Unset("TELVANTA_LOCK_DIRS");
    SimulatedModem modem;
    const QString lock = QDir(systemFolder).filePath(PortLock::FileNames(modem.PortPath()).constFirst());
    for (const QByteArray& content : {PortLockFolder::Plain(locks.Running()), PortLockFolder::WithNames(locks.Running())}) {
        SCOPED_TRACE(content.toStdString());
        TestFiles::Write(lock, content);
        SerialPort port;
        EXPECT_FALSE(port.Open(modem.PortPath(), ModemLine()));
        EXPECT_EQ(port.LastOpenFailure().kind, Kind::InUse);
        EXPECT_EQ(TestFiles::Read(lock), content);
    }
    QFile::remove(lock);
}

TEST(SerialPortOpenTest, ALockOfAnEndedOrOfThisProgramHoldsNothing)
{
    PortLockFolder locks;
    for (const qint64 pid : {qint64(PortLockFolder::Ended()), qint64(::getpid())}) {
        SCOPED_TRACE(pid);
        SimulatedModem modem;
        const QString lock = locks.Lock(modem.PortPath(), PortLockFolder::Plain(pid));
        SerialPort port;
        EXPECT_TRUE(port.Open(modem.PortPath(), ModemLine()));
        EXPECT_EQ(port.LastOpenFailure().kind, Kind::None);
        // Taken over: the lock is this program's now, and goes with the port.
        EXPECT_EQ(TestFiles::Read(lock), PortLockFolder::Plain(::getpid()));
        port.Close();
        EXPECT_FALSE(QFileInfo::exists(lock));
    }
}

// A run under sudo that was killed leaves root's lock file in the sticky /run/lock, which
// the user cannot remove nor replace: the port is told as locked by an application that has
// ended, with the file and who may remove it, and the file stays. Where this user may
// remove it, nothing keeps the port: the lock is taken over, and goes with the port.
TEST(SerialPortOpenTest, ALockLeftByAnEndedProgramOfAnotherUserIsToldWithItsOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to leave a lock file of another user's";
    constexpr uid_t kNobody = 65534;
    PortLockFolder locks;
    const QByteArray folder = QFile::encodeName(locks.Path());
    struct Case {
        const char* what;
        mode_t folderMode;
        uid_t lockOwner;
        bool opens;
    };
    const QList<Case> cases = {
        {"root's, in a sticky folder", 01777, 0, false},
        {"the user's own, in a sticky folder", 01777, kNobody, true},
        {"root's, in a folder anybody may change", 0777, 0, true},
        {"root's, in a folder the user may not change", 0755, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::chmod(folder.constData(), c.folderMode), 0);
        SimulatedModem modem;
        const QByteArray device = QFileInfo(modem.PortPath()).canonicalFilePath().toLocal8Bit();
        ASSERT_EQ(::chmod(device.constData(), 0666), 0);
        const pid_t ended = PortLockFolder::Ended();
        const QString lock = locks.Lock(QString::fromLocal8Bit(device), PortLockFolder::Plain(ended));
        ASSERT_EQ(::chown(QFile::encodeName(lock).constData(), c.lockOwner, 0), 0);

        // Opened as another user: the file-system user of one thread becomes nobody.
        bool opened = false;
        SerialPort::OpenFailure failure;
        std::unique_ptr<QThread> thread(QThread::create([&] {
            ::setfsuid(kNobody);
            {
                SerialPort port;
                opened = port.Open(QString::fromLocal8Bit(device), ModemLine());
                failure = port.LastOpenFailure();
            }
            ::setfsuid(0);
        }));
        thread->start();
        ASSERT_TRUE(thread->wait(kWaitMs));
        ASSERT_EQ(::setfsuid(uid_t(-1)), 0) << "only that thread changed";

        EXPECT_EQ(opened, c.opens);
        if (!c.opens) {
            EXPECT_EQ(failure.kind, Kind::LeftLocked);
            EXPECT_EQ(failure.lockFile, lock);
            EXPECT_EQ(failure.holderPid, ended);
            EXPECT_EQ(failure.lockOwner, "root");
        }
        if (c.opens)
            EXPECT_FALSE(QFileInfo::exists(lock)) << "taken over, and let go with the port";
        else
            EXPECT_EQ(TestFiles::Read(lock), PortLockFolder::Plain(ended)) << "never removed here";
        QFile::remove(lock);
    }
}

TEST(SerialPortOpenTest, APortThisUserMayNotUseIsToldWithTheGroupThatMay)
{
    const group* dialout = ::getgrnam("dialout");
    if (::geteuid() != 0 || !dialout)
        GTEST_SKIP() << "needs root and a dialout group to hand the device over";
    SimulatedModem modem;
    // The device as Debian hands out serial ports: root:dialout, 0660. It is opened by its
    // own path, since the modem's link lies in a folder of root's.
    const QByteArray device = QFileInfo(modem.PortPath()).canonicalFilePath().toLocal8Bit();
    ASSERT_EQ(::chown(device.constData(), 0, dialout->gr_gid), 0);
    ASSERT_EQ(::chmod(device.constData(), 0660), 0);

    // Opened by a user outside the group: the file-system user of one thread becomes
    // nobody, which also takes root's power to pass by file permissions from that thread.
    bool opened = true;
    SerialPort::OpenFailure failure;
    uid_t userInThread = 0;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        ::setfsuid(65534);
        userInThread = uid_t(::setfsuid(uid_t(-1)));
        {
            SerialPort port;
            opened = port.Open(QString::fromLocal8Bit(device), ModemLine());
            failure = port.LastOpenFailure();
        }
        ::setfsuid(0);
    }));
    thread->start();
    ASSERT_TRUE(thread->wait(kWaitMs));
    ASSERT_EQ(userInThread, 65534u);
    ASSERT_EQ(::setfsuid(uid_t(-1)), 0) << "only that thread changed";

    EXPECT_FALSE(opened);
    EXPECT_EQ(failure.kind, Kind::NotPermitted);
    EXPECT_EQ(failure.group, "dialout");
    EXPECT_EQ(failure.reason, qt_error_string(EACCES));
    EXPECT_EQ(modem.OpenedElsewhere(), 0);
}

TEST(SerialPortOpenTest, OtherFailuresCarryTheSystemsReason)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("not-a-terminal");
    TestFiles::Write(file, "");
    struct Case {
        QString path;
        Kind kind;
    };
    const QList<Case> cases = {
        {"/dev/telvanta-no-such-device", Kind::NotFound},
        {file, Kind::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        SerialPort port;
        EXPECT_FALSE(port.Open(c.path, ModemLine()));
        EXPECT_EQ(port.LastOpenFailure().kind, c.kind);
        EXPECT_FALSE(port.LastOpenFailure().reason.isEmpty());
    }
}

// Another program that opens the device: root's power to pass by a device's exclusive mode
// is given up by the opening thread alone. Gives 0 when it opened, else the system's error.
int OpenAsAnotherProgram(const QString& device)
{
    int result = 0;
    std::thread opener([&] {
        __user_cap_header_struct header {_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct capabilities[_LINUX_CAPABILITY_U32S_3] {};
        if (::syscall(SYS_capget, &header, capabilities) == 0) {
            capabilities[CAP_TO_INDEX(CAP_SYS_ADMIN)].effective &= ~CAP_TO_MASK(CAP_SYS_ADMIN);
            ::syscall(SYS_capset, &header, capabilities);
        }
        const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        result = fd < 0 ? errno : 0;
        if (fd >= 0)
            ::close(fd);
    });
    opener.join();
    return result;
}

// The lock file of the modem's device in the folder, named as minicom, cu and lockdev name
// it: after the device ("LCK..pts_3"), whatever path leads to it.
QString DevicesLock(const PortLockFolder& locks, const SimulatedModem& modem)
{
    const QString device = QFileInfo(modem.PortPath()).canonicalFilePath();
    return QDir(locks.Path()).filePath("LCK.." + device.mid(5).replace('/', '_'));
}

// While the port is open, other programs find it locked as they look: a lock file in the
// HDB UUCP form naming this process, and the device held in exclusive mode; both go with
// the port.
TEST(SerialPortLockTest, ThePortIsLockedInTheFormOtherProgramsReadForAsLongAsItIsOpen)
{
    PortLockFolder locks;
    SimulatedModem modem;
    const QString device = QFileInfo(modem.PortPath()).canonicalFilePath();
    const QString lock = DevicesLock(locks, modem);
    SerialPort port;
    ASSERT_TRUE(port.Open(modem.PortPath(), ModemLine()));

    const QByteArray content = TestFiles::Read(lock);
    EXPECT_EQ(content, QByteArray::number(::getpid()).rightJustified(10, ' ') + '\n');
    int named = 0;
    EXPECT_EQ(std::sscanf(content.constData(), "%d", &named), 1) << "read as those programs read it";
    EXPECT_EQ(named, ::getpid());
    struct stat file {};
    ASSERT_EQ(::lstat(QFile::encodeName(lock).constData(), &file), 0);
    EXPECT_TRUE(S_ISREG(file.st_mode));
    EXPECT_EQ(file.st_mode & 07777, 0644u) << "readable by every program that checks it";
    EXPECT_EQ(OpenAsAnotherProgram(device), EBUSY) << "held in exclusive mode";

    // Another port of this program finds the port in use, and leaves the lock as it is.
    SerialPort second;
    EXPECT_FALSE(second.Open(modem.PortPath(), ModemLine()));
    EXPECT_EQ(second.LastOpenFailure().kind, Kind::InUse);
    EXPECT_EQ(second.LastOpenFailure().lockFile, lock);
    EXPECT_EQ(TestFiles::Read(lock), content);

    port.Close();
    EXPECT_FALSE(QFileInfo::exists(lock)) << "let go with the port";
    EXPECT_EQ(OpenAsAnotherProgram(device), 0) << "no longer held in exclusive mode";
    EXPECT_EQ(modem.OpenedElsewhere(), 0);
}

// An open of the device of its own, as another program on the same computer makes it; -1
// where the device is held in exclusive mode and this test is not root's.
int OpenOfItsOwn(const QString& device)
{
    return ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

// picocom, tio and others hold a port by an advisory lock (flock) on the device, with no
// lock file and no exclusive mode: the port is refused as in use, naming the holder, and let
// go untouched (nothing sent, no lock file left); once they let it go, it opens.
TEST(SerialPortLockTest, AnAdvisoryLockOnTheDeviceKeepsThePortClosed)
{
    PortLockFolder locks;
    SimulatedModem modem;
    const QString device = QFileInfo(modem.PortPath()).canonicalFilePath();
    const int theirs = OpenOfItsOwn(device);
    ASSERT_GE(theirs, 0);
    ASSERT_EQ(::flock(theirs, LOCK_EX | LOCK_NB), 0);
    SerialPort port;
    EXPECT_FALSE(port.Open(modem.PortPath(), ModemLine()));
    EXPECT_EQ(port.LastOpenFailure().kind, Kind::InUse);
    EXPECT_TRUE(port.LastOpenFailure().lockFile.isEmpty());
    EXPECT_EQ(port.LastOpenFailure().holderPid, ::getpid()) << "as the system's list of locks names it";
    EXPECT_TRUE(port.LastOpenFailure().reason.contains(QString::number(::getpid())))
        << port.LastOpenFailure().reason.toStdString();
    EXPECT_FALSE(port.IsOpen());
    EXPECT_TRUE(QDir(locks.Path()).isEmpty()) << "no lock file is left";
    EXPECT_EQ(port.Write("AT\r"), -1);
    QTest::qWait(100);
    EXPECT_TRUE(modem.Received().isEmpty());

    ::close(theirs);
    EXPECT_TRUE(port.Open(modem.PortPath(), ModemLine())) << "once it is let go";
}

// While the port is open, a program that takes the advisory lock on the device is refused
// it, and gets it once the port is closed. Only root's open passes the exclusive mode, so
// only root can try.
TEST(SerialPortLockTest, WhileThePortIsOpenNoOtherProgramTakesTheAdvisoryLock)
{
    PortLockFolder locks;
    SimulatedModem modem;
    const QString device = QFileInfo(modem.PortPath()).canonicalFilePath();
    SerialPort port;
    ASSERT_TRUE(port.Open(modem.PortPath(), ModemLine()));
    const int theirs = OpenOfItsOwn(device);
    if (theirs < 0)
        GTEST_SKIP() << "only root opens a device held in exclusive mode";
    EXPECT_EQ(::flock(theirs, LOCK_EX | LOCK_NB), -1);
    EXPECT_EQ(errno, EWOULDBLOCK);
    port.Close();
    EXPECT_EQ(::flock(theirs, LOCK_EX | LOCK_NB), 0) << "let go with the port";
    ::close(theirs);
}

// In a lock folder without the sticky bit anybody may put a file of their own under the
// lock's name while the port is open: closing the port leaves that file alone.
TEST(SerialPortLockTest, ALockThatAnotherFileHasReplacedIsLeftToIt)
{
    PortLockFolder locks;
    ASSERT_EQ(::chmod(QFile::encodeName(locks.Path()).constData(), 0777), 0);
    const QByteArray theirs = PortLockFolder::Plain(locks.Running());
    const QList<std::pair<const char*, std::function<void(const QString&)>>> replacements = {
        {"moved over it", [&](const QString& lock) {
             TestFiles::Write(lock + ".new", theirs);
             ASSERT_EQ(::rename(QFile::encodeName(lock + ".new").constData(), QFile::encodeName(lock).constData()), 0);
         }},
        {"removed and made anew", [&](const QString& lock) {
             ASSERT_TRUE(QFile::remove(lock));
             TestFiles::Write(lock, theirs);
         }},
    };
    for (const auto& [how, replace] : replacements) {
        SCOPED_TRACE(how);
        SimulatedModem modem;
        const QString lock = DevicesLock(locks, modem);
        SerialPort port;
        ASSERT_TRUE(port.Open(modem.PortPath(), ModemLine()));
        ASSERT_TRUE(QFileInfo::exists(lock));
        replace(lock);
        port.Close();
        EXPECT_EQ(TestFiles::Read(lock), theirs) << "their file stays";
        QFile::remove(lock);
    }
}

// Where no lock folder lets a file be made, the port still opens, held in exclusive mode
// only, and standard error says so once.
TEST(SerialPortLockTest, WithoutALockFolderThatTakesAFileThePortOpensUnlockedAndSaysSo)
{
    QTemporaryDir base;
    const QString missing = base.filePath("missing");
    const QString gone = base.filePath("gone");
    ScopedEnvironment environment;
    environment.Set("TELVANTA_LOCK_DIRS", QFile::encodeName(missing + ':' + gone));
    StandardErrorCapture errors;
    for (int open = 0; open < 2; ++open) {
        SCOPED_TRACE(open);
        SimulatedModem modem;
        SerialPort port;
        EXPECT_TRUE(port.Open(modem.PortPath(), ModemLine()));
        EXPECT_EQ(OpenAsAnotherProgram(QFileInfo(modem.PortPath()).canonicalFilePath()), EBUSY);
    }
    const QString told = errors.Text();
    EXPECT_EQ(told.count("no lock file can be made"), 1) << told.toStdString();
    EXPECT_TRUE(told.contains(missing) && told.contains(gone)) << told.toStdString();
    EXPECT_TRUE(told.contains(qt_error_string(ENOENT))) << told.toStdString();
    EXPECT_TRUE(QDir(base.path()).isEmpty()) << "no folder is made for it";
}

} // namespace
