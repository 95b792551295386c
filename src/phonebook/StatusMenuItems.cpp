#include "phonebook/StatusMenuItems.h"

namespace AppGlobals {

QPointer<MyCocoaMenuItemMBS> TelvantaMenu;
QList<QPointer<MyCocoaMenuItemMBS>> TelvantaMenuItems;
QList<QPointer<MyCocoaMenuItemMBS>> ABMenuItems;
QList<QPointer<MyLocCocoaMenuItemMBS>> ABLocationMenuItems;
QList<QPointer<MyCocoaMenuItemMBS>> ABRecentsCallsMenuItems;

} // namespace AppGlobals

namespace Globals {

QPointer<MyLocCocoaMenuItemMBS> LocStatusMenu;
QPointer<MyCocoaMenuItemMBS> PhoneBookMenu;
QPointer<MyCocoaMenuItemMBS> DialFromClipMenu;
QPointer<MyCocoaMenuItemMBS> HangUpMenu;
QPointer<MyCocoaMenuItemMBS> RecentCallsMenu;
QPointer<MyCocoaMenuItemMBS> ClearMenuEntry;

} // namespace Globals
