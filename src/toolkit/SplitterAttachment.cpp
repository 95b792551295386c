#include "toolkit/SplitterAttachment.h"

#include <cstdlib>

namespace {

int Coordinate(bool isVertical, const QRect& r)
{
    return isVertical ? r.x() : r.y();
}

int Size(bool isVertical, const QRect& r)
{
    return isVertical ? r.width() : r.height();
}

} // namespace

SplitterAttachment::Placement SplitterAttachment::Place(bool isVertical, int barPosition,
                                                        const QRect& control,
                                                        const std::optional<QRect>& attachedParent,
                                                        bool suggestedResize)
{
    Placement placement;
    placement.behind = Coordinate(isVertical, control) < barPosition;
    if (placement.behind) {
        placement.shouldMove = false;
        if (!attachedParent) {
            placement.shouldResize = suggestedResize;
        } else {
            // Inside an attached container, only a control that reaches the container's far
            // edge grows with it.
            const int parentFar = Coordinate(isVertical, *attachedParent)
                + Size(isVertical, *attachedParent);
            const int far = Coordinate(isVertical, control) + Size(isVertical, control);
            placement.shouldResize = std::abs(parentFar - far) < Tolerance && suggestedResize;
        }
    } else if (!attachedParent) {
        placement.shouldMove = true;
        placement.shouldResize = suggestedResize;
    }
    // After the bar inside an attached container, the control travels with its container.
    return placement;
}

bool SplitterAttachment::IsNearby(bool isVertical, const QRect& bar, const QRect& control)
{
    const int T = Tolerance;
    // The spans along the bar: across a horizontal bar's width, down a vertical bar's height.
    const int a = isVertical ? bar.y() : bar.x();
    const int b = a + (isVertical ? bar.height() : bar.width());
    const int p = isVertical ? control.y() : control.x();
    const int q = p + (isVertical ? control.height() : control.width());
    const bool spansMeet = (a - T < p && p < b + T) || (a - T < q && q < b + T)
        || (p - T < a && b < q + T);
    if (!spansMeet)
        return false;
    const int s = Coordinate(isVertical, bar);
    const int w = Size(isVertical, bar);
    const int u = Coordinate(isVertical, control);
    const int v = Size(isVertical, control);
    return std::abs(s - (u + v)) < T || std::abs((s + w) - u) < T;
}
