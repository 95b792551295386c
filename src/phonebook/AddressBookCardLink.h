#pragma once

#include <QString>

// Showing a contact's card in the address book, or opening it for editing. No program of
// this desktop answers an address-book link, so both open the vCard file the card was read
// from, in whatever program the desktop uses for vCards; a card whose file is not known
// opens nothing.
namespace AddressBookCardLink {

// The vCard file of the first card with that unique ID; empty when there is none.
QString FileOf(const QString& uniqueId);

// Opens sourceFile when it is given (the file of the very card a row or item stands for),
// else the file of the card with that ID (a recent call's); false when no card has that ID
// or no program took the file (the user has then been told), or when neither is given.
bool Open(const QString& uniqueId, const QString& sourceFile = {});

} // namespace AddressBookCardLink
