#pragma once

#include "platform/AddressBook.h"

#include <QString>
#include <optional>

namespace Globals {

// A phone of a card as a row or a menu item showed it. What tells it from the card's other
// phones is its label and its place among the card's phones of that label: a card may
// have two "mobile" numbers, and either may be edited.
struct CardPhone {
    QString uniqueId; // the card's; empty for a number of no card
    QString label;    // as the card holds it
    qint32 place = 0; // 0 for the card's first phone of that label
    QString shown;    // the number as it was shown
};

// The place of phones[index] among the phones of its label.
qint32 PlaceAmongLabel(const QList<AddressBookContact::Phone>& phones, qsizetype index);

// The number of phone as the card's file holds it now, for a dial from a row or menu entry
// that showed it: the card's own file is read again at once (AddressBook::RecordFromItsFile),
// ahead of the looks at the book and the refresh of the views. The number shown where the
// card still has it under the label; else the number now at the phone's place. Nothing
// where that phone is gone (the card, the label or the place, or the card from its file):
// another number must not be dialled in its stead.
std::optional<QString> CardNumberNow(const CardPhone& phone);

// Tells the user that the number chosen for nameText ("name (label)") was not dialled,
// because the card no longer has it.
void TellNumberGone(const QString& nameText);

} // namespace Globals
