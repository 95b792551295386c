#pragma once

#include "toolkit/AttachedControlOptions.h"

#include <QRect>
#include <optional>

// Where one attached control goes after its splitter bar has moved, and whether it shows:
// a control is hidden while it is smaller than its minimum visible size, while the bar
// covers it (when it neither moves nor resizes) or while it reaches out of its container.
// Rectangles are in window coordinates.
class AttachedControlAdjuster {
public:
    struct Bar {
        bool isVertical = false;
        // The bar's coordinate after the move, and its thickness.
        int position = 0;
        int thickness = 0;
        int MinLimit = 0;
        int MaxLimit = 0;
    };

    struct Control {
        QRect rect;
        bool visible = true;
        // The control is a splitter bar itself: bars are never hidden for their container.
        bool isSplitter = false;
        // The rectangle of the control's container; none when the window holds it directly.
        std::optional<QRect> parentRect;
    };

    struct Result {
        QRect rect;
        // Hide the control before giving it the new size (its size drops below 1).
        bool hideFirst = false;
        // Whether the control shows once the pass is done.
        bool visible = true;
    };

    static Result Adjust(const Bar& bar, const AttachedControlOptions& options,
                         const Control& control, int distance);
};
