#pragma once

#include "platform/AddressBook.h"

#include <QString>
#include <functional>
#include <optional>

namespace Globals {

// A phone of a card as a row or a menu item showed it. What tells it from the card's other
// phones is its label and its place among the card's phones of that label: a card may
// have two "mobile" numbers, and either may be edited.
struct CardPhone {
    AddressBookContactRef card; // the card as the row or item listed it; null for a number of no card
    QString label;              // as the card holds it
    qint32 place = 0;           // 0 for the card's first phone of that label
    QString shown;              // the number as it was shown
};

// The place of phones[index] among the phones of its label.
qint32 PlaceAmongLabel(const QList<AddressBookContact::Phone>& phones, qsizetype index);

// Which of versions, the cards of its UID that its file holds now (of a card without a UID,
// the file's cards without one), is the card phone was listed from, found by what it holds,
// wherever it now stands: the one unchanged; else the one of its name, where its name told it
// from the file's other cards of its UID when it was listed (its number may have been edited);
// else the one that holds the number shown under its label (renamed); else, where the file
// holds one card of the UID and held one when it was listed, that one (the UID tells it; an ID
// the program made for a card without a UID tells nothing). Null where none is, or where more
// than one may be: another card's number must never be dialled under the name chosen.
AddressBookContactRef PickedCard(const CardPhone& phone, const QList<AddressBookContactRef>& versions);

// The number of phone in card as it is now: the number shown where the card still has it
// under the label; else the number now at the phone's place (edited). Nothing where that
// phone is gone (the label or the place): another number must not be dialled in its stead.
std::optional<QString> NumberInCard(const CardPhone& phone, const AddressBookContact& card);

// The number of phone as the card's file holds it now, for a dial from a row or menu entry
// that showed it as nameText ("name (label)"), handed to then on the main thread once the
// card's own file has been read again, aside from the event loop
// (AddressBook::RecordFromItsFile), ahead of the looks at the book and the refresh of the
// views; a number of no card is handed over at once. Where no card of the file is the one
// listed (PickedCard) or it no longer has that phone (NumberInCard), the user is told
// (TellNumberGone), and where the file is not read within AddressBook::CardReadTimeLimit, that
// the address book does not answer; then is not called then.
void CardNumberNow(const CardPhone& phone, const QString& nameText, std::function<void(const QString& number)> then);

// Dials phone, chosen in a row or a menu item that showed it for name under label, as the card
// holds it now (CardNumberNow), unless a call began meanwhile, and puts the call in Recent
// Calls as a call of kind; a modem that cannot dial is told.
void DialCardPhone(const CardPhone& phone, qint32 kind, const QString& name, const QString& label);

// Tells the user that the number chosen for nameText ("name (label)") was not dialled,
// because the card no longer has it.
void TellNumberGone(const QString& nameText);

} // namespace Globals
