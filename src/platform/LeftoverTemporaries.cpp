#include "platform/LeftoverTemporaries.h"

#include "platform/FileStamp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The part a write adds to the file's name: a dot and six letters or digits.
constexpr qsizetype TemporaryPart = 7;

bool IsLetterOrDigit(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

// Whether nothing else holds the open file fd open: a write lease is given only then. Where
// leases cannot be had, a file left unchanged for long is taken as nobody's.
bool NobodyHoldsIt(int fd, const struct stat& status)
{
    if (::fcntl(fd, F_SETLEASE, F_WRLCK) == 0) {
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
        return true;
    }
    if (errno == EAGAIN || errno == EBUSY)
        return false;
    const timespec now = FileStamp::Now();
    return now.tv_sec - status.st_mtim.tv_sec
           > std::chrono::seconds(LeftoverTemporaries::UnchangedFor).count();
}

// Removes name from folder when it is a regular file that nothing holds open, and still the
// file looked at.
void RemoveIfLeft(int folder, const char* name)
{
    const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && NobodyHoldsIt(fd, status)) {
        struct stat there {};
        if (::fstatat(folder, name, &there, AT_SYMLINK_NOFOLLOW) == 0 && there.st_dev == status.st_dev
            && there.st_ino == status.st_ino)
            ::unlinkat(folder, name, 0);
    }
    ::close(fd);
}

} // namespace

bool LeftoverTemporaries::IsTemporaryOf(const QString& name, const QString& fileName)
{
    if (fileName.isEmpty() || name.size() != fileName.size() + TemporaryPart || !name.startsWith(fileName)
        || name.at(fileName.size()) != u'.')
        return false;
    for (qsizetype i = fileName.size() + 1; i < name.size(); ++i) {
        if (!IsLetterOrDigit(name.at(i)))
            return false;
    }
    return true;
}

void LeftoverTemporaries::Remove(const QString& path)
{
    // Through a link, the writes replace the file it leads to, and write beside that one.
    const QFileInfo named(path);
    const QFileInfo file(named.isSymLink() ? named.canonicalFilePath() : path);
    const QString fileName = file.fileName();
    const int folder = ::open(QFile::encodeName(file.absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    const int listed = ::dup(folder);
    std::unique_ptr<DIR, int (*)(DIR*)> listing(listed < 0 ? nullptr : ::fdopendir(listed), ::closedir);
    if (!listing && listed >= 0)
        ::close(listed);
    while (listing) {
        const dirent* entry = ::readdir(listing.get());
        if (!entry)
            break;
        if (IsTemporaryOf(QFile::decodeName(entry->d_name), fileName))
            RemoveIfLeft(folder, entry->d_name);
    }
    ::close(folder);
}
