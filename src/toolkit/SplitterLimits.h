#pragma once

#include <optional>

// Where a splitter bar may stand, and how a requested move of the bar becomes the move it
// makes. Positions are the bar's coordinate along its axis (Top of a horizontal bar, Left of
// a vertical one) in window pixels.
//
// Near each limit lies a zone of the limit offset's width in which the bar does not rest: a
// target in the outer half of the zone snaps the bar shut at the limit, one in the inner
// half stops it at the zone's inner edge (always so with StopAtMinOffset/StopAtMaxOffset).
class SplitterLimits {
public:
    // MinLimit holds this while no minimum was given; it becomes 0 before any use.
    static constexpr int AbsentMinLimit = 9999;

    // Design values, set before the bar opens. A limit or offset of 0 was not given.
    int MinLimit = 0;
    int MaxLimit = 0;
    int MinLimitOffset = 0;
    int MaxLimitOffset = 0;
    bool StopAtMinOffset = false;
    bool StopAtMaxOffset = false;
    // In resize mode the bar goes back to its proportion instead of keeping its position.
    bool StayProportional = false;

    // Which of the four were given, recorded when the bar opens. A limit that was given is
    // never derived from the controls; an offset that was given is never raised by attaching.
    bool minLimitPropSet = false;
    bool maxLimitPropSet = false;
    bool minLimitOffsetPropSet = false;
    bool maxLimitOffsetPropSet = false;

    // The bar is snapped shut at that limit.
    bool atMinLimit = false;
    bool atMaxLimit = false;

    // Where the bar stands between proportionMin (0.0) and proportionMax (1.0).
    double proportionValue = 0.0;
    int proportionMin = 0;
    int proportionMax = 0;

    // The window's size along the bar's axis at the last Assign.
    int windowSizeLast = 0;

    // When the bar opens: records which values were given, makes the offsets non-negative,
    // clears the snap marks, marks an absent minimum and, when no maximum was given, lets the
    // bar reach the window's far edge (windowFarPosition: window size − bar thickness).
    void Initialize(int windowSize, int windowFarPosition);

    // The distance the bar moves when asked to move by distance from position; updates the
    // snap marks and proportionValue. isResize: the space around the bar may have changed, so
    // a shut bar stays shut and a StayProportional bar returns to its proportion.
    int Move(int position, int distance, bool isResize);

    // Derives the proportion range, and the limits that were not given, from the outermost
    // attached controls: the coordinate of the first one before the bar and the far edge of
    // the last one after it. Without a control after the bar the maximum follows the window's
    // far edge as the window changes size.
    void Assign(std::optional<int> minControlCoordinate, std::optional<int> maxControlFarEdge,
                int thickness, int windowSize);

    // proportionValue for a bar at position, not limited to 0..1 (0 for an empty range).
    double ProportionAt(int position) const;

    void setMinLimitOffset(int offset);
    void setMaxLimitOffset(int offset);
    // The low zone ends at farEdge, so a bar that stops there lies just after that edge.
    void setMinLimitOffsetToFarEdge(int farEdge);
    // The high zone ends where a bar of this thickness touches coordinate with its far side.
    void setMaxLimitOffsetToNearEdge(int coordinate, int thickness);
};
