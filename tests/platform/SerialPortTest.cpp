/*
 * Drives SerialPort against a simulated modem on a pseudo-terminal. The first tests cover the life
 * of an open line: writing, reading, closing, and the device going away. The others cover
 * LastOpenFailure, which tells why Open returned false: a lock file held by a running program, one
 * left behind by an ended program, missing permission, or another system error. Lock files come
 * from PortLockFolder, and the tests that need another user open the port in a thread whose
 * file-system user is changed.
 */
#include "platform/SerialPort.h"
#include "support/PortLockFolder.h"
#include "support/ScopedEnvironment.h"
#include "support/SimulatedModem.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cerrno>
#include <grp.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An upper limit only: the waits that use it end as soon as their condition holds.
constexpr int kWaitMs = 5000;

// Asks for three kinds of flow control at once, so each Open with it also shows that a line
// lacking some of them is handled.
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
    // Connected before Open, so that an error signalled while opening is counted as well.
    QSignalSpy errors(&port, &SerialPort::ErrorOccurred);
    QSignalSpy data(&port, &SerialPort::DataAvailable);

    // A pseudo-terminal has no DTR line; that is no failure.
    ASSERT_TRUE(port.Open(modem.PortPath(), ModemLine()));
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(port.LastError(), 0);

    port.Write("AT\r");
    EXPECT_TRUE(port.WaitWritten(1000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return modem.Received() == "AT\r"; }, kWaitMs));

    modem.Send({"OK\r\n"});
    ASSERT_TRUE(data.wait(kWaitMs));
    // The first signal may come when only part of the answer has arrived, so the test waits until
    // all four bytes are there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return port.BytesAvailable() == 4; }, kWaitMs));
    EXPECT_EQ(port.Peek(), "OK\r\n");
    // Peek leaves the bytes in place and Read takes them: after two of the four in "OK\r\n" are
    // read, "\r\n" remains.
    EXPECT_EQ(port.Read(2), "OK");
    EXPECT_EQ(port.Peek(), "\r\n");
    EXPECT_EQ(errors.count(), 0);

    port.Close();
    EXPECT_EQ(modem.OpenedElsewhere(), 0);
    EXPECT_EQ(port.Write("x"), -1);
    EXPECT_FALSE(port.WaitWritten(100));
}

TEST(SerialPortTest, ADeviceThatDoesNotOpenReportsOnlyItsResult)
{
    SerialPort port;
    QSignalSpy errors(&port, &SerialPort::ErrorOccurred);
    EXPECT_FALSE(port.Open("/dev/telvanta-no-such-device", ModemLine()));
    EXPECT_FALSE(port.IsOpen());
    // A failed open is told by the return value alone; a signal as well would report the same
    // failure twice.
    EXPECT_EQ(errors.count(), 0);
}

TEST(SerialPortTest, AVanishedDeviceReportsOnceAndStops)
{
    SimulatedModem modem;
    SerialPort port;
    ASSERT_TRUE(port.Open(modem.PortPath(), ModemLine()));
    // Made after the port is open, so it counts only what follows from the lost line.
    QSignalSpy errors(&port, &SerialPort::ErrorOccurred);

    modem.CloseLine();
    ASSERT_TRUE(errors.wait(kWaitMs));
    // Keeps the event loop turning a little longer, so that a second report would arrive before
    // the count.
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
        // The process id expected in holderPid, or 0 when the lock names none.
        qint64 holder;
    };
    // The same process id in three notations must give the same holder. A lock with nothing but a
    // line break names nobody and still keeps the port closed.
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
        // Read back byte for byte, which shows that the lock was neither removed nor rewritten.
        QFile file(lock);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.content);
    }
}

