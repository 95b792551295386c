#pragma once

#include "phonebook/ABNotificationReceiver.h"
#include "phonebook/PhoneBookSortedGroupArray.h"
#include "phonebook/RefreshTimer.h"

#include <memory>

// The sorted address-book snapshot of Globals that the Phone Book window and the status
// menu read, and what keeps it in step with the address book. A change only marks the
// snapshot stale; the next reader that finds NeedUpdate set rebuilds it.
namespace Globals {

// The snapshot no longer matches the address book; set at launch and by each change.
extern bool NeedUpdate;
// The current snapshot; null until the first rebuild.
extern std::shared_ptr<const PhoneBookSortedGroupArray> Groups;
// The refresh of the latest change; null until the first one.
extern std::unique_ptr<RefreshTimer> RefTimer;
// The one receiver of change notifications, for the whole run.
extern std::unique_ptr<ABNotificationReceiver> NotifReceiver;

// Rebuilds Groups from the address book and clears NeedUpdate. Callers call it only while
// NeedUpdate is set.
void UpdateAddressBook();

// Makes NotifReceiver and registers it for "ABDatabaseChangedNotification".
void RegisterABNotificationReceiver();

} // namespace Globals
