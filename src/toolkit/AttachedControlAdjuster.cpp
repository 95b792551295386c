/*
 * Computes a control's new rectangle and visibility from plain values, touching no widget.
 * Adjust() works along one axis, x and width for a vertical bar, y and height otherwise: it
 * derives position P and size S, puts them into the rectangle, and then tests the new rectangle,
 * not the old one, against the bar and the container.
 */
#include "toolkit/AttachedControlAdjuster.h"

#include "toolkit/Int32FromDouble.h"

namespace {

bool Covered(const AttachedControlAdjuster::Bar& bar, bool behind, const QRect& r)
{
    // The bar may overlap a fixed control by this much before the control counts as covered.
    const int margin = bar.isVertical ? 1 : 2;
    // With a vertical bar at 100, 4 thick, a control behind it is covered once its right edge
    // passes 101, one after it once its left edge is below 103.
    const int B = bar.position;
    const int T = bar.thickness;
    if (bar.isVertical)
        return behind ? B + margin < r.x() + r.width() : r.x() < B + T - margin;
    return behind ? B + margin < r.y() + r.height() : r.y() < B + T - margin;
}

bool OutsideParent(const QRect& r, const QRect& parent)
{
    return r.x() < parent.x() || parent.x() + parent.width() < r.x() + r.width()
        || r.y() < parent.y() || parent.y() + parent.height() < r.y() + r.height();
}

} // namespace

AttachedControlAdjuster::Result AttachedControlAdjuster::Adjust(const Bar& bar,
                                                                const AttachedControlOptions& options,
                                                                const Control& control,
                                                                int distance)
{
    const bool vertical = bar.isVertical;
    int P = vertical ? control.rect.x() : control.rect.y();
    int S = vertical ? control.rect.width() : control.rect.height();
    const int C = S;
    const int B = bar.position;
    const int T = bar.thickness;

    if (options.attachedControlBehind) {
        if (options.attachedControlShouldCenter) {
            // Centring takes the place of moving and resizing. With limit 0, thickness 4, bar at
            // 100 and size 20 the position is 0 + 2 + 50 - 10 = 42.
            P = Int32FromDouble(bar.MinLimit + T / 2.0 + (B - bar.MinLimit) / 2.0 - C / 2.0);
        } else {
            if (options.attachedControlShouldMove)
                P += distance;
            if (options.attachedControlShouldResize)
                S += distance;
        }
    } else {
        if (options.attachedControlShouldCenter) {
            P = Int32FromDouble((B + T) + (bar.MaxLimit - B - T) / 2.0 - C / 2.0);
        } else {
            // After the bar, moving and resizing together keep the far edge still: distance 10
            // turns position 104 and size 80 into 114 and 70, both ending at 184.
            if (options.attachedControlShouldMove)
                P += distance;
            if (options.attachedControlShouldResize)
                S -= distance;
        }
    }

    Result result;
    result.hideFirst = S < 1 && control.visible;
    result.rect = control.rect;
    if (vertical) {
        result.rect.setWidth(S);
        result.rect.moveLeft(P);
    } else {
        result.rect.setHeight(S);
        result.rect.moveTop(P);
    }

    // The test against 1 is needed on its own, since the minimum may be 0.
    bool show = S >= 1 && S >= options.attachedControlMinSizeVisible;
    if (!options.attachedControlShouldMove && !options.attachedControlShouldResize
        && Covered(bar, options.attachedControlBehind, result.rect))
        show = false;
    if (!control.isSplitter && control.parentRect && OutsideParent(result.rect, *control.parentRect))
        show = false;

    const bool visibleNow = control.visible && !result.hideFirst;
    result.visible = show && (visibleNow || options.attachedControlNormallyVisible);
    return result;
}
