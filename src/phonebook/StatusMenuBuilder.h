#pragma once

// The builders of the menu-bar status menu. Each runs on the main thread and reads the
// current location's settings as it goes.
namespace Globals {

// Builds the whole status menu anew from the current location and brings the two global
// hot keys in line with it, also where no tray shows the menu; with the location's menu
// off, takes the status item out of the menu bar and drops the hot keys instead.
void RefreshABmenu();

// The same, with or without the application item (the program's commands and the
// locations), which belongs in the menu while the program runs without a Dock icon.
void RefreshStatusMenu(bool withApplicationItem);

// Lists the locations anew in the "Location" item's submenu, the current one checked.
void RefreshLocationsMenu();

} // namespace Globals
