/*
 * Exercises a three-way merge of location lists: the list as read, this copy's version of it
 * (mine) and the version now in the file (theirs). What mine changed since the read is laid over
 * theirs, with locations paired by identity first and by name or other fields where the identity
 * is no help. Besides the merged list, the result carries parallel lists that tell which identity
 * each merged location has and which one this copy knew it by, and a map from theirs' positions to
 * merged ones. The tables check these outputs for edits, additions, removals and damaged
 * identities.
 */
#include "settings/LocationsMerge.h"

#include "platform/files/OrderedDict.h"
#include "platform/files/PropertyListMerge.h"

#include <gtest/gtest.h>

namespace {

// A stored location: its identity (none where empty), its name and its international
// prefix.
QVariant Loc(const char* identity, const char* name, const char* prefix = "00")
{
    OrderedDict dict;
    dict.Insert("LocationName", QString::fromLatin1(name));
    dict.Insert("InternationalPrefix", QString::fromLatin1(prefix));
    // The key is left out altogether for an empty identity, as in a file that never held one; it
    // is not stored as an empty string.
    if (*identity)
        dict.Insert("LocationID", QString::fromLatin1(identity));
    return QVariant::fromValue(dict);
}

// The common starting point: a difference from this list is what counts as a change, an addition
// or a removal by either side.
const QVariantList kRead = {Loc("h", "Home"), Loc("w", "Work"), Loc("t", "Travel")};

// In the first case mine differs from the read list only in Work's prefix, 00 to 011. Theirs
// dropped Home and appended Cabin, so Work now sits at index 0 instead of 1. Pairing by position
// would put 011 on the wrong location; pairing by identity gives Work 011, Travel, Cabin. A
// removal by either side wins over a field change by the other.
TEST(LocationsMerge, EachLocationIsMergedByItsIdentity)
{
    const struct {
        const char* what;
        QVariantList mine;
        QVariantList theirs;
        QVariantList merged;
    } cases[] = {
        {"a change lands on its location after theirs removed one and added another",
         {Loc("h", "Home"), Loc("w", "Work", "011"), Loc("t", "Travel")},
         {Loc("w", "Work"), Loc("t", "Travel"), Loc("c", "Cabin")},
         {Loc("w", "Work", "011"), Loc("t", "Travel"), Loc("c", "Cabin")}},
        {"a location theirs removed stays removed though mine changed it and another",
         {Loc("h", "Home"), Loc("w", "Work", "1"), Loc("t", "Travel", "2")},
         {Loc("h", "Home"), Loc("t", "Travel")},
         {Loc("h", "Home"), Loc("t", "Travel", "2")}},
        {"a location mine removed stays removed though theirs changed it",
         {Loc("h", "Home"), Loc("t", "Travel")},
         {Loc("h", "Home", "3"), Loc("w", "Work", "1"), Loc("t", "Travel")},
         {Loc("h", "Home", "3"), Loc("t", "Travel")}},
        {"both added one: both kept, mine's after the location before it in mine",
         {Loc("h", "Home"), Loc("w", "Work"), Loc("c", "Cabin", "7"), Loc("t", "Travel")},
         {Loc("h", "Home"), Loc("w", "Work"), Loc("t", "Travel"), Loc("b", "Boat")},
         {Loc("h", "Home"), Loc("w", "Work"), Loc("c", "Cabin", "7"), Loc("t", "Travel"), Loc("b", "Boat")}},
        {"mine added one at the front of a list theirs emptied",
         {Loc("n", "New"), Loc("h", "Home"), Loc("w", "Work"), Loc("t", "Travel")},
         {},
         {Loc("n", "New")}},
        {"theirs' order stands; fields still merge",
         {Loc("h", "Home"), Loc("w", "Work", "011"), Loc("t", "Travel")},
         {Loc("t", "Travel", "5"), Loc("h", "Home"), Loc("w", "Work")},
         {Loc("t", "Travel", "5"), Loc("h", "Home"), Loc("w", "Work", "011")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LocationsMerge::Result result = LocationsMerge::Merged(kRead, c.mine, c.theirs, {});
        EXPECT_TRUE(PropertyListMerge::Same(result.locations, c.merged));
        // The loop below indexes the identities by merged position, so a shorter list has to stop
        // the test here.
        ASSERT_EQ(result.identities.size(), c.merged.size());
        ASSERT_EQ(result.knownAs.size(), c.merged.size());
        for (qsizetype i = 0; i < c.merged.size(); ++i) {
            if (const QString identity = LocationsMerge::IdentityOf(c.merged.at(i)); !identity.isEmpty())
                EXPECT_EQ(result.identities.at(i), identity);
            else
                EXPECT_FALSE(result.identities.at(i).isEmpty());
        }
    }
}

TEST(LocationsMerge, TheirsPlacesFollowTheirIdentities)
{
    // Mine added New and removed Home, while theirs only reordered the list. The result keeps
    // theirs' order for the locations that remain, Travel before Work.
    const LocationsMerge::Result result = LocationsMerge::Merged(
        kRead, {Loc("n", "New"), Loc("w", "Work"), Loc("t", "Travel")},
        {Loc("t", "Travel"), Loc("h", "Home"), Loc("w", "Work")}, {});
    // New went first (nothing of mine before it), Home was removed by mine.
    EXPECT_EQ(result.knownAs, QStringList({"n", "t", "w"}));
    // One entry for each location of theirs, in their order: Travel moves from 0 to 1, Home is
    // gone and gets -1, Work stays at 2.
    EXPECT_EQ(result.placesOfTheirs, QList<qsizetype>({1, -1, 2}));
}

// Locations read from a file that holds no identities: this copy gave them its own, and
// finds them in the file by their names, whether the file still has none or another copy
// that read it so wrote its own.
TEST(LocationsMerge, LocationsReadWithoutIdentityAreFoundByName)
{
    const QVariantList read = {Loc("p1", "Home"), Loc("p2", "Work")};
    // Marks identities that were made up on reading and were not in the file. Passing them lets a1
    // and a2 in the file be taken for the same locations under other identities; otherwise a2
    // could look like an addition.
    const QSet<QString> provisional = {"p1", "p2"};
    // Mine removed Home and changed Work's prefix, so the table tests a removal and an edit
    // through the same name lookup.
    const QVariantList mine = {Loc("p2", "Work", "011")};
    const struct {
        const char* what;
        QVariantList theirs;
        QVariantList merged;
        // Reported apart from the stored fields: in the first case the merged location still holds
        // no LocationID, yet its identity is p2. Once the file has an identity of its own, that
        // one replaces the provisional one.
        QStringList identities;
    } cases[] = {
        {"the file has none still",
         {Loc("", "Home"), Loc("", "Work")},
         {Loc("", "Work", "011")},
         {"p2"}},
        {"another copy gave them its own",
         {Loc("a1", "Home"), Loc("a2", "Work", "9")},
         {Loc("a2", "Work", "011")},
         {"a2"}},
        {"another copy renamed one: it is found by its fields",
         {Loc("a1", "Home"), Loc("a2", "Office")},
         {Loc("a2", "Office", "011")},
         {"a2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LocationsMerge::Result result = LocationsMerge::Merged(read, mine, c.theirs, provisional);
        EXPECT_TRUE(PropertyListMerge::Same(result.locations, c.merged));
        EXPECT_EQ(result.identities, c.identities);
    }
}

// A stored location with a dial prefix; identity is stored as given (none where invalid).
QVariant Dialled(const QVariant& identity, const char* name, const char* prefix,
                 const char* international = "00")
{
    OrderedDict dict;
    dict.Insert("LocationName", QString::fromLatin1(name));
    dict.Insert("DialPrefix", QString::fromLatin1(prefix));
    dict.Insert("InternationalPrefix", QString::fromLatin1(international));
    // Taking a QVariant allows an identity of the wrong type, such as the number 7, as well as
    // none at all.
    if (identity.isValid())
        dict.Insert("LocationID", identity);
    return QVariant::fromValue(dict);
}

// A location whose identity the file lost, retyped or repeated is matched to the one this
// copy knew by what else it holds, and this copy's change lands on it; one that another
// copy added with an identity of its own is not taken for one removed.
TEST(LocationsMerge, ALocationWhoseIdentityIsNotAsLeftIsFoundByWhatElseItHolds)
{
    const QVariant none;
    // Each location has a different dial prefix, so it can still be recognised after a rename:
    // Office with dial prefix 2 is matched to Work.
    const QVariantList read = {Dialled("h", "Home", "1"), Dialled("w", "Work", "2"),
                               Dialled("t", "Travel", "3")};
    // Only Work's international prefix differs from the read list, so 011 in a result shows where
    // this copy's change landed.
    const QVariantList mine = {Dialled("h", "Home", "1"), Dialled("w", "Work", "2", "011"),
                               Dialled("t", "Travel", "3")};
    // A missing or numeric identity gives way to the known one, while another string is kept. When
    // w occurs twice, the location still named Work keeps it whether it comes first or second,
    // even if Cabin's other fields match; Cabin gets a new identity and misses the 011.
    const struct {
        const char* what;
        QVariantList theirs;
        QStringList merged;      // each location's name, dial prefix and international prefix
        // The identity this copy had for each merged location, empty where it knew none. It can
        // differ from the resulting one: the location stored as seven is still known as w.
        QStringList knownAs;
        QStringList identities;  // "new": one the merge made
    } cases[] = {
        {"Work's identity dropped",
         {Dialled("h", "Home", "1"), Dialled(none, "Work", "2"), Dialled("t", "Travel", "3")},
         {"Home 1 00", "Work 2 011", "Travel 3 00"}, {"h", "w", "t"}, {"h", "w", "t"}},
        {"every identity dropped",
         {Dialled(none, "Home", "1"), Dialled(none, "Work", "2"), Dialled(none, "Travel", "3")},
         {"Home 1 00", "Work 2 011", "Travel 3 00"}, {"h", "w", "t"}, {"h", "w", "t"}},
        {"Work's identity a number",
         {Dialled("h", "Home", "1"), Dialled(7, "Work", "2"), Dialled("t", "Travel", "3")},
         {"Home 1 00", "Work 2 011", "Travel 3 00"}, {"h", "w", "t"}, {"h", "w", "t"}},
        {"Work's identity retyped as another string: kept as its identity",
         {Dialled("h", "Home", "1"), Dialled("seven", "Work", "2"), Dialled("t", "Travel", "3")},
         {"Home 1 00", "Work 2 011", "Travel 3 00"}, {"h", "w", "t"}, {"h", "seven", "t"}},
        {"no identities, Work renamed Office",
         {Dialled(none, "Home", "1"), Dialled(none, "Office", "2"), Dialled(none, "Travel", "3")},
         {"Home 1 00", "Office 2 011", "Travel 3 00"}, {"h", "w", "t"}, {"h", "w", "t"}},
        {"a copy of Work pasted above it, named Cabin",
         {Dialled("h", "Home", "1"), Dialled("w", "Cabin", "7"), Dialled("w", "Work", "2"),
          Dialled("t", "Travel", "3")},
         {"Home 1 00", "Cabin 7 00", "Work 2 011", "Travel 3 00"}, {"h", "", "w", "t"},
         {"h", "new", "w", "t"}},
        {"a copy of Work pasted below it, named Cabin",
         {Dialled("h", "Home", "1"), Dialled("w", "Work", "2"), Dialled("w", "Cabin", "7"),
          Dialled("t", "Travel", "3")},
         {"Home 1 00", "Work 2 011", "Cabin 7 00", "Travel 3 00"}, {"h", "w", "", "t"},
         {"h", "w", "new", "t"}},
        {"a copy of Work with Work's fields pasted above it, named Cabin",
         {Dialled("h", "Home", "1"), Dialled("w", "Cabin", "2"), Dialled("w", "Work", "2"),
          Dialled("t", "Travel", "3")},
         {"Home 1 00", "Cabin 2 00", "Work 2 011", "Travel 3 00"}, {"h", "", "w", "t"},
         {"h", "new", "w", "t"}},
        {"Work removed and Cabin added with the same fields and an identity of its own",
         {Dialled("h", "Home", "1"), Dialled("c", "Cabin", "2"), Dialled("t", "Travel", "3")},
         {"Home 1 00", "Cabin 2 00", "Travel 3 00"}, {"h", "", "t"}, {"h", "c", "t"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // No identity is provisional here, since h, w and t were in the file when it was read.
        // That is why Cabin with its own identity c counts as an addition although its fields
        // equal Work's.
        const LocationsMerge::Result result = LocationsMerge::Merged(read, mine, c.theirs, {});
        // Comparing three fields as text leaves the stored LocationID out of this check;
        // identities are compared separately below.
        QStringList merged;
        for (const QVariant& location : result.locations) {
            const OrderedDict dict = location.value<OrderedDict>();
            merged << QStringList({dict.Value("LocationName").toString(), dict.Value("DialPrefix").toString(),
                                   dict.Value("InternationalPrefix").toString()})
                          .join(' ');
        }
        EXPECT_EQ(merged, c.merged);
        EXPECT_EQ(result.knownAs, c.knownAs);
        ASSERT_EQ(result.identities.size(), c.identities.size());
        for (qsizetype i = 0; i < c.identities.size(); ++i) {
            // A generated identity cannot be predicted, so it only has to be non-empty and
            // different from the three already known.
            if (c.identities.at(i) != "new")
                EXPECT_EQ(result.identities.at(i), c.identities.at(i));
            else
                EXPECT_FALSE(QStringList({"", "h", "w", "t"}).contains(result.identities.at(i)));
        }
    }
}

} // namespace
