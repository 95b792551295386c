#include "platform/SerialPortCatalog.h"

#include <QFileInfo>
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

} // namespace

QList<SerialPortCatalog::Port> SerialPortCatalog::Ports()
{
    // The rows keep the order of the system's port names, which the stored settings count
    // by; each row shows the device path, as the ports of $TELVANTA_SERIAL_PORTS do.
    QList<QSerialPortInfo> system = QSerialPortInfo::availablePorts();
    std::stable_sort(system.begin(), system.end(), [](const QSerialPortInfo& a, const QSerialPortInfo& b) {
        return NaturalLess(a.portName(), b.portName());
    });
    QList<Port> ports;
    for (const QSerialPortInfo& info : system)
        ports.append({info.systemLocation(), info.systemLocation()});

    QSet<QString> seen;
    for (const Port& port : ports)
        seen.insert(Identity(port.systemLocation));
    const QString extra = qEnvironmentVariable("TELVANTA_SERIAL_PORTS");
    for (const QString& path : extra.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QString identity = Identity(path);
        if (seen.contains(identity))
            continue;
        seen.insert(identity);
        ports.append({path, path});
    }
    return ports;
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
        if (port.name == name)
            return port;
    }
    // A link that leads to a listed device ("/dev/serial/by-id/…" for "/dev/ttyUSB0"),
    // once the device is there.
    if (!QFileInfo::exists(name))
        return std::nullopt;
    const QString identity = Identity(name);
    for (const Port& port : ports) {
        if (Identity(port.systemLocation) == identity)
            return port;
    }
    return std::nullopt;
}
