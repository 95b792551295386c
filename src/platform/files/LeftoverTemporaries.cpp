#include "platform/files/LeftoverTemporaries.h"

#include "platform/files/RegularFile.h"
#include "platform/files/TemporaryName.h"

#include <QFile>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether what stands at name in folder is a file that only a write of this program can
// have left there: a regular file (not a link, which is not followed) of this user's, and the
// only name of its file.
bool LeftByAWrite(int folder, const char* name)
{
    struct stat status {};
    return ::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode)
           && status.st_uid == ::geteuid() && status.st_nlink == 1;
}

} // namespace

void LeftoverTemporaries::Remove(const QString& path)
{
    const QString target = RegularFile::Target(path);
    if (target.isEmpty())
        return;
    // Taken apart as it stands: a link's ".." is not the folder above it in the path.
    const QByteArray whole = QFile::encodeName(target);
    const qsizetype slash = whole.lastIndexOf('/');
    const QByteArray fileName = whole.mid(slash + 1);
    const int folder = ::open(slash <= 0 ? "/" : whole.left(slash).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
        if (TemporaryName::IsOf(entry->d_name, fileName) && LeftByAWrite(folder, entry->d_name))
            ::unlinkat(folder, entry->d_name, 0);
    }
    ::close(folder);
}
