#include "platform/serial/SerialPortCatalog.h"

#include "platform/serial/SystemSerialPorts.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <sys/stat.h>

namespace {

QString Identity(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

// The stable name of each device that has one, by the device's identity: the links of
// the system's by-id folder (one for each USB serial interface, named after its maker,
// model and serial number). A device with more than one keeps the first by name.
QHash<QString, QString> StableNames()
{
    const QString folder = qEnvironmentVariableIsSet("TELVANTA_SERIAL_BY_ID")
                               ? qEnvironmentVariable("TELVANTA_SERIAL_BY_ID")
                               : QStringLiteral("/dev/serial/by-id");
    QHash<QString, QString> names;
    const QDir byId(folder);
    const QFileInfoList links =
        byId.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& link : links) {
        const QString device = link.canonicalFilePath();
        if (!device.isEmpty() && !names.contains(device))
            names.insert(device, byId.filePath(link.fileName()));
    }
    return names;
}

// A character device is there at path now: one stat, so a device gone since the last
// listing is gone at once.
bool DeviceThere(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISCHR(status.st_mode);
}

} // namespace

QList<SerialPortCatalog::Port> SerialPortCatalog::Ports()
{
    // The rows keep the order of the system's port names, which settings kept by their row
    // count by, whatever name each row shows. The system's list is the one kept current
    // aside; the rest is read now, which costs a few system calls.
    QStringList paths;
    for (const QString& path : SystemSerialPorts::Kept().Locations()) {
        if (DeviceThere(path))
            paths.append(path);
    }
    const QString extra = qEnvironmentVariable("TELVANTA_SERIAL_PORTS");
    paths += extra.split(QLatin1Char(':'), Qt::SkipEmptyParts);

    const QHash<QString, QString> stableNames = StableNames();
    QList<Port> ports;
    QSet<QString> seen;
    for (const QString& path : std::as_const(paths)) {
        const QString identity = Identity(path);
        if (seen.contains(identity))
            continue;
        seen.insert(identity);
        ports.append({stableNames.value(identity, path), path});
    }
    return ports;
}

qint32 SerialPortCatalog::IndexOf(const QList<Port>& ports, const QString& systemLocation)
{
    const QString identity = Identity(systemLocation);
    for (qsizetype i = 0; i < ports.size(); ++i) {
        if (Identity(ports.at(i).systemLocation) == identity)
            return qint32(i);
    }
    return -1;
}

std::optional<SerialPortCatalog::Port> SerialPortCatalog::At(qint32 index)
{
    SystemSerialPorts::Kept().ListNowIfNeverListed();
    const QList<Port> ports = Ports();
    if (index < 0 || index >= ports.size())
        return std::nullopt;
    return ports.at(index);
}

std::optional<SerialPortCatalog::Port> SerialPortCatalog::Named(const QString& name)
{
    if (name.isEmpty())
        return std::nullopt;
    const QList<Port> ports = Ports();
    for (const Port& port : ports) {
        if (port.name == name || port.systemLocation == name)
            return port;
    }
    // A link that leads to a listed device (a by-id name stored from another folder, a
    // /dev/serial/by-path name), once the device is there.
    if (!QFileInfo::exists(name))
        return std::nullopt;
    const qint32 index = IndexOf(ports, name);
    if (index >= 0)
        return ports.at(index);
    // A device that the kept listing has not caught up with yet: one that the system has
    // given a stable name (it does so for serial devices alone), or any terminal device
    // before the first listing is in.
    const QString device = Identity(name);
    if (!DeviceThere(device))
        return std::nullopt;
    const QHash<QString, QString> stableNames = StableNames();
    if (!stableNames.contains(device) && SystemSerialPorts::Kept().Listed())
        return std::nullopt;
    return Port {stableNames.value(device, name), device};
}
