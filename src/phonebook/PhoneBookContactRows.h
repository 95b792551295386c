#pragma once

#include "phonebook/CardNumberNow.h"
#include "phonebook/ContactSearchFields.h"
#include "phonebook/PhoneBookSortedContactArray.h"
#include "phonebook/iListBoxRowSource.h"

#include <QIcon>
#include <QList>
#include <memory>

// The Phone Book window's contact rows for one list of the snapshot: a name row for each
// contact, carrying its first number, and a row for each further number. Which rows there
// are is decided up front, without visiting the cards; a row's texts are made when it is
// first read, so a refill of a large book costs little more than its visible rows.
class PhoneBookContactRows : public iListBoxRowSource {
public:
    static constexpr qint32 NameColumn = 0;
    static constexpr qint32 LabelColumn = 1;
    static constexpr qint32 NumberColumn = 2;
    static constexpr qint32 KindColumn = 3;
    static constexpr qint32 IDColumn = 4;
    // A contact row's card as the row shows it (an AddressBookContactRef), kept with its ID:
    // another card, in another collection or in the same file, may hold the ID.
    static constexpr int CardRole = Qt::UserRole + 1;

    // How the rows read: the name order, the user's own card and the pictures.
    struct Look {
        bool lastNameFirst = false;
        QString meID;
        QIcon me, company, person;
    };

    // The rows of every entry of contacts, or with search those of the entries it matches
    // in fields (the searched fields of contacts).
    PhoneBookContactRows(std::shared_ptr<const PhoneBookSortedContactArray> contacts, Look look,
                         const ContactSearch* search = nullptr, const ContactSearchFields* fields = nullptr);

    qint32 RowCount() const override;
    iListBoxRow MakeRow(qint32 index) const override;

    // The row of phone, a card's phone as another list of the book showed it: the row of the
    // card of its identity (AddressBookContact::Identity()) that shows the number shown under
    // its label, wherever it now stands; -1 where these rows have none (the number edited or
    // gone). Only the cards are visited, no row made.
    qint32 RowOf(const Globals::CardPhone& phone) const;

private:
    struct Place {
        qint32 entry; // in contacts
        qint32 phone; // 0 for the name row
    };

    std::shared_ptr<const PhoneBookSortedContactArray> m_contacts;
    Look m_look;
    QList<Place> m_places;
};
