#include "platform/serial/PortLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <string_view>
#include <pwd.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A lock file holds a number and two names at most; anything longer is not one.
constexpr qint64 kMaxLockFileSize = 1024;
// The links followed from a name in /dev to its device ("modem" to
// "serial/by-id/usb-…" to "ttyUSB0").
constexpr int kMaxLinks = 8;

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

// The lock file at path, opened to be read; none when it cannot be. Only a regular file is
// opened, as lstat saw it (seen), since a FIFO would hold the open or the read until someone
// wrote to it, and a link is never followed, since it may lead to a file of this user's or to
// a FIFO elsewhere. The open follows no link and waits for nothing, and what it opened must
// be the file that was seen, in case the entry was swapped meanwhile.
std::shared_ptr<QFile> OpenSeen(const QString& path, const struct stat& seen)
{
    if (!S_ISREG(seen.st_mode))
        return nullptr;
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat opened {};
    auto file = std::make_shared<QFile>();
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != seen.st_dev
        || opened.st_ino != seen.st_ino
        || !file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return file;
}

// Whether what stands at a lock path keeps the port: a lock of another live process, or
// one that names no process that can be checked.
bool Holds(const PortLock::Entry& entry)
{
    return entry.kind == PortLock::Entry::Kind::Unchecked || entry.kind == PortLock::Entry::Kind::Running;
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

// A folder of /dev through which a name may lead to a device: one of root's that no other
// user may write. /dev/shm is every user's, and a link laid there may lead to a file whose
// look waits on a server; a link among the folders is not gone through either.
bool SystemFolder(const QString& folder)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(folder).constData(), &status) == 0 && S_ISDIR(status.st_mode)
           && status.st_uid == 0 && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The device (its number) that a path in /dev is, or leads to through links that stay in
// the system's folders of /dev; none for any other path. Nothing is opened.
std::optional<dev_t> DeviceAt(QString path)
{
    for (int link = 0; link <= kMaxLinks; ++link) {
        path = QDir::cleanPath(path);
        if (!path.startsWith(QLatin1String("/dev/")))
            return std::nullopt;
        const QStringList parts = path.split(QLatin1Char('/'));
        QString folder = QStringLiteral("/dev");
        if (!SystemFolder(folder))
            return std::nullopt;
        for (qsizetype i = 2; i < parts.size() - 1; ++i) {
            folder += QLatin1Char('/') + parts.at(i);
            if (!SystemFolder(folder))
                return std::nullopt;
        }
        const QByteArray encoded = QFile::encodeName(path);
        struct stat seen {};
        if (::lstat(encoded.constData(), &seen) != 0)
            return std::nullopt;
        if (S_ISCHR(seen.st_mode))
            return seen.st_rdev;
        if (!S_ISLNK(seen.st_mode))
            return std::nullopt;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(encoded.constData(), target, sizeof target);
        if (length <= 0 || size_t(length) == sizeof target)
            return std::nullopt;
        const QString to = QFile::decodeName(QByteArray(target, length));
        path = QDir::isAbsolutePath(to) ? to : folder + QLatin1Char('/') + to;
    }
    return std::nullopt;
}

// The names of lock files that stand for path in /dev, as programs given that path name
// their lock: the path without "/dev/" with "/" as "_" ("ttyUSB0", "serial_by-id_usb-…"), and
// for a link of the serial folders its bare name (minicom names the lock for
// /dev/serial/by-id/usb-… "LCK..usb-…"). A name with "_" stands for the path that has "/" in
// their places, so a path whose names hold "_" has only its bare forms.
QStringList NamesFor(const QString& path)
{
    const QString inDev = path.mid(5);
    QStringList names;
    if (!inDev.contains(QLatin1Char('/')))
        names.append(inDev);
    if (!inDev.contains(QLatin1Char('_')))
        names.append(QString(inDev).replace(QLatin1Char('/'), QLatin1Char('_')));
    const QString folder = QFileInfo(path).path();
    if (folder == QLatin1String("/dev/serial/by-id") || folder == QLatin1String("/dev/serial/by-path"))
        names.append(QFileInfo(path).fileName());
    names.removeDuplicates();
    return names;
}

