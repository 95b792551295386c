#include "platform/PortLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <limits>
#include <unistd.h>

namespace {

// A lock file holds a number and two names at most; anything longer is not one.
constexpr qint64 kMaxLockFileSize = 1024;

QString LockName(const QString& path)
{
    // As the serial layer names its own lock: "/dev/ttyUSB0" as "ttyUSB0", any other path
    // whole.
    QString name = path.startsWith(QLatin1String("/dev/")) ? path.mid(5) : path;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return name;
}

// kill(pid, 0) sends nothing; EPERM means a process of another user has the ID.
bool Running(qint64 pid)
{
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

} // namespace

QStringList PortLock::Folders()
{
    const QString chosen = qEnvironmentVariable("TELVANTA_LOCK_DIRS");
    if (!chosen.isEmpty())
        return chosen.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return {QStringLiteral("/var/lock"), QStringLiteral("/run/lock")};
}

QStringList PortLock::FileNames(const QString& systemLocation)
{
    QStringList names {QStringLiteral("LCK..") + LockName(systemLocation)};
    const QString device = QFileInfo(systemLocation).canonicalFilePath();
    if (!device.isEmpty() && !names.contains(QStringLiteral("LCK..") + LockName(device)))
        names.append(QStringLiteral("LCK..") + LockName(device));
    return names;
}

std::optional<qint64> PortLock::PidOf(const QByteArray& content)
{
    // The text form, as sscanf("%d") reads it: blanks, digits, then a blank or the end.
    qsizetype i = 0;
    while (i < content.size() && (content.at(i) == ' ' || content.at(i) == '\t'))
        ++i;
    qsizetype end = i;
    while (end < content.size() && end - i < 10 && content.at(end) >= '0' && content.at(end) <= '9')
        ++end;
    if (end > i && (end == content.size() || QByteArrayView(" \t\r\n").contains(content.at(end)))) {
        const qint64 pid = content.mid(i, end - i).toLongLong();
        return pid > 0 ? std::optional<qint64>(pid) : std::nullopt;
    }
    // The binary form: the bare bytes of an int.
    if (content.size() == qsizetype(sizeof(int))) {
        int pid = 0;
        std::memcpy(&pid, content.constData(), sizeof pid);
        return pid > 0 ? std::optional<qint64>(pid) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<PortLock::Holder> PortLock::HeldByOther(const QString& systemLocation)
{
    const QStringList names = FileNames(systemLocation);
    for (const QString& folder : Folders()) {
        for (const QString& name : names) {
            const QString path = QDir(folder).filePath(name);
            QFileInfo info(path);
            if (!info.exists())
                continue;
            QFile file(path);
            // A lock that cannot be read still marks the port as someone's.
            if (!file.open(QIODevice::ReadOnly))
                return Holder {path, 0};
            const std::optional<qint64> pid = PidOf(file.read(kMaxLockFileSize));
            if (!pid)
                return Holder {path, 0};
            if (*pid != qint64(::getpid()) && Running(*pid))
                return Holder {path, *pid};
        }
    }
    return std::nullopt;
}
