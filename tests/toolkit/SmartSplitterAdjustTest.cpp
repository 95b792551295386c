/*
 * Tests the arithmetic that moves, resizes, centres, hides and shows the controls attached to a
 * splitter bar, and the rules that pick those controls and their options. It works on plain
 * rectangles and flags, so no window is needed. The adjuster is given the bar where it stands
 * after the move together with the distance it travelled, and answers with a new rectangle,
 * whether the control shows and whether it must be hidden first. Attachment is tested last, though
 * its answers are the kind of options the adjuster takes.
 */
#include "toolkit/AttachedControlAdjuster.h"
#include "toolkit/SplitterAttachment.h"

#include <gtest/gtest.h>

namespace {

using Bar = AttachedControlAdjuster::Bar;
using Control = AttachedControlAdjuster::Control;

// Behind means before the bar: left of a vertical one, above a horizontal one. minSize is the
// least size along the bar's direction of travel at which a resized control still shows. Centring
// and normal visibility keep their defaults, and tests that need them set them on the result.
AttachedControlOptions Options(bool behind, bool move, bool resize, int minSize = 2)
{
    AttachedControlOptions options;
    options.attachedControlBehind = behind;
    options.attachedControlShouldMove = move;
    options.attachedControlShouldResize = resize;
    options.attachedControlMinSizeVisible = minSize;
    return options;
}

// position is the bar's Top after the move. The centring test relies on the defaults: a thickness
// of 8 puts the far side of a bar at 100 on 108, and the limits 0 and 400 are the ends it centres
// against.
Bar Horizontal(int position, int thickness = 8, int minLimit = 0, int maxLimit = 400)
{
    return Bar{false, position, thickness, minLimit, maxLimit};
}

Bar Vertical(int position, int thickness = 8, int minLimit = 0, int maxLimit = 400)
{
    return Bar{true, position, thickness, minLimit, maxLimit};
}

// The container's rectangle and the splitter flag keep their defaults, so a control made here is
// not tested against a group box unless the caller fills them in.
Control At(const QRect& rect, bool visible = true)
{
    Control control;
    control.rect = rect;
    control.visible = visible;
    return control;
}

TEST(SmartSplitterAdjust, ControlsFollowTheBarAsTheirOptionsSay)
{
    struct Case {
        const char* what;
        Bar bar;
        AttachedControlOptions options;
        QRect before;
        // Signed, positive for down or right, and already part of the bar's position: 110 was
        // reached from 100. A control before the bar adds it to its size. One after the bar adds
        // it to its origin and takes it off its size, so 148 − 20 = 128 and 352 + 20 = 372 keep
        // the far edge at 500.
        int distance;
        QRect after;
    };
    // A horizontal bar moved down by 10 to 110, or a vertical bar moved by −20 to 120.
    const Case cases[] = {
        {"above a horizontal bar, resizing: grows", Horizontal(110), Options(true, false, true),
         QRect(0, 0, 300, 100), 10, QRect(0, 0, 300, 110)},
        {"below, moving and resizing", Horizontal(110), Options(false, true, true),
         QRect(0, 108, 300, 92), 10, QRect(0, 118, 300, 82)},
        {"below, moving only: keeps its height", Horizontal(110), Options(false, true, false),
         QRect(0, 108, 300, 92), 10, QRect(0, 118, 300, 92)},
        {"left of a vertical bar, resizing: shrinks", Vertical(120), Options(true, false, true),
         QRect(0, 0, 140, 200), -20, QRect(0, 0, 120, 200)},
        {"right of a vertical bar: moves and grows", Vertical(120), Options(false, true, true),
         QRect(148, 0, 352, 200), -20, QRect(128, 0, 372, 200)},
        {"left of a vertical bar, moving: the other axis stays", Vertical(120),
         Options(true, true, false), QRect(10, 30, 50, 20), -20, QRect(-10, 30, 50, 20)},
    };
    for (const Case& c : cases) {
        const auto result = AttachedControlAdjuster::Adjust(c.bar, c.options, At(c.before), c.distance);
        EXPECT_EQ(result.rect, c.after) << c.what;
        // Each result keeps a size well above the minimum of 2, so nothing may hide. The last case
        // ends at Left −10 and still shows, because a negative position alone hides nothing.
        EXPECT_TRUE(result.visible) << c.what;
        EXPECT_FALSE(result.hideFirst) << c.what;
    }
}

TEST(SmartSplitterAdjust, CentredControlsSitHalfWayBetweenTheBarAndTheirLimit)
{
    AttachedControlOptions before = Options(true, true, false);
    before.attachedControlShouldCenter = true;
    // MinLimit 0, bar at 100 and 8 high, control 20 high: 0 + 4 + 50 − 10.
    auto result = AttachedControlAdjuster::Adjust(Horizontal(100), before, At(QRect(0, 3, 50, 20)), 10);
    EXPECT_EQ(result.rect, QRect(0, 44, 50, 20)) << "the distance does not count";

    // Neither moving nor resizing is set, yet the control goes from 300 to 244: centring alone is
    // enough to place it.
    AttachedControlOptions after = Options(false, false, false);
    after.attachedControlShouldCenter = true;
    // Between the bar's far side (108) and MaxLimit 400: 108 + 146 − 10.
    result = AttachedControlAdjuster::Adjust(Horizontal(100), after, At(QRect(0, 300, 50, 20)), 0);
    EXPECT_EQ(result.rect, QRect(0, 244, 50, 20));

    // Halves are dropped towards zero: 0 + 4 + 50.5 − 10.5 = 44.
    result = AttachedControlAdjuster::Adjust(Horizontal(101), before, At(QRect(0, 3, 50, 21)), 0);
    EXPECT_EQ(result.rect.y(), 44);
}

TEST(SmartSplitterAdjust, VisibilityFollowsSizeCoverAndContainer)
{
    struct Case {
        const char* what;
        Bar bar;
        AttachedControlOptions options;
        Control control;
        int distance;
        // Asks for hiding before the new rectangle is applied. In the table it goes with a showing
        // control whose size falls to zero or less; 49 left of a minimum of 50 hides the control
        // without it, and so does a control that was hidden already.
        bool hideFirst;
        bool visible;
        // The size may be negative and must not be cut off at zero. A width of 10 moved by 20
        // gives −10, and from there a move of −40 gives 30, the right width for where the bar then
        // stands. Cut off at zero, it would come back as 40 and overlap its neighbours.
        QRect after;
    };
    // The box spans 100 to 220 across. The control ends at 210 and fits; moved by 20 it ends at
    // 230 and must hide, and moved back it fits again.
    Control inGroup = At(QRect(150, 40, 60, 20));
    inGroup.parentRect = QRect(100, 30, 120, 100);
    Control splitterInGroup = inGroup;
    // Same rectangles as the control above, so only this flag can explain why it stays visible
    // past the box's edge.
    splitterInGroup.isSplitter = true;
    // The case that uses this reaches a width of 50 at a minimum of 50, which would show any
    // normal control; the flag alone keeps it hidden.
    AttachedControlOptions notNormallyVisible = Options(false, true, true, 50);
    notNormallyVisible.attachedControlNormallyVisible = false;

    // The fixed controls near the end test the allowed overlap with the bar: 1 pixel for a
    // vertical bar, 2 for a horizontal one. Before a vertical bar at 100, a far edge at 101 shows
    // and 102 hides; after it, with the far side at 108, a start at 107 shows and 106 hides. The
    // overlap counts only for controls that neither move nor resize.
    const Case cases[] = {
        {"shrunk to nothing: hidden before it is resized", Vertical(200), Options(false, true, true),
         At(QRect(190, 0, 10, 100)), 10, true, false, QRect(200, 0, 0, 100)},
        {"shrunk below nothing keeps the negative size", Vertical(210), Options(false, true, true),
         At(QRect(190, 0, 10, 100)), 20, true, false, QRect(210, 0, -10, 100)},
        {"an already hidden control is not hidden again first", Vertical(210),
         Options(false, true, true), At(QRect(200, 0, 0, 100), false), 10, false, false,
         QRect(210, 0, -10, 100)},
        {"grown back: shown again", Vertical(170), Options(false, true, true, 1),
         At(QRect(210, 0, -10, 100), false), -40, false, true, QRect(170, 0, 30, 100)},
        {"49 below a minimum of 50: hidden", Vertical(200), Options(false, true, true, 50),
         At(QRect(190, 0, 59, 100)), 10, false, false, QRect(200, 0, 49, 100)},
        {"50 at a minimum of 50: shown", Vertical(190), Options(false, true, true, 50),
         At(QRect(200, 0, 40, 100), false), -10, false, true, QRect(190, 0, 50, 100)},
        {"hidden when attached: never shown again", Vertical(190), notNormallyVisible,
         At(QRect(200, 0, 40, 100), false), -10, false, false, QRect(190, 0, 50, 100)},
        {"fixed before a vertical bar, 1 past its Left: visible", Vertical(100),
         Options(true, false, false), At(QRect(0, 0, 101, 50)), 0, false, true, QRect(0, 0, 101, 50)},
        {"fixed before a vertical bar, 2 past: hidden", Vertical(100), Options(true, false, false),
         At(QRect(0, 0, 102, 50)), 0, false, false, QRect(0, 0, 102, 50)},
        {"fixed after a vertical bar, 1 under its far side: visible", Vertical(100),
         Options(false, false, false), At(QRect(107, 0, 50, 50)), 0, false, true,
         QRect(107, 0, 50, 50)},
        {"fixed after a vertical bar, 2 under: hidden", Vertical(100), Options(false, false, false),
         At(QRect(106, 0, 50, 50)), 0, false, false, QRect(106, 0, 50, 50)},
        {"fixed above a horizontal bar, 2 past its Top: visible", Horizontal(100),
         Options(true, false, false), At(QRect(0, 52, 50, 50)), 0, false, true,
         QRect(0, 52, 50, 50)},
        {"fixed above a horizontal bar, 3 past: hidden", Horizontal(100), Options(true, false, false),
         At(QRect(0, 53, 50, 50)), 0, false, false, QRect(0, 53, 50, 50)},
        {"fixed below a horizontal bar, 2 under: visible", Horizontal(100),
         Options(false, false, false), At(QRect(0, 106, 50, 50)), 0, false, true,
         QRect(0, 106, 50, 50)},
        {"fixed below a horizontal bar, 3 under: hidden", Horizontal(100),
         Options(false, false, false), At(QRect(0, 105, 50, 50)), 0, false, false,
         QRect(0, 105, 50, 50)},
        {"a covered control that moves is not covered", Vertical(100), Options(true, true, false),
         At(QRect(0, 0, 120, 50)), 0, false, true, QRect(0, 0, 120, 50)},
        {"pushed past its group box's edge: hidden", Vertical(100), Options(false, true, false),
         inGroup, 20, false, false, QRect(170, 40, 60, 20)},
        {"fits its group box again: shown", Vertical(100), Options(false, true, false),
         Control{QRect(170, 40, 60, 20), false, false, QRect(100, 30, 120, 100)}, -20, false, true,
         QRect(150, 40, 60, 20)},
        {"a bar is never hidden for its container", Vertical(100), Options(false, true, false),
         splitterInGroup, 20, false, true, QRect(170, 40, 60, 20)},
    };
    for (const Case& c : cases) {
        const auto result = AttachedControlAdjuster::Adjust(c.bar, c.options, c.control, c.distance);
        EXPECT_EQ(result.hideFirst, c.hideFirst) << c.what;
        EXPECT_EQ(result.visible, c.visible) << c.what;
        EXPECT_EQ(result.rect, c.after) << c.what;
    }
}

TEST(SmartSplitterAdjust, AttachPlacesControlsBeforeOrAfterTheBar)
{
    struct Case {
        const char* what;
        QRect control;
        // Set when the control lies in a container that is attached to the same bar. The container
        // then carries the control along, so the control itself must not move too, or it would
        // travel twice the distance.
        std::optional<QRect> attachedParent;
        // The advice on whether this kind of control should resize. It can be refused but not
        // exceeded: without it, no case resizes.
        bool suggested;
        bool behind;
        bool move;
        bool resize;
    };
    // A vertical bar at Left 140.
    const Case cases[] = {
        {"left of the bar", QRect(0, 0, 140, 100), std::nullopt, true, true, false, true},
        {"left, not suggested to resize", QRect(0, 0, 140, 100), std::nullopt, false, true, false, false},
        {"Left equal to the bar's counts as after", QRect(140, 0, 50, 100), std::nullopt, true,
         false, true, true},
        {"right of the bar", QRect(148, 0, 300, 100), std::nullopt, false, false, true, false},
        {"inside an attached box after the bar: travels with it", QRect(200, 10, 50, 20),
         QRect(148, 0, 300, 100), true, false, false, false},
        {"inside an attached box before the bar, far edge 4 from the box's: resizes",
         QRect(10, 10, 116, 20), QRect(0, 0, 130, 100), true, true, false, true},
        {"inside an attached box before the bar, far edge 5 from the box's: fixed",
         QRect(10, 10, 115, 20), QRect(0, 0, 130, 100), true, true, false, false},
        {"inside, at the box's far edge but not suggested", QRect(10, 10, 120, 20),
         QRect(0, 0, 130, 100), false, true, false, false},
    };
    for (const Case& c : cases) {
        // Only the bar's Left is passed, not its thickness, so the side depends on the control's
        // Left alone: below 140 is before, 140 and up is after. In an attached box before the bar,
        // resizing also needs a far edge less than 5 from the box's: 10 + 116 = 126 is 4 short of
        // 130 and resizes, 125 is 5 short and stays fixed.
        const auto placement = SplitterAttachment::Place(true, 140, c.control, c.attachedParent, c.suggested);
        EXPECT_EQ(placement.behind, c.behind) << c.what;
        EXPECT_EQ(placement.shouldMove, c.move) << c.what;
        EXPECT_EQ(placement.shouldResize, c.resize) << c.what;
    }
}

TEST(SmartSplitterAdjust, NeighboursTouchTheBarWithinFivePixels)
{
    // The Phone Book window: a vertical bar at 140, 8 wide and 123 high.
    const QRect bar(140, 0, 8, 123);
    struct Case {
        const char* what;
        QRect control;
        bool nearby;
    };
    // A control must pass two tests: an edge less than 5 from the bar's facing side, and a place
    // along the bar's length. The bar spans 140 to 148 and 0 to 123, so a far edge at 136 is near
    // and 135 is not, 152 is near and 153 is not. Along the length, a Top of 127 is 4 past the end
    // and counts, 131 is 8 past and does not. Covering the whole length counts although neither
    // end lies within it.
    const Case cases[] = {
        {"group list ending at the bar", QRect(0, 0, 140, 123), true},
        {"contact list starting after it", QRect(148, 0, 352, 123), true},
        {"far edge 4 from the bar", QRect(0, 0, 136, 123), true},
        {"far edge 5 from the bar", QRect(0, 0, 135, 123), false},
        {"near edge 4 past the bar", QRect(152, 0, 100, 123), true},
        {"near edge 5 past the bar", QRect(153, 0, 100, 123), false},
        {"dial field below the span", QRect(0, 131, 140, 22), false},
        {"starts within 5 below the span", QRect(0, 127, 140, 22), true},
        {"dial button far across the axis", QRect(432, 127, 60, 50), false},
        {"spans the whole bar from outside", QRect(0, -20, 140, 200), true},
        {"short, beside the middle of the bar", QRect(100, 50, 40, 10), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitterAttachment::IsNearby(true, bar, c.control), c.nearby) << c.what;

    // A horizontal bar at Top 100 across 0..300.
    const QRect across(0, 100, 300, 8);
    // The same rule with the axes swapped: a far edge on 100 and a start 2 past the bar's lower
    // side at 108 are near, while a Left of 310 is 10 past the bar's end at 300.
    EXPECT_TRUE(SplitterAttachment::IsNearby(false, across, QRect(10, 0, 200, 100)));
    EXPECT_TRUE(SplitterAttachment::IsNearby(false, across, QRect(10, 110, 200, 50)));
    EXPECT_FALSE(SplitterAttachment::IsNearby(false, across, QRect(310, 0, 50, 100)));
}

} // namespace
