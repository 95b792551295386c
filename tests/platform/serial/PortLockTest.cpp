#include "platform/serial/PortLock.h"
#include "support/LockStandIns.h"
#include "support/PortLockFolder.h"
#include "support/TestFiles.h"
#include "support/WaitingFifo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(PortLockTest, ReadsTheProcessOfEveryFormOfLockFile)
{
    struct Case {
        const char* what;
        QByteArray content;
        std::optional<qint64> pid;
    };
    const QList<Case> cases = {
        {"ten characters and a line end", "      4242\n", 4242},
        {"followed by the program and the user", "      4242 minicom root\n", 4242},
        {"the serial layer's own form", "4242\ntelvanta\nhost\n", 4242},
        {"without a line end", "4242", 4242},
        {"a binary int", PortLockFolder::Binary(4242), 4242},
        {"empty", "", std::nullopt},
        {"no number", "minicom\n", std::nullopt},
        {"a number run into letters", "4242x\n", std::nullopt},
        {"zero, which would name the own process group", "         0\n", std::nullopt},
        {"negative", "     -4242\n", std::nullopt},
        {"a binary zero", PortLockFolder::Binary(0), std::nullopt},
        {"more digits than a process number has", "123456789012345\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PortLock::PidOf(c.content), c.pid);
    }
}

TEST(PortLockTest, NamesTheLockFilesOfThePathAndOfTheDeviceItLeadsTo)
{
    EXPECT_EQ(PortLock::FileNames("/dev/ttyUSB0"), QStringList{"LCK..ttyUSB0"});
    QTemporaryDir folder;
    const QString link = folder.filePath("by-id-modem");
    ASSERT_TRUE(QFile::link("/dev/null", link));
    EXPECT_EQ(PortLock::FileNames(link),
              QStringList({"LCK.." + QString(link).replace('/', '_'), "LCK..null"}));
}

TEST(PortLockTest, OnlyALiveProcessOtherThanThisOneHoldsThePort)
{
    PortLockFolder locks;
    const QString device = "/dev/ttyUSB7";
    struct Case {
        const char* what;
        QByteArray content;
        std::optional<qint64> holder;
    };
    const QList<Case> cases = {
        {"another program, plain", PortLockFolder::Plain(locks.Running()), locks.Running()},
        {"another program, with names", PortLockFolder::WithNames(locks.Running()), locks.Running()},
        {"another program, binary", PortLockFolder::Binary(locks.Running()), locks.Running()},
        {"the system's first process", PortLockFolder::Plain(1), 1},
        {"a lock that names no process is respected", "garbage\n", 0},
        {"a program that has ended", PortLockFolder::Plain(PortLockFolder::Ended()), std::nullopt},
        {"this program", PortLockFolder::Plain(::getpid()), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = locks.Lock(device, c.content);
        const std::optional<PortLock::Holder> holder = PortLock::HeldByOther(device);
        EXPECT_EQ(holder.has_value(), c.holder.has_value());
        if (holder && c.holder) {
            EXPECT_EQ(holder->pid, *c.holder);
            EXPECT_EQ(holder->lockFile, path);
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the lock is never removed";
        EXPECT_EQ(file.readAll(), c.content) << "nor changed";
        file.close();
        QFile::remove(path);
    }
    EXPECT_FALSE(PortLock::HeldByOther(device).has_value()) << "no lock, no holder";
}

// What another user leaves in the shared lock folder in place of a lock file: it is never
// opened through a link nor waited on, and it keeps the port all the same, told with its
// path, since it names no process that can be checked.
TEST(PortLockTest, WhatIsNoRegularFileHoldsThePortUnreadAndIsNeverWaitedOn)
{
    PortLockFolder locks;
    QTemporaryDir elsewhere;
    const QString device = "/dev/ttyUSB7";
    const QString path = QDir(locks.Path()).filePath(PortLock::FileNames(device).constLast());
    const QString target = elsewhere.filePath("target");
    QList<LockStandIn> cases = LockStandIns(path, target);
    cases.append({"a link to a lock of a running program", [&]() -> std::unique_ptr<WaitingFifo> {
                      locks.Lock(device, PortLockFolder::Plain(locks.Running()), elsewhere.path());
                      EXPECT_TRUE(QFile::link(QDir(elsewhere.path()).filePath(QFileInfo(path).fileName()), path));
                      return nullptr;
                  }});
    for (const LockStandIn& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<WaitingFifo> fifo = c.make();
        if (fifo)
            ASSERT_TRUE(fifo->Made());
        struct stat before {};
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &before), 0);

        const std::optional<PortLock::Holder> holder = PortLock::HeldByOther(device);
        ASSERT_TRUE(holder.has_value());
        EXPECT_EQ(holder->pid, 0) << "no process that can be checked";
        EXPECT_EQ(holder->lockFile, path);
        EXPECT_FALSE(PortLock::LeftBehind(device).has_value());
        if (fifo)
            EXPECT_FALSE(fifo->Held()) << "the lock was read from a FIFO, which waits for a writer";

        struct stat after {};
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &after), 0) << "it is left where it is";
        EXPECT_EQ(after.st_ino, before.st_ino);
        RemoveStandIn(path);
    }
}

