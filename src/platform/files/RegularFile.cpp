#include "platform/files/RegularFile.h"

#include "platform/files/ExtendedAttributes.h"
#include "platform/files/TemporaryName.h"

#include <QDir>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <set>
#include <unistd.h>

namespace {

const QString NotRegular = QStringLiteral("it is not a regular file");

int OpenFlags(QIODevice::OpenMode mode)
{
    int flags = O_NONBLOCK | O_CLOEXEC;
    if (!(mode & QIODevice::WriteOnly))
        return flags | O_RDONLY;
    flags |= O_CREAT | ((mode & QIODevice::ReadOnly) ? O_RDWR : O_WRONLY);
    if (mode & QIODevice::Append)
        flags |= O_APPEND;
    else if ((mode & QIODevice::Truncate) || !(mode & QIODevice::ReadOnly))
        flags |= O_TRUNC;
    return flags;
}

QString SystemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

bool Fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

// How many links a path may lead through, as the system allows (SYMLOOP_MAX on Linux).
constexpr int MaxLinks = 40;

// How often a save follows its file to another folder before it gives up: a file that moves
// again each time its new version has been written beside it.
constexpr int MaxMoves = 4;

QByteArray FolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray NameOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

QByteArray Absolute(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    return name.startsWith('/') ? name : QFile::encodeName(QDir::currentPath()) + '/' + name;
}

// RegularFile::Target on the file system's own bytes.
bool Followed(const QString& path, QByteArray& target, QString* error)
{
    target = Absolute(path);
    for (int links = 0; links <= MaxLinks; ++links) {
        QByteArray text(PATH_MAX, Qt::Uninitialized);
        const ssize_t size = ::readlink(target.constData(), text.data(), size_t(text.size()));
        // No link there: nothing, a file, or what the open that follows tells of.
        if (size < 0)
            return true;
        if (size == text.size())
            return Fail(error, QString::fromLocal8Bit(std::strerror(ENAMETOOLONG)));
        text.truncate(size);
        target = text.startsWith('/') ? text : FolderOf(target) + '/' + text;
    }
    return Fail(error, QString::fromLocal8Bit(std::strerror(ELOOP)));
}

// Whether a link at the path of a file is followed to the file it leads to, or the file is the
// program's own alone, which a link never stands in for.
enum class Links { Followed, Refused };

// Whether the file at target may be replaced: nothing stands there, or a regular file that
// this user may write (one the user made read-only is left as it is, though its folder would
// let the rename through), and where links are refused, one of the user's own that is no
// link. status gets what stands there, zeroes for nothing.
bool Replaceable(const QByteArray& target, Links links, struct stat& status, QString* error)
{
    status = {};
    const int looked = links == Links::Followed ? ::stat(target.constData(), &status)
                                                : ::lstat(target.constData(), &status);
    if (looked != 0) {
        status = {};
        return true;
    }
    if (S_ISLNK(status.st_mode))
        return Fail(error, QStringLiteral("it is a symbolic link"));
    if (!S_ISREG(status.st_mode))
        return Fail(error, NotRegular);
    if (links == Links::Refused && status.st_uid != ::geteuid())
        return Fail(error, QStringLiteral("it belongs to another user"));
    if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        return Fail(error, QStringLiteral("Existing file %1 is not writable").arg(QFile::decodeName(target)));
    return true;
}

// The file that a save of path replaces at this moment (target), and what stands there (status).
bool Look(const QString& path, Links links, QByteArray& target, struct stat& status, QString* error)
{
    if (links == Links::Followed) {
        if (!Followed(path, target, error))
            return false;
    } else {
        target = Absolute(path);
    }
    return Replaceable(target, links, status, error);
}

// Tells what a replace could not keep of the file it replaced, once a run for each file: the
// settings are saved again at every move of a window.
void TellLost(const QByteArray& target, const QString& lost)
{
    static std::mutex toldMutex;
    static std::set<QByteArray> told;
    {
        const std::lock_guard<std::mutex> lock(toldMutex);
        if (!told.insert(target).second)
            return;
    }
    std::fprintf(stderr,
                 "Telvanta: %s was saved without these extended attributes of the file it replaced: %s.\n",
                 qUtf8Printable(QFile::decodeName(target)), qUtf8Printable(lost));
    std::fflush(stderr);
}

// The new version of a file, written beside it under a temporary name of the program's own.
// Made so that no link is followed and nothing that stood under the name is used, and
// removed again unless it took the file's place.
class Temporary {
public:
    Temporary() = default;
    ~Temporary()
    {
        if (descriptor >= 0)
            ::close(descriptor);
        if (!name.isEmpty())
            ::unlinkat(folder, name.constData(), 0);
        if (folder >= 0)
            ::close(folder);
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    // Made in target's folder, with target's permissions and ACL before its first byte
    // (status; zeroes where nothing stands there, and then as any new file of the user's).
    bool Make(const QByteArray& target, const struct stat& status, QString* error)
    {
        folder = ::open(FolderOf(target).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0)
            return Fail(error, SystemError());
        const bool existing = status.st_nlink > 0;
        // Until it has the old file's access, no one else may read what it holds; a new file
        // has from the start the access it keeps, its folder's default ACL among it.
        const mode_t mode = existing ? 0600 : 0666;
        for (int tries = 0; descriptor < 0 && tries < 16; ++tries) {
            const QByteArray candidate = TemporaryName::For(NameOf(target));
            descriptor = ::openat(folder, candidate.constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
            if (descriptor >= 0)
                name = candidate;
            else if (errno != EEXIST)
                break;
        }
        if (descriptor < 0)
            return Fail(error, SystemError());
        if (!existing)
            return true;
        // The ACL it took from its folder's default ACL gives no one anything under mode 0600,
        // but the old file's mode would open it to every user the default ACL names (an open
        // descriptor stays open once the ACL goes): the old file's own ACL, or none, comes first.
        ExtendedAttributes::KeepAccessList(target, descriptor);
        // A file system without permissions (FAT) refuses them; the file is written all the same.
        ::fchmod(descriptor, status.st_mode & 0777);
        return true;
    }

    bool WriteAll(const QByteArray& bytes, QString* error)
    {
        return RegularFile::WriteAll(descriptor, bytes, error);
    }

    // Flushes it to the disk: some file systems report a failed write only when the data
    // reaches it.
    bool Sync(QString* error) { return ::fsync(descriptor) == 0 || Fail(error, SystemError()); }

    // Gives it the extended attributes (the ACL among them) of the file at target; what could
    // not be kept, in words, or nothing.
    QString KeepAttributesOf(const QByteArray& target) const
    {
        return ExtendedAttributes::Copy(target, descriptor);
    }

    // Some file systems report a failed write only when the file is closed (NFS).
    bool Close(QString* error)
    {
        const bool closed = ::close(descriptor) == 0;
        descriptor = -1;
        return closed || Fail(error, SystemError());
    }

    // Whether target lies in the folder this file was made in.
    bool Beside(const QByteArray& target) const
    {
        struct stat there {};
        struct stat here {};
        return ::stat(FolderOf(target).constData(), &there) == 0 && ::fstat(folder, &here) == 0
               && there.st_dev == here.st_dev && there.st_ino == here.st_ino;
    }

    // Takes target's place; only where Beside(target).
    bool Replace(const QByteArray& target, QString* error)
    {
        if (::renameat(folder, name.constData(), folder, NameOf(target).constData()) != 0)
            return Fail(error, SystemError());
        name.clear();
        return true;
    }

private:
    int folder = -1;
    int descriptor = -1;
    QByteArray name;
};

} // namespace

std::atomic<void (*)(const QString& path)> RegularFile::BeforeSync{nullptr};

RegularFile::RegularFile(const QString& path)
    : QFile(path)
    , path(path)
{
}

bool RegularFile::open(OpenMode mode)
{
    status = {};
    // O_TRUNC reaches only regular files: a FIFO or a device ignores it and a folder
    // refuses the open.
    const int fd = ::open(QFile::encodeName(path).constData(), OpenFlags(mode), 0666);
    if (fd < 0) {
        // A FIFO without a reader refuses a writer that does not wait, with ENXIO.
        setErrorString(errno == ENXIO ? NotRegular : SystemError());
        return false;
    }
    const auto refuse = [&](const QString& why) {
        ::close(fd);
        setErrorString(why);
        return false;
    };
    if (::fstat(fd, &status) != 0) {
        status = {};
        return refuse(SystemError());
    }
    if (!S_ISREG(status.st_mode))
        return refuse(NotRegular);
    return QFile::open(fd, mode, QFileDevice::AutoCloseHandle);
}

namespace {

bool Save(const QString& path, const QByteArray& contents, QString* error, Links links,
          const std::function<bool(const QString& target, QString* error)>& replacing = {})
{
    QByteArray target;
    struct stat status {};
    if (!Look(path, links, target, status, error))
        return false;
    auto file = std::make_unique<Temporary>();
    if (!file->Make(target, status, error) || !file->WriteAll(contents, error))
        return false;
    if (void (*const beforeSync)(const QString&) = RegularFile::BeforeSync.load())
        beforeSync(path);
    if (!file->Sync(error))
        return false;
    // The flush may have been long: the new file replaces whatever path leads to now. A link
    // made meanwhile into another folder (maybe on another disk) is followed there, and the
    // bytes are written and synced beside the file it leads to before they take its place.
    for (int moves = 0;; ++moves) {
        if (!Look(path, links, target, status, error))
            return false;
        if (file->Beside(target))
            break;
        if (moves == MaxMoves)
            return Fail(error, QStringLiteral("it moved to another folder each time it was written"));
        auto moved = std::make_unique<Temporary>();
        if (!moved->Make(target, status, error) || !moved->WriteAll(contents, error) || !moved->Sync(error))
            return false;
        file = std::move(moved);
    }
    // Read before replacing runs, which may keep the old file aside under another name.
    const QString lost = status.st_nlink > 0 ? file->KeepAttributesOf(target) : QString();
    if (!file->Close(error))
        return false;
    if (replacing && !replacing(QFile::decodeName(target), error))
        return false;
    if (!file->Replace(target, error))
        return false;
    if (!lost.isEmpty())
        TellLost(target, lost);
    return true;
}

} // namespace

bool RegularFile::SaveWhole(const QString& path, const QByteArray& contents, QString* error,
                            const std::function<bool(const QString& target, QString* error)>& replacing)
{
    return Save(path, contents, error, Links::Followed, replacing);
}

bool RegularFile::SaveOwn(const QString& path, const QByteArray& contents, QString* error)
{
    return Save(path, contents, error, Links::Refused);
}

QString RegularFile::Target(const QString& path, QString* error)
{
    QByteArray target;
    return Followed(path, target, error) ? QFile::decodeName(target) : QString();
}

bool RegularFile::AppendWhole(const QString& path, const QByteArray& record, QString* error)
{
    RegularFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return Fail(error, file.errorString());
    const off_t start = file.Status().st_size;
    if (WriteAll(file.handle(), record, error))
        return true;
    ::ftruncate(file.handle(), start);
    return false;
}

bool RegularFile::WriteAll(int descriptor, const QByteArray& bytes, QString* error)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(descriptor, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written == 0)
            errno = ENOSPC;
        if (written <= 0)
            return Fail(error, SystemError());
        done += written;
    }
    return true;
}
