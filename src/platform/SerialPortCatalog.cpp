#include "platform/SerialPortCatalog.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSerialPortInfo>
#include <QSet>
#include <algorithm>

namespace {

// "ttyS2" before "ttyS10": runs of digits compare by their value.
QString WithoutLeadingZeros(QString digits)
{
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    return digits;
}

bool NaturalLess(const QString& a, const QString& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            qsizetype ei = i;
            qsizetype ej = j;
            while (ei < a.size() && a.at(ei).isDigit())
                ++ei;
            while (ej < b.size() && b.at(ej).isDigit())
                ++ej;
            const QString na = WithoutLeadingZeros(a.mid(i, ei - i));
            const QString nb = WithoutLeadingZeros(b.mid(j, ej - j));
            if (na.size() != nb.size())
                return na.size() < nb.size();
            if (na != nb)
                return na < nb;
            i = ei;
            j = ej;
            continue;
        }
        if (a.at(i) != b.at(j))
            return a.at(i) < b.at(j);
        ++i;
        ++j;
    }
    return a.size() - i < b.size() - j;
}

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

} // namespace

QList<SerialPortCatalog::Port> SerialPortCatalog::Ports()
{
    // The rows keep the order of the system's port names, which settings kept by their row
    // count by, whatever name each row shows.
    QList<QSerialPortInfo> system = QSerialPortInfo::availablePorts();
    std::stable_sort(system.begin(), system.end(), [](const QSerialPortInfo& a, const QSerialPortInfo& b) {
        return NaturalLess(a.portName(), b.portName());
    });
    QStringList paths;
    for (const QSerialPortInfo& info : system)
        paths.append(info.systemLocation());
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
    if (index < 0)
        return std::nullopt;
    return ports.at(index);
}
