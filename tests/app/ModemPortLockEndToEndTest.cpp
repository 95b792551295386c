#include "ProgramRun.h"
#include "platform/requests/DBusService.h"
#include "platform/serial/PortLock.h"
#include "support/OtherUser.h"
#include "support/PortLockFolder.h"
#include "support/PrivateBus.h"
#include "support/SimulatedModem.h"
#include "support/TestFiles.h"
#include "support/WaitingFifo.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int WaitMs = ProgramWaitMs;
const QString BusName = "com.velnorware.telvanta";

// The system's lock folder, /var/lock on Linux (a link to the sticky /run/lock), where a
// serial layer that takes its own lock takes it: Qt's takes the first of its fixed list that
// the user may read and write, never one of $TELVANTA_LOCK_DIRS, and names its lock after
// the path it opens, which for the simulated modem is a link to the pseudo-terminal (as for
// a modem on /dev/ttyUSB0 it is "LCK..ttyUSB0").
const QString SerialLayerLockFolder = "/var/lock";

// The dial commands the modem has received.
qsizetype DialCommands(const SimulatedModem& modem)
{
    const QList<QByteArray> lines = modem.CommandLines();
    return std::count_if(lines.begin(), lines.end(), [](const QByteArray& line) { return line.startsWith("ATD"); });
}

// Gives the folder at path and everything in it to the other user.
bool GiveAll(const QString& path)
{
    if (!OtherUser::Own(path))
        return false;
    QDirIterator entries(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        if (!OtherUser::Own(entries.next()))
            return false;
    }
    return true;
}

// A folder where anybody may make a file and only its owner may remove it, as /run/lock.
bool Sticky(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && status.st_uid == 0
           && (status.st_mode & (S_ISVTX | S_IWOTH | S_IXOTH)) == (S_ISVTX | S_IWOTH | S_IXOTH);
}

uid_t OwnerOf(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_uid : uid_t(-1);
}

// The program, run in a home of the test's, is asked over a bus of the test's to dial
// while a lock file stands for the modem's port in a lock folder of the test's.
class ModemPortLock : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_TRUE(bus.IsRunning());
        client = bus.Connect();
        ASSERT_TRUE(client.isConnected());
        ASSERT_EQ(::chmod(QFile::encodeName(locks.Path()).constData(), 01777), 0);
    }

    bool NameTaken() const { return client.interface()->isServiceRegistered(BusName).value(); }

    QDBusMessage Call(const QString& method, const QList<QVariant>& arguments = {})
    {
        return CallProgram(client, method, arguments);
    }

    // A home whose settings dial through the modem at port, by its stored name as a modem that
    // once answered leaves it, and log every event.
    static void MakeHome(const QTemporaryDir& home, const QString& port)
    {
        StoreModemSettings(home, port, [&](Location& location) {
            location.modemPortName = port;
            location.LogEvents = true;
        });
        ASSERT_TRUE(QDir(home.path()).mkdir("run"));
        ASSERT_TRUE(QFile::setPermissions(home.path() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    // Points the program at the modem's port, the test's bus and the lock folder.
    void Aim(ProgramRun& running, const QString& port, const QString& lockFolder)
    {
        running.SetEnvironment("TELVANTA_SERIAL_PORTS", port);
        running.SetEnvironment("DBUS_SESSION_BUS_ADDRESS", bus.Address());
        running.SetEnvironment("TELVANTA_LOCK_DIRS", lockFolder);
    }

    // Starts the program and asks it to dial once it has taken its name on the bus.
    void StartAndDial(ProgramRun& running, QDBusMessage& dial)
    {
        running.Start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return NameTaken() || !running.Running(); }, WaitMs));
        ASSERT_TRUE(running.Running()) << running.Errors().toStdString();
        dial = Call("Dial", {"+99 123 555-0100", "Ann Lee", "work", "A-1", 1, false, false});
        ASSERT_EQ(dial.type(), QDBusMessage::ReplyMessage) << dial.errorMessage().toStdString();
    }

    // The program, started on the modem's port and the test's lock folder, refuses to dial,
    // with these words in the call log; then it is still answering and has dialled nothing.
    void ExpectDialRefused(const QTemporaryDir& home, const SimulatedModem& modem, const QStringList& told)
    {
        ProgramRun running(home);
        Aim(running, modem.PortPath(), locks.Path());
        QDBusMessage dial;
        ASSERT_NO_FATAL_FAILURE(StartAndDial(running, dial));
        EXPECT_EQ(dial.arguments(), QList<QVariant>{false});
        const QString log = QString::fromUtf8(TestFiles::Read(home.path() + "/data/Velnor/Telvanta/Telvanta.log"));
        for (const QString& words : told)
            EXPECT_TRUE(log.contains(words)) << words.toStdString() << "\nin the log:\n" << log.toStdString();
        ASSERT_NO_FATAL_FAILURE(ExpectAnsweringAndNothingDialled(running, modem));
    }

    // The program still answers, has no call to hang up, ends when asked, and has sent the
    // modem no dial command by then.
    void ExpectAnsweringAndNothingDialled(ProgramRun& running, const SimulatedModem& modem)
    {
        const QDBusMessage hangUp = Call("HangUp");
        ASSERT_EQ(hangUp.type(), QDBusMessage::ReplyMessage) << hangUp.errorMessage().toStdString();
        EXPECT_EQ(hangUp.arguments(), QList<QVariant>{false}) << "no call runs";
        EXPECT_EQ(running.Terminate(), 0) << running.Errors().toStdString();
        const QList<QByteArray> lines = modem.CommandLines();
        EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const QByteArray& line) { return line.startsWith("ATD"); }))
            << modem.Received().toStdString();
    }

    PrivateBus bus{PrivateBus::Users::Any};
    QDBusConnection client{QString()};
    PortLockFolder locks;
};

