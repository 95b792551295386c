#include "platform/OwnPortLock.h"
#include "support/LockStandIns.h"
#include "support/PortLockFolder.h"
#include "support/TestFiles.h"
#include "support/WaitingFifo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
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

} // namespace
