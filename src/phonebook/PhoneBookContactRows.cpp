/*
 * Turns a sorted contact array into list rows, one per phone. The constructor only records a
 * contact and phone index for each row; MakeRow builds a row's cells from that record when asked,
 * and RowOf goes the other way, from a card's phone to its row. Both rely on a contact's rows
 * standing together in phone order.
 */
#include "phonebook/PhoneBookContactRows.h"

#include "phonebook/PhoneBookUtils.h"

#include <algorithm>

// The search and its fields are used only here and not kept, so a changed search needs a new
// object. With a search given, fields must not be null. Null contacts give no rows.
PhoneBookContactRows::PhoneBookContactRows(std::shared_ptr<const PhoneBookSortedContactArray> contacts, Look look,
                                           const ContactSearch* search, const ContactSearchFields* fields)
    : m_contacts(std::move(contacts)), m_look(std::move(look))
{
    const qint32 count = m_contacts ? m_contacts->ContactCount() : 0;
    if (!search)
        m_places.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        if (search && !fields->Matches(i, *search))
            continue;
        // A contact without phones still gets one row, so that its name is listed.
        const qint32 phones = std::max(1, m_contacts->PhoneCount(i));
        for (qint32 j = 0; j < phones; ++j)
            m_places.append({i, j});
    }
}

qint32 PhoneBookContactRows::RowCount() const
{
    return qint32(m_places.size());
}

iListBoxRow PhoneBookContactRows::MakeRow(qint32 index) const
{
    if (index < 0 || index >= m_places.size())
        return {};
    const Place place = m_places[index];
    const AddressBookContactRef card = m_contacts->Contact(place.entry);
    if (!card)
        return {};
    QString kind = QStringLiteral("1");
    const QIcon* picture = &m_look.person;
    // The user's own card is tested first, so it keeps its kind and picture even when it is also a
    // company.
    if (!m_look.meID.isEmpty() && card->uniqueId.compare(m_look.meID, Qt::CaseInsensitive) == 0) {
        kind = QStringLiteral("3");
        picture = &m_look.me;
    } else if (PhoneBookUtils::IsCompany(*card)) {
        kind = QStringLiteral("2");
        picture = &m_look.company;
    }
    const qsizetype phones = card->phones.size();
    const qint32 j = place.phone;
    QStringList columns;
    columns.reserve(IDColumn + 1);
    columns << (j == 0 ? m_contacts->Name(place.entry, !m_look.lastNameFirst) : QString());
    // The kind stands only on a contact's first row. A contact without phones leaves label, number
    // and ID empty, and its row carries no card.
    if (j < phones)
        columns << card->phones.at(j).label << card->phones.at(j).value << (j == 0 ? kind : QString())
                << card->uniqueId;
    else
        columns << QString() << QString() << kind;
    iListBoxRow row(columns);
    if (j == 0) {
        row.setIcon(NameColumn, *picture);
    } else {
        // The name shows only on a contact's first row; a screen reader reading a later
        // row on its own still says whose number it is.
        row.setData(NameColumn, Qt::AccessibleTextRole,
                    m_contacts->Name(place.entry, !m_look.lastNameFirst));
    }
    if (j < phones) {
        row.setData(IDColumn, CardRole, QVariant::fromValue(card));
        row.setTextAlignment(LabelColumn, Qt::AlignRight | Qt::AlignVCenter);
    }
    return row;
}

// Returns -1 when the card is null, filtered out by the search, or no longer has a phone with this
// label and number.
qint32 PhoneBookContactRows::RowOf(const Globals::CardPhone& phone) const
{
    if (!phone.card)
        return -1;
    const QString identity = phone.card->Identity();
    for (qint32 index = 0; index < m_places.size(); ++index) {
        const Place place = m_places[index];
        // Only name rows are tested, so each listed contact is examined once.
        if (place.phone != 0)
            continue;
        const AddressBookContactRef card = m_contacts->Contact(place.entry);
        // The same object matches at once; otherwise identities decide, which also finds a card
        // that was read anew.
        if (!card || (card != phone.card && card->Identity() != identity))
            continue;
        // A card's rows are its phones in the card's order, from its name row on.
        for (qsizetype j = 0; j < card->phones.size(); ++j) {
            // The first phone with both values wins. For a name row at 7, the card's third phone
            // gives 9.
            if (card->phones.at(j).label == phone.label && card->phones.at(j).value == phone.shown)
                return index + qint32(j);
        }
    }
    return -1;
}
