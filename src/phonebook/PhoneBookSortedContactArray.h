#pragma once

#include "phonebook/NameCollation.h"
#include "phonebook/PackedStrings.h"
#include "platform/AddressBook.h"

#include <QList>
#include <QLocale>
#include <QString>

// The contacts of one list that have a phone number, in the order of their
// last-name-first names in the language of a locale (NameCollation), each with both of its
// display names worked out once. Made once and only read afterwards.
class PhoneBookSortedContactArray {
public:
    // An empty list.
    PhoneBookSortedContactArray();
    // Also the conversion from an array of contacts.
    PhoneBookSortedContactArray(const QList<AddressBookContactRef>& contacts,
                                const QLocale& collation = NameCollation::SystemLocale());
    // The very list that contacts alone give in the language of previous, made from previous
    // where contacts differ in a few places only from what previous was made from: after a
    // card changed, only it is placed again instead of every contact being sorted again.
    PhoneBookSortedContactArray(const QList<AddressBookContactRef>& contacts,
                                const PhoneBookSortedContactArray& previous);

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
    // The locale whose language orders the names.
    QLocale Collation() const;

private:
    void Init(const QList<AddressBookContactRef>* contacts);
    // Makes the list from previous when contacts allow it; false leaves it to Init.
    bool Update(const QList<AddressBookContactRef>& contacts, const PhoneBookSortedContactArray& previous);
    void MergeSort(qint32 lo, qint32 hi);

    // What the list was made from, unsorted (shared with the caller's list, not copied); for
    // each of its places the index of that contact among the kept ones (-1: no phone), and
    // for each kept contact its place. The sorted entries reach their contacts through these,
    // so that a list made again after a change does not hold each contact anew.
    QList<AddressBookContactRef> mSource;
    QList<qint32> mKeptOfSource;
    QList<qint32> mSourceOfKept;
    // In the sorted order: both names, the numbers of phones, and each entry's index among
    // the kept contacts (its place in the sort's input).
    PackedStrings mNames;
    PackedStrings mNamesAlt;
    QList<qint32> mPhoneCounts;
    QList<qint32> mKeptIndex;
    QLocale mCollation;
    // While Init sorts: the names and their collation keys by input index, the order of the
    // entries, and room for copying runs of it.
    const PackedStrings* mSortNames = nullptr;
    const NameCollation::Keys* mSortKeys = nullptr;
    QList<qint32> mOrder;
    QList<qint32> mScratch;
};
