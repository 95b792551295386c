/*
 * Checks with plain numbers, and no window, where a splitter bar may rest between its limits. The
 * design limits go into the fields first, Initialize then records which were given, and Assign
 * fits the range to the outermost controls and the window size. Move takes a position, a wanted
 * distance and a resize-mode flag, and returns the distance the bar may really go. It also updates
 * the limit flags and the proportion, which later calls on the same object build on, so tables use
 * a new object for each case. The last test covers the conversion of doubles to ints.
 */
#include "toolkit/Int32FromDouble.h"
#include "toolkit/SplitterLimits.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// The Phone Book window's bar: a vertical bar at 140 between a group list (0..140) and a
// contact list (148..500), with its limits given at design.
SplitterLimits PhoneBookBar()
{
    // These numbers give a low zone of 1..81 with its half-way mark at 1 + 80 / 2 = 41, and a
    // highest resting place of 200 - 1 = 199.
    SplitterLimits limits;
    limits.MinLimit = 1;
    limits.MinLimitOffset = 80;
    limits.MaxLimit = 200;
    limits.MaxLimitOffset = 1;
    limits.StopAtMaxOffset = true;
    // Initialize comes after the design values because it notes which of them were given; 492 is
    // the window's 500 less the bar's thickness of 8.
    limits.Initialize(500, 492);
    // The controls span 0..500, the bar is 8 thick and the window is still 500, so no growth is
    // applied.
    limits.Assign(0, 500, 8, 500);
    return limits;
}

TEST(SmartSplitterLimits, PhoneBookBarSnapsShutStopsAtOffsetsAndClamps)
{
    struct Case {
        int target;
        int rests;
        bool shut;
    };
    const Case cases[] = {
        {30, 1, true},   // below the half-way mark of the low zone (41.0): shut
        {40, 1, true},
        {41, 81, false}, // upper half of the zone: stops at its inner edge
        {60, 81, false},
        {150, 150, false},
        {199, 199, false},
        {200, 199, false}, // StopAtMaxOffset: never reaches MaxLimit
        {250, 199, false},
        {-40, 1, true},
    };
    for (const Case& c : cases) {
        // Move changes the limit flags and the proportion, so a shared object would carry one
        // case's result into the next.
        SplitterLimits limits = PhoneBookBar();
        // Move takes a distance, not a target: for target 60 it is asked for -80 and returns -59,
        // which leaves the bar at 81.
        const int d = limits.Move(140, c.target - 140, false);
        EXPECT_EQ(140 + d, c.rests) << "target " << c.target;
        EXPECT_EQ(limits.atMinLimit, c.shut) << "target " << c.target;
        // The flag stands for MaxLimit itself, so a bar stopped at 199, one short of it, leaves
        // the flag false.
        EXPECT_FALSE(limits.atMaxLimit) << "target " << c.target;
    }
}

TEST(SmartSplitterLimits, ThresholdsUseHalfOffsetsAndTheStopFlags)
{
    struct Case {
        const char* what;
        // An offset is the width of the zone next to its limit. Its half is kept as a fraction: 81
        // gives 40.5, so 40 still shuts, whereas a mark rounded down to 40 would stop it at 81.
        int minOffset;
        int maxOffset;
        bool stopAtMin;
        bool stopAtMax;
        int target;
        int rests;
        bool atMin;
        bool atMax;
    };
    // Limits 0..400 throughout.
    const Case cases[] = {
        {"odd offset: threshold 40.5, 40 shuts", 81, 0, false, false, 40, 0, true, false},
        {"odd offset: 41 stops at the zone's edge", 81, 0, false, false, 41, 81, false, false},
        {"stop at min offset never shuts", 80, 0, true, false, 3, 80, false, false},
        {"high zone upper half snaps to MaxLimit", 0, 60, false, false, 371, 400, false, true},
        {"high zone lower half stops at its edge", 0, 60, false, false, 369, 340, false, false},
        {"stop at max offset never snaps", 0, 60, false, true, 399, 340, false, false},
        {"no offsets: beyond a limit ends at it (low)", 0, 0, false, false, -30, 0, true, false},
        {"no offsets: beyond a limit ends at it (high)", 0, 0, false, false, 430, 400, false, true},
        {"no offsets: inside moves freely", 0, 0, false, false, 250, 250, false, false},
    };
    for (const Case& c : cases) {
        SplitterLimits limits;
        limits.MinLimit = 0;
        limits.MaxLimit = 400;
        limits.MinLimitOffset = c.minOffset;
        limits.MaxLimitOffset = c.maxOffset;
        limits.StopAtMinOffset = c.stopAtMin;
        limits.StopAtMaxOffset = c.stopAtMax;
        // Initialize and Assign are skipped here, so the end of the proportion range is set by
        // hand.
        limits.proportionMax = 400;
        const int d = limits.Move(200, c.target - 200, false);
        EXPECT_EQ(200 + d, c.rests) << c.what;
        EXPECT_EQ(limits.atMinLimit, c.atMin) << c.what;
        EXPECT_EQ(limits.atMaxLimit, c.atMax) << c.what;
    }
}

