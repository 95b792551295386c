#pragma once

#include "platform/addressbook/AddressBook.h"

#include <QString>

// Display names of address-book cards.
namespace PhoneBookUtils {

// The card's name, first name first or last name first; a company card leads with the
// company. Never empty: a card without names or company gives " ".
QString NameString(const AddressBookContact& contact, bool firstNameFirst);

// Bit 0 of the card's "ABPersonFlags"; a card without the value is a person.
bool IsCompany(const AddressBookContact& contact);

} // namespace PhoneBookUtils
