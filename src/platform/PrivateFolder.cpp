#include "platform/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFolder {

namespace {

bool Refuse(QString* problem, const QString& reason)
{
    if (problem)
        *problem = reason;
    return false;
}

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

bool Check(const QString& path, QString* problem)
{
    if (!QDir::isAbsolutePath(path))
        return Refuse(problem, QStringLiteral("it is not an absolute path"));
    struct stat status {};
    // lstat: a symbolic link is judged itself, not the folder it points to.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return Refuse(problem, SystemReason(errno));
    if (S_ISLNK(status.st_mode))
        return Refuse(problem, QStringLiteral("it is a symbolic link"));
    if (!S_ISDIR(status.st_mode))
        return Refuse(problem, QStringLiteral("it is not a folder"));
    if (status.st_uid != ::geteuid())
        return Refuse(problem, QStringLiteral("it belongs to user %1").arg(status.st_uid));
    const mode_t mode = status.st_mode & 07777;
    if (mode != S_IRWXU)
        return Refuse(problem, QStringLiteral("its mode is %1, not 0700").arg(mode, 4, 8, QLatin1Char('0')));
    return true;
}

bool Ensure(const QString& path, QString* problem)
{
    if (!QDir::isAbsolutePath(path))
        return Refuse(problem, QStringLiteral("it is not an absolute path"));
    // mkdir never follows a symbolic link that stands at path: it fails with EEXIST, and
    // Check then refuses the link.
    if (::mkdir(QFile::encodeName(path).constData(), S_IRWXU) != 0 && errno != EEXIST)
        return Refuse(problem, SystemReason(errno));
    return Check(path, problem);
}

} // namespace PrivateFolder