TEST(SmartSplitterLimits, ZeroMoveOnlyMovesABarStandingWhereItMayNotRest)
{
    // One object serves all three calls, since each passes its own position and none of them ends
    // shut.
    SplitterLimits limits = PhoneBookBar();
    EXPECT_EQ(limits.Move(150, 0, false), 0);
    // Inside the low zone's upper half: goes to the zone's edge.
    EXPECT_EQ(limits.Move(60, 0, false), 21);
    // Above the maximum.
    EXPECT_EQ(limits.Move(230, 0, false), -31);
}

TEST(SmartSplitterLimits, ResizeModeKeepsAShutBarShutAndFreesItForAUserMove)
{
    SplitterLimits limits = PhoneBookBar();
    // Target 20 lies below the mark at 41, so the bar shuts at 1. The resize pass below asks for 1
    // + 100 = 101, a place where the bar could rest freely, so only its shut state holds it back.
    limits.Move(140, -120, false);
    ASSERT_TRUE(limits.atMinLimit);
    // Resize passes leave it shut whatever they ask for.
    EXPECT_EQ(limits.Move(1, 100, true), 0);
    EXPECT_TRUE(limits.atMinLimit);
    // A drag takes it out again.
    EXPECT_EQ(1 + limits.Move(1, 120, false), 121);
    EXPECT_FALSE(limits.atMinLimit);
}

TEST(SmartSplitterLimits, ProportionalResizeReturnsToTheProportionDroppingTheFraction)
{
    // The resting place is proportionMin plus the proportion of the range's length, then held to
    // the limits: 0.5 gives 100 + 0.5 * 200 = 200 from either starting position, and -0.4 gives
    // 20, outside the range but within the limits.
    struct Case {
        double proportion;
        int position;
        int rests;
    };
    // Range 100..300, limits 0..400 without zones.
    const Case cases[] = {
        {0.5, 120, 200},
        {0.5, 260, 200},
        {0.2525, 0, 150},  // 150.5 → 150
        {0.0, 250, 100},
        {1.7, 100, 400},   // 440 is clamped to the maximum
        {-0.4, 300, 20},
    };
    for (const Case& c : cases) {
        SplitterLimits limits;
        limits.MinLimit = 0;
        limits.MaxLimit = 400;
        limits.proportionMin = 100;
        limits.proportionMax = 300;
        limits.StayProportional = true;
        limits.proportionValue = c.proportion;
        // The distance 12345 would run far past the maximum if it counted; in resize mode with
        // StayProportional the stored proportion decides instead.
        EXPECT_EQ(c.position + limits.Move(c.position, 12345, true), c.rests) << c.proportion;
        // The proportion is worked out again from where the bar came to rest, so even the inputs
        // 1.7 and -0.4 end within 0 and 1.
        EXPECT_GE(limits.proportionValue, 0.0);
        EXPECT_LE(limits.proportionValue, 1.0);
    }

    // Outside resize mode the requested distance counts.
    SplitterLimits limits;
    limits.MinLimit = 0;
    limits.MaxLimit = 400;
    limits.proportionMin = 100;
    limits.proportionMax = 300;
    limits.StayProportional = true;
    limits.proportionValue = 0.5;
    EXPECT_EQ(limits.Move(120, 10, false), 10);
    // The bar rests at 130, and (130 - 100) / 200 = 0.15 replaces the 0.5 set above.
    EXPECT_DOUBLE_EQ(limits.proportionValue, 0.15);
}

