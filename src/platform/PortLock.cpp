#include "platform/PortLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <pwd.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A lock file holds a number and two names at most; anything longer is not one.
constexpr qint64 kMaxLockFileSize = 1024;

QString LockName(const QString& path)
{
    // "/dev/ttyUSB0" as "ttyUSB0", any other path whole.
    QString name = path.startsWith(QLatin1String("/dev/")) ? path.mid(5) : path;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return name;
}

// kill(pid, 0) sends nothing; EPERM means a process of another user has the ID.
bool Running(qint64 pid)
{
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// The user that files are checked against: the file-system user, which setfsuid() may have
// made another than the effective one (root's power over files goes with it).
uid_t FileUser()
{
    return uid_t(::setfsuid(uid_t(-1)));
}

// Whether this user may remove the file from its folder, as the system decides it: write
// and search permission on the folder, and in a sticky folder also owning the file or the
// folder. Root may always.
bool MayRemove(const QString& path, const struct stat& file)
{
    const uid_t user = FileUser();
    if (user == 0)
        return true;
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    struct stat status {};
    if (::stat(folder.constData(), &status) != 0
        || ::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return false;
    return (status.st_mode & S_ISVTX) == 0 || file.st_uid == user || status.st_uid == user;
}

QString UserName(uid_t user)
{
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return QString::number(user);
    return QString::fromLocal8Bit(found->pw_name);
}

// The process ID that the lock file at path names; empty when the file cannot be read or
// names none. Only a regular file is read, as lstat saw it (seen), since a FIFO would hold
// the open or the read until someone wrote to it, and a link is never followed, since it
// may lead to a file of this user's or to a FIFO elsewhere. The open follows no link and
// waits for nothing, and what it opened must be the file that was seen, in case the entry
// was swapped meanwhile; no more is read than a lock holds.
std::optional<qint64> PidIn(const QString& path, const struct stat& seen)
{
    if (!S_ISREG(seen.st_mode))
        return std::nullopt;
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat opened {};
    QFile file;
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != seen.st_dev
        || opened.st_ino != seen.st_ino
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    return PortLock::PidOf(file.read(kMaxLockFileSize));
}

// Every path at which a lock of the device may stand.
QStringList LockPaths(const QString& systemLocation)
{
    const QStringList names = PortLock::FileNames(systemLocation);
    QStringList paths;
    for (const QString& folder : PortLock::Folders()) {
        for (const QString& name : names)
            paths.append(QDir(folder).filePath(name));
    }
    return paths;
}

} // namespace

QStringList PortLock::Folders()
{
    const QString chosen = qEnvironmentVariable("TELVANTA_LOCK_DIRS");
    if (!chosen.isEmpty())
        return chosen.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return {QStringLiteral("/var/lock"), QStringLiteral("/run/lock")};
}

QStringList PortLock::FileNames(const QString& systemLocation)
{
    QStringList names {QStringLiteral("LCK..") + LockName(systemLocation)};
    const QString device = QFileInfo(systemLocation).canonicalFilePath();
    if (!device.isEmpty() && !names.contains(QStringLiteral("LCK..") + LockName(device)))
        names.append(QStringLiteral("LCK..") + LockName(device));
    return names;
}

std::optional<qint64> PortLock::PidOf(const QByteArray& content)
{
    // The text form, as sscanf("%d") reads it: blanks, digits, then a blank or the end.
    qsizetype i = 0;
    while (i < content.size() && (content.at(i) == ' ' || content.at(i) == '\t'))
        ++i;
    qsizetype end = i;
    while (end < content.size() && end - i < 10 && content.at(end) >= '0' && content.at(end) <= '9')
        ++end;
    if (end > i && (end == content.size() || QByteArrayView(" \t\r\n").contains(content.at(end)))) {
        const qint64 pid = content.mid(i, end - i).toLongLong();
        return pid > 0 ? std::optional<qint64>(pid) : std::nullopt;
    }
    // The binary form: the bare bytes of an int.
    if (content.size() == qsizetype(sizeof(int))) {
        int pid = 0;
        std::memcpy(&pid, content.constData(), sizeof pid);
        return pid > 0 ? std::optional<qint64>(pid) : std::nullopt;
    }
    return std::nullopt;
}

PortLock::Entry PortLock::Look(const QString& path)
{
    Entry entry;
    // Whatever stands there, a link that leads nowhere included.
    struct stat seen {};
    if (::lstat(QFile::encodeName(path).constData(), &seen) != 0)
        return entry;
    entry.device = seen.st_dev;
    entry.inode = seen.st_ino;
    // A lock that cannot be read still marks the port as someone's.
    const std::optional<qint64> pid = PidIn(path, seen);
    if (!pid) {
        entry.kind = Entry::Kind::Unchecked;
        return entry;
    }
    entry.pid = *pid;
    if (*pid == qint64(::getpid()))
        entry.kind = Entry::Kind::ThisProcess;
    else if (Running(*pid))
        entry.kind = Entry::Kind::Running;
    else
        entry.kind = Entry::Kind::Ended;
    if (entry.kind != Entry::Kind::Running) {
        entry.removable = MayRemove(path, seen);
        if (!entry.removable)
            entry.owner = UserName(seen.st_uid);
    }
    return entry;
}

std::optional<PortLock::Holder> PortLock::HeldByOther(const QString& systemLocation)
{
    for (const QString& path : LockPaths(systemLocation)) {
        const Entry entry = Look(path);
        if (entry.kind == Entry::Kind::Unchecked || entry.kind == Entry::Kind::Running)
            return Holder {path, entry.pid};
    }
    return std::nullopt;
}

std::optional<PortLock::Leftover> PortLock::LeftBehind(const QString& systemLocation)
{
    for (const QString& path : LockPaths(systemLocation)) {
        const Entry entry = Look(path);
        if (entry.kind == Entry::Kind::Ended && !entry.removable)
            return Leftover {path, entry.pid, entry.owner};
    }
    return std::nullopt;
}