// The same, with the program run by a user who is not root: root's lock file in a sticky
// lock folder is one that user may not remove.
class ModemPortLockEndToEnd : public ModemPortLock {
protected:
    void SetUp() override
    {
        if (!OtherUser::Available())
            GTEST_SKIP() << "needs root to leave a lock file of root's and to run the program as another user";
        const passwd* user = ::getpwuid(OtherUser::kUser);
        if (!user)
            GTEST_SKIP() << "the system has no user " << OtherUser::kUser;
        group = user->pw_gid;
        ModemPortLock::SetUp();
    }

    gid_t group = 0;
};

// A run under sudo that was killed left root's lock file: nothing is dialled, the port is
// told as locked by an application that has ended, with the file, the process and who may
// remove it, the file stays as it was, and the program goes on answering. A lock of a
// process that runs is respected as the port in use. In the test's own lock folder, and in
// the system's, as on a user's machine.
TEST_F(ModemPortLockEndToEnd, ALockLeftByAnEndedProgramOfRootIsToldAndALiveOneRespected)
{
    enum class Holder { Ended, Running };
    // As minicom and cu name a lock (after the device), or as Qt's serial layer names its
    // own (after the path it opens).
    enum class Named { AfterTheDevice, AfterThePathOpened };
    struct Case {
        const char* what;
        QString folder;
        Named named;
        Holder holder;
    };
    QList<Case> cases = {
        {"an ended program's lock in the test's lock folder", locks.Path(), Named::AfterTheDevice, Holder::Ended},
        {"a running program's lock in the test's lock folder", locks.Path(), Named::AfterTheDevice, Holder::Running},
    };
    if (Sticky(SerialLayerLockFolder))
        cases.append({"an ended program's lock as the serial layer takes it", SerialLayerLockFolder,
                      Named::AfterThePathOpened, Holder::Ended});
    else
        std::cout << SerialLayerLockFolder.toStdString() << " is not a sticky folder of root's here: its case is left out\n";

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimulatedModem modem;
        modem.Answer("AT&F", {"OK\r\n"});
        // The other user reaches the device through the modem's link to it.
        const QString device = QFileInfo(modem.PortPath()).canonicalFilePath();
        ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(modem.PortPath()).absolutePath()).constData(), 0755), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(device).constData(), 0666), 0);

        QTemporaryDir home{QDir::tempPath() + "/telvanta-e2e-XXXXXX"};
        // The port by its stored name: the rows of the system's ports that the other user's
        // run lists need not be the test's.
        ASSERT_NO_FATAL_FAILURE(MakeHome(home, modem.PortPath()));
        ASSERT_TRUE(GiveAll(home.path()));

        const qint64 pid = c.holder == Holder::Ended ? PortLockFolder::Ended() : locks.Running();
        const QString lock = QDir(c.folder).filePath(c.named == Named::AfterTheDevice
                                                         ? PortLock::FileNames(device).constFirst()
                                                         : PortLock::FileNames(modem.PortPath()).constFirst());
        TestFiles::Write(lock, PortLockFolder::Plain(pid));
        const auto removeLock = qScopeGuard([&] { QFile::remove(lock); });
        ASSERT_EQ(OwnerOf(lock), 0u);

        ProgramRun running(home);
        if (const QString why = running.RunAs(OtherUser::kUser, group); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        running.SetEnvironment("TELVANTA_SERIAL_PORTS", modem.PortPath());
        running.SetEnvironment("DBUS_SESSION_BUS_ADDRESS", bus.Address());
        if (c.folder == locks.Path())
            running.SetEnvironment("TELVANTA_LOCK_DIRS", locks.Path());
        else
            running.UnsetEnvironment("TELVANTA_LOCK_DIRS");
        QDBusMessage dial;
        ASSERT_NO_FATAL_FAILURE(StartAndDial(running, dial));
        EXPECT_EQ(dial.arguments(), QList<QVariant>{false});
        // The call log keeps what the alert says.
        const QString log = QString::fromUtf8(TestFiles::Read(home.path() + "/data/Velnor/Telvanta/Telvanta.log"));
        const QStringList told =
            c.holder == Holder::Ended
                ? QStringList{"is locked by an application that has ended.",
                              QString("Its lock file %1 names process %2, which is no longer running, "
                                      "and belongs to root: no other user may remove it.")
                                  .arg(lock)
                                  .arg(pid),
                              "Ask the administrator of this computer to remove that file"}
                : QStringList{"is in use by another application.",
                              QString("Process %1 holds the port; its lock file is %2.").arg(pid).arg(lock)};
        for (const QString& words : told)
            EXPECT_TRUE(log.contains(words)) << words.toStdString() << "\nin the log:\n" << log.toStdString();
        EXPECT_EQ(TestFiles::Read(lock), PortLockFolder::Plain(pid)) << "the lock file is left as it was";
        EXPECT_EQ(OwnerOf(lock), 0u);

        // Whatever the run would have sent the modem, it has sent by its end.
        ASSERT_NO_FATAL_FAILURE(ExpectAnsweringAndNothingDialled(running, modem));
    }
}

