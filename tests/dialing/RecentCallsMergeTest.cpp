#include "dialing/RecentCallsMerge.h"

#include <gtest/gtest.h>

namespace {

RecentCallEntry Call(const char* name)
{
    return {0, name, "main", name, ""};
}

} // namespace

// What each copy did since the file held base shows against it: calls put first, entries
// taken off the end (the bound, a Clear). Both copies' calls stay, ours first, and what
// either took off stays off.
TEST(RecentCallsMerge, KeepsWhatEachCopyChanged)
{
    const RecentCallEntry a = Call("A"), b = Call("B"), c = Call("C"), x = Call("X"), y = Call("Y");
    const struct {
        const char* what;
        QList<RecentCallEntry> base, ours, theirs, merged;
    } cases[] = {
        {"each added a call", {a, b}, {x, a, b}, {y, a, b}, {x, y, a, b}},
        {"each added a call at the bound, and took one off", {a, b, c}, {x, a, b}, {y, a, b}, {x, y, a}},
        {"only they added", {a}, {a}, {y, a}, {y, a}},
        {"the same call twice stays twice", {a}, {a, a}, {a, a}, {a, a, a}},
        {"we cleared, they added since", {a, b}, {}, {y, a, b}, {y}},
        {"they cleared, we added since", {a, b}, {x, a, b}, {}, {x}},
        {"first calls on both sides", {}, {x}, {y}, {x, y}},
        {"more than the file held were added", {a}, {x, y, c, a}, {b, a}, {x, y, c, b, a}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RecentCallsMerge::Merged(c.base, c.ours, c.theirs, 10), c.merged);
    }
}

// Each copy keeps its list at the bound by taking its oldest entry off as it adds a call,
// which it can do only for the entries it knows of: the merge keeps the list at the bound
// as well, and a list longer than the bound (the bound lowered, a longer list of the other
// copy) at the length either copy gave it.
TEST(RecentCallsMerge, KeepsTheListAtItsLength)
{
    const RecentCallEntry a = Call("A"), b = Call("B"), c = Call("C"), d = Call("D"), x = Call("X"),
                          y = Call("Y");
    const struct {
        const char* what;
        qsizetype bound;
        QList<RecentCallEntry> base, ours, theirs, merged;
    } cases[] = {
        {"each added a call to a list one short of the bound", 3, {a, b}, {x, a, b}, {y, a, b}, {x, y, a}},
        {"first calls on both sides, bound 1", 1, {}, {x}, {y}, {x}},
        {"a list longer than the bound keeps its length", 2, {a, b, c, d}, {x, a, b, c}, {y, a, b, c},
         {x, y, a, b}},
        {"their list is the longer one", 2, {a, b, c}, {x, a, b}, {y, a, b, c}, {x, y, a, b}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RecentCallsMerge::Merged(c.base, c.ours, c.theirs, c.bound), c.merged);
    }
}
