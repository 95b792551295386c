#pragma once

#include "platform/process/WorkerThreads.h"

#include <QList>
#include <algorithm>

// The merge sort of the phone book's lists. It moves indexes into the caller's entries, so
// the entries themselves are put in order once, after the sort. Its steps fix the order of
// entries that compare equal: a pair of neighbours keeps its order unless the first is
// greater, and a merge takes the right run's entry first unless the left one's is smaller;
// a list placed again from a previous one relies on that. compare(a, b) compares the
// entries at indexes a and b, negative, zero or positive; scratch has room for order.
//
// With splits above zero, the two runs of each of the first splits levels are sorted side
// by side: they are the very runs sorted one after the other otherwise, so the order is the
// same. compare is then called from several threads at once.
namespace IndexMergeSortSteps {

template <typename Compare>
void Sort(qint32* order, qint32* scratch, qint32 lo, qint32 hi, const Compare& compare, int splits)
{
    if (lo >= hi)
        return;
    if (hi - lo == 1) {
        if (compare(order[lo], order[hi]) > 0)
            std::swap(order[lo], order[hi]);
        return;
    }
    const qint32 half = (hi - lo + 1) / 2 - 1;
    if (splits > 0) {
        WorkerThreads::ForEach(2, [&](qsizetype side) {
            if (side == 0)
                Sort(order, scratch, lo, lo + half, compare, splits - 1);
            else
                Sort(order, scratch, lo + half + 1, hi, compare, splits - 1);
        });
    } else {
        Sort(order, scratch, lo, lo + half, compare, 0);
        Sort(order, scratch, lo + half + 1, hi, compare, 0);
    }

    std::copy(order + lo, order + hi + 1, scratch + lo);
    qint32 l = lo, r = lo + half + 1;
    const qint32 leftEnd = lo + half + 1, rightEnd = hi + 1;
    for (qint32 k = lo; k <= hi; ++k) {
        const bool takeLeft = r >= rightEnd || (l < leftEnd && compare(scratch[l], scratch[r]) < 0);
        order[k] = takeLeft ? scratch[l++] : scratch[r++];
    }
}

} // namespace IndexMergeSortSteps

template <typename Compare>
void IndexMergeSort(QList<qint32>& order, QList<qint32>& scratch, qint32 lo, qint32 hi, const Compare& compare,
                    int splits = 0)
{
    IndexMergeSortSteps::Sort(order.data(), scratch.data(), lo, hi, compare, splits);
}
