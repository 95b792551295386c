#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <sys/stat.h>
#include <unistd.h>

// Folders made and looked at by their permission bits, for the checks of private folders.
namespace FolderModes {

// The permission bits of path itself (a symbolic link is not followed), or 0 where there is
// nothing.
inline mode_t ModeOf(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Makes the folder with exactly mode, whatever the process's umask.
inline bool MakeFolder(const QString& path, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    return ::mkdir(name.constData(), 0700) == 0 && ::chmod(name.constData(), mode) == 0;
}

} // namespace FolderModes
