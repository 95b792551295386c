/*
 * Checks how contacts with phones are sorted into lists, and how groups become a snapshot of such
 * lists with everyone's list at entry 0. Small written-out books pin the order by language, letter
 * case and company. Generated books compare a list with a plainer way of getting it: a fresh sort,
 * or a merge sort written out here. Person builds contacts in memory, while the group tests write
 * cards into an AddressBookFolder and read them through AddressBook::Current(). Ids are compared
 * beside names because equal names alone would hide a change of order.
 */
#include "phonebook/AddressBookFolder.h"
#include "phonebook/PhoneBookSortedGroupArray.h"
#include "phonebook/PhoneBookUtils.h"

#include <QSignalSpy>
#include <algorithm>
#include <functional>
#include <numeric>
#include <random>
#include <gtest/gtest.h>

namespace {

// The tag becomes the uniqueId, by which Ids tells contacts of the same name apart. A phone is
// added by default because the sorted lists leave out contacts without one. Setting personFlags to
// 1 makes a contact sort and show under its companyName.
AddressBookContactRef Person(const QString& first, const QString& last, const QString& tag = {}, bool phone = true,
                             bool company = false, const QString& org = {})
{
    auto contact = std::make_shared<AddressBookContact>();
    contact->firstName = first;
    contact->lastName = last;
    contact->companyName = org;
    contact->uniqueId = tag;
    if (phone)
        contact->phones.append(AddressBookContact::Phone{"home", "1"});
    if (company)
        contact->personFlags = 1;
    return contact;
}

QStringList Ids(const PhoneBookSortedContactArray& list)
{
    QStringList ids;
    for (qint32 i = 0; i < list.ContactCount(); ++i)
        ids.append(list.Contact(i)->uniqueId);
    return ids;
}

// With alt false a name reads last name first, as in "Adams Zed"; with alt true it reads "Zed
// Adams". The order of the list is the same for both.
QStringList Names(const PhoneBookSortedContactArray& list, bool alt)
{
    QStringList names;
    for (qint32 i = 0; i < list.ContactCount(); ++i)
        names.append(list.Name(i, alt));
    return names;
}

} // namespace

TEST(SortedContacts, OrderOfEqualNamesFollowsTheMergeSteps)
{
    struct Case {
        QStringList tags;
        QStringList expected;
    };
    // Equal names do not keep their input order. Three entries split into x and the pair y, z; the
    // pair stays as it is, and on a tie the merge takes from the right run first, which gives y,
    // z, x. Four split into a, b and c, d and come out as c, d, a, b. Two are a single pair with
    // no merge, so they stay put.
    const QList<Case> cases = {
        {{"a", "b"}, {"a", "b"}},
        {{"x", "y", "z"}, {"y", "z", "x"}},
        {{"a", "b", "c", "d"}, {"c", "d", "a", "b"}},
    };
    for (const Case& c : cases) {
        QList<AddressBookContactRef> contacts;
        for (const QString& tag : c.tags)
            contacts.append(Person("", "Smith", tag));
        EXPECT_EQ(Ids(PhoneBookSortedContactArray(contacts)), c.expected) << c.tags.join(u',').toStdString();
    }
}

