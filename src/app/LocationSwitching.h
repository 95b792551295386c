#pragma once

#include "settings/Location.h"

#include <QtGlobal>

namespace Globals {

// Makes Preferences.Locations(index) the current location and brings in line what was
// derived from the one it leaves: the modem's serial port, the update timer, the Phone
// Book window, the Dock-icon setting, the status menu and the File menu's Location
// submenu; logs the switch when the location it leaves logs events. An index outside the
// list changes nothing.
void ActivateLocation(qint32 index);

// After a save brought the locations in memory in line with the settings file (another
// copy or the user's editor added, removed, renamed or changed locations, or chose another
// current one): brings in line, as a switch does, what was derived from left, the location
// current before, and rebuilds the location menus. leftNow is the location that stands for
// left now; where it is null (left was removed), the user is told which location is current
// now, and the call log records it.
void FollowChangedLocations(const LocationRef& left, const LocationRef& leftNow);

} // namespace Globals