// Any user may leave a FIFO in the lock folder under the port's lock name, or a link to
// one: a dial that opened it to read would wait for a writer that never comes, with the
// whole program and its SIGTERM. The dial is refused instead, telling the file as a lock
// that names no process, and the program goes on answering and ends when asked.
TEST_F(ModemPortLock, AFifoOrALinkToOneAsTheLockIsToldAndTheProgramAnswers)
{
    enum class Standing { Fifo, LinkToAFifo };
    for (const Standing standing : {Standing::Fifo, Standing::LinkToAFifo}) {
        SCOPED_TRACE(standing == Standing::Fifo ? "a FIFO" : "a link to a FIFO");
        SimulatedModem modem;
        modem.Answer("AT&F", {"OK\r\n"});
        const QString device = QFileInfo(modem.PortPath()).canonicalFilePath();
        QTemporaryDir home{QDir::tempPath() + "/telvanta-e2e-XXXXXX"};
        ASSERT_NO_FATAL_FAILURE(MakeHome(home, modem.PortPath()));

        const QString lock = QDir(locks.Path()).filePath(PortLock::FileNames(device).constFirst());
        const QString fifoPath = standing == Standing::Fifo ? lock : home.path() + "/fifo";
        // Should the program wait on it after all, it is let go once the test has given up.
        WaitingFifo fifo(fifoPath, std::chrono::milliseconds(3 * WaitMs));
        ASSERT_TRUE(fifo.Made());
        if (standing == Standing::LinkToAFifo)
            ASSERT_TRUE(QFile::link(fifoPath, lock));
        const auto removeLink = qScopeGuard([&] {
            if (standing == Standing::LinkToAFifo)
                QFile::remove(lock);
        });

        ASSERT_NO_FATAL_FAILURE(ExpectDialRefused(home, modem,
                                                  {"is in use by another application.",
                                                   QString("The lock file %1 marks the port as in use but names no "
                                                           "process that can be checked.")
                                                       .arg(lock)}));
        EXPECT_FALSE(fifo.Held()) << "the program waited on the FIFO";
    }
}