TEST(SmartSplitterLimits, ProportionStaysWithinZeroAndOneAndAnEmptyRangeGivesZero)
{
    SplitterLimits limits = PhoneBookBar();
    limits.Move(140, 10, false);
    // The range runs from -8 to 500, hence the 8 added to the position and the length of 508.
    EXPECT_DOUBLE_EQ(limits.proportionValue, (150.0 + 8) / 508);
    // Before the start of the range, and past its end.
    limits.proportionMin = 100;
    // Target 1 shuts the bar at 1, which is 99 before the new start of the range.
    limits.Move(150, -149, false);
    EXPECT_DOUBLE_EQ(limits.proportionValue, 0.0);
    // With the range now 100..120, the bar at 151 would come to 51 / 20 = 2.55, which is cut to 1.
    limits.proportionMax = 120;
    limits.Move(1, 150, false);
    EXPECT_DOUBLE_EQ(limits.proportionValue, 1.0);

    // A range of no length would mean dividing by zero, so both Move and ProportionAt must give 0
    // for it.
    limits.proportionMin = limits.proportionMax = 50;
    limits.Move(150, 0, false);
    EXPECT_DOUBLE_EQ(limits.proportionValue, 0.0);
    EXPECT_DOUBLE_EQ(limits.ProportionAt(70), 0.0);
}

TEST(SmartSplitterLimits, CrossedLimitsAndOverlappingZonesEndAtTheMaximum)
{
    // With the minimum above the maximum no place satisfies both, and the maximum wins.
    SplitterLimits crossed;
    crossed.MinLimit = 300;
    crossed.MaxLimit = 100;
    EXPECT_EQ(200 + crossed.Move(200, 0, false), 100);

    // The half-way marks lie at 0 + 105 = 105 and 100 - 105 = -5, so position 50 is on the
    // snapping side of both. Both flags are set, and the bar ends at the maximum.
    SplitterLimits overlapping;
    overlapping.MinLimit = 0;
    overlapping.MaxLimit = 100;
    overlapping.MinLimitOffset = 210;
    overlapping.MaxLimitOffset = 210;
    EXPECT_EQ(50 + overlapping.Move(50, 0, false), 100);
    EXPECT_TRUE(overlapping.atMinLimit);
    EXPECT_TRUE(overlapping.atMaxLimit);
}

TEST(SmartSplitterLimits, AnAbsentMinimumBecomesZeroAtTheFirstUse)
{
    SplitterLimits limits;
    limits.MaxLimit = 300;
    limits.Initialize(400, 392);
    // Initialize leaves the marker for an absent minimum in place; the first Move, or an Assign
    // without controls, turns it into 0.
    EXPECT_EQ(limits.MinLimit, SplitterLimits::AbsentMinLimit);
    EXPECT_EQ(limits.MaxLimit, 300) << "a given maximum stays";
    limits.Move(100, 0, false);
    EXPECT_EQ(limits.MinLimit, 0);

    SplitterLimits assigned;
    assigned.Initialize(400, 392);
    EXPECT_EQ(assigned.MaxLimit, 392) << "without a given maximum the bar reaches the far edge";
    assigned.Assign(std::nullopt, std::nullopt, 8, 400);
    EXPECT_EQ(assigned.MinLimit, 0);
}

