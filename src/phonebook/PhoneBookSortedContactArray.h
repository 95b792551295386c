#pragma once

#include "platform/AddressBook.h"

#include <QList>
#include <QString>

// The contacts of one list that have a phone number, in the order of their
// last-name-first names, each with both of its display names worked out once.
// Made once and only read afterwards.
class PhoneBookSortedContactArray {
public:
    // An empty list.
    PhoneBookSortedContactArray();
    // Also the conversion from an array of contacts.
    PhoneBookSortedContactArray(const QList<AddressBookContactRef>& contacts);

    // The conversion to an array of contacts: the kept contacts in order.
    operator QList<AddressBookContactRef>() const;

    qint32 ContactCount() const;
    AddressBookContactRef Contact(qint32 index) const;
    // First name first when alt is true, last name first otherwise.
    QString Name(qint32 index, bool alt) const;
    // How many phone numbers the contact has, known without visiting its card.
    qint32 PhoneCount(qint32 index) const;
    // Whether this list was made from exactly these contacts, in this order; and how many
    // contacts it was made from. Checks no contact's content: a contact never changes.
    bool IsMadeFrom(const QList<AddressBookContactRef>& contacts) const;
    qsizetype SourceSize() const;

private:
    void Init(const QList<AddressBookContactRef>* contacts);
    void MergeSort(qint32 lo, qint32 hi);

    // What the list was made from, unsorted (shared with the caller's list, not copied).
    QList<AddressBookContactRef> mSource;
    QList<AddressBookContactRef> mContacts;
    QList<QString> mNames;
    QList<QString> mNamesAlt;
    QList<qint32> mPhoneCounts;
    // While Init sorts: the order of the entries, and room for copying runs of it.
    QList<qint32> mOrder;
    QList<qint32> mScratch;
};
