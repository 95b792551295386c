#pragma once

#include "platform/AddressBook.h"

#include <QString>

// The search condition of the Phone Book window: a card matches when its last name, first
// name or company begins with the text, or one of its phone numbers (as stored) contains
// it, ignoring case. The text is taken whole, blanks included.
class ContactSearch {
public:
    explicit ContactSearch(const QString& text);

    bool matchesRecord(const AddressBookContact& contact) const;

private:
    QString m_text;
};
