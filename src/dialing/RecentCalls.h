#pragma once

#include "dialing/RecentCallEntry.h"

#include <QList>
#include <QString>

// The recent calls: the calls placed successfully, newest first, shown in the Phone Book
// window's Recent Calls view and the status menu's Recent Calls submenu, and carried to
// the next run by the "Recent Calls" file.
namespace Globals {

extern QList<RecentCallEntry> RecentNumbers;

// Records a successful call first in the list; a call without a name is not recorded.
// When the list has grown past the current location's MenuRecentNumber, its oldest entry
// goes, once, so a list that was already longer keeps its length. The file is written
// anew.
void AddRecent(qint32 type, const QString& name, const QString& location,
               const QString& number, const QString& ID);

// Rebuilds the status menu's Recent Calls submenu from the list, when the menu is shown
// and has that item.
void RefreshRecentsMenu();

// Fills the list from the "Recent Calls" file, after what it holds, and remembers what the
// file held, for SaveRecentCalls.
void ReadRecentCalls();

// Writes the list to the "Recent Calls" file, replacing it, and makes the program folder
// first when it is missing. What another copy of the program wrote there since this run
// read or wrote it is kept (RecentCallsFile::Save), and comes into the list and what shows
// it. A folder that cannot be made, or a file that cannot be written, leaves the previous
// file as it was and is told (NotWrittenAlert).
void SaveRecentCalls();

} // namespace Globals