TEST(SmartSplitterLimits, InitializeRecordsGivenValuesAndDropsNegativeOffsets)
{
    SplitterLimits limits;
    limits.MinLimit = 1;
    limits.MaxLimitOffset = -4;
    limits.MinLimitOffset = 80;
    // Set beforehand so that the checks below show Initialize clearing both flags.
    limits.atMinLimit = limits.atMaxLimit = true;
    limits.Initialize(500, 492);
    EXPECT_TRUE(limits.minLimitPropSet);
    EXPECT_FALSE(limits.maxLimitPropSet);
    EXPECT_TRUE(limits.minLimitOffsetPropSet);
    EXPECT_TRUE(limits.maxLimitOffsetPropSet) << "a negative offset was given";
    EXPECT_EQ(limits.MaxLimitOffset, 0);
    EXPECT_FALSE(limits.atMinLimit);
    EXPECT_FALSE(limits.atMaxLimit);
    EXPECT_EQ(limits.windowSizeLast, 500);

    // The setters cut negative offsets to 0 just as Initialize does, so a zone can't reach beyond
    // its limit.
    limits.setMinLimitOffset(-5);
    EXPECT_EQ(limits.MinLimitOffset, 0);
    limits.setMaxLimitOffset(12);
    EXPECT_EQ(limits.MaxLimitOffset, 12);
}

TEST(SmartSplitterLimits, AssignDerivesTheRangeFromTheOutermostControls)
{
    const SplitterLimits phoneBook = PhoneBookBar();
    EXPECT_EQ(phoneBook.proportionMin, -8);
    EXPECT_EQ(phoneBook.proportionMax, 500);
    EXPECT_EQ(phoneBook.MinLimit, 1) << "given";
    EXPECT_EQ(phoneBook.MaxLimit, 200) << "given";
    EXPECT_DOUBLE_EQ(phoneBook.ProportionAt(140), 148.0 / 508);

    SplitterLimits derived;
    derived.Initialize(600, 592);
    // The minimum becomes 20 - 8 = 12, where the bar's far edge just meets the first control; the
    // maximum is the last control's end.
    derived.Assign(20, 480, 8, 600);
    EXPECT_EQ(derived.MinLimit, 12);
    EXPECT_EQ(derived.MaxLimit, 480);
}

TEST(SmartSplitterLimits, WithoutAControlAfterTheBarAnUngivenMaximumFollowsTheWindow)
{
    // A horizontal bar 8 high in a window 300 high that grows to 350.
    SplitterLimits open;
    open.Initialize(300, 292);
    // The window grew by 50 since Initialize, which takes the maximum from 292 to 342. The new
    // size is remembered, so repeating the call below adds nothing.
    open.Assign(std::nullopt, std::nullopt, 8, 350);
    EXPECT_EQ(open.MaxLimit, 342);
    EXPECT_EQ(open.proportionMax, 342);
    EXPECT_EQ(open.windowSizeLast, 350);
    open.Assign(std::nullopt, std::nullopt, 8, 350);
    EXPECT_EQ(open.MaxLimit, 342) << "no growth, no change";

    SplitterLimits given;
    // A maximum given before Initialize is held at 250 through the same growth, while the end of
    // the proportion range still moves out to 300.
    given.MaxLimit = 250;
    given.Initialize(300, 292);
    given.Assign(std::nullopt, std::nullopt, 8, 350);
    EXPECT_EQ(given.MaxLimit, 250);
    EXPECT_EQ(given.proportionMax, 300);
}

TEST(SmartSplitterLimits, OffsetsFromControlEdges)
{
    SplitterLimits limits = PhoneBookBar();
    // The group list ends at 140, the contact list starts at 148; the bar is 8 thick.
    limits.setMinLimitOffsetToFarEdge(140);
    EXPECT_EQ(limits.MinLimitOffset, 139);
    // The bar's own thickness is taken off first: 148 - 8 = 140 is the last place before the
    // contact list, and 200 - 140 = 60.
    limits.setMaxLimitOffsetToNearEdge(148, 8);
    EXPECT_EQ(limits.MaxLimitOffset, 60);
    // A bar that stops at the high zone's edge lies just before the contact list.
    EXPECT_EQ(140 + limits.Move(140, 500, false), 140);
}

TEST(SmartSplitterLimits, DoublesBecomeInt32sTowardsZero)
{
    // Fractions are dropped towards zero, values out of range end at the nearest int limit and NaN
    // gives 0. A plain cast from double is undefined for the last three inputs.
    struct Case {
        double value;
        int expected;
    };
    const Case cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {-0.5, 0},
        {1e12, std::numeric_limits<int>::max()},
        {-1e12, std::numeric_limits<int>::min()},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Int32FromDouble(c.value), c.expected) << c.value;
}

} // namespace
