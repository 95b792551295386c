/*
 * Takes stamps of files from their status and judges whether two equal stamps prove the content
 * unchanged. At fills a stamp and settles it if its times are old enough against the caller's
 * clock reading; ProvesUnchanged and Confirm then build on equality. The clock and the status call
 * sit behind replaceable function pointers shared by the whole process.
 */
#include "platform/files/FileStamp.h"

#include <fcntl.h>
#include <utility>

namespace {

timespec WallClock()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

FileStamp::Clock& CurrentClock()
{
    static FileStamp::Clock clock = &WallClock;
    return clock;
}

FileStamp::Status& CurrentStatus()
{
    static FileStamp::Status status = &::fstatat;
    return status;
}

bool Before(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

bool Same(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

FileStamp::Clock FileStamp::Use(Clock clock)
{
    return std::exchange(CurrentClock(), clock);
}

FileStamp::Status FileStamp::Use(Status status)
{
    return std::exchange(CurrentStatus(), status);
}

timespec FileStamp::Now()
{
    return CurrentClock()();
}

FileStamp FileStamp::At(int folder, const char* path, int flags, const timespec& lookedAt)
{
    struct stat info {};
    // Any failure, not just a missing file, gives the default stamp, which counts as settled and
    // equals every other such stamp.
    if (CurrentStatus()(folder, path, &info, flags) != 0)
        return {};
    FileStamp stamp;
    stamp.m_exists = true;
    stamp.m_device = info.st_dev;
    stamp.m_inode = info.st_ino;
    stamp.m_size = info.st_size;
    stamp.m_modified = info.st_mtim;
    stamp.m_changed = info.st_ctim;
    stamp.m_lookedAt = lookedAt;
    // Times at or after the bound, those of the future too, may still be shared by a change.
    const timespec bound{lookedAt.tv_sec - std::chrono::seconds(Granularity).count(), lookedAt.tv_nsec};
    // Looked at 100.5 s, the bound is 98.5 s: times of 98.4 settle, 98.5 does not.
    stamp.m_settled = Before(info.st_mtim, bound) && Before(info.st_ctim, bound);
    return stamp;
}

bool FileStamp::operator==(const FileStamp& other) const
{
    // The look's time and settledness stay out, or Confirm could never match two looks.
    return m_exists == other.m_exists && m_device == other.m_device && m_inode == other.m_inode
           && m_size == other.m_size && Same(m_modified, other.m_modified) && Same(m_changed, other.m_changed);
}

bool FileStamp::ProvesUnchanged(const FileStamp& now) const
{
    return m_settled && *this == now;
}

void FileStamp::Confirm(const FileStamp& earlier)
{
    const timespec bound{m_lookedAt.tv_sec - std::chrono::seconds(Granularity).count(), m_lookedAt.tv_nsec};
    // With earlier taken at 100 s, a look at 102 s settles, one at 101.9 does not.
    if (m_exists && *this == earlier && !Before(bound, earlier.m_lookedAt))
        m_settled = true;
}