// A program given a link to the device (minicom on /dev/modem) names its lock after the
// link: a live lock under a name that leads through /dev to the same device holds the port,
// whatever stands under it is looked at as under the device's own name (never followed nor
// waited on), and a name is never trusted for the device it leads to.
TEST(PortLockTest, ALockUnderTheNameOfALinkToTheDeviceHoldsIt)
{
    const QString device = "/dev/null";
    const QString name = QString("telvanta-test-%1").arg(::getpid());
    const QString link = "/dev/" + name;
    // As udev lays it, leading to the device beside it.
    if (::symlink("null", QFile::encodeName(link).constData()) != 0)
        GTEST_SKIP() << "/dev cannot be written here (needs root)";
    const QString elsewhere = "/dev/" + name + "-zero";
    const QString shared = "/dev/shm/" + name;
    const auto removeLinks = qScopeGuard([&] {
        for (const QString& path : {link, elsewhere, shared})
            QFile::remove(path);
    });
    ASSERT_TRUE(QFile::link("/dev/zero", elsewhere));
    // /dev/shm is every user's to write: nothing laid there is followed to a device.
    ASSERT_TRUE(QFile::link(device, shared));

    PortLockFolder locks;
    const QString underTheLink = QDir(locks.Path()).filePath("LCK.." + name);
    struct Case {
        const char* what;
        QString lock;
        QByteArray content;
        std::optional<qint64> holder;
    };
    const QList<Case> cases = {
        {"a running program's", underTheLink, PortLockFolder::Plain(locks.Running()), locks.Running()},
        {"one that names no process", underTheLink, "garbage\n", 0},
        {"a program's that has ended", underTheLink, PortLockFolder::Plain(PortLockFolder::Ended()), std::nullopt},
        {"this program's", underTheLink, PortLockFolder::Plain(::getpid()), std::nullopt},
        {"under the name of a link to another device", QDir(locks.Path()).filePath("LCK.." + name + "-zero"),
         PortLockFolder::Plain(locks.Running()), std::nullopt},
        {"under the name of a link laid where every user may write",
         QDir(locks.Path()).filePath("LCK..shm_" + name), PortLockFolder::Plain(locks.Running()), std::nullopt},
        {"under a name that nothing in /dev has", QDir(locks.Path()).filePath("LCK.." + name + "-none"),
         PortLockFolder::Plain(locks.Running()), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestFiles::Write(c.lock, c.content);
        const std::optional<PortLock::Holder> holder = PortLock::HeldByOther(device);
        ASSERT_EQ(holder.has_value(), c.holder.has_value());
        if (holder) {
            EXPECT_EQ(holder->pid, *c.holder);
            EXPECT_EQ(holder->lockFile, c.lock);
        }
        EXPECT_EQ(TestFiles::Read(c.lock), c.content) << "left as it was";
        QFile::remove(c.lock);
    }

    QTemporaryDir aside;
    for (const LockStandIn& c : LockStandIns(underTheLink, aside.filePath("target"))) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<WaitingFifo> fifo = c.make();
        if (fifo)
            ASSERT_TRUE(fifo->Made());
        const std::optional<PortLock::Holder> holder = PortLock::HeldByOther(device);
        ASSERT_TRUE(holder.has_value());
        EXPECT_EQ(holder->lockFile, underTheLink);
        EXPECT_EQ(holder->pid, 0) << "no process that can be checked";
        if (fifo)
            EXPECT_FALSE(fifo->Held()) << "the lock was read from a FIFO, which waits for a writer";
        RemoveStandIn(underTheLink);
    }
}

