#pragma once

#include <QString>

// Whether the program starts with a Dock icon. The program's folder belongs to whoever
// installed it, so the choice is each user's own: a small property list beside the user's
// settings. The bundle's Info.plist (LSUIElement) is the default for a user who has made
// no choice, and is never written. Everything that asks about the Dock icon asks here.
namespace Preferences {

// True when the running program was started without a Dock icon: what
// LSUIElementAtNextLaunch said when the program started.
bool GetLSUIElement();

// True when this user's next launch starts without a Dock icon: the user's choice, or,
// while the user has made none (or the file holds no choice), the bundle's Info.plist,
// whose LSUIElement is "1" or true.
bool LSUIElementAtNextLaunch();

// Makes this user's next launches start without a Dock icon (hide) or with one. When the
// next launch would start so already, nothing is written. A choice that cannot be written
// is told in an alert.
void SetLSUIElement(bool hide);

// The user's file of the choice: "com.velnorware.telvanta.dock.plist" beside the settings,
// a dictionary whose key LSUIElement holds true (no Dock icon) or false.
QString DockIconChoicePath();

} // namespace Preferences
