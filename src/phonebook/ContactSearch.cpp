#include "phonebook/ContactSearch.h"

ContactSearch::ContactSearch(const QString& text) : m_text(text) {}

bool ContactSearch::matchesRecord(const AddressBookContact& contact) const
{
    for (const QString* name : {&contact.lastName, &contact.firstName, &contact.companyName}) {
        if (name->startsWith(m_text, Qt::CaseInsensitive))
            return true;
    }
    for (const AddressBookContact::Phone& phone : contact.phones) {
        if (phone.value.contains(m_text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}
