#include "phonebook/CardNumberNow.h"

#include "platform/AddressBook.h"
#include "shell/ExceptionHandler.h"

namespace Globals {

QString CardNumberNow(const QString& uniqueId, const QString& label, const QString& shown)
{
    return ExceptionHandler::Guarded("Globals.CardNumberNow", [&]() -> QString {
        AddressBook& book = AddressBook::Current();
        if (uniqueId.isEmpty() || !book.LookAgain())
            return shown;
        const AddressBookContactRef card = book.RecordForUniqueId(uniqueId);
        if (!card)
            return shown;
        const AddressBookContact::Phone* sameLabel = nullptr;
        for (const AddressBookContact::Phone& phone : card->phones) {
            if (phone.label != label)
                continue;
            if (phone.value == shown)
                return shown;
            if (!sameLabel)
                sameLabel = &phone;
        }
        return sameLabel ? sameLabel->value : shown;
    });
}

} // namespace Globals
