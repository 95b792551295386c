#include "platform/files/FileLocations.h"

#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace FileLocations {

namespace {

bool IsFolder(const QByteArray& path)
{
    struct stat status {};
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

QString ApplicationSupport()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString Desktop() { return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); }

bool MakeFolder(const QString& path, QString* error)
{
    const QByteArray name = QFile::encodeName(path);
    if (IsFolder(name) || ::mkdir(name.constData(), 0777) == 0)
        return true;
    // EEXIST: something other than a folder, or a link to none; a folder made meanwhile
    // by another program counts as made.
    const int problem = errno;
    if (problem == EEXIST && IsFolder(name))
        return true;
    if (error)
        *error = problem == EEXIST ? QStringLiteral("it is not a folder")
                                   : QString::fromLocal8Bit(std::strerror(problem));
    return false;
}

} // namespace FileLocations
