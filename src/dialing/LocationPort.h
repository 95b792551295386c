#pragma once

#include "platform/SerialPortCatalog.h"

#include <optional>

class Location;

namespace Globals {

// The serial port of a location's modem. A port chosen by name is found by that name
// wherever the system lists it now, so a port list that changed (an adapter plugged in
// later, a new one listed first) never turns the choice into another device; settings
// kept without a name use the stored row. Empty without a modem, for a row without a
// port, and while the named port is not there (the modem is not connected).
std::optional<SerialPortCatalog::Port> LocationPort(const Location& location);

} // namespace Globals
