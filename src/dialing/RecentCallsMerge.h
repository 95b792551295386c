#pragma once

#include "dialing/RecentCallEntry.h"

#include <QList>

// Two copies of the program may each change the recent calls and write the "Recent Calls"
// file: a launch with a link that ran on its own beside the copy the user started. Each
// change to the list puts calls first or takes entries off its end (the bound, a Clear),
// so what a copy changed since it read the file shows against what it read.
namespace RecentCallsMerge {

// The list to write, newest first: the calls this copy added (ours, against base, what the
// file held when this copy last read or wrote it), then the ones another copy added since
// (theirs, what the file holds now), then the entries of base that neither took off. Entries
// are told apart by their five values; the same call twice stays twice. The oldest entries go
// where the list would pass bound (MenuRecentNumber) and the longer of ours and theirs: the
// list keeps its length as each copy's own calls keep it, also where it was already longer.
QList<RecentCallEntry> Merged(const QList<RecentCallEntry>& base, const QList<RecentCallEntry>& ours,
                              const QList<RecentCallEntry>& theirs, qsizetype bound);

} // namespace RecentCallsMerge