// cu (Taylor UUCP) names its lock after the device's base name, "LCK..0" for /dev/pts/0,
// and so do other UUCP programs. A base name may be another device's as well (/dev/0): a lock
// under it holds the port while it names a live process, and nothing else under it does.
TEST(PortLockTest, ALockUnderTheDevicesBaseNameHoldsItWhileItsProcessRuns)
{
    EXPECT_EQ(PortLock::BaseNames("/dev/pts/3"), QStringList{"LCK..3"});
    EXPECT_EQ(PortLock::BaseNames("/dev/ttyUSB0"), QStringList{}) << "the device's own name already";

    int master = -1;
    int slave = -1;
    char name[256] = {};
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    const auto closeLine = qScopeGuard([&] {
        ::close(master);
        ::close(slave);
    });
    const QString device = QString::fromLocal8Bit(name);
    ASSERT_TRUE(device.startsWith("/dev/pts/"));
    PortLockFolder locks;
    const QString lock = QDir(locks.Path()).filePath("LCK.." + QFileInfo(device).fileName());
    struct Case {
        const char* what;
        QByteArray content;
        std::optional<qint64> holder;
    };
    const QList<Case> cases = {
        {"cu's, running", PortLockFolder::Plain(locks.Running()), locks.Running()},
        {"with the program and the user", PortLockFolder::WithNames(locks.Running()), locks.Running()},
        {"one that names no process", "garbage\n", std::nullopt},
        {"a program's that has ended", PortLockFolder::Plain(PortLockFolder::Ended()), std::nullopt},
        {"this program's", PortLockFolder::Plain(::getpid()), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestFiles::Write(lock, c.content);
        const std::optional<PortLock::Holder> holder = PortLock::HeldByOther(device);
        ASSERT_EQ(holder.has_value(), c.holder.has_value());
        if (holder) {
            EXPECT_EQ(holder->pid, *c.holder);
            EXPECT_EQ(holder->lockFile, lock);
        }
        EXPECT_FALSE(PortLock::LeftBehind(device).has_value());
        EXPECT_EQ(TestFiles::Read(lock), c.content) << "left as it was";
        QFile::remove(lock);
    }
}

// /run/lock is every user's to write: a live lock under a link's name holds the port however
// many names stand beside it and wherever it falls in the folder's listing (here among its
// last names).
TEST(PortLockTest, ALiveLockAmongTwentyThousandNamesHoldsThePort)
{
    const QString device = "/dev/null";
    const QString name = QString("telvanta-crowd-%1").arg(::getpid());
    constexpr int kLinks = 8;
    QStringList links;
    const auto removeLinks = qScopeGuard([&] {
        for (const QString& link : std::as_const(links))
            QFile::remove(link);
    });
    for (int i = 0; i < kLinks; ++i) {
        links.append(QString("/dev/%1-%2").arg(name).arg(i));
        if (::symlink("null", QFile::encodeName(links.constLast()).constData()) != 0)
            GTEST_SKIP() << "/dev cannot be written here (needs root)";
    }
    PortLockFolder locks;
    constexpr int kNames = 20000;
    for (int i = 0; i < kNames; ++i)
        TestFiles::Write(QDir(locks.Path()).filePath(QString("LCK..junk-%1").arg(i)), "      4242\n");
    // A lock of an ended program under each link's name; the one the folder lists last is
    // then a running program's.
    for (const QString& link : std::as_const(links))
        TestFiles::Write(QDir(locks.Path()).filePath("LCK.." + QFileInfo(link).fileName()),
                         PortLockFolder::Plain(PortLockFolder::Ended()));
    EXPECT_FALSE(PortLock::HeldByOther(device).has_value());
    QString last;
    for (const QString& entry : QDir(locks.Path()).entryList(QDir::Files, QDir::Unsorted)) {
        if (entry.startsWith("LCK.." + name))
            last = entry;
    }
    const QString live = QDir(locks.Path()).filePath(last);
    TestFiles::Write(live, PortLockFolder::Plain(locks.Running()));

    const std::optional<PortLock::Holder> holder = PortLock::HeldByOther(device);
    ASSERT_TRUE(holder.has_value());
    EXPECT_EQ(holder->lockFile, live);
    EXPECT_EQ(holder->pid, locks.Running());
}

TEST(PortLockTest, TheSystemsFoldersUnlessTestsNameOthers)
{
    {
        PortLockFolder locks;
        EXPECT_EQ(PortLock::Folders(), QStringList{locks.Path()});
    }
    EXPECT_EQ(PortLock::Folders(), QStringList({"/var/lock", "/run/lock"}));
}

} // namespace
