#pragma once

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QFile>
#include <csignal>
#include <unistd.h>

// A folder served again through FUSE by bindfs, with the attributes of its entries kept by the
// kernel for attributeSeconds, as network and FUSE file systems keep them: stat() through the
// mount goes on telling what it told first, while a file opened and read gives what the served
// folder holds. Mounting needs root, /dev/fuse and bindfs (scripts/setup.sh installs it); where
// it cannot be had, Mounted() is false and Why() says why. options go to bindfs as they are
// (--xattr-ro: extended attributes read, never set). Unmounted at the end.
class FuseBindMount {
public:
    FuseBindMount(const QString& served, const QString& mountPoint, int attributeSeconds,
                  const QStringList& options = {})
        : m_mountPoint(mountPoint)
    {
        if (::geteuid() != 0) {
            m_why = QStringLiteral("mounting needs root");
            return;
        }
        if (::access("/dev/fuse", R_OK | W_OK) != 0) {
            m_why = QStringLiteral("no /dev/fuse");
            return;
        }
        const QString bindfs = QStandardPaths::findExecutable(QStringLiteral("bindfs"));
        if (bindfs.isEmpty()) {
            m_why = QStringLiteral("bindfs is not installed");
            return;
        }
        QDir().mkpath(mountPoint);
        const QString timeouts = QStringLiteral("attr_timeout=%1,entry_timeout=%1").arg(attributeSeconds);
        QProcess mount;
        mount.setProcessChannelMode(QProcess::MergedChannels);
        // bindfs goes into the background once the folder is mounted.
        mount.start(bindfs, QStringList{QStringLiteral("-o"), timeouts} + options + QStringList{served, mountPoint});
        if (!mount.waitForFinished(10000) || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0) {
            m_why = QStringLiteral("bindfs could not mount: ") + QString::fromLocal8Bit(mount.readAll()).trimmed();
            mount.kill();
            mount.waitForFinished(1000);
            return;
        }
        m_mounted = true;
    }
    ~FuseBindMount()
    {
        if (!m_mounted)
            return;
        Resume();
        QProcess unmount;
        unmount.start(QStringLiteral("umount"), {m_mountPoint});
        if (!unmount.waitForFinished(10000) || unmount.exitCode() != 0)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_mountPoint});
    }
    FuseBindMount(const FuseBindMount&) = delete;
    FuseBindMount& operator=(const FuseBindMount&) = delete;

    bool Mounted() const { return m_mounted; }

    // Stops the server (SIGSTOP to bindfs), as a server that does not answer: a read through
    // the mount waits in the kernel until Resume, which the end does in any case. False where
    // the server's process was not found.
    bool Stall()
    {
        m_stalled = ServerProcess();
        return m_stalled > 0 && ::kill(m_stalled, SIGSTOP) == 0;
    }
    void Resume()
    {
        if (m_stalled > 0)
            ::kill(m_stalled, SIGCONT);
        m_stalled = 0;
    }
    QString Why() const { return m_why; }

private:
    // The bindfs process that serves the mount point, found by its command line.
    pid_t ServerProcess() const
    {
        const QByteArray mountPoint = QFile::encodeName(m_mountPoint);
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool number = false;
            const pid_t pid = entry.toInt(&number);
            if (!number)
                continue;
            QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QList<QByteArray> arguments = file.readAll().split('\0');
            if (!arguments.isEmpty() && arguments.first().endsWith("bindfs") && arguments.contains(mountPoint))
                return pid;
        }
        return 0;
    }

    QString m_mountPoint;
    pid_t m_stalled = 0;
    bool m_mounted = false;
    QString m_why;
};
