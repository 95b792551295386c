#pragma once

#include <csignal>
#include <sys/resource.h>

#include <gtest/gtest.h>

// A disk that fills up, for the life of the object: no file this process writes can grow
// beyond `room` bytes. A write that reaches the limit writes what still fits and the next
// one fails, as on a disk that runs out of space (with "File too large" where a full disk
// says "No space left on device"). It is the process's file-size limit (RLIMIT_FSIZE), with
// SIGXFSZ ignored so that the write fails instead of ending the process, so no mount and
// no privilege is needed, and Free() takes it away again ("space is freed").
class FullDisk {
public:
    explicit FullDisk(rlim_t room)
    {
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
        rlimit limit = previous;
        limit.rlim_cur = room;
        active = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        EXPECT_TRUE(active) << "the file-size limit could not be lowered";
    }
    ~FullDisk()
    {
        Free();
        std::signal(SIGXFSZ, previousHandler);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    void Free()
    {
        if (active)
            EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &previous), 0);
        active = false;
    }

private:
    rlimit previous {};
    void (*previousHandler)(int) = SIG_DFL;
    bool active = false;
};
