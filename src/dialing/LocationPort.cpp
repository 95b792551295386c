#include "dialing/LocationPort.h"

#include "platform/serial/SystemSerialPorts.h"
#include "settings/Location.h"
#include "settings/Preferences.h"

namespace Globals {

std::optional<SerialPortCatalog::Port> LocationPort(const Location& location)
{
    if (location.modemPort < 1)
        return std::nullopt;
    if (!location.modemPortName.isEmpty())
        return SerialPortCatalog::Named(location.modemPortName);
    return SerialPortCatalog::At(location.modemPort - 2);
}

void KeepAnsweringPort(Location& location, const QString& systemLocation)
{
    if (location.modemPort < 1)
        return;
    // The row stored beside the name must be the port's row in the whole list.
    SystemSerialPorts::Kept().ListNowIfNeverListed();
    const QList<SerialPortCatalog::Port> ports = SerialPortCatalog::Ports();
    const qint32 index = SerialPortCatalog::IndexOf(ports, systemLocation);
    if (index < 0)
        return;
    const SerialPortCatalog::Port& port = ports.at(index);
    // A name the user chose stays, unless it is the device path of this very port; a name
    // that no longer leads here (the port was changed during the call) is left alone.
    const QString& stored = location.modemPortName;
    if (stored == port.name || !(stored.isEmpty() || stored == port.systemLocation))
        return;
    location.modemPortName = port.name;
    location.modemPort = index + 2;
    Preferences::Changed();
}

} // namespace Globals
