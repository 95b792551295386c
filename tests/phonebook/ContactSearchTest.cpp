/*
 * Checks that a search over fields gathered from a contact list gives the same answer as asking
 * each card directly. Contact makes the cards, a shared sorted array holds them, and
 * ContactSearchFields is made from that array and asked by row number. The row number ties the two
 * sides together: row i of the fields has to stand for the card at contacts->Contact(i). The
 * card's own matchesRecord is the yardstick, and written-out expectations keep both sides from
 * being wrong in the same way.
 */
#include "phonebook/ContactSearchFields.h"

#include <gtest/gtest.h>

namespace {

AddressBookContactRef Contact(const QString& last, const QString& first, const QString& company,
                              const QStringList& phones)
{
    auto contact = std::make_shared<AddressBookContact>();
    contact->lastName = last;
    contact->firstName = first;
    contact->companyName = company;
    for (const QString& phone : phones)
        contact->phones.append({QStringLiteral("home"), phone});
    return contact;
}

} // namespace

// The fields kept side by side answer exactly as the card itself: the window tests the
// former, and the latter is the rule.
TEST(ContactSearch, FieldsKeptSideBySideMatchLikeTheCards)
{
    // Several cards leave the last name, first name or company empty, so an empty field is
    // searched as well as a filled one. Names match from their start and numbers anywhere: "tools"
    // misses "Acme Tools", while "0199" finds "555 0199".
    const auto contacts = std::make_shared<const PhoneBookSortedContactArray>(QList<AddressBookContactRef>{
        Contact("Schmidt", "Anna", "", {"+49 30 1234"}),
        Contact("", "", "Acme Tools", {"555-0100", "555 0199"}),
        Contact("Müller", "Jörg", "ÄBC", {"0171"}),
        Contact("Ng", "", "", {"(0)22 ext. 7"}),
        Contact("de la Cruz", "Ana María", "", {"1"}),
    });
    // Text → the last names (or companies) of the cards it finds.
    const QList<std::pair<QString, QStringList>> cases = {
        {"s", {"Schmidt"}},
        {"SCHM", {"Schmidt"}},
        {"chmidt", {}},
        {"ann", {"Schmidt"}},
        {"acme t", {"Acme Tools"}},
        {"tools", {}},
        {"0199", {"Acme Tools"}},
        {"555", {"Acme Tools"}},
        {"30 12", {"Schmidt"}},
        {"müll", {"Müller"}},
        {"MÜLL", {"Müller"}},
        {"äbc", {"Müller"}},
        {"EXT", {"Ng"}},
        {"de la", {"de la Cruz"}},
        {"ana m", {"de la Cruz"}},
        {"1", {"Schmidt", "Acme Tools", "Müller", "de la Cruz"}},
        {" ", {"Acme Tools", "Schmidt", "Ng"}},
        {"zz", {}},
    };
    const ContactSearchFields fields(contacts);
    for (const auto& [text, expected] : cases) {
        const ContactSearch search(text);
        QStringList found;
        for (qint32 i = 0; i < contacts->ContactCount(); ++i) {
            const AddressBookContact& card = *contacts->Contact(i);
            EXPECT_EQ(fields.Matches(i, search), search.matchesRecord(card))
                << text.toStdString() << " on " << card.lastName.toStdString();
            // The Acme card has no last name, so its company stands for it, as in the expected
            // lists.
            if (search.matchesRecord(card))
                found.append(card.lastName.isEmpty() ? card.companyName : card.lastName);
        }
        // Rows come in the array's order and the expectations in any order, so both are sorted and
        // only the set of cards counts.
        found.sort();
        QStringList sorted = expected;
        sorted.sort();
        EXPECT_EQ(found, sorted) << text.toStdString();
    }
    // "s" does find a card, so a false here comes from the row alone: one before the first and one
    // past the last.
    EXPECT_FALSE(fields.Matches(-1, ContactSearch("s")));
    EXPECT_FALSE(fields.Matches(contacts->ContactCount(), ContactSearch("s")));
}

TEST(ContactSearch, FieldsBelongToTheListTheyWereMadeFrom)
{
    auto contacts = std::make_shared<const PhoneBookSortedContactArray>(
        QList<AddressBookContactRef>{Contact("One", "", "", {"1"})});
    // The contents equal those of the first list, so only the identity of the list can tell the
    // two apart.
    const auto other = std::make_shared<const PhoneBookSortedContactArray>(
        QList<AddressBookContactRef>{Contact("One", "", "", {"1"})});
    const ContactSearchFields fields(contacts);
    EXPECT_TRUE(fields.IsOf(contacts));
    EXPECT_FALSE(fields.IsOf(other)) << "another list with the same cards";
    // With the test's reference dropped, the fields may be left with an expired list. That must
    // not count as equal to a null one.
    contacts.reset();
    EXPECT_FALSE(fields.IsOf(nullptr)) << "a list gone is no list";
    const ContactSearchFields none(nullptr);
    EXPECT_FALSE(none.Matches(0, ContactSearch("o")));
}

TEST(ContactSearch, ALargeListGatheredInPiecesMatchesLikeItsCards)
{
    QList<AddressBookContactRef> cards;
    // Last names repeat every 977 cards, every fifth card has a company, and a card has one to
    // three equal numbers. For i = 9 that gives Last9, First9, no company and a single "+49 63",
    // which one of the searches below looks for.
    for (int i = 0; i < 9000; ++i)
        cards.append(Contact(QStringLiteral("Last%1").arg(i % 977), QStringLiteral("First%1").arg(i),
                             i % 5 ? QString() : QStringLiteral("Firm%1").arg(i % 13),
                             QStringList(1 + i % 3, QStringLiteral("+49 %1").arg(i * 7))));
    const auto contacts = std::make_shared<const PhoneBookSortedContactArray>(cards);
    const ContactSearchFields fields(contacts);
    for (const char* text : {"last12", "FIRST88", "firm1", "+49 63", "7"}) {
        const ContactSearch search(QString::fromLatin1(text));
        qint32 found = 0;
        for (qint32 i = 0; i < contacts->ContactCount(); ++i) {
            const bool matches = search.matchesRecord(*contacts->Contact(i));
            // ASSERT stops at the first row that differs, instead of reporting up to 9000 of them.
            ASSERT_EQ(fields.Matches(i, search), matches) << text << " at " << i;
            found += matches;
        }
        // Without this, two sides that both found nothing would pass as agreeing.
        EXPECT_GT(found, 0) << text;
    }
}
