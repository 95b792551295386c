#pragma once

#include <QString>

// The links that show a contact's card in the address book, or open it for editing:
// "addressbook://" + the card's unique ID, + "?edit" to edit. No program of this desktop
// answers that scheme, so opening one opens the vCard file that holds the card, in
// whatever program the desktop uses for vCards; a card whose file is not found opens
// nothing.
namespace AddressBookCardLink {

QString URL(const QString& uniqueId, bool edit);

// The vCard file of the address book that holds the card; empty when none does.
QString FileOf(const QString& uniqueId);

// Opens the card's file; false when no file holds the card or no program took it.
bool Open(const QString& uniqueId, bool edit);

} // namespace AddressBookCardLink
