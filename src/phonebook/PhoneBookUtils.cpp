#include "phonebook/PhoneBookUtils.h"

#include "shell/ExceptionHandler.h"

#include <array>

QString PhoneBookUtils::NameString(const AddressBookContact& contact, bool firstNameFirst)
{
    return ExceptionHandler::Guarded("PhoneBookUtils.NameString", [&] {
        const std::array<const QString*, 3> order =
            firstNameFirst ? std::array{&contact.firstName, &contact.middleName, &contact.lastName}
                           : std::array{&contact.lastName, &contact.firstName, &contact.middleName};
        QString parts;
        for (const QString* part : order) {
            if (part->isEmpty())
                continue;
            if (!parts.isEmpty())
                parts += u' ';
            parts += *part;
        }
        const QString& company = contact.companyName;

        QString name;
        if (company.isEmpty())
            name = parts;
        else if (parts.isEmpty())
            name = company;
        else if (IsCompany(contact))
            name = company + QStringLiteral(" (") + parts + u')';
        else
            name = parts + QStringLiteral(" (") + company + u')';
        return name.isEmpty() ? QStringLiteral(" ") : name;
    });
}

bool PhoneBookUtils::IsCompany(const AddressBookContact& contact)
{
    return ExceptionHandler::Guarded("PhoneBookUtils.IsCompany", [&] {
        const qint32 flags = contact.Value(QStringLiteral("ABPersonFlags")).toInt();
        return (flags & 1) != 0;
    });
}
