#include "dialing/LocationPort.h"

#include "settings/Location.h"

namespace Globals {

std::optional<SerialPortCatalog::Port> LocationPort(const Location& location)
{
    if (location.modemPort < 1)
        return std::nullopt;
    if (!location.modemPortName.isEmpty())
        return SerialPortCatalog::Named(location.modemPortName);
    return SerialPortCatalog::At(location.modemPort - 2);
}

} // namespace Globals
