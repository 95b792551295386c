#pragma once

#include "phonebook/PhoneBookSortedContactArray.h"
#include "platform/addressbook/AddressBook.h"

#include <QList>
#include <QLocale>
#include <QStringList>
#include <memory>

// The address book's groups in name order, each with its sorted contacts, both ordered in
// the language of one locale (NameCollation). Entry 0 has no group and holds every contact.
// Made once and only read afterwards; a reader that keeps a contact list keeps it valid when
// the snapshot is replaced.
class PhoneBookSortedGroupArray {
public:
    // Also the conversion from an array of groups. The given array is the one kept: it
    // gains the null entry 0 and is sorted in place.
    PhoneBookSortedGroupArray(QList<AddressBookGroupRef>& groups,
                              const QLocale& collation = NameCollation::SystemLocale());
    // The same in the language of previous, taking over each sorted contact list of previous
    // that was made from the very contacts a new list is made from: after a change of a few
    // cards, only the lists holding them are sorted again.
    PhoneBookSortedGroupArray(QList<AddressBookGroupRef>& groups, const PhoneBookSortedGroupArray& previous);
    // The same with everyone's contacts given rather than read from the address book, so that
    // it can be made on a thread aside from a load of the book.
    PhoneBookSortedGroupArray(QList<AddressBookGroupRef>& groups, const QList<AddressBookContactRef>& everyone,
                              const PhoneBookSortedGroupArray& previous);

    // The conversion to an array of groups, null entry 0 included.
    operator QList<AddressBookGroupRef>() const;

    AddressBookGroupRef Group(qint32 index) const; // null for index 0
    qint32 GroupCount() const;                     // the groups plus one
    std::shared_ptr<const PhoneBookSortedContactArray> Contacts(qint32 index) const;
    // The locale whose language orders the groups and the contacts.
    QLocale Collation() const;

private:
    void Init(QList<AddressBookGroupRef>& groups, const QList<AddressBookContactRef>& everyone,
              const PhoneBookSortedGroupArray* previous);
    void MergeSort(qint32 lo, qint32 hi);

    QList<AddressBookGroupRef> mGroups;
    QList<std::shared_ptr<const PhoneBookSortedContactArray>> mContacts;
    QLocale mCollation;
    // While Init sorts: the groups' names and their collation keys by input index, the
    // order of the groups, and room for copying runs of it.
    const QStringList* mSortNames = nullptr;
    const NameCollation::Keys* mSortKeys = nullptr;
    QList<qint32> mOrder;
    QList<qint32> mScratch;
};
