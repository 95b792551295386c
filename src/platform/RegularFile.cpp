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

QString SystemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

bool Fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

// Writes all of bytes, in as many writes as the file takes. A write that stops short
// (the disk filled up) is followed by one that fails and so gives the reason.
bool WriteAll(QFileDevice& file, const QByteArray& bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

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

bool RegularFile::SaveWhole(const QString& path, const QByteArray& contents, QString* error,
                            const std::function<bool(QString* error)>& replacing)
{
    struct stat target {};
    if (::stat(QFile::encodeName(path).constData(), &target) == 0 && !S_ISREG(target.st_mode))
        return Fail(error, NotRegular);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Fail(error, file.errorString());
    if (!WriteAll(file, contents)) {
        const QString problem = file.errorString();
        file.cancelWriting();
        return Fail(error, problem);
    }
    if (void (*const beforeSync)(const QString&) = BeforeSync.load())
        beforeSync(path);
    // Some file systems report a failed write only when the data reaches the disk.
    if (::fsync(file.handle()) != 0) {
        const QString problem = SystemError();
        file.cancelWriting();
        return Fail(error, problem);
    }
    if (replacing && !replacing(error)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return Fail(error, file.errorString());
    return true;
}

bool RegularFile::AppendWhole(const QString& path, const QByteArray& record, QString* error)
{
    RegularFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return Fail(error, file.errorString());
    const off_t start = file.Status().st_size;
    if (WriteAll(file, record))
        return true;
    const QString problem = file.errorString();
    ::ftruncate(file.handle(), start);
    return Fail(error, problem);
}
