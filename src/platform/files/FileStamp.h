#pragma once

#include <chrono>
#include <ctime>
#include <sys/stat.h>
#include <sys/types.h>

// What tells a file's or a folder's content apart from before without reading it: its device,
// inode, size and times, as the file system tells them. A change made within one tick of the
// file system's clock leaves the times as they were, so a stamp taken while its times were
// that close to the present may stand for a content that came after it. Such a stamp proves
// nothing (git calls its index entries of that kind "racy"): what it stamps is listed or read
// again at the next look, when its times have grown old.
class FileStamp {
public:
    // How close to the present a stamp's times may be and still be proof. File systems that
    // keep whole seconds (ext3, many NFSv3, SMB and FUSE servers) and FAT's two seconds are
    // covered, and so is a little skew between this computer's clock and a server's that
    // stamps the times. Finer file systems are given the same window: a stamp within it costs
    // one more listing or read of what changed, never one per look.
    static constexpr std::chrono::seconds Granularity{2};

    // The clock that stamps are compared with, the one file times follow (CLOCK_REALTIME);
    // tests put one of their own in place. Use gives back the clock in use before.
    using Clock = timespec (*)();
    static Clock Use(Clock clock);
    static timespec Now();

    // The call that tells a file's status (fstatat's arguments and result); tests put one in
    // place that keeps times as a file system of whole seconds does. Use gives back the one
    // in use before.
    using Status = int (*)(int folder, const char* path, struct stat* info, int flags);
    static Status Use(Status status);

    // A stamp of nothing: nothing stands there, or it could not be looked at.
    FileStamp() = default;

    // What stands at path, taken as fstatat(folder, path, …, flags) does ("" with
    // AT_EMPTY_PATH for an open file or folder itself). lookedAt is Now() read before, so
    // that no change after the stamp can carry older times than it.
    static FileStamp At(int folder, const char* path, int flags, const timespec& lookedAt);

    bool Exists() const { return m_exists; }

    // The same device, inode, size and times, or nothing both times.
    bool operator==(const FileStamp& other) const;

    // Whether what is stamped now holds what this stamp was taken of: the two are the same,
    // and this one's times were older than Granularity when it was taken. Where nothing stood
    // either time, nothing has changed.
    bool ProvesUnchanged(const FileStamp& now) const;

    // What was read under earlier (a file's content, a folder's listing) has been read again
    // under this stamp and found the same: where the two stamps are the same and this one was
    // taken Granularity or more after earlier, it proves unchanged from now on, until the
    // stamp changes. A stamp whose times lie ahead of the clock (a server or a computer whose
    // clock runs fast) never grows old enough to prove anything by itself, and was read
    // again at every look; but a change after the first read would have come to light in the
    // second, and a later one, a tick on at least, carries other times.
    void Confirm(const FileStamp& earlier);

private:
    bool m_exists = false;
    bool m_settled = true;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    off_t m_size = 0;
    timespec m_modified{};
    timespec m_changed{};
    timespec m_lookedAt{};
};
