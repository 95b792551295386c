#pragma once

#include "phonebook/ContactSearch.h"
#include "phonebook/PhoneBookSortedContactArray.h"

#include <QList>
#include <QString>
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
    QString m_text;
    // Where each field ends in m_text, field after field.
    QList<qsizetype> m_fieldEnds;
    // The index in m_fieldEnds of each entry's first field, and one past the last entry's.
    QList<qsizetype> m_entryStarts;
};
