#include "phonebook/AddressBookCardLink.h"

#include "platform/AddressBook.h"
#include "platform/DesktopServices.h"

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
    return !path.isEmpty()
        && DesktopServices::Current().OpenURL(DesktopServices::FileURL(path),
                                              QStringLiteral("the contact's card"));
}

} // namespace AddressBookCardLink
