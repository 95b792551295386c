#include "platform/RegularFile.h"

#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

} // namespace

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
        setErrorString(errno == ENXIO ? NotRegular : QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const auto refuse = [&](const QString& why) {
        ::close(fd);
        setErrorString(why);
        return false;
    };
    if (::fstat(fd, &status) != 0) {
        status = {};
        return refuse(QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (!S_ISREG(status.st_mode))
        return refuse(NotRegular);
    return QFile::open(fd, mode, QFileDevice::AutoCloseHandle);
}

bool RegularFile::OpenToSave(QSaveFile& file, QString* error)
{
    struct stat target {};
    const QString name = file.fileName();
    if (::stat(QFile::encodeName(name).constData(), &target) == 0 && !S_ISREG(target.st_mode)) {
        if (error)
            *error = NotRegular;
        return false;
    }
    if (file.open(QIODevice::WriteOnly))
        return true;
    if (error)
        *error = file.errorString();
    return false;
}
