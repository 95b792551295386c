#pragma once

#include "dialing/RecentCallEntry.h"

#include <QList>
#include <QString>

class RecentCallsRetry;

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

// Empties the list, shows it empty and starts the file's write at once (on the writing
// thread, as every write of it), as the call that cleared it may be the last thing the
// session does; the end of a run waits for that write.
void ClearRecentCalls();

// Fills the list from the "Recent Calls" file, after what it holds, remembers what the
// file held, for SaveRecentCalls, and from then on notices when another copy of the program
// writes the file: what that copy changed comes into the list and what shows it.
void ReadRecentCalls();

// Writes the list to the "Recent Calls" file, replacing it, and makes the program folder
// first when it is missing. The file is read and merged here, under the copies' lock; its
// write and flush are made on the writing thread (WriteInFlight), which lets the lock go
// once the new file is in place, and the outcome comes back on the event loop. While one
// write is under way another is not started: it follows once the first is done. What another copy of the program wrote there since this run
// read or wrote it is kept (RecentCallsFile::Save), and comes into the list and what shows
// it. While another copy holds the file's lock, the list waits in memory and the write is
// tried again until it goes through (RecentCallsRetry). A folder that cannot be made, a file
// that cannot be written, or a lock held for long, leaves the previous file as it was and is
// told (NotWrittenAlert).
void SaveRecentCalls();

// Whether a write of the file is under way on the writing thread: the list is in the file
// once it is done (or told as not written).
bool RecentCallsWriteUnderWay();

// The write that waits for another copy's lock, until it has gone through or the user has
// been told that it waits; null otherwise. Each of its timeouts is an attempt.
const RecentCallsRetry* WaitingRecentCallsWrite();

// The last write of a run, once the event loop has ended or as the process ends with its
// display gone: nothing is tried again after it, and nothing shows what it changes. What
// the file lacks of this run's list (a write that waits for another copy's lock, or one
// that failed earlier) waits here for that lock as long as the last save of the settings
// waits for theirs (AdvisoryLock::LastSaveWaitMs); what could not be written (the calls,
// or the cleared list) is then said on standard error alone. With nothing lacking nothing
// is tried, and nothing told.
void SaveRecentCallsAtQuit();

} // namespace Globals
