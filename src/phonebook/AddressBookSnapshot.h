#pragma once

#include "phonebook/ABNotificationReceiver.h"
#include "phonebook/PhoneBookSortedGroupArray.h"
#include "phonebook/RefreshTimer.h"

#include <memory>

// The sorted address-book snapshot of Globals that the Phone Book window and the status
// menu read, and what keeps it in step with the address book. A change only marks the
// snapshot stale; the next reader that finds NeedUpdate set has it rebuilt: at once where
// there is none yet, else aside, the readers reading the one there until the new one takes
// its place whole.
namespace Globals {

// The snapshot no longer matches the address book; set at launch and by each change.
extern bool NeedUpdate;
// The current snapshot; null until the first rebuild.
extern std::shared_ptr<const PhoneBookSortedGroupArray> Groups;
// The refresh of the latest change; null until the first one.
extern std::unique_ptr<RefreshTimer> RefTimer;
// The one receiver of change notifications, for the whole run.
extern std::unique_ptr<ABNotificationReceiver> NotifReceiver;
// The receiver heard a change that the snapshot does not hold yet.
extern bool ChangeHeard;

// Rebuilds Groups from the address book and clears NeedUpdate, or, where UpdateAddressBookAside
// takes the rebuild, leaves Groups as it is until the new one is ready. Callers call it only
// while NeedUpdate is set.
void UpdateAddressBook();

// Where a change was heard and a snapshot is there to be read meanwhile, builds the new one
// on kept worker threads (the book's load, then the sort) while the event loop goes on, puts
// it into Groups whole when it is ready, and then refreshes the Phone Book window (when open)
// and the status menu, unless the refresh of a later change is still waiting to do so. A
// change heard during the build is taken over by another one after it. True while such a
// build runs, or was started now; false where the snapshot is to be built at once.
bool UpdateAddressBookAside();

// Makes NotifReceiver and registers it for "ABDatabaseChangedNotification".
void RegisterABNotificationReceiver();

} // namespace Globals
