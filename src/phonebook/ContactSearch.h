#pragma once

#include "platform/addressbook/AddressBook.h"

#include <QString>
#include <QStringView>
#include <span>

// The search condition of the Phone Book window: a card matches when its last name, first
// name or company begins with the text, or one of its phone numbers (as stored) contains
// it, ignoring case. The text is taken whole, blanks included.
class ContactSearch {
public:
    // The fields a card is searched by, in this order; its phone numbers follow them.
    static constexpr qsizetype NameFieldCount = 3;

    explicit ContactSearch(const QString& text);

    bool matchesRecord(const AddressBookContact& contact) const;
    // fields: the last name, first name and company of a card, then its phone numbers.
    bool matchesFields(std::span<const QStringView> fields) const;

private:
    QString m_text;
};
