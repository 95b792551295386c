/*
 * Checks how a card's name parts, company and flags become its display text in both name orders,
 * and how the flags alone mark a company.
 */
#include "phonebook/PhoneBookUtils.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

// Without the last argument the card has no flags value at all, which counts as a person, just as
// 0 does.
AddressBookContact Contact(const QString& first, const QString& middle, const QString& last, const QString& company,
                           std::optional<qint32> flags = std::nullopt)
{
    AddressBookContact contact;
    contact.firstName = first;
    contact.middleName = middle;
    contact.lastName = last;
    contact.companyName = company;
    contact.personFlags = flags;
    return contact;
}

} // namespace

TEST(NameString, BothFormsOfPersonAndCompanyCards)
{
    struct Case {
        AddressBookContact contact;
        QString lastFirst, firstFirst;
    };
    // The flag decides whether name or company leads; the other follows in brackets, which vanish
    // when either is empty. A blank first name still gets its separator: "Lee" + " " + " " ends in
    // two spaces.
    const QList<Case> cases = {
        {Contact("Jane", "Q", "Public", "Acme"), "Public Jane Q (Acme)", "Jane Q Public (Acme)"},
        {Contact("Jane", "Q", "Public", "Acme", 1), "Acme (Public Jane Q)", "Acme (Jane Q Public)"},
        {Contact("", "", "", "Acme", 1), "Acme", "Acme"},
        {Contact("Jane", "", "", "", 1), "Jane", "Jane"},
        {Contact("", "", "", "Acme"), "Acme", "Acme"},
        {Contact("", "Q", "", ""), "Q", "Q"},
        {Contact("", "Q", "Public", ""), "Public Q", "Q Public"},
        {Contact("", "", "", ""), " ", " "},
        {Contact("", "", "", "", 1), " ", " "},
        {Contact(" ", "", "Lee", ""), "Lee  ", "  Lee"}, // a blank part is a part; nothing is trimmed
        {Contact("Jane", "", "", "Acme"), "Jane (Acme)", "Jane (Acme)"},
        {Contact("Jo (", "", "Lee", "Acme (", 1), "Acme ( (Lee Jo ()", "Acme ( (Jo ( Lee)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PhoneBookUtils::NameString(c.contact, false), c.lastFirst) << c.lastFirst.toStdString();
        EXPECT_EQ(PhoneBookUtils::NameString(c.contact, true), c.firstFirst) << c.firstFirst.toStdString();
    }
}

TEST(IsCompany, BitZeroOfThePersonFlags)
{
    // Higher bits must not matter: 2 (binary 10) is a person, 3 (binary 11) a company, and -1 has
    // every bit set.
    const QList<std::pair<std::optional<qint32>, bool>> cases = {
        {std::nullopt, false}, {0, false}, {1, true}, {2, false}, {3, true}, {-1, true}};
    for (const auto& [flags, company] : cases)
        EXPECT_EQ(PhoneBookUtils::IsCompany(Contact("", "", "", "", flags)), company) << flags.value_or(-99);
}
