#include "phonebook/ContactSearchFields.h"

#include <QVarLengthArray>

ContactSearchFields::ContactSearchFields(const std::shared_ptr<const PhoneBookSortedContactArray>& contacts)
    : m_contacts(contacts)
{
    const qint32 count = contacts ? contacts->ContactCount() : 0;
    m_entryStarts.reserve(count + 1);
    // Room for a typical card (three names, a number or two) saves growing the buffers.
    m_text.reserve(qsizetype(count) * 48);
    m_fieldEnds.reserve(qsizetype(count) * 5);
    const auto add = [this](const QString& field) {
        m_text += field;
        m_fieldEnds.append(m_text.size());
    };
    for (qint32 i = 0; i < count; ++i) {
        m_entryStarts.append(m_fieldEnds.size());
        const AddressBookContactRef card = contacts->Contact(i);
        if (!card)
            continue;
        add(card->lastName);
        add(card->firstName);
        add(card->companyName);
        for (const AddressBookContact::Phone& phone : card->phones)
            add(phone.value);
    }
    m_entryStarts.append(m_fieldEnds.size());
}

bool ContactSearchFields::IsOf(const std::shared_ptr<const PhoneBookSortedContactArray>& contacts) const
{
    return !m_contacts.expired() && m_contacts.lock() == contacts;
}

bool ContactSearchFields::Matches(qint32 index, const ContactSearch& search) const
{
    if (index < 0 || index + 1 >= m_entryStarts.size())
        return false;
    const qsizetype first = m_entryStarts[index], end = m_entryStarts[index + 1];
    QVarLengthArray<QStringView, ContactSearch::NameFieldCount + 3> fields;
    for (qsizetype f = first; f < end; ++f) {
        const qsizetype from = f == 0 ? 0 : m_fieldEnds[f - 1];
        fields.append(QStringView(m_text).sliced(from, m_fieldEnds[f] - from));
    }
    return search.matchesFields(fields);
}
