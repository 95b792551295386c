#pragma once

#include <QString>

// An exclusive advisory lock (flock) on a file, held while the object lives. The system
// drops it when the process ends, however it ends, so a copy that died never leaves a lock
// behind, and what the file holds (nothing, or anything a crash left) plays no part. The
// file is never removed: a process that had opened it before a removal would lock a file
// that nobody else can find any more.
class AdvisoryLock {
public:
    enum class Outcome {
        Taken,
        // Another open of the file holds it (another process, or another lock here).
        Held,
        // The file cannot be made or opened; Problem() says why.
        Failed,
    };

    // The file name in the folder that folder (a descriptor) refers to, made with mode 0600
    // when missing; AT_FDCWD and a path work as well. A symbolic link there is not followed.
    AdvisoryLock(int folder, const QString& name);
    ~AdvisoryLock();
    AdvisoryLock(const AdvisoryLock&) = delete;
    AdvisoryLock& operator=(const AdvisoryLock&) = delete;

    // Tries once, without waiting. Asking again while it is held here answers Taken.
    Outcome TryLock();
    // Tries again every few milliseconds, for at most timeoutMs in all; for a lock that a
    // live process holds only for a moment, where no event loop is left to try again later
    // (the last save of a run).
    Outcome Lock(int timeoutMs);
    // How long the last save of a run waits for a lock that another copy holds: a copy holds
    // one only while it reads and writes a small file, so a lock held longer is a copy that
    // is stopped or hangs, and the end of the run does not wait for it.
    static constexpr int LastSaveWaitMs = 3000;

    bool IsLocked() const { return m_locked; }
    // Why the last attempt Failed.
    QString Problem() const { return m_problem; }

private:
    int m_folder;
    QString m_name;
    int m_descriptor = -1;
    bool m_locked = false;
    QString m_problem;
};
