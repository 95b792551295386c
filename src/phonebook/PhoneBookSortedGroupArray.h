#pragma once

#include "phonebook/PhoneBookSortedContactArray.h"
#include "platform/AddressBook.h"

#include <QList>
#include <memory>

// The address book's groups in name order, each with its sorted contacts. Entry 0 has no
// group and holds every contact. Made once and only read afterwards; a reader that keeps
// a contact list keeps it valid when the snapshot is replaced.
class PhoneBookSortedGroupArray {
public:
    // Also the conversion from an array of groups. The given array is the one kept: it
    // gains the null entry 0 and is sorted in place.
    PhoneBookSortedGroupArray(QList<AddressBookGroupRef>& groups);
    // The same, taking over each sorted contact list of previous that was made from the
    // very contacts a new list is made from: after a change of a few cards, only the
    // lists holding them are sorted again.
    PhoneBookSortedGroupArray(QList<AddressBookGroupRef>& groups, const PhoneBookSortedGroupArray& previous);

    // The conversion to an array of groups, null entry 0 included.
    operator QList<AddressBookGroupRef>() const;

    AddressBookGroupRef Group(qint32 index) const; // null for index 0
    qint32 GroupCount() const;                     // the groups plus one
    std::shared_ptr<const PhoneBookSortedContactArray> Contacts(qint32 index) const;

private:
    void Init(QList<AddressBookGroupRef>& groups, const PhoneBookSortedGroupArray* previous);
    void MergeSort(qint32 lo, qint32 hi);

    QList<AddressBookGroupRef> mGroups;
    QList<std::shared_ptr<const PhoneBookSortedContactArray>> mContacts;
    // Room for copying runs while Init sorts.
    QList<AddressBookGroupRef> mScratch;
};
