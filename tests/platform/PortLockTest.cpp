/*
 * Checks how PortLock reads serial port lock files: which process a file's content names, which
 * file names belong to a device, who holds a port, and which folders are searched. The tests that
 * ask for a holder put an entry into a PortLockFolder, call HeldByOther and then make sure the
 * entry is still there as it was. Each case clears its entry away, because the next one uses the
 * same path.
 */
#include "platform/PortLock.h"
#include "support/LockStandIns.h"
#include "support/PortLockFolder.h"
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

TEST(PortLockTest, ReadsTheProcessOfEveryFormOfLockFile)
{
    struct Case {
        const char* what;
        QByteArray content;
        std::optional<qint64> pid;
    };
    // A blank or a line end closes the number, so "4242 minicom" gives 4242 while "4242x" gives
    // nothing. A binary lock holds the bytes of an int instead of digits and follows the same rule
    // that only a number above zero names a process.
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
    // A path that is no link gives one name, without its folder. A link gives two, its own first:
    // /tmp/a/by-id-modem would give LCK.._tmp_a_by-id-modem and then LCK..null, so a lock made
    // under either name is found.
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
    // holder has three meanings: no value for a free port, 0 for a lock that names no process, and
    // otherwise the number of the process holding it.
    struct Case {
        const char* what;
        QByteArray content;
        std::optional<qint64> holder;
    };
    // Process 1 usually belongs to root, so its row also covers a holder that an ordinary user may
    // not signal. Unreadable content keeps the port, while an ended process or this one does not.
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
        // Both are tested so that a mismatch is reported above without reading an empty optional.
        if (holder && c.holder) {
            EXPECT_EQ(holder->pid, *c.holder);
            EXPECT_EQ(holder->lockFile, path);
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the lock is never removed";
        EXPECT_EQ(file.readAll(), c.content) << "nor changed";
        file.close();
        // Without this the last row's lock would still stand at the final check, which expects
        // none.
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
    // The lock behind this link is a good one naming a running process. Following the link would
    // give that process's number, so the 0 expected below shows that the link itself was judged.
    cases.append({"a link to a lock of a running program", [&]() -> std::unique_ptr<WaitingFifo> {
                      locks.Lock(device, PortLockFolder::Plain(locks.Running()), elsewhere.path());
                      EXPECT_TRUE(QFile::link(QDir(elsewhere.path()).filePath(QFileInfo(path).fileName()), path));
                      return nullptr;
                  }});
    for (const LockStandIn& c : cases) {
        SCOPED_TRACE(c.what);
        // Null for the cases without a FIFO; kept until the end of the pass because Held() is
        // asked after the lookup.
        const std::unique_ptr<WaitingFifo> fifo = c.make();
        if (fifo)
            ASSERT_TRUE(fifo->Made());
        // lstat describes the link itself where stat would describe its target, and it opens
        // nothing, so a FIFO cannot block it.
        struct stat before {};
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &before), 0);

        const std::optional<PortLock::Holder> holder = PortLock::HeldByOther(device);
        ASSERT_TRUE(holder.has_value());
        EXPECT_EQ(holder->pid, 0) << "no process that can be checked";
        EXPECT_EQ(holder->lockFile, path);
        // An entry that names no process cannot be shown to have outlived one, so it must not
        // count as left behind either.
        EXPECT_FALSE(PortLock::LeftBehind(device).has_value());
        if (fifo)
            EXPECT_FALSE(fifo->Held()) << "the lock was read from a FIFO, which waits for a writer";

        struct stat after {};
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &after), 0) << "it is left where it is";
        // The same inode number shows that the entry was not removed and made anew under its name.
        EXPECT_EQ(after.st_ino, before.st_ino);
        RemoveStandIn(path);
    }
}

TEST(PortLockTest, TheSystemsFoldersUnlessTestsNameOthers)
{
    {
        // The inner block ends this object's life before the second check, which relies on the
        // system's folders being back in force by then.
        PortLockFolder locks;
        EXPECT_EQ(PortLock::Folders(), QStringList{locks.Path()});
    }
    EXPECT_EQ(PortLock::Folders(), QStringList({"/var/lock", "/run/lock"}));
}

} // namespace
