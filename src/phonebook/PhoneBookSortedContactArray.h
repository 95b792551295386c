#pragma once

#include "phonebook/NameCollation.h"
#include "phonebook/PackedStrings.h"
#include "platform/addressbook/AddressBook.h"

#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <memory>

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

    // Where each contact of a list stands in it, for making lists of some of its contacts (a
    // group's among everyone's): their names are read from it, and their places order them as
    // their names would, so no name is worked out or compared again.
    class Places {
    public:
        explicit Places(std::shared_ptr<const PhoneBookSortedContactArray> list);

    private:
        friend class PhoneBookSortedContactArray;
        std::shared_ptr<const PhoneBookSortedContactArray> m_list;
        QHash<const AddressBookContact*, qint32> m_entry; // each contact's entry in m_list
        QList<qint32> m_rank;                             // per entry, the first with its name
    };
    // The same as the two above, made from previous where it can (previous may be null), else
    // from the entries of everyone's list when every contact with a phone is among them, else
    // sorted anew; in the language of everyone's list.
    PhoneBookSortedContactArray(const QList<AddressBookContactRef>& contacts,
                                const PhoneBookSortedContactArray* previous, const Places& everyone);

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
    // Sorts contacts anew, or reads their names and order from everyone when it holds them all.
    void Init(const QList<AddressBookContactRef>* contacts, const Places* everyone = nullptr);
    // Makes the list from previous when contacts allow it; false leaves it to Init.
    bool Update(const QList<AddressBookContactRef>& contacts, const PhoneBookSortedContactArray& previous);
    // Both names of each kept contact, and the collation key of the first.
    void MakeNames(PackedStrings& names, PackedStrings& namesAlt, NameCollation::Keys& keys) const;
    // The entry of each kept contact in everyone's list, and the rank of its name there;
    // false when a kept contact is not among everyone's.
    bool FindPlaces(const Places& everyone, QList<qint32>& places, QList<qint32>& ranks) const;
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
    // While Init sorts: the names and their collation keys by input index (or the ranks of
    // the names in everyone's list), the order of the entries, and room for copying runs of it.
    const PackedStrings* mSortNames = nullptr;
    const NameCollation::Keys* mSortKeys = nullptr;
    const QList<qint32>* mSortRanks = nullptr;
    QList<qint32> mOrder;
    QList<qint32> mScratch;
};
