#pragma once

#include <QRect>
#include <optional>

// Where a control stands against a splitter bar when it is attached, and which controls
// count as the bar's neighbours. Rectangles are in window coordinates; isVertical is the
// bar's orientation (a vertical bar moves left and right).
class SplitterAttachment {
public:
    // How far apart, at most, edges still count as touching, exclusive.
    static constexpr int Tolerance = 5;

    struct Placement {
        // The control lies before the bar (its coordinate is smaller than the bar's).
        bool behind = false;
        bool shouldMove = false;
        bool shouldResize = false;
    };

    // attachedParent: the control's container when that is attached to the bar too.
    // suggestedResize: what the control's class suggests.
    static Placement Place(bool isVertical, int barPosition, const QRect& control,
                           const std::optional<QRect>& attachedParent, bool suggestedResize);

    // The control's span meets the bar's along the bar, and one of its edges across the bar
    // meets the bar's facing edge.
    static bool IsNearby(bool isVertical, const QRect& bar, const QRect& control);
};
