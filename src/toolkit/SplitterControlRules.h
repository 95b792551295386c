#pragma once

#include "toolkit/SplitterControlTraits.h"

// What a splitter suggests for a control it attaches, from the control's class and settings
// and the bar's orientation (isVertical: the bar moves left and right).
class SplitterControlRules {
public:
    // The control's size follows the bar.
    static bool suggestWhetherControlShouldResize(const SplitterControlTraits& control,
                                                  bool isVertical);
    // The smallest size at which the control stays visible, in pixels.
    static int suggestMinSizeControlShouldBeVisible(const SplitterControlTraits& control,
                                                    bool isVertical);
    // The limit offset the control asks for on its side of the bar, in pixels.
    static int suggestOffsetSizeForControl(const SplitterControlTraits& control,
                                           bool isVertical);
    // Controls of this class usually hold other controls.
    static bool controlCommonlyHasEmbeddedControls(const SplitterControlTraits& control);
};
