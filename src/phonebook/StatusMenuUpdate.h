#pragma once

#include <QHash>

class QAction;
class QMenu;

// Brings the status menu up to date in place with a menu built anew from the same settings
// and book. The tray's panel knows each item by a number that lives as long as the item
// (Qt's dbusmenu gives each new item a new one and forgets the number of an item that goes):
// an item replaced under the pointer would lose the click the user is making on it. So an
// entry that stands in both menus keeps its item, which takes the new texts and values;
// new entries come in as items of their own; an item whose entry is gone is hidden and
// still answers a click until the menu is next opened (Retired), when it goes for good.
namespace StatusMenuUpdate {

// Makes live show what fresh shows, each submenu that live had filled merged in the same
// way (the fresh one filled for it then); an unfilled submenu is simply taken over. What
// fresh still holds afterwards is the caller's to drop. Returns, for each item of fresh
// that an item of live now stands for, that item of live.
QHash<QAction*, QAction*> Merge(QMenu& live, QMenu& fresh);

// Drops the items hidden by earlier merges: their entries are gone, and a panel that opens
// the menu now reads it as it is.
void DropRetired();

} // namespace StatusMenuUpdate
