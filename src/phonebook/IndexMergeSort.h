#pragma once

#include <QList>
#include <algorithm>

// The merge sort of the phone book's lists. It moves indexes into the caller's entries, so
// the entries themselves are put in order once, after the sort. Its steps fix the order of
// entries that compare equal: a pair of neighbours keeps its order unless the first is
// greater, and a merge takes the right run's entry first unless the left one's is smaller;
// a list placed again from a previous one relies on that. compare(a, b) compares the
// entries at indexes a and b, negative, zero or positive; scratch has room for order.
template <typename Compare>
void IndexMergeSort(QList<qint32>& order, QList<qint32>& scratch, qint32 lo, qint32 hi,
                    const Compare& compare)
{
    if (lo >= hi)
        return;
    if (hi - lo == 1) {
        if (compare(order[lo], order[hi]) > 0)
            order.swapItemsAt(lo, hi);
        return;
    }
    const qint32 half = (hi - lo + 1) / 2 - 1;
    IndexMergeSort(order, scratch, lo, lo + half, compare);
    IndexMergeSort(order, scratch, lo + half + 1, hi, compare);

    std::copy(order.cbegin() + lo, order.cbegin() + hi + 1, scratch.begin() + lo);
    qint32 l = lo, r = lo + half + 1;
    const qint32 leftEnd = lo + half + 1, rightEnd = hi + 1;
    for (qint32 k = lo; k <= hi; ++k) {
        const bool takeLeft = r >= rightEnd || (l < leftEnd && compare(scratch[l], scratch[r]) < 0);
        order[k] = takeLeft ? scratch[l++] : scratch[r++];
    }
}
