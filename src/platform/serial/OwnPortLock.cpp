#include "platform/serial/OwnPortLock.h"

#include "platform/files/RegularFile.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

// A lock path that something keeps swapping gets this many looks; then the port counts as
// in use by whatever stands there.
constexpr int kLooks = 8;
// How long a look waits for another copy that is taking over the same lock: far longer
// than a removal and the making of a file take, and over all looks no wait to speak of.
constexpr std::chrono::milliseconds kTakeOverPause {2};

// The locks that ports of this program hold now: a lock naming this process is another
// port's of this program only when it is one of these; otherwise it was left by an earlier
// process that had this process ID.
std::mutex heldMutex;
std::set<std::pair<dev_t, ino_t>>& HeldHere()
{
    static std::set<std::pair<dev_t, ino_t>> held;
    return held;
}

bool IsHeldHere(dev_t device, ino_t inode)
{
    const std::lock_guard<std::mutex> lock(heldMutex);
    return HeldHere().count({device, inode}) > 0;
}

// The HDB UUCP form: the process ID right-aligned in ten characters, then a line end.
QByteArray LockContent()
{
    return QByteArray::number(qint64(::getpid())).rightJustified(10, ' ') + '\n';
}

// Removes the entry at path only while it is the file that was looked at or made.
void RemoveIfStill(const QByteArray& path, dev_t device, ino_t inode)
{
    struct stat now {};
    if (::lstat(path.constData(), &now) == 0 && now.st_dev == device && now.st_ino == inode)
        ::unlink(path.constData());
}

// Removes the lock of a process that has ended, found at path, only while it stands there
// still. Copies that find the same lock at once each hold it open from their look on, so
// that its inode number passes to no lock made meanwhile, and remove it only while they hold
// an advisory lock on it: the first removes it and makes its own, and each later one then
// finds another file at path (or none) and leaves it. Without the advisory lock, one could
// remove what another made between its look and its removal.
void TakeOver(const QByteArray& path, const PortLock::Entry& found)
{
    if (!found.file)
        return;
    if (::flock(found.file->handle(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        // Another copy is at it: a moment later, the next look finds the lock it made.
        std::this_thread::sleep_for(kTakeOverPause);
        return;
    }
    // A file system that takes no advisory locks still never hands the held inode out again.
    RemoveIfStill(path, found.device, found.inode);
}

// Told once for each set of lock folders, not at every port opened.
void TellUnlocked(const QStringList& folders, int reason)
{
    static std::mutex toldMutex;
    static std::set<QString> told;
    const QString where = folders.join(QStringLiteral(", "));
    {
        const std::lock_guard<std::mutex> lock(toldMutex);
        if (!told.insert(where).second)
            return;
    }
    std::fprintf(stderr,
                 "Telvanta: no lock file can be made for a serial port in %s (%s); ports are "
                 "opened without one, held only in exclusive mode.\n",
                 qUtf8Printable(where.isEmpty() ? QStringLiteral("no folder") : where),
                 qUtf8Printable(reason != 0 ? qt_error_string(reason)
                                            : QStringLiteral("no lock folder is set")));
    std::fflush(stderr);
}

} // namespace

OwnPortLock::~OwnPortLock()
{
    Release();
}

std::optional<OwnPortLock::Refusal> OwnPortLock::Take(const QString& systemLocation)
{
    Release();
    std::optional<Refusal> refusal = TakeName(PortLock::FileNames(systemLocation).constLast(), true);
    for (const QString& name : PortLock::BaseNames(systemLocation)) {
        if (!refusal)
            refusal = TakeName(name, false);
    }
    if (refusal)
        Release();
    return refusal;
}

std::optional<OwnPortLock::Refusal> OwnPortLock::TakeName(const QString& name, bool required)
{
    const QStringList folders = PortLock::Folders();
    int notMade = 0;
    for (const QString& folder : folders) {
        const QString at = QDir(folder).filePath(name);
        const QByteArray encoded = QFile::encodeName(at);
        for (int look = 0;; ++look) {
            if (look == kLooks)
                return Refusal {PortLock::Holder {at, 0}};
            // Never opens what stands there already: a FIFO would hold the open, a link
            // would lead anywhere.
            const int made = ::open(encoded.constData(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK
                                        | O_NOCTTY | O_CLOEXEC,
                                    0644);
            if (made >= 0) {
                struct stat file {};
                // Readable by every program that checks the lock, whatever the umask.
                const bool written = ::fstat(made, &file) == 0 && ::fchmod(made, 0644) == 0
                                     && RegularFile::WriteAll(made, LockContent());
                if (written) {
                    held.push_back({at, made, file.st_dev, file.st_ino});
                    const std::lock_guard<std::mutex> lock(heldMutex);
                    HeldHere().insert({file.st_dev, file.st_ino});
                    return std::nullopt;
                }
                notMade = errno;
                RemoveIfStill(encoded, file.st_dev, file.st_ino);
                ::close(made);
                break;
            }
            if (errno != EEXIST) {
                // No such folder, or none this user may write: the next one may do.
                if (notMade == 0)
                    notMade = errno;
                break;
            }
            const PortLock::Entry found = PortLock::Look(at);
            using Kind = PortLock::Entry::Kind;
            if (found.kind == Kind::None)
                continue;
            if (found.kind == Kind::Running
                || (required
                    && (found.kind == Kind::Unchecked
                        || (found.kind == Kind::ThisProcess
                            && (IsHeldHere(found.device, found.inode) || !found.removable)))))
                return Refusal {PortLock::Holder {at, found.pid}};
            if (!found.removable) {
                if (!required)
                    return std::nullopt;
                return Refusal {PortLock::Leftover {at, found.pid, found.owner}};
            }
            // Under a base name, another port of this program's may hold it already.
            if (IsHeldHere(found.device, found.inode))
                return std::nullopt;
            // Left by a process that has ended, or by an earlier process that had this
            // one's ID: taken over.
            TakeOver(encoded, found);
        }
    }
    if (required)
        TellUnlocked(folders, notMade);
    return std::nullopt;
}

void OwnPortLock::Release()
{
    {
        const std::lock_guard<std::mutex> lock(heldMutex);
        for (const Held& file : held)
            HeldHere().erase({file.device, file.inode});
    }
    for (const Held& file : held) {
        // Another user's file that took the name meanwhile stays.
        RemoveIfStill(QFile::encodeName(file.path), file.device, file.inode);
        ::close(file.fd);
    }
    held.clear();
}
