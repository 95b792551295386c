#pragma once

#include <QDir>
#include <QFile>
#include <QStringList>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

// A folder and the files in it made read-only for the life of the object, as a user makes
// a data folder read-only. Permissions do not stop root, which the tests may run as, so
// root gets the immutable attribute instead (FS_IOC_SETFLAGS), which stops root as well.
// Where neither holds (root without CAP_LINUX_IMMUTABLE, or a file system without the
// attribute), Holds() is false and the test that needs it skips.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder)
    {
        paths.append(folder);
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            paths.append(folder + '/' + name);
        for (const QString& path : std::as_const(paths))
            SetReadOnly(path, true);
        QFile probe(folder + "/.probe");
        holds = !probe.open(QIODevice::WriteOnly);
        if (!holds)
            probe.remove();
        for (const QString& path : paths.mid(1))
            holds = holds && !QFile(path).open(QIODevice::Append);
    }
    ~ReadOnlyFolder()
    {
        for (const QString& path : std::as_const(paths))
            SetReadOnly(path, false);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool Holds() const { return holds; }

private:
    static void SetReadOnly(const QString& path, bool readOnly)
    {
        const QByteArray name = QFile::encodeName(path);
        struct stat status {};
        if (::stat(name.constData(), &status) != 0)
            return;
        if (::geteuid() != 0) {
            const mode_t write = S_IWUSR | S_IWGRP | S_IWOTH;
            ::chmod(name.constData(), readOnly ? (status.st_mode & ~write) : (status.st_mode | S_IWUSR));
            return;
        }
        const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = readOnly ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
    }

    QStringList paths;
    bool holds = false;
};
