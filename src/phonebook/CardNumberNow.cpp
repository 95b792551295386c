#include "phonebook/CardNumberNow.h"

#include "shell/AlertFunctions.h"
#include "shell/ExceptionHandler.h"

namespace Globals {

qint32 PlaceAmongLabel(const QList<AddressBookContact::Phone>& phones, qsizetype index)
{
    qint32 place = 0;
    for (qsizetype i = 0; i < index && i < phones.size(); ++i) {
        if (phones.at(i).label == phones.at(index).label)
            ++place;
    }
    return place;
}

std::optional<QString> CardNumberNow(const CardPhone& phone)
{
    return ExceptionHandler::Guarded("Globals.CardNumberNow", [&]() -> std::optional<QString> {
        if (phone.uniqueId.isEmpty())
            return phone.shown;
        // Compared with the card even where the book was read again since the change: the
        // row or item chosen may still show the number as it was before.
        const AddressBookContactRef card = AddressBook::Current().RecordFromItsFile(phone.uniqueId);
        if (!card)
            return std::nullopt;
        // The number shown, where the card still has it under the label, wherever it now
        // stands (a phone before it removed or added); else the one at its place (edited).
        const AddressBookContact::Phone* atPlace = nullptr;
        qint32 place = 0;
        for (const AddressBookContact::Phone& now : card->phones) {
            if (now.label != phone.label)
                continue;
            if (now.value == phone.shown)
                return phone.shown;
            if (place++ == phone.place)
                atPlace = &now;
        }
        if (!atPlace)
            return std::nullopt;
        return atPlace->value;
    });
}

void TellNumberGone(const QString& nameText)
{
    ErrorAlert(QStringLiteral("The number of %1 has changed.").arg(nameText),
               QStringLiteral("The address book no longer holds the number that was chosen, so "
                              "nothing was dialled. Choose the number again as the address book "
                              "shows it now."));
}

} // namespace Globals
