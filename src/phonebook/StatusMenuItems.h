#pragma once

#include "phonebook/MyCocoaMenuItemMBS.h"
#include "phonebook/MyLocCocoaMenuItemMBS.h"

#include <QHash>
#include <QList>
#include <QPointer>

// The items of the status menu that the program reaches after a build. The items belong
// to the menu they stand in; a later build updates that menu and keeps the items of the
// entries it still has (KeepShownItems), and an item whose entry is gone is dropped later:
// its holder then reads null. A list is emptied by the builder that fills it, before it fills it.
namespace AppGlobals {

extern QPointer<MyCocoaMenuItemMBS> TelvantaMenu;                 // the application item
extern QList<QPointer<MyCocoaMenuItemMBS>> TelvantaMenuItems;     // its six commands
extern QList<QPointer<MyCocoaMenuItemMBS>> ABMenuItems;           // contact and phone items
extern QList<QPointer<MyLocCocoaMenuItemMBS>> ABLocationMenuItems; // location items
extern QList<QPointer<MyCocoaMenuItemMBS>> ABRecentsCallsMenuItems; // recent-call items

} // namespace AppGlobals

namespace Globals {

extern QPointer<MyLocCocoaMenuItemMBS> LocStatusMenu; // "Location"
extern QPointer<MyCocoaMenuItemMBS> PhoneBookMenu;    // "Phone Book"
extern QPointer<MyCocoaMenuItemMBS> DialFromClipMenu; // "Dial Clipboard"
extern QPointer<MyCocoaMenuItemMBS> HangUpMenu;       // "Hang up"
extern QPointer<MyCocoaMenuItemMBS> RecentCallsMenu;  // "Recent Calls"
extern QPointer<MyCocoaMenuItemMBS> ClearMenuEntry;   // "Clear List"

// Points each holder and list entry that holds an item of a menu built anew at the item of
// the shown menu that stands for it since an update (kept: new item to shown item).
void KeepShownItems(const QHash<QAction*, QAction*>& kept);

} // namespace Globals
