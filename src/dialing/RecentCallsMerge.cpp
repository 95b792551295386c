#include "dialing/RecentCallsMerge.h"

#include <algorithm>

namespace RecentCallsMerge {

namespace {

// A list read against base: the calls put first, then the first kept entries of base.
struct Changes {
    QList<RecentCallEntry> added;
    qsizetype kept = 0;
};

// The fewest calls put first that leave a beginning of base after them.
Changes ChangesOf(const QList<RecentCallEntry>& base, const QList<RecentCallEntry>& list)
{
    for (qsizetype added = std::max<qsizetype>(0, list.size() - base.size()); added <= list.size(); ++added) {
        const qsizetype kept = list.size() - added;
        if (std::equal(list.begin() + added, list.end(), base.begin()))
            return {list.first(added), kept};
    }
    return {list, 0};
}

} // namespace

QList<RecentCallEntry> Merged(const QList<RecentCallEntry>& base, const QList<RecentCallEntry>& ours,
                              const QList<RecentCallEntry>& theirs, qsizetype bound)
{
    const Changes mine = ChangesOf(base, ours);
    const Changes other = ChangesOf(base, theirs);
    // Both took entries off the end of base: together they took off what each did.
    const qsizetype kept = std::max<qsizetype>(0, mine.kept + other.kept - base.size());
    const QList<RecentCallEntry> merged = mine.added + other.added + base.first(kept);
    return merged.first(std::min(merged.size(), std::max({bound, ours.size(), theirs.size()})));
}

} // namespace RecentCallsMerge