// Names sort as the user's language sorts them, whatever order the cards come in; names
// that differ only in letter case stand in one fixed order.
TEST(SortedContacts, NamesInTheOrderOfTheLanguage)
{
    struct Case {
        const char* locale;
        QStringList lastNames;
    };
    // Swedish treats Å and Ö as letters of their own after Z, whereas English sorts them with A
    // and O. É goes with E in both.
    const QList<Case> cases = {
        {"en_US", {"Adams", "Ångström", "Baker", "Émile", "Eva", "Olsen", "Öztürk", "Smith", "smith", "Zed", "张伟"}},
        {"sv_SE", {"Adams", "Baker", "Émile", "Eva", "Olsen", "Smith", "smith", "Zed", "Ångström", "Öztürk", "张伟"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        QList<AddressBookContactRef> contacts;
        // Prepending hands the cards over in the reverse of the expected order, and the second
        // turn hands them over in that order itself, so a list that merely kept its input order
        // would fail the first turn.
        for (const QString& last : c.lastNames)
            contacts.prepend(Person("", last, last));
        for (int turn = 0; turn < 2; ++turn) {
            EXPECT_EQ(Ids(PhoneBookSortedContactArray(contacts, QLocale(c.locale))), c.lastNames);
            std::reverse(contacts.begin(), contacts.end());
        }
    }
}

TEST(SortedContacts, PeopleByLastNameCompaniesByCompanyBothNamesTravelTogether)
{
    const QList<AddressBookContactRef> contacts = {
        Person("Zed", "Adams", "adams"),
        Person("Bob", "Young", "acme", true, true, "Acme"),
        Person("", "", "blank"),
        Person("amy", "baker", "baker"),
        Person("No", "Phone", "nophone", false),
        Person("Carl", "Baker", "carl"),
    };
    // Letter case does not separate the two Bakers: "baker amy" comes before "Baker Carl" because
    // a comes before c. The company stands under Acme, not under Young. The contact without a
    // phone is dropped, leaving five of six, and the one without any name is shown as a single
    // space, which sorts first.
    const PhoneBookSortedContactArray list(contacts);
    EXPECT_EQ(Ids(list), QStringList({"blank", "acme", "adams", "baker", "carl"}));
    EXPECT_EQ(Names(list, false), QStringList({" ", "Acme (Young Bob)", "Adams Zed", "baker amy", "Baker Carl"}));
    EXPECT_EQ(Names(list, true), QStringList({" ", "Acme (Bob Young)", "Zed Adams", "amy baker", "Carl Baker"}));
    EXPECT_EQ(QList<AddressBookContactRef>(list).size(), 5);
}

TEST(SortedContacts, NilOrNoPhonesGiveAnEmptyList)
{
    const PhoneBookSortedContactArray empty;
    EXPECT_EQ(empty.ContactCount(), 0);
    const PhoneBookSortedContactArray noPhones(QList<AddressBookContactRef>{Person("A", "B", "x", false)});
    EXPECT_EQ(noPhones.ContactCount(), 0);
}

TEST(SortedGroups, GroupsInNameOrderWithAllContactsFirst)
{
    AddressBookFolder book;
    book.Write("a.vcf", Card("p1", "Young;Ann", "TEL:1\nCATEGORIES:beta,Alpha\n")
                            + Card("p2", "Adams;Bo", "TEL:2\nCATEGORIES:Alpha\n")
                            + Card("p3", "Nophone;C", "CATEGORIES:Zulu\n"));
    // The snapshot's constructor changes the list it is given, sorting it and putting a null entry
    // for everyone in front, so three groups become four entries. That is why a named list is
    // passed and looked at again below.
    QList<AddressBookGroupRef> groups = AddressBook::Current().Groups();
    const PhoneBookSortedGroupArray snapshot(groups);

    ASSERT_EQ(snapshot.GroupCount(), 4);
    EXPECT_EQ(snapshot.Group(0), nullptr);
    EXPECT_EQ(snapshot.Group(1)->name, "Alpha");
    EXPECT_EQ(snapshot.Group(2)->name, "beta") << "group names compare ignoring letter case";
    EXPECT_EQ(snapshot.Group(3)->name, "Zulu");
    // Contact p3 has no phone, so it is missing from everyone's list as well as from Zulu's.
    // Adams, p2, comes before Young, p1.
    EXPECT_EQ(Ids(*snapshot.Contacts(0)), QStringList({"p2", "p1"}));
    EXPECT_EQ(Ids(*snapshot.Contacts(1)), QStringList({"p2", "p1"})) << "in both groups and in entry 0";
    EXPECT_EQ(Ids(*snapshot.Contacts(2)), QStringList({"p1"}));
    EXPECT_EQ(snapshot.Contacts(3)->ContactCount(), 0) << "a group without phones keeps its entry";

    EXPECT_EQ(groups.size(), 4) << "the given array gained entry 0 and was sorted";
    EXPECT_EQ(groups[0], nullptr);
    EXPECT_EQ(groups[1]->name, "Alpha");
    EXPECT_EQ(QList<AddressBookGroupRef>(snapshot), groups);
}

// Groups sort as the user's language sorts them, and so do the contacts in each of them.
TEST(SortedGroups, GroupsInTheOrderOfTheLanguage)
{
    struct Case {
        const char* locale;
        QStringList groups;
        QStringList contacts; // of every group, as last names
    };
    const QList<Case> cases = {
        {"en_US", {"Åkeri", "Églises", "Family", "Öresund", "Work", "work"}, {"Ågren", "Ek", "Öberg", "Wik"}},
        {"sv_SE", {"Églises", "Family", "Work", "work", "Åkeri", "Öresund"}, {"Ek", "Wik", "Ågren", "Öberg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        AddressBookFolder book;
        // Categories and cards are both written in the reverse of the expected order. Every card
        // names every group, so one list of expected contacts serves for all groups and for entry
        // 0. The last name doubles as the card's id, which lets Ids be compared with it directly.
        QList<QByteArray> categories;
        for (const QString& group : c.groups)
            categories.prepend(group.toUtf8());
        QByteArray cards;
        for (const QString& last : c.contacts)
            cards.prepend(Card(last.toUtf8(), last.toUtf8() + ";A", "TEL:1\nCATEGORIES:" + categories.join(',') + "\n"));
        book.Write("a.vcf", cards);
        QList<AddressBookGroupRef> groups = AddressBook::Current().Groups();
        const PhoneBookSortedGroupArray snapshot(groups, QLocale(c.locale));
        QStringList names;
        // Entry 0 has a null group and so no name to read; the loop starts at 1 and entry 0 is
        // checked on its own below.
        for (qint32 g = 1; g < snapshot.GroupCount(); ++g) {
            names.append(snapshot.Group(g)->name);
            EXPECT_EQ(Ids(*snapshot.Contacts(g)), c.contacts) << snapshot.Group(g)->name.toStdString();
        }
        EXPECT_EQ(names, c.groups);
        EXPECT_EQ(Ids(*snapshot.Contacts(0)), c.contacts);
    }
}

TEST(SortedGroups, WithoutGroupsOrWithOne)
{
    AddressBookFolder book;
    book.Write("a.vcf", Card("p1", "Solo;S"));
    // Even an empty list of groups gives entry 0, whose contacts come from the current address
    // book and not from the argument.
    QList<AddressBookGroupRef> none;
    const PhoneBookSortedGroupArray noGroups(none);
    EXPECT_EQ(noGroups.GroupCount(), 1);
    EXPECT_EQ(noGroups.Group(0), nullptr);
    EXPECT_EQ(Ids(*noGroups.Contacts(0)), QStringList({"p1"}));

    // This group has no contacts and is not in the book, yet it keeps an entry, and the snapshot
    // hands back the same group object.
    auto group = std::make_shared<AddressBookGroup>();
    group->name = "Only";
    QList<AddressBookGroupRef> one{group};
    const PhoneBookSortedGroupArray oneGroup(one);
    EXPECT_EQ(oneGroup.GroupCount(), 2);
    EXPECT_EQ(oneGroup.Group(1), group);
}

namespace {

// Every list of a snapshot by its group's name, as names in order, for comparing two builds.
QStringList Lists(const PhoneBookSortedGroupArray& snapshot)
{
    QStringList lists;
    // Ids follow the names because a swap of equal names would otherwise go unseen: "Same X,Same
    // X" reads the same whichever of a1 and b1 comes first.
    for (qint32 g = 0; g < snapshot.GroupCount(); ++g)
        lists.append((g ? snapshot.Group(g)->name : QStringLiteral("All")) + u':'
                     + Names(*snapshot.Contacts(g), false).join(u',') + u'|' + Ids(*snapshot.Contacts(g)).join(u','));
    return lists;
}

} // namespace

// Compares list pointers, not only contents, to see which lists were taken over. Kept holds a1 and
// b1, whose files are left alone, so its list has to be the very same object. Changing gets a new
// card for c1 and Moving shrinks from b1 and d1 to b1, so both need new lists, and so does entry
// 0, which includes the renamed card.
TEST(SortedGroups, ARebuildTakesOverOnlyTheListsWhoseContactsStayedTheSame)
{
    AddressBookFolder book;
    // Equal keys in "Kept": a list taken over keeps its exact order of equal keys.
    book.Write("a.vcf", Card("a1", "Same;X", "TEL:1\nCATEGORIES:Kept\n"));
    book.Write("b.vcf", Card("b1", "Same;X", "TEL:2\nCATEGORIES:Kept,Moving\n"));
    book.Write("c.vcf", Card("c1", "Other;O", "TEL:3\nCATEGORIES:Changing\n"));
    book.Write("d.vcf", Card("d1", "Last;L", "TEL:4\nCATEGORIES:Moving\n"));
    AddressBook& current = AddressBook::Current();
    QList<AddressBookGroupRef> groups = current.Groups();
    const PhoneBookSortedGroupArray before(groups);

    // One card renamed, one card leaving a group; the other files' cards are kept as read.
    QSignalSpy spy(&current, &AddressBook::Notification);
    book.Write("c.vcf", Card("c1", "Renamed;R", "TEL:3\nCATEGORIES:Changing\n"));
    book.Write("d.vcf", Card("d1", "Last;L", "TEL:4\n"));
    // The two file changes may be read one after the other, so the wait lasts until both are
    // visible: Moving down to one contact and Changing with the new last name. With 50 tries of at
    // most 100 ms each, it gives up after about 5 seconds.
    const auto changed = [&] {
        const QList<AddressBookGroupRef> now = current.Groups();
        const auto moved = [](const AddressBookGroupRef& g) { return g->name == "Moving" && g->contacts.size() == 1; };
        const auto renamed = [](const AddressBookGroupRef& g) {
            return g->name == "Changing" && g->contacts[0]->lastName == "Renamed";
        };
        return std::any_of(now.begin(), now.end(), moved) && std::any_of(now.begin(), now.end(), renamed);
    };
    for (int i = 0; i < 50 && !changed(); ++i)
        spy.wait(100);
    ASSERT_TRUE(changed());

    QList<AddressBookGroupRef> changedGroups = current.Groups();
    const PhoneBookSortedGroupArray rebuilt(changedGroups, before);
    // The fresh build gets a list of its own, so that it does not start from one that has already
    // been through a build.
    QList<AddressBookGroupRef> sameGroups = current.Groups();
    const PhoneBookSortedGroupArray fresh(sameGroups);
    EXPECT_EQ(Lists(rebuilt), Lists(fresh));
    const auto listOf = [](const PhoneBookSortedGroupArray& snapshot, const QString& name) {
        for (qint32 g = 1; g < snapshot.GroupCount(); ++g)
            if (snapshot.Group(g)->name == name)
                return snapshot.Contacts(g);
        return std::shared_ptr<const PhoneBookSortedContactArray>();
    };
    EXPECT_EQ(listOf(rebuilt, "Kept"), listOf(before, "Kept"));
    for (const char* name : {"Moving", "Changing"})
        EXPECT_NE(listOf(rebuilt, name), listOf(before, name)) << name;
    EXPECT_NE(rebuilt.Contacts(0), before.Contacts(0));
    EXPECT_EQ(Names(*before.Contacts(0), false), QStringList({"Last L", "Other O", "Same X", "Same X"}))
        << "the previous snapshot is left as it was";
}

namespace {

// What a list holds, in order: each entry's card, both names and its number of phones.
std::vector<std::string> Entries(const PhoneBookSortedContactArray& list)
{
    // The card's address is part of the text, so two different cards with the same names and
    // number of phones still compare as different.
    std::vector<std::string> entries;
    for (qint32 i = 0; i < list.ContactCount(); ++i)
        entries.push_back(QStringLiteral("%1|%2|%3|%4")
                              .arg(quintptr(list.Contact(i).get()), 0, 16)
                              .arg(list.Name(i, false), list.Name(i, true))
                              .arg(list.PhoneCount(i))
                              .toStdString());
    return entries;
}

} // namespace

// A list made from the previous one after a few cards changed is the list a fresh sort
// gives, down to the order of equal keys: checked over many random books whose names
// repeat in every letter case, with changes that keep, gain or lose phones.
TEST(SortedContacts, AListMadeFromThePreviousOneIsTheOneAFreshSortGives)
{
    const QLocale swedish("sv_SE");
    // A fixed seed gives the same books on each run, so the round and step named in a failure can
    // be reached again.
    std::mt19937 random(20261214);
    const QStringList lastNames{"Smith", "SMITH", "smith", "Ng", "Ängström", "ängström", "Åberg", "Bo", "", "Zed", "Émile", "Eva"};
    const QStringList firstNames{"", "Al", "al", "Bea"};
    const auto pick = [&](const QStringList& from) { return from[random() % from.size()]; };
    const auto newContact = [&](bool phone) {
        auto contact = std::make_shared<AddressBookContact>();
        contact->lastName = pick(lastNames);
        contact->firstName = pick(firstNames);
        if (random() % 5 == 0)
            contact->companyName = pick(lastNames);
        if (random() % 7 == 0)
            contact->personFlags = 1;
        // The limit is drawn anew at each check: p = 0 always passes, p = 1 passes when the draw
        // is 1 or 2, p = 2 only when it is 2, and p = 3 cannot pass. That makes one to three
        // phones. With phone false the loop ends at once and draws nothing.
        for (int p = 0; phone && p < 1 + int(random() % 3); ++p)
            contact->phones.append({"home", QString::number(p)});
        return AddressBookContactRef(contact);
    };
    for (int round = 0; round < 300; ++round) {
        const int size = 1 + int(random() % 400);
        QList<AddressBookContactRef> contacts;
        // About one entry in ten repeats an earlier card, so the same pointer can stand in the
        // list more than once. The test for i > 0 comes first because random() % i would divide by
        // zero on the first entry. Of the new cards, about one in six has no phone.
        for (int i = 0; i < size; ++i)
            contacts.append(i > 0 && random() % 10 == 0 ? contacts[random() % i] : newContact(random() % 6 != 0));
        auto previous = std::make_shared<const PhoneBookSortedContactArray>(contacts, swedish);
        for (int step = 0; step < 4; ++step) {
            QList<AddressBookContactRef> changed = contacts;
            const int changes = 1 + int(random() % 4);
            for (int c = 0; c < changes; ++c) {
                const int at = int(random() % changed.size());
                // Mostly a card edited in place (phones kept); now and then one that gains
                // or loses its phones, or is replaced by another card of the list.
                const int kind = int(random() % 10);
                // Kind 0 passes isEmpty itself, so a card without phones gains some and a card
                // with phones loses them; from kind 2 on the negation keeps that state. Kind 1 may
                // duplicate a card, or pick the one already at that position and change nothing.
                if (kind == 0)
                    changed[at] = newContact(changed[at]->phones.isEmpty());
                else if (kind == 1)
                    changed[at] = changed[random() % changed.size()];
                else
                    changed[at] = newContact(!changed[at]->phones.isEmpty());
            }
            // Now and then the input also grows by one, so that the previous list was made from
            // fewer contacts than the new one.
            if (random() % 20 == 0)
                changed.append(newContact(true));
            const PhoneBookSortedContactArray fresh(changed, swedish);
            // No locale is passed here, yet the result has to match a fresh sort for Swedish, so
            // the order has to come from the previous list.
            const auto updated = std::make_shared<const PhoneBookSortedContactArray>(changed, *previous);
            const auto expected = Entries(fresh), got = Entries(*updated);
            ASSERT_EQ(got.size(), expected.size()) << "round " << round << " step " << step;
            for (std::size_t e = 0; e < got.size(); ++e)
                ASSERT_EQ(got[e], expected[e]) << "entry " << e << ", round " << round << " step " << step;
            EXPECT_TRUE(updated->IsMadeFrom(changed));
            // Each updated list is the starting point of the next step, so an error that one
            // update leaves behind would carry on into later ones.
            contacts = changed;
            previous = updated;
        }
    }
}

TEST(SortedGroups, ALargeBookIsSortedSideBySideIntoTheListsOfOneByOne)
{
    AddressBookFolder book;
    QByteArray cards;
    const QList<QByteArray> lastNames{"Smith", "smith", "Ng", "Adams", "ADAMS"};
    // Last names repeat every 5 cards and first names every 7, so 6000 cards share just 35
    // combinations and each name occurs about 171 times. The groups G0 to G3 get 1500 cards each,
    // and with entry 0 that makes five lists.
    for (int i = 0; i < 6000; ++i)
        cards += Card("u" + QByteArray::number(i), lastNames[i % 5] + ";" + QByteArray::number(i % 7),
                      "TEL:" + QByteArray::number(i) + "\nCATEGORIES:G" + QByteArray::number(i % 4) + "\n");
    book.Write("many.vcf", cards);
    QList<AddressBookGroupRef> groups = AddressBook::Current().Groups();
    const PhoneBookSortedGroupArray snapshot(groups);
    ASSERT_EQ(snapshot.GroupCount(), 5);
    for (qint32 g = 0; g < snapshot.GroupCount(); ++g) {
        const PhoneBookSortedContactArray alone(g == 0 ? AddressBook::Current().People() : snapshot.Group(g)->contacts);
        EXPECT_EQ(Names(*snapshot.Contacts(g), true), Names(alone, true)) << g;
        EXPECT_EQ(Ids(*snapshot.Contacts(g)), Ids(alone)) << g;
    }
}

namespace {

// The order the merge steps give (a pair keeps its order unless the first is greater, a
// merge takes the right run's entry first unless the left one's is smaller), worked out here
// one sequential comparison of two names at a time.
void MergeStepsSort(std::vector<qint32>& order, qint32 lo, qint32 hi, const std::function<int(qint32, qint32)>& compare)
{
    // An empty list arrives as lo = 0 and hi = -1 and ends here, as does a run of one entry.
    if (lo >= hi)
        return;
    if (hi - lo == 1) {
        if (compare(order[lo], order[hi]) > 0)
            std::swap(order[lo], order[hi]);
        return;
    }
    // With an odd count the extra entry goes to the right run: for lo = 0 and hi = 4, half is 5 /
    // 2 - 1 = 1, so the left run is 0 to 1 and the right one 2 to 4. Splitting elsewhere would
    // change the order of equal names.
    const qint32 half = (hi - lo + 1) / 2 - 1;
    MergeStepsSort(order, lo, lo + half, compare);
    MergeStepsSort(order, lo + half + 1, hi, compare);
    // The merge writes over order from lo on, so it reads both runs from a copy. In the copy the
    // left run ends at index half and the right one starts just after it.
    const std::vector<qint32> runs(order.begin() + lo, order.begin() + hi + 1);
    std::size_t l = 0, r = std::size_t(half) + 1;
    for (qint32 k = lo; k <= hi; ++k) {
        // The bounds are tested before the comparison, so a finished run is not read: once the
        // right one is used up the rest comes from the left, and the other way round. A tie
        // compares as 0, which is not less than 0, and takes the right entry.
        const bool takeLeft = r >= runs.size() || (l <= std::size_t(half) && compare(runs[l], runs[r]) < 0);
        order[std::size_t(k)] = takeLeft ? runs[l++] : runs[r++];
    }
}

// What a list of contacts holds when sorted by the merge steps: each entry's card, both
// names and its number of phones, as Entries gives them.
std::vector<std::string> ExpectedEntries(const QList<AddressBookContactRef>& contacts, const QLocale& locale)
{
    // Contacts without phones go before the sort, not after it: they would shift where the runs
    // split and with that the order of equal names.
    QList<AddressBookContactRef> kept;
    for (const AddressBookContactRef& contact : contacts)
        if (!contact->phones.isEmpty())
            kept.append(contact);
    QStringList names;
    for (const AddressBookContactRef& contact : kept)
        names.append(PhoneBookUtils::NameString(*contact, false));
    const NameCollation collation(locale);
    std::vector<qint32> order(std::size_t(kept.size()));
    // Positions are sorted instead of contacts, so that one index leads to both the card and its
    // name.
    std::iota(order.begin(), order.end(), 0);
    MergeStepsSort(order, 0, qint32(kept.size()) - 1,
                   [&](qint32 a, qint32 b) { return collation.Compare(names[a], names[b]); });
    std::vector<std::string> entries;
    for (const qint32 k : order)
        entries.push_back(QStringLiteral("%1|%2|%3|%4")
                              .arg(quintptr(kept[k].get()), 0, 16)
                              .arg(names[k], PhoneBookUtils::NameString(*kept[k], true))
                              .arg(kept[k]->phones.size())
                              .toStdString());
    return entries;
}

} // namespace

// A large book's list of everyone is worked out in parts and sorted in runs side by side, and
// its groups' lists are read from it; a group holding a card that is not in the book is sorted
// on its own. Each list is the one the merge steps give, down to the order of equal names.
TEST(SortedGroups, ListsWorkedOutSideBySideOrReadFromEveryonesFollowTheMergeSteps)
{
    AddressBookFolder book;
    const QList<QByteArray> lastNames{"Smith", "smith", "SMITH", "Ångström", "Angstrom", "Ng", "Émile", "Emile", "Zed"};
    // Names and groups at random: the equal names of a group do not stand where they stand
    // among everyone's.
    std::mt19937 random(20261214);
    // Roughly one card in ten has no phone and one in thirteen has a company, whose name is one of
    // the first four last names, so that company names and last names coincide too.
    QByteArray cards;
    for (int i = 0; i < 20000; ++i) {
        const QByteArray phones = random() % 10 == 0 ? "" : "TEL:" + QByteArray::number(i) + "\n";
        const QByteArray org = random() % 13 == 0 ? "ORG:" + lastNames[random() % 4] + "\n" : "";
        cards += Card("u" + QByteArray::number(i),
                      lastNames[random() % lastNames.size()] + ";" + QByteArray::number(random() % 4),
                      phones + org + "CATEGORIES:G" + QByteArray::number(random() % 3) + "\n");
    }
    book.Write("many.vcf", cards);
    QList<AddressBookGroupRef> groups = AddressBook::Current().Groups();
    ASSERT_EQ(groups.size(), 3);
    // The first 100 contacts come from a group of the book and the last one is made here, so this
    // group cannot be read from everyone's list alone. Person gives the stranger a phone by
    // default; without one it would be dropped and the case would not arise.
    auto mixed = std::make_shared<AddressBookGroup>();
    mixed->name = "Mixed";
    mixed->contacts = groups[0]->contacts.mid(0, 100);
    mixed->contacts.append(Person("Al", "Smith", "stranger"));
    groups.append(mixed);
    const QLocale swedish("sv_SE");
    const PhoneBookSortedGroupArray snapshot(groups, swedish);

    ASSERT_EQ(snapshot.GroupCount(), 5);
    // The expected contacts are looked up through the snapshot's own group, so the check does not
    // depend on where Mixed ends up after sorting.
    for (qint32 g = 0; g < snapshot.GroupCount(); ++g) {
        const auto expected =
            ExpectedEntries(g == 0 ? AddressBook::Current().People() : snapshot.Group(g)->contacts, swedish);
        const auto got = Entries(*snapshot.Contacts(g));
        ASSERT_EQ(got.size(), expected.size()) << "list " << g;
        for (std::size_t e = 0; e < got.size(); ++e)
            ASSERT_EQ(got[e], expected[e]) << "entry " << e << " of list " << g;
    }
}
