#pragma once

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <unistd.h>

// A folder served again through FUSE by bindfs, with the attributes of its entries kept by the
// kernel for attributeSeconds, as network and FUSE file systems keep them: stat() through the
// mount goes on telling what it told first, while a file opened and read gives what the served
// folder holds. Mounting needs root, /dev/fuse and bindfs (scripts/setup.sh installs it); where
// it cannot be had, Mounted() is false and Why() says why. Unmounted at the end.
class FuseBindMount {
public:
    FuseBindMount(const QString& served, const QString& mountPoint, int attributeSeconds)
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
        mount.start(bindfs, {QStringLiteral("-o"), timeouts, served, mountPoint});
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
        QProcess unmount;
        unmount.start(QStringLiteral("umount"), {m_mountPoint});
        if (!unmount.waitForFinished(10000) || unmount.exitCode() != 0)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_mountPoint});
    }
    FuseBindMount(const FuseBindMount&) = delete;
    FuseBindMount& operator=(const FuseBindMount&) = delete;

    bool Mounted() const { return m_mounted; }
    QString Why() const { return m_why; }

private:
    QString m_mountPoint;
    bool m_mounted = false;
    QString m_why;
};
