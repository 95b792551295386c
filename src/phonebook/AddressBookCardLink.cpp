/*
 * Finds the file behind a contact's card and has the desktop open it. Open takes the path it is
 * given and asks FileOf, which searches the current address book, only when there is none.
 */
#include "phonebook/AddressBookCardLink.h"

#include "platform/addressbook/AddressBook.h"
#include "platform/desktop/DesktopServices.h"
#include "shell/AlertFunctions.h"

namespace AddressBookCardLink {

QString FileOf(const QString& uniqueId)
{
    if (uniqueId.isEmpty())
        return {};
    const AddressBookContactRef card = AddressBook::Current().RecordForUniqueId(uniqueId);
    return card ? card->sourceFile : QString();
}

bool Open(const QString& uniqueId, const QString& sourceFile)
{
    const QString path = sourceFile.isEmpty() ? FileOf(uniqueId) : sourceFile;
    if (path.isEmpty() && !uniqueId.isEmpty()) {
        Globals::ErrorAlert(QStringLiteral("The contact's card is no longer in the address book."),
                   QStringLiteral("No card of the address book has the ID it was kept with: the card was removed, "
                                  "or, a card without a UID, renamed. Nothing was opened."));
        return false;
    }
    // With neither an ID nor a file the path is empty, and the result is false without an alert or
    // a call to the desktop.
    return !path.isEmpty()
        && DesktopServices::Current().OpenURL(DesktopServices::FileURL(path),
                                              QStringLiteral("the contact's card"));
}

} // namespace AddressBookCardLink
