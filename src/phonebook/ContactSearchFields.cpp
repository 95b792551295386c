#include "phonebook/ContactSearchFields.h"

#include <QVarLengthArray>

ContactSearchFields::ContactSearchFields(const std::shared_ptr<const PhoneBookSortedContactArray>& contacts)
    : m_contacts(contacts)
{
    const qint32 count = contacts ? contacts->ContactCount() : 0;
    m_entryStarts.reserve(count + 1);
    // Room for a typical card (three names, a number or two) saves growing the buffers.
    m_fields.Reserve(qsizetype(count) * 5, qsizetype(count) * 48);
    for (qint32 i = 0; i < count; ++i) {
        m_entryStarts.append(m_fields.Size());
        const AddressBookContactRef card = contacts->Contact(i);
        if (!card)
            continue;
        m_fields.Append(card->lastName);
        m_fields.Append(card->firstName);
        m_fields.Append(card->companyName);
        for (const AddressBookContact::Phone& phone : card->phones)
            m_fields.Append(phone.value);
    }
    m_entryStarts.append(m_fields.Size());
}

bool ContactSearchFields::IsOf(const std::shared_ptr<const PhoneBookSortedContactArray>& contacts) const
{
    return !m_contacts.expired() && m_contacts.lock() == contacts;
}

bool ContactSearchFields::Matches(qint32 index, const ContactSearch& search) const
{
    if (index < 0 || index + 1 >= m_entryStarts.size())
        return false;
    QVarLengthArray<QStringView, ContactSearch::NameFieldCount + 3> fields;
    for (qsizetype f = m_entryStarts[index]; f < m_entryStarts[index + 1]; ++f)
        fields.append(m_fields.At(f));
    return search.matchesFields(fields);
}
