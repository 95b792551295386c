#pragma once

#include "phonebook/ContactSearch.h"
#include "phonebook/PackedStrings.h"
#include "phonebook/PhoneBookSortedContactArray.h"

#include <QList>
#include <memory>

// The searched fields of every entry of one contact list, one after another in a single
// buffer. A search of a large book then reads memory in order, where testing each card
// would visit every card wherever reading the book left it, once per keystroke.
class ContactSearchFields {
public:
    explicit ContactSearchFields(const std::shared_ptr<const PhoneBookSortedContactArray>& contacts);

    // Whether these are the fields of that list.
    bool IsOf(const std::shared_ptr<const PhoneBookSortedContactArray>& contacts) const;
    // Whether the entry at index matches; an entry without a card never does.
    bool Matches(qint32 index, const ContactSearch& search) const;

private:
    std::weak_ptr<const PhoneBookSortedContactArray> m_contacts;
    PackedStrings m_fields;
    // The index in m_fields of each entry's first field, and one past the last entry's.
    QList<qsizetype> m_entryStarts;
};
