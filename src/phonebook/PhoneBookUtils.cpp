/*
 * Builds a card's one-line display name by measuring its non-empty name parts first, then joining
 * them with the company in a string reserved at full length; the card's company flag decides which
 * of the two stands in parentheses.
 */
#include "phonebook/PhoneBookUtils.h"

#include "shell/ExceptionHandler.h"

#include <algorithm>
#include <array>

QString PhoneBookUtils::NameString(const AddressBookContact& contact, bool firstNameFirst)
{
    return ExceptionHandler::Guarded("PhoneBookUtils.NameString", [&] {
        const std::array<const QString*, 3> order =
            firstNameFirst ? std::array{&contact.firstName, &contact.middleName, &contact.lastName}
                           : std::array{&contact.lastName, &contact.firstName, &contact.middleName};
        // Written at its full length at once: a large book works out two names per card.
        const QString* single = nullptr;
        qsizetype partsLength = 0;
        int partCount = 0;
        for (const QString* part : order) {
            if (part->isEmpty())
                continue;
            single = part;
            partsLength += part->size();
            ++partCount;
        }
        // One space goes between neighbouring parts, so three parts need two; the max keeps a card
        // without parts from counting -1.
        partsLength += std::max(partCount - 1, 0);
        const QString& company = contact.companyName;
        // A company standing alone gets no parentheses, whatever the card's flag says.
        if (partCount == 0)
            return company.isEmpty() ? QStringLiteral(" ") : company;
        if (partCount == 1 && company.isEmpty())
            return *single;

        QString name;
        // The 3 is for " (" and ")": "Ann Lee" with "Acme" takes 7 + 4 + 3 = 14 characters.
        name.reserve(partsLength + (company.isEmpty() ? 0 : company.size() + 3));
        const auto appendParts = [&] {
            bool first = true;
            for (const QString* part : order) {
                if (part->isEmpty())
                    continue;
                if (!first)
                    name += u' ';
                name += *part;
                first = false;
            }
        };
        if (company.isEmpty()) {
            appendParts();
        } else if (IsCompany(contact)) {
            name += company;
            name += u" (";
            appendParts();
            name += u')';
        } else {
            appendParts();
            name += u" (";
            name += company;
            name += u')';
        }
        return name;
    });
}

bool PhoneBookUtils::IsCompany(const AddressBookContact& contact)
{
    return ExceptionHandler::Guarded("PhoneBookUtils.IsCompany", [&] {
        const qint32 flags = contact.Value(QStringLiteral("ABPersonFlags")).toInt();
        // Only the lowest bit counts: 3 means a company, 2 a person.
        return (flags & 1) != 0;
    });
}
