#pragma once

#include "platform/serial/PortLock.h"
#include "support/ScopedEnvironment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

// A lock folder of the test's own in place of /var/lock and /run/lock, and the processes
// that its lock files name: another program that runs for as long as the folder lives,
// and one that has ended.
class PortLockFolder {
public:
    PortLockFolder()
    {
        environment.Set("TELVANTA_LOCK_DIRS", folder.path().toLocal8Bit());
        other = ::fork();
        if (other == 0) {
            // Only system calls after a fork: another thread may hold a lock.
            for (;;)
                ::pause();
        }
    }
    ~PortLockFolder()
    {
        if (other > 0) {
            ::kill(other, SIGKILL);
            ::waitpid(other, nullptr, 0);
        }
    }
    PortLockFolder(const PortLockFolder&) = delete;
    PortLockFolder& operator=(const PortLockFolder&) = delete;

    QString Path() const { return folder.path(); }
    pid_t Running() const { return other; }
    static pid_t Ended()
    {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0);
        ::waitpid(child, nullptr, 0);
        return child;
    }

    // The lock file of the device, named as minicom and cu name it ("LCK..ttyUSB0",
    // "LCK..pts_3"), in the folder given or this one. Returns its path.
    QString Lock(const QString& systemLocation, const QByteArray& content, QString in = {}) const
    {
        if (in.isEmpty())
            in = folder.path();
        const QString path = QDir(in).filePath(PortLock::FileNames(systemLocation).constLast());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(content);
        return path;
    }

    // The forms of a lock file's content.
    static QByteArray Plain(qint64 pid) { return QByteArray::number(pid).rightJustified(10, ' ') + '\n'; }
    static QByteArray WithNames(qint64 pid)
    {
        return QByteArray::number(pid).rightJustified(10, ' ') + " minicom root\n";
    }
    static QByteArray Binary(qint64 pid)
    {
        const int value = int(pid);
        QByteArray bytes(sizeof value, '\0');
        std::memcpy(bytes.data(), &value, sizeof value);
        return bytes;
    }

private:
    QTemporaryDir folder {QDir::tempPath() + QStringLiteral("/telvanta-locks-XXXXXX")};
    ScopedEnvironment environment;
    pid_t other = -1;
};
