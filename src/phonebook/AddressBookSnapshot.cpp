#include "phonebook/AddressBookSnapshot.h"

#include "platform/AddressBook.h"
#include "shell/ExceptionHandler.h"

namespace Globals {

bool NeedUpdate = true;
std::shared_ptr<const PhoneBookSortedGroupArray> Groups;
std::unique_ptr<RefreshTimer> RefTimer;
std::unique_ptr<ABNotificationReceiver> NotifReceiver;

void UpdateAddressBook()
{
    ExceptionHandler::Guarded("Globals.UpdateAddressBook", [] {
        QList<AddressBookGroupRef> groups = AddressBook::Current().Groups();
        Groups = Groups ? std::make_shared<const PhoneBookSortedGroupArray>(groups, *Groups)
                        : std::make_shared<const PhoneBookSortedGroupArray>(groups);
        NeedUpdate = false;
    });
}

void RegisterABNotificationReceiver()
{
    NotifReceiver = std::make_unique<ABNotificationReceiver>();
    NotifReceiver->Add(AddressBook::DatabaseChangedNotification);
}

} // namespace Globals
