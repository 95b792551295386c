#pragma once

#include "platform/files/FileStamp.h"

#include <QFile>
#include <QString>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

// Files as a file system of whole seconds shows them to FileStamp (an NFSv3 export of ext3, an
// SMB share on FAT, many FUSE servers): times without their fraction, and, as FAT has no change
// time of its own, the modification time for it. The clock FileStamp compares with is the
// test's, set with SetClock; Touch gives a file or folder a modification time, so a test can
// leave it what a change within one second leaves it. What was in place comes back at the end.
class WholeSecondFileSystem {
public:
    WholeSecondFileSystem() : m_clock(FileStamp::Use(&Clock)), m_status(FileStamp::Use(&Status)) {}
    ~WholeSecondFileSystem()
    {
        FileStamp::Use(m_clock);
        FileStamp::Use(m_status);
    }
    WholeSecondFileSystem(const WholeSecondFileSystem&) = delete;
    WholeSecondFileSystem& operator=(const WholeSecondFileSystem&) = delete;

    static void SetClock(time_t second, long nanoseconds)
    {
        now = {second, nanoseconds};
    }

    static bool Touch(const QString& path, time_t second)
    {
        const timespec times[2] = {{second, 0}, {second, 0}};
        return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
    }

private:
    static timespec Clock() { return now; }

    static int Status(int folder, const char* path, struct stat* info, int flags)
    {
        const int result = ::fstatat(folder, path, info, flags);
        if (result == 0) {
            info->st_mtim.tv_nsec = 0;
            info->st_ctim = info->st_mtim;
        }
        return result;
    }

    static inline timespec now{};
    FileStamp::Clock m_clock;
    FileStamp::Status m_status;
};