TEST(SerialPortOpenTest, TheSerialLayerNeverDeletesALiveLockInTheSystemsFolder)
{
    // Where the serial layer takes its own lock, under the name it gives the path: it
    // counts a lock that it cannot parse as stale at once.
    const QString systemFolder = "/var/lock";
    if (!QFileInfo(systemFolder).isWritable())
        GTEST_SKIP() << systemFolder.toStdString() << " is not writable here";
    PortLockFolder locks;
    ScopedEnvironment environment;
    // The lock of this test lies in /var/lock and not in the folder of locks, so no other choice
    // of lock folders may be in force. locks only supplies the process id here.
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
    // This file lies outside any temporary folder, so nothing else would clear it away.
    QFile::remove(lock);
}

TEST(SerialPortOpenTest, ALockOfAnEndedOrOfThisProgramHoldsNothing)
{
    PortLockFolder locks;
    // Two locks that must not count: one whose process has ended, and one that names this very
    // process and so no other program.
    for (const qint64 pid : {qint64(PortLockFolder::Ended()), qint64(::getpid())}) {
        SCOPED_TRACE(pid);
        SimulatedModem modem;
        locks.Lock(modem.PortPath(), PortLockFolder::Plain(pid));
        SerialPort port;
        EXPECT_TRUE(port.Open(modem.PortPath(), ModemLine()));
        EXPECT_EQ(port.LastOpenFailure().kind, Kind::None);
    }
}

// A run under sudo that was killed leaves root's lock file in the sticky /run/lock, which
// the user cannot remove and the serial layer cannot replace: the port is told as locked by
// an application that has ended, with the file and who may remove it, and the file stays.
// Where this user could remove it, nothing keeps the port.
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
        // True where nobody could delete the lock. In a sticky folder (01777) only the owner of
        // the file or of the folder may, so root's lock stays and nobody's own does not; with 0777
        // anyone may; with 0755 only root.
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
        // The device's own path spares nobody the way through the folder that holds the modem's
        // link. With mode 0666 on the device, the lock alone decides whether the port opens.
        const QByteArray device = QFileInfo(modem.PortPath()).canonicalFilePath().toLocal8Bit();
        ASSERT_EQ(::chmod(device.constData(), 0666), 0);
        const pid_t ended = PortLockFolder::Ended();
        const QString lock = locks.Lock(QString::fromLocal8Bit(device), PortLockFolder::Plain(ended));
        ASSERT_EQ(::chown(QFile::encodeName(lock).constData(), c.lockOwner, 0), 0);

        // Opened as another user: the file-system user of one thread becomes nobody.
        bool opened = false;
        SerialPort::OpenFailure failure;
        // On Linux setfsuid changes the calling thread only, so the test itself stays root and can
        // clean up. The port lives in an inner block, so it is also closed as nobody, before the
        // thread turns back to root.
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
        // An id of -1 is not valid, so this call changes nothing and returns the file-system user
        // in force, here root's 0.
        ASSERT_EQ(::setfsuid(uid_t(-1)), 0) << "only that thread changed";

        EXPECT_EQ(opened, c.opens);
        if (!c.opens) {
            EXPECT_EQ(failure.kind, Kind::LeftLocked);
            EXPECT_EQ(failure.lockFile, lock);
            EXPECT_EQ(failure.holderPid, ended);
            EXPECT_EQ(failure.lockOwner, "root");
        }
        // Holds for the rows that open as well: a lock the user could have removed is passed over,
        // not deleted.
        EXPECT_EQ(TestFiles::Read(lock), PortLockFolder::Plain(ended)) << "never removed here";
        QFile::remove(lock);
    }
}

TEST(SerialPortOpenTest, APortThisUserMayNotUseIsToldWithTheGroupThatMay)
{
    // A later group lookup may overwrite the entry this points to, so its group id is used before
    // the port is opened.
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
        // setfsuid does not report failure, so a second call that changes nothing reads back
        // whether nobody took effect. Had it not, root would open the device and the test would
        // mislead.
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
    // The reason is the system's text for EACCES, while the group is the one that owns the device.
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
    // A path where nothing stands has a kind of its own. An ordinary file exists but cannot serve
    // as a terminal, and falls under Other.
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

} // namespace
