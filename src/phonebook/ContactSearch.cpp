/*
 * Tests a card against the search text, either straight from the record or from fields gathered
 * beforehand; both ways end in matchesFields.
 */
#include "phonebook/ContactSearch.h"

#include <QVarLengthArray>

ContactSearch::ContactSearch(const QString& text) : m_text(text) {}

bool ContactSearch::matchesRecord(const AddressBookContact& contact) const
{
    // An empty name must keep its place here, or a phone number would slide into the positions
    // that are tested by their beginning.
    QVarLengthArray<QStringView, NameFieldCount + 3> fields{contact.lastName, contact.firstName,
                                                            contact.companyName};
    for (const AddressBookContact::Phone& phone : contact.phones)
        fields.append(phone.value);
    return matchesFields(fields);
}

bool ContactSearch::matchesFields(std::span<const QStringView> fields) const
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const bool found = i < std::size_t(NameFieldCount) ? fields[i].startsWith(m_text, Qt::CaseInsensitive)
                                                           : fields[i].contains(m_text, Qt::CaseInsensitive);
        if (found)
            return true;
    }
    return false;
}
