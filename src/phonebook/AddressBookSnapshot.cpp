#include "phonebook/AddressBookSnapshot.h"

#include "phonebook/ContactSearchFields.h"
#include "phonebook/PhoneBookPlainWD.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/process/WorkerThreads.h"
#include "shell/ExceptionHandler.h"

#include <QCoreApplication>
#include <QPointer>
#include <exception>
#include <optional>

namespace Globals {

bool NeedUpdate = true;
std::shared_ptr<const PhoneBookSortedGroupArray> Groups;
std::unique_ptr<RefreshTimer> RefTimer;
std::unique_ptr<ABNotificationReceiver> NotifReceiver;
bool ChangeHeard = false;

namespace {

bool BuildingAside = false;
// Counts the builds aside, so that one whose book was replaced meanwhile is dropped.
quint64 Build = 0;

// What a build aside hands back to the event loop; gone with the application, and with it
// any build's result still on its way.
QObject* Courier()
{
    static QPointer<QObject> courier;
    if (!courier)
        courier = new QObject(QCoreApplication::instance());
    return courier;
}

void StartAside();

void Landed(quint64 build, std::shared_ptr<const PhoneBookSortedGroupArray> made,
            std::optional<ContactSearchFields> searchFields, std::exception_ptr failure)
{
    if (build != Build)
        return;
    BuildingAside = false;
    const bool builtAside = made != nullptr;
    if (made)
        Groups = std::move(made);
    if (PhoneBookPlainWD* window = PhoneBookPlainWD::Instance(); window && searchFields)
        window->OfferSearchFields(std::move(*searchFields));
    // A change heard during the build, or read by the book after it, is in the next one.
    const bool again = ChangeHeard || !AddressBook::Current().UpToDate();
    NeedUpdate = again || !builtAside;
    if (again && !failure)
        StartAside();
    if (failure)
        std::rethrow_exception(failure);
    if (!RefTimer || !RefTimer->isActive())
        RefreshTimer::Refresh();
}

void SortAside()
{
    AddressBook& book = AddressBook::Current();
    QList<AddressBookGroupRef> groups = book.Groups();
    const QList<AddressBookContactRef> everyone = book.People();
    std::shared_ptr<const PhoneBookSortedGroupArray> previous = Groups;
    if (!previous) {
        // Let go of meanwhile: the next reader builds the snapshot at once.
        ++Build;
        BuildingAside = false;
        return;
    }
    // The window's search, where one narrows the list it shows, needs that list's fields.
    const PhoneBookPlainWD* window = PhoneBookPlainWD::Instance();
    const std::optional<QString> searched = window ? window->SearchedGroup() : std::nullopt;
    struct Result {
        std::shared_ptr<const PhoneBookSortedGroupArray> made;
        std::optional<ContactSearchFields> searchFields;
        std::exception_ptr failure;
    };
    WorkerThreads::Start(
        Courier(),
        [groups, everyone, previous, searched]() mutable {
            Result result;
            try {
                result.made = std::make_shared<const PhoneBookSortedGroupArray>(groups, everyone, *previous);
                for (qint32 g = 0; searched && g < result.made->GroupCount(); ++g) {
                    const AddressBookGroupRef group = result.made->Group(g);
                    if (group ? group->name == *searched && !searched->isNull() : searched->isNull()) {
                        result.searchFields.emplace(result.made->Contacts(g));
                        break;
                    }
                }
            } catch (...) {
                result.failure = std::current_exception();
            }
            return result;
        },
        [build = Build](Result result) {
            Landed(build, std::move(result.made), std::move(result.searchFields), result.failure);
        });
}

void StartAside()
{
    BuildingAside = true;
    ChangeHeard = false;
    ++Build;
    AddressBook& book = AddressBook::Current();
    // A book put in the place of this one is read as the first was: at once.
    static QPointer<AddressBook> watched;
    if (watched != &book) {
        watched = &book;
        QObject::connect(&book, &QObject::destroyed, Courier(), [] {
            ++Build;
            BuildingAside = false;
        });
    }
    if (book.UpToDate()) {
        SortAside();
        return;
    }
    QObject::connect(&book, &AddressBook::LoadedAside, Courier(), &SortAside, Qt::SingleShotConnection);
    book.LoadAside();
}

} // namespace

void UpdateAddressBook()
{
    ExceptionHandler::Guarded("Globals.UpdateAddressBook", [] {
        if (UpdateAddressBookAside())
            return;
        QList<AddressBookGroupRef> groups = AddressBook::Current().Groups();
        Groups = Groups ? std::make_shared<const PhoneBookSortedGroupArray>(groups, *Groups)
                        : std::make_shared<const PhoneBookSortedGroupArray>(groups);
        ChangeHeard = false;
        NeedUpdate = false;
    });
}

bool UpdateAddressBookAside()
{
    if (BuildingAside)
        return true;
    if (!ChangeHeard || !Groups)
        return false;
    StartAside();
    return true;
}

void RegisterABNotificationReceiver()
{
    NotifReceiver = std::make_unique<ABNotificationReceiver>();
    NotifReceiver->Add(AddressBook::DatabaseChangedNotification);
}

} // namespace Globals