// Every path in the system's folders of /dev that leads to the device rdev (through links
// that stay in those folders), as DeviceAt follows them: folders are gone into only where they
// are the system's, never through a link. What a lock folder holds plays no part, so however
// many names others lay there, the look costs the same.
void PathsTo(dev_t rdev, const QString& folder, int depth, QStringList& paths)
{
    constexpr int kMaxDepth = 8;
    if (depth > kMaxDepth || !SystemFolder(folder))
        return;
    const int fd = ::open(QFile::encodeName(folder).constData(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    DIR* listing = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!listing) {
        if (fd >= 0)
            ::close(fd);
        return;
    }
    QStringList folders;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const QString path = folder + QLatin1Char('/') + QFile::decodeName(entry->d_name);
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN) {
            struct stat seen {};
            if (::lstat(QFile::encodeName(path).constData(), &seen) != 0)
                continue;
            type = S_ISDIR(seen.st_mode) ? DT_DIR : S_ISLNK(seen.st_mode) ? DT_LNK : S_ISCHR(seen.st_mode) ? DT_CHR : DT_UNKNOWN;
        }
        if (type == DT_DIR)
            folders.append(path);
        else if ((type == DT_CHR || type == DT_LNK) && DeviceAt(path) == rdev)
            paths.append(path);
    }
    ::closedir(listing);
    for (const QString& inside : std::as_const(folders))
        PathsTo(rdev, inside, depth + 1, paths);
}

// A live lock of the device under a name of another path to it, as a program given a link
// names its lock. Names are never trusted: the names looked for are those of the paths that
// lead to the device in /dev, so a name in a lock folder that leads elsewhere or nowhere is
// never looked at, however many there are; what stands under a name looked for is looked at
// without opening anything but a regular file, following a link or waiting.
std::optional<PortLock::Holder> HeldUnderOtherName(const QString& systemLocation)
{
    struct stat port {};
    if (::stat(QFile::encodeName(systemLocation).constData(), &port) != 0 || !S_ISCHR(port.st_mode))
        return std::nullopt;
    QStringList paths;
    PathsTo(port.st_rdev, QStringLiteral("/dev"), 0, paths);
    const QStringList own = PortLock::FileNames(systemLocation);
    QStringList names;
    for (const QString& path : std::as_const(paths)) {
        for (const QString& name : NamesFor(path)) {
            const QString lockName = QStringLiteral("LCK..") + name;
            if (!own.contains(lockName) && !names.contains(lockName))
                names.append(lockName);
        }
    }
    for (const QString& folder : PortLock::Folders()) {
        for (const QString& name : std::as_const(names)) {
            const QString path = QDir(folder).filePath(name);
            const PortLock::Entry entry = PortLock::Look(path);
            if (Holds(entry))
                return PortLock::Holder {path, entry.pid};
        }
    }
    return std::nullopt;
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

QStringList PortLock::BaseNames(const QString& systemLocation)
{
    const QStringList own = FileNames(systemLocation);
    QStringList names;
    for (const QString& path : {systemLocation, QFileInfo(systemLocation).canonicalFilePath()}) {
        const QString name = QStringLiteral("LCK..") + QFileInfo(path).fileName();
        if (!path.isEmpty() && name.size() > 5 && !own.contains(name) && !names.contains(name))
            names.append(name);
    }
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
    entry.file = OpenSeen(path, seen);
    // A lock that cannot be read still marks the port as someone's. No more is read than a
    // lock holds.
    const std::optional<qint64> pid =
        entry.file ? PortLock::PidOf(entry.file->read(kMaxLockFileSize)) : std::nullopt;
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
        if (Holds(entry))
            return Holder {path, entry.pid};
    }
    for (const QString& folder : Folders()) {
        for (const QString& name : BaseNames(systemLocation)) {
            const QString path = QDir(folder).filePath(name);
            const Entry entry = Look(path);
            if (entry.kind == Entry::Kind::Running)
                return Holder {path, entry.pid};
        }
    }
    return HeldUnderOtherName(systemLocation);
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
