#pragma once

#include <QString>

namespace Globals {

// True when the serial port of this name is the internal modem of the one computer model
// whose modem needs the software hang-up; the setup and the preferences preset it from this.
bool isiMacG5modem(const QString& name);

} // namespace Globals
