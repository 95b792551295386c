#pragma once

#include "support/WaitingFifo.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// What anybody may leave in the shared lock folder under a lock's name in place of a lock
// file. make puts it at the lock's path (a link leading to target) and gives the FIFO that an
// open could wait on, if any; a FIFO's reader that waited is let go after a bound, so a test
// that fails cannot hang.
struct LockStandIn {
    const char* what;
    std::function<std::unique_ptr<WaitingFifo>()> make;
};

inline QList<LockStandIn> LockStandIns(const QString& path, const QString& target)
{
    const auto fifoAt = [](const QString& at) {
        return std::make_unique<WaitingFifo>(at, std::chrono::milliseconds(3000 * TELVANTA_TEST_TIME_SCALE));
    };
    return {
        {"a FIFO", [=] { return fifoAt(path); }},
        {"a link to a FIFO",
         [=] {
             auto fifo = fifoAt(target);
             EXPECT_TRUE(QFile::link(target, path));
             return fifo;
         }},
        {"a link that leads nowhere",
         [=]() -> std::unique_ptr<WaitingFifo> {
             EXPECT_TRUE(QFile::link(target, path));
             return nullptr;
         }},
        {"a folder",
         [=]() -> std::unique_ptr<WaitingFifo> {
             EXPECT_TRUE(QDir().mkdir(path));
             return nullptr;
         }},
    };
}

// Takes away what a stand-in left at path.
inline void RemoveStandIn(const QString& path)
{
    if (!QFile::remove(path))
        QDir().rmdir(path);
}
