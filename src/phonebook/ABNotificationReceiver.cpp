#include "phonebook/ABNotificationReceiver.h"

#include "phonebook/AddressBookSnapshot.h"
#include "phonebook/RefreshTimer.h"
#include "dialing/LogModule.h"
#include "platform/addressbook/AddressBook.h"
#include "shell/ExceptionHandler.h"

void ABNotificationReceiver::Add(const QString& name)
{
    AddressBook& book = AddressBook::Current();
    book.TakeChangesAside();
    connect(&book, &AddressBook::Notification, this, [this, name](const QString& posted) {
        if (posted == name)
            Received(posted);
    });
    connect(&book, &AddressBook::Notice, this, &ABNotificationReceiver::Notice, Qt::UniqueConnection);
}

void ABNotificationReceiver::Notice(const QString& text)
{
    // Whatever the location's choice of events to log: it explains why changes to the book
    // show late, or why its cards are missing, which the user may look for in the log.
    ExceptionHandler::Guarded("ABNotificationReceiver.Notice", [&] { LogModule::LogEvent(text); });
}

void ABNotificationReceiver::Received(const QString& name)
{
    ExceptionHandler::Guarded("ABNotificationReceiver.Received", [&] {
        if (name.isNull())
            return;
        if (name.compare(AddressBook::DatabaseChangedNotification, Qt::CaseInsensitive) != 0)
            return;
        Globals::NeedUpdate = true;
        Globals::ChangeHeard = true;
        Globals::RefTimer = std::make_unique<RefreshTimer>();
    });
}
