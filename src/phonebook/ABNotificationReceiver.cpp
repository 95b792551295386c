#include "phonebook/ABNotificationReceiver.h"

#include "phonebook/AddressBookSnapshot.h"
#include "phonebook/RefreshTimer.h"
#include "platform/AddressBook.h"
#include "shell/ExceptionHandler.h"

void ABNotificationReceiver::Add(const QString& name)
{
    connect(&AddressBook::Current(), &AddressBook::Notification, this, [this, name](const QString& posted) {
        if (posted == name)
            Received(posted);
    });
}

void ABNotificationReceiver::Received(const QString& name)
{
    ExceptionHandler::Guarded("ABNotificationReceiver.Received", [&] {
        if (name.isNull())
            return;
        if (name.compare(AddressBook::DatabaseChangedNotification, Qt::CaseInsensitive) != 0)
            return;
        Globals::NeedUpdate = true;
        Globals::RefTimer = std::make_unique<RefreshTimer>();
    });
}
