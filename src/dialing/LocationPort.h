#pragma once

#include "platform/serial/SerialPortCatalog.h"

#include <QString>
#include <optional>

class Location;

namespace Globals {

// The serial port of a location's modem, looked up at the moment it is asked for. A port
// kept by its name (a stable /dev/serial/by-id name, or a device path) is that device or
// nothing: a port list that changed (an adapter plugged in later, a new one listed first,
// a USB modem back under another kernel name) never turns the choice into another device.
// Settings kept without a name use the stored row. Empty without a modem, for a row
// without a port, and while the named port is not there (the modem is not connected).
std::optional<SerialPortCatalog::Port> LocationPort(const Location& location);

// A modem on the location's port, opened at systemLocation, has answered: a location that
// kept the port by its row alone, or by a device path for which the port now has a stable
// name, keeps the port's stable name from now on (and the row it has now), so a later
// change of the port list or of the kernel's names cannot send its calls to another
// device. The running program saves the change soon (Preferences::Changed).
void KeepAnsweringPort(Location& location, const QString& systemLocation);

} // namespace Globals