// Other programs hold a port in other ways than a lock file under the device's name: picocom
// and tio by an advisory lock (flock) on the device alone, minicom started on a link to the
// device by a lock file under the link's name. Each keeps the program out: the dial is
// refused as the port in use, naming the holder, and nothing at all reaches the modem.
TEST_F(ModemPortLock, AnAdvisoryLockOrALockUnderALinksNameRefusesTheDialWithNothingSent)
{
    enum class Hold { Flock, LinksLockFile };
    for (const Hold hold : {Hold::Flock, Hold::LinksLockFile}) {
        SCOPED_TRACE(hold == Hold::Flock ? "an advisory lock on the device" : "a lock file under a link's name");
        // A modem that answers nothing: nothing is to reach it.
        SimulatedModem modem;
        QTemporaryDir home{QDir::tempPath() + "/telvanta-e2e-XXXXXX"};
        ASSERT_NO_FATAL_FAILURE(MakeHome(home, modem.PortPath()));
        const QString device = QFileInfo(modem.PortPath()).canonicalFilePath();

        int held = -1;
        const QString link = QString("/dev/telvanta-modem-%1").arg(::getpid());
        const QString lock = QDir(locks.Path()).filePath("LCK.." + link.mid(5));
        const auto letGo = qScopeGuard([&] {
            if (held >= 0)
                ::close(held);
            QFile::remove(link);
            QFile::remove(lock);
        });
        QStringList told {"is in use by another application."};
        if (hold == Hold::Flock) {
            held = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(held, 0);
            ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
            told << QString("Another application holds the port for itself (process %1 has locked the device).")
                        .arg(::getpid());
        } else {
            // As udev makes /dev/modem, and minicom locks it when started on that name.
            if (!QFile::link(device, link)) {
                std::cout << "/dev cannot be written here: the case of a link's lock file is left out\n";
                continue;
            }
            TestFiles::Write(lock, PortLockFolder::Plain(locks.Running()));
            told << QString("Process %1 holds the port; its lock file is %2.").arg(locks.Running()).arg(lock);
        }

        ASSERT_NO_FATAL_FAILURE(ExpectDialRefused(home, modem, told));
        EXPECT_TRUE(modem.Received().isEmpty()) << "sent to the modem: " << modem.Received().toStdString();
        if (hold == Hold::LinksLockFile)
            EXPECT_EQ(TestFiles::Read(lock), PortLockFolder::Plain(locks.Running())) << "the lock file is left as it was";
    }
}

