/*
 * Keeps a splitter bar between two limits and turns requested moves into allowed ones. Initialize
 * runs when the bar opens, Assign then derives from the attached controls whatever was not given,
 * and Move corrects each distance and stores the resulting proportion. A later Move in resize mode
 * uses that proportion and the snap marks to restore the bar's place.
 */
#include "toolkit/SplitterLimits.h"

#include "toolkit/Int32FromDouble.h"

#include <algorithm>

void SplitterLimits::Initialize(int windowSize, int windowFarPosition)
{
    // The flags must be taken before the code below replaces absent limits and raises negative
    // offsets to 0.
    maxLimitPropSet = MaxLimit != 0;
    minLimitPropSet = MinLimit != 0;
    maxLimitOffsetPropSet = MaxLimitOffset != 0;
    minLimitOffsetPropSet = MinLimitOffset != 0;
    windowSizeLast = windowSize;
    MaxLimitOffset = std::max(0, MaxLimitOffset);
    MinLimitOffset = std::max(0, MinLimitOffset);
    atMaxLimit = false;
    atMinLimit = false;
    if (!minLimitPropSet)
        MinLimit = AbsentMinLimit;
    if (!maxLimitPropSet)
        MaxLimit = windowFarPosition;
}

int SplitterLimits::Move(int position, int distance, bool isResize)
{
    if (MinLimit == AbsentMinLimit)
        MinLimit = 0;
    // 64 bits, so that no sum of positions and distances can overflow.
    const long long p = position;
    long long d = distance;
    // The requested distance is ignored here. With a range of 0 to 400, a proportion of 0.25 and
    // the bar at 120, the distance becomes 100 - 120 = -20.
    if (isResize && StayProportional)
        d = Int32FromDouble(proportionMin + double(proportionMax - proportionMin) * proportionValue
                            - double(p));

    // With MinLimit 100 and an offset of 40, a target of 115 lies below 120 and snaps to 100,
    // while 125 is moved to 140.
    const bool snapsLow = double(p + d) < MinLimit + MinLimitOffset / 2.0
        || (atMinLimit && isResize);
    if (snapsLow && !StopAtMinOffset) {
        atMinLimit = true;
        d = MinLimit - p;
    } else {
        atMinLimit = false;
        if (p + d < (long long)MinLimit + MinLimitOffset)
            d = (long long)MinLimit + MinLimitOffset - p;
    }

    const bool snapsHigh = MaxLimit - MaxLimitOffset / 2.0 < double(p + d)
        || (atMaxLimit && isResize);
    if (snapsHigh && !StopAtMaxOffset) {
        atMaxLimit = true;
        d = MaxLimit - p;
    } else {
        atMaxLimit = false;
        if (p + d > (long long)MaxLimit - MaxLimitOffset)
            d = (long long)MaxLimit - MaxLimitOffset - p;
    }

    // Pushing the bar out of one zone can carry it past the opposite limit when the zones are
    // wider than the range. The maximum is checked last, so it wins if the limits cross.
    if (p + d < MinLimit)
        d = MinLimit - p;
    if (p + d > MaxLimit)
        d = MaxLimit - p;

    proportionValue = std::clamp(ProportionAt(int(p + d)), 0.0, 1.0);
    return int(d);
}

void SplitterLimits::Assign(std::optional<int> minControlCoordinate,
                            std::optional<int> maxControlFarEdge, int thickness, int windowSize)
{
    if (MinLimit == AbsentMinLimit)
        MinLimit = 0;
    if (minControlCoordinate) {
        // There the bar lies just before the first control, which has shrunk to nothing.
        proportionMin = *minControlCoordinate - thickness;
        if (!minLimitPropSet)
            MinLimit = proportionMin;
    }
    if (maxControlFarEdge)
        proportionMax = *maxControlFarEdge;
    else
        proportionMax = MaxLimit + windowSize - windowSizeLast;
    if (!maxLimitPropSet)
        MaxLimit = proportionMax;
    // Updated last, since the maximum above moves by the change since the previous call: 492
    // becomes 592 when the window grows from 500 to 600.
    windowSizeLast = windowSize;
}

double SplitterLimits::ProportionAt(int position) const
{
    // An empty range has no proportion; the bar then counts as standing at its start.
    if (proportionMax == proportionMin)
        return 0.0;
    return double(position - proportionMin) / double(proportionMax - proportionMin);
}

void SplitterLimits::setMinLimitOffset(int offset)
{
    MinLimitOffset = std::max(0, offset);
}

void SplitterLimits::setMaxLimitOffset(int offset)
{
    MaxLimitOffset = std::max(0, offset);
}

void SplitterLimits::setMinLimitOffsetToFarEdge(int farEdge)
{
    MinLimitOffset = farEdge - MinLimit;
}

void SplitterLimits::setMaxLimitOffsetToNearEdge(int coordinate, int thickness)
{
    // With MaxLimit 500, coordinate 450 and thickness 8 the offset is 58: the bar stops at 442 and
    // its far side touches 450.
    MaxLimitOffset = MaxLimit - coordinate + thickness;
}
