/*
 * Defines the shared pointers through which status-menu items are reached, and moves them over
 * after a menu update. KeepShownItems has to run while the fresh menu's items still exist, since a
 * QPointer to a deleted item reads null and can no longer be looked up.
 */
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

namespace {

// A null holder, or an item that is not in kept, looks up as null and leaves the holder alone: a
// fresh item that itself went into the shown menu stays pointed at.
template <class Item>
void Keep(QPointer<Item>& holder, const QHash<QAction*, QAction*>& kept)
{
    if (auto* shown = qobject_cast<Item*>(kept.value(holder.data())))
        holder = shown;
}

// Entries change in place, so the list keeps its length and order.
template <class Item>
void Keep(QList<QPointer<Item>>& holders, const QHash<QAction*, QAction*>& kept)
{
    for (QPointer<Item>& holder : holders)
        Keep(holder, kept);
}

} // namespace

void KeepShownItems(const QHash<QAction*, QAction*>& kept)
{
    Keep(AppGlobals::TelvantaMenu, kept);
    Keep(AppGlobals::TelvantaMenuItems, kept);
    Keep(AppGlobals::ABMenuItems, kept);
    Keep(AppGlobals::ABLocationMenuItems, kept);
    Keep(AppGlobals::ABRecentsCallsMenuItems, kept);
    Keep(LocStatusMenu, kept);
    Keep(PhoneBookMenu, kept);
    Keep(DialFromClipMenu, kept);
    Keep(HangUpMenu, kept);
    Keep(RecentCallsMenu, kept);
    Keep(ClearMenuEntry, kept);
}

} // namespace Globals