// While a call runs on the modem, the program's own lock marks the port for other programs
// as they read it: under the device's name, naming the program's process in the HDB UUCP
// form. It goes when the call has ended and the port is let go.
TEST_F(ModemPortLock, TheProgramLocksThePortAsItsOwnForAsLongAsItHasItOpen)
{
    SimulatedModem modem;
    modem.Answer("AT&F", {"OK\r\n"});
    QTemporaryDir home{QDir::tempPath() + "/telvanta-e2e-XXXXXX"};
    ASSERT_NO_FATAL_FAILURE(MakeHome(home, modem.PortPath()));
    const QString lock = QDir(locks.Path()).filePath(
        PortLock::FileNames(QFileInfo(modem.PortPath()).canonicalFilePath()).constFirst());

    ProgramRun running(home);
    Aim(running, modem.PortPath(), locks.Path());
    QDBusMessage dial;
    ASSERT_NO_FATAL_FAILURE(StartAndDial(running, dial));
    EXPECT_EQ(dial.arguments(), QList<QVariant>{true});
    ASSERT_TRUE(QTest::qWaitFor([&] { return DialCommands(modem) == 1; }, WaitMs)) << modem.Received().toStdString();
    EXPECT_EQ(TestFiles::Read(lock), PortLockFolder::Plain(running.Pid()));
    // The advisory lock that picocom and tio take and test is the program's too (only root's
    // open passes the exclusive mode to try it).
    const int theirs = ::open(QFile::encodeName(QFileInfo(modem.PortPath()).canonicalFilePath()).constData(),
                              O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    const auto closeTheirs = qScopeGuard([&] {
        if (theirs >= 0)
            ::close(theirs);
    });
    if (theirs >= 0)
        EXPECT_NE(::flock(theirs, LOCK_EX | LOCK_NB), 0) << "another program took the advisory lock";
    else
        std::cout << "only root opens a device held in exclusive mode: the advisory lock is not tried\n";

    const QDBusMessage hangUp = Call("HangUp");
    ASSERT_EQ(hangUp.type(), QDBusMessage::ReplyMessage) << hangUp.errorMessage().toStdString();
    EXPECT_EQ(hangUp.arguments(), QList<QVariant>{true});
    EXPECT_FALSE(QFileInfo::exists(lock)) << "let go with the port";
    if (theirs >= 0)
        EXPECT_EQ(::flock(theirs, LOCK_EX | LOCK_NB), 0) << "let go with the port";
    EXPECT_EQ(running.Terminate(), 0) << running.Errors().toStdString();
}

// Another user lays a FIFO under the port's lock names and takes it away again, as fast as
// a loop can, while the program is asked to dial again and again: whatever stands there at
// the instant a dial looks or takes its lock, the dial never opens it. Every dial is
// answered, dialled or refused in words, the program answers on the bus throughout and ends
// when asked. In the system's lock folder, where every step of opening a port looks, as on a
// user's machine (where that folder cannot be written, in the test's own).
TEST_F(ModemPortLock, AFifoSwappedInAndOutUnderTheLocksNameHoldsUpNoDialNorTheProgram)
{
    constexpr int kDials = 60;
    const bool inTheSystemsFolder = QFileInfo(SerialLayerLockFolder).isWritable();
    const QString folder = inTheSystemsFolder ? SerialLayerLockFolder : locks.Path();
    if (!inTheSystemsFolder)
        std::cout << SerialLayerLockFolder.toStdString() << " cannot be written here: the test's own lock folder is used\n";
    SimulatedModem modem;
    modem.Answer("AT&F", {"OK\r\n"});
    QTemporaryDir home{QDir::tempPath() + "/telvanta-e2e-XXXXXX"};
    ASSERT_NO_FATAL_FAILURE(MakeHome(home, modem.PortPath()));

    // One FIFO, linked in under each lock name and unlinked again: anything that opened it
    // waits on that one FIFO, which lets it go once the test has given up on the program.
    QTemporaryDir aside{folder + "/telvanta-fifo-XXXXXX"};
    ASSERT_TRUE(aside.isValid());
    WaitingFifo fifo(aside.filePath("fifo"), std::chrono::milliseconds(2 * WaitMs));
    ASSERT_TRUE(fifo.Made());
    // A swapper for each lock name: the one after the path opened, where a serial layer
    // takes its own lock, and the device's, where the program takes its own.
    std::atomic<bool> swapping {true};
    std::atomic<qint64> swaps {0};
    std::vector<std::thread> swappers;
    for (const QString& name : PortLock::FileNames(modem.PortPath())) {
        swappers.emplace_back([&, source = QFile::encodeName(aside.filePath("fifo")),
                               path = QFile::encodeName(QDir(folder).filePath(name))] {
            while (swapping) {
                // Only the link made here is removed: the program never removes a FIFO.
                if (::link(source.constData(), path.constData()) == 0) {
                    ::unlink(path.constData());
                    ++swaps;
                }
            }
        });
    }
    const auto stop = [&] {
        if (swapping.exchange(false)) {
            for (std::thread& swapper : swappers)
                swapper.join();
        }
    };
    const auto stopSwapping = qScopeGuard(stop);

    ProgramRun running(home);
    Aim(running, modem.PortPath(), folder);
    const QString logFile = home.path() + "/data/Velnor/Telvanta/Telvanta.log";
    const QString refusedInWords = "is in use by another application.";
    int dialled = 0;
    int refused = 0;
    for (int i = 0; i < kDials; ++i) {
        SCOPED_TRACE(i);
        QDBusMessage dial;
        if (i == 0) {
            ASSERT_NO_FATAL_FAILURE(StartAndDial(running, dial));
        } else {
            dial = Call("Dial", {"+99 123 555-0100", "Ann Lee", "work", "A-1", 1, false, false});
            ASSERT_EQ(dial.type(), QDBusMessage::ReplyMessage) << "dial " << i << " was not answered: "
                                                               << dial.errorMessage().toStdString();
        }
        if (dial.arguments() == QList<QVariant>{true}) {
            ++dialled;
            ASSERT_TRUE(QTest::qWaitFor([&] { return DialCommands(modem) == dialled; }, WaitMs))
                << modem.Received().toStdString();
            const QDBusMessage hangUp = Call("HangUp");
            ASSERT_EQ(hangUp.type(), QDBusMessage::ReplyMessage) << hangUp.errorMessage().toStdString();
            EXPECT_EQ(hangUp.arguments(), QList<QVariant>{true});
        } else {
            ++refused;
            const QString log = QString::fromUtf8(TestFiles::Read(logFile));
            ASSERT_EQ(log.count(refusedInWords), refused) << "the refusal is told\n" << log.toStdString();
        }
    }
    std::cout << dialled << " dialled, " << refused << " refused, " << swaps << " swaps\n";
    EXPECT_GT(refused, 0) << "the FIFO stood in the way of none";
    EXPECT_EQ(running.Terminate(), 0) << running.Errors().toStdString();
    EXPECT_FALSE(fifo.Held()) << "the program opened the FIFO";
    stop();
    for (const QString& name : PortLock::FileNames(modem.PortPath()))
        EXPECT_FALSE(QFileInfo(QDir(folder).filePath(name)).exists()) << "the program's lock is let go";
}

} // namespace
