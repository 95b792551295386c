#include "platform/serial/OwnPortLock.h"
#include "support/LockStandIns.h"
#include "support/PortLockFolder.h"
#include "support/TestFiles.h"
#include "support/WaitingFifo.h"

#include "support/ScopedEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <linux/magic.h>
#include <memory>
#include <poll.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString Device = "/dev/ttyUSB7";

struct stat Entry(const QString& path)
{
    struct stat status {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status;
}

// A lock of another program is respected, one whose process has ended is taken over, and
// one of this process is another port's only while a port of this program holds it.
TEST(OwnPortLockTest, ALockIsRespectedWhileItsProcessRunsAndTakenOverOnceItHasEnded)
{
    PortLockFolder locks;
    const QString path = QDir(locks.Path()).filePath("LCK..ttyUSB7");
    OwnPortLock heldHere;
    struct Case {
        const char* what;
        std::function<void()> make;
        // The process the refusal names; none when the lock is taken.
        std::optional<qint64> refusedFor;
    };
    const QList<Case> cases = {
        {"another program's, running", [&] { locks.Lock(Device, PortLockFolder::Plain(locks.Running())); },
         qint64(locks.Running())},
        {"another program's, ended", [&] { locks.Lock(Device, PortLockFolder::WithNames(PortLockFolder::Ended())); },
         std::nullopt},
        {"this process's, left by no port of it", [&] { locks.Lock(Device, PortLockFolder::Plain(::getpid())); },
         std::nullopt},
        {"this process's, held by another port", [&] { ASSERT_FALSE(heldHere.Take(Device).has_value()); },
         qint64(::getpid())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        const QByteArray before = TestFiles::Read(path);
        OwnPortLock lock;
        const std::optional<OwnPortLock::Refusal> refusal = lock.Take(Device);
        ASSERT_EQ(refusal.has_value(), c.refusedFor.has_value());
        if (refusal) {
            const auto* holder = std::get_if<PortLock::Holder>(&*refusal);
            ASSERT_NE(holder, nullptr);
            EXPECT_EQ(holder->lockFile, path);
            EXPECT_EQ(holder->pid, *c.refusedFor);
            EXPECT_EQ(TestFiles::Read(path), before) << "left as it was";
            lock.Release();
            EXPECT_EQ(TestFiles::Read(path), before) << "and not removed by a lock that was not taken";
        } else {
            EXPECT_EQ(TestFiles::Read(path), PortLockFolder::Plain(::getpid()));
            lock.Release();
            EXPECT_FALSE(QFileInfo::exists(path));
        }
        heldHere.Release();
        QFile::remove(path);
    }
}

// Anybody may leave anything in a lock folder under the lock's name: the lock is made only
// where nothing stands, so what stands there is never opened, followed, waited on or
// changed, and the port counts as in use by a lock that names no process.
TEST(OwnPortLockTest, WhatStandsUnderTheLocksNameIsNeverOpenedFollowedOrChanged)
{
    PortLockFolder locks;
    QTemporaryDir elsewhere;
    const QString path = QDir(locks.Path()).filePath("LCK..ttyUSB7");
    const QString target = elsewhere.filePath("target");
    QList<LockStandIn> cases = LockStandIns(path, target);
    cases.append({"a link to a file of this user's", [&]() -> std::unique_ptr<WaitingFifo> {
                      TestFiles::Write(target, "mine\n");
                      EXPECT_TRUE(QFile::link(target, path));
                      return nullptr;
                  }});
    for (const LockStandIn& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<WaitingFifo> fifo = c.make();
        if (fifo)
            ASSERT_TRUE(fifo->Made());
        const bool targetWas = QFileInfo(target).isFile();
        const struct stat before = Entry(path);

        OwnPortLock lock;
        const std::optional<OwnPortLock::Refusal> refusal = lock.Take(Device);
        ASSERT_TRUE(refusal.has_value());
        const auto* holder = std::get_if<PortLock::Holder>(&*refusal);
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->lockFile, path);
        EXPECT_EQ(holder->pid, 0) << "no process that can be checked";
        if (fifo)
            EXPECT_FALSE(fifo->Held()) << "the FIFO was opened, which waits for a writer";

        const struct stat after = Entry(path);
        EXPECT_EQ(after.st_ino, before.st_ino) << "it is left where it is";
        EXPECT_EQ(after.st_mode, before.st_mode);
        if (targetWas)
            EXPECT_EQ(TestFiles::Read(target), "mine\n");
        else if (!fifo)
            EXPECT_FALSE(QFileInfo::exists(target)) << "nothing is made where a link leads";
        RemoveStandIn(path);
        QFile::remove(target);
    }
}

// Two copies of the program that find the same lock of an ended process at the same moment
// both take it over, but only one ends up holding the port: the other never removes the
// lock that the first made after the look, however fast the file system hands the freed
// inode number to the new file (ext4 does so at once), and the winner always keeps its lock
// file. Round after round, the winner ends without letting its lock go, which leaves the
// stale lock for the next round.
TEST(OwnPortLockTest, TwoCopiesTakingOverOneStaleLockAtOnceNeverBothHoldThePort)
{
    constexpr int kRounds = 400;
    constexpr int kCopies = 2;
    // On a disk file system, beside the test, as /var/lock where it is a real folder.
    QTemporaryDir folder(QCoreApplication::applicationDirPath() + "/telvanta-locks-XXXXXX");
    ASSERT_TRUE(folder.isValid());
    struct statfs system {};
    if (::statfs(QFile::encodeName(folder.path()).constData(), &system) == 0 && system.f_type == TMPFS_MAGIC)
        std::cout << folder.path().toStdString() << " is on tmpfs, which never hands an inode number out again\n";
    ScopedEnvironment environment;
    environment.Set("TELVANTA_LOCK_DIRS", QFile::encodeName(folder.path()));
    const QString path = QDir(folder.path()).filePath("LCK..ttyUSB7");
    TestFiles::Write(path, PortLockFolder::Plain(PortLockFolder::Ended()));

    int taken = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        int start[2];
        int end[2];
        ASSERT_EQ(::pipe2(start, O_CLOEXEC), 0);
        ASSERT_EQ(::pipe2(end, O_CLOEXEC), 0);
        std::array<pid_t, kCopies> copies {};
        std::array<int, kCopies> told {};
        for (int copy = 0; copy < kCopies; ++copy) {
            int result[2];
            ASSERT_EQ(::pipe2(result, O_CLOEXEC), 0);
            copies[copy] = ::fork();
            ASSERT_GE(copies[copy], 0);
            if (copies[copy] == 0) {
                // Both start at once, tell whether they took the port, and hold it until the
                // test has looked; then end without letting it go.
                char byte = 0;
                if (::read(start[0], &byte, 1) != 1)
                    ::_exit(2);
                OwnPortLock lock;
                byte = lock.Take(Device).has_value() ? 'r' : 't';
                if (::write(result[1], &byte, 1) != 1 || ::read(end[0], &byte, 1) != 1)
                    ::_exit(2);
                ::_exit(0);
            }
            ::close(result[1]);
            told[copy] = result[0];
        }
        ASSERT_EQ(::write(start[1], "gg", kCopies), kCopies);
        std::array<char, kCopies> outcome {};
        for (int copy = 0; copy < kCopies; ++copy) {
            pollfd answer {told[copy], POLLIN, 0};
            ASSERT_EQ(::poll(&answer, 1, 10000), 1) << "copy " << copy << " hangs";
            ASSERT_EQ(::read(told[copy], &outcome[copy], 1), 1);
            ::close(told[copy]);
        }
        const int holders = int(std::count(outcome.begin(), outcome.end(), 't'));
        EXPECT_LE(holders, 1) << "both copies hold the port";
        for (int copy = 0; copy < kCopies; ++copy) {
            if (outcome[copy] == 't')
                EXPECT_EQ(TestFiles::Read(path), PortLockFolder::Plain(copies[copy])) << "the winner's lock file is gone";
        }
        taken += holders;
        ASSERT_EQ(::write(end[1], "ee", kCopies), kCopies);
        for (const pid_t copy : copies)
            ::waitpid(copy, nullptr, 0);
        for (int* pipe : {start, end}) {
            ::close(pipe[0]);
            ::close(pipe[1]);
        }
        if (HasFailure())
            return;
    }
    std::cout << taken << " of " << kRounds << " rounds taken over\n";
    EXPECT_GT(taken, kRounds / 2) << "a stale lock is taken over";
}

} // namespace
