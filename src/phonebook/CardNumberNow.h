#pragma once

#include "platform/addressbook/AddressBook.h"

#include <QString>
#include <functional>

namespace Globals {

// A phone of a card as a row or a menu item showed it, known by what it is: the number shown
// and its label. Where it stands among the card's phones tells nothing: a sync that adds or
// removes a number before it moves it, and the number that then stands in its place is one the
// user was never shown.
struct CardPhone {
    AddressBookContactRef card; // the card as the row or item listed it; null for a number of no card
    QString label;              // as the card holds it
    QString shown;              // the number as it was shown, as the card held it
};

// Whether card holds the number of phone under its label, wherever it stands; a number held
// there twice is the same number.
bool HoldsPhone(const AddressBookContact& card, const CardPhone& phone);

// Which of versions, the cards of its UID that its file holds now (of a card without a UID,
// the file's cards without one), is the card phone was listed from, found by what it holds,
// wherever it now stands: the one unchanged; else the one of its name, where its name told it
// from the file's other cards of its UID when it was listed (its number may have been edited);
// else the one that holds the number shown under its label (renamed); else, where the file
// holds one card of the UID and held one when it was listed, that one (the UID tells it; an ID
// the program made for a card without a UID tells nothing). Null where none is, or where more
// than one may be: another card's number must never be dialled under the name chosen.
AddressBookContactRef PickedCard(const CardPhone& phone, const QList<AddressBookContactRef>& versions);

// The number of phone, for a dial from a row or menu entry that showed it as nameText
// ("name (label)"), handed to then on the main thread once the card's own file has been read
// again, aside from the event loop (AddressBook::RecordFromItsFile), ahead of the looks at the
// book and the refresh of the views: the number shown, where the card of the file that is the
// one listed (PickedCard) still holds it under its label (HoldsPhone). A number of no card is
// handed over at once. Where no card is the one listed or it no longer holds the number (gone,
// or edited: the number it holds now was never shown), the user is told (TellNumberGone), and
// where the file is not read within AddressBook::CardReadTimeLimit, that the address book does
// not answer; then is not called then.
void CardNumberNow(const CardPhone& phone, const QString& nameText, std::function<void(const QString& number)> then);

// Dials phone, chosen in a row or a menu item that showed it for name under label, as the card
// holds it now (CardNumberNow), unless a call began meanwhile, and puts the call in Recent
// Calls as a call of kind; a modem that cannot dial is told.
void DialCardPhone(const CardPhone& phone, qint32 kind, const QString& name, const QString& label);

// Tells the user that the number chosen for nameText ("name (label)") was not dialled,
// because the card no longer has it.
void TellNumberGone(const QString& nameText);

} // namespace Globals
