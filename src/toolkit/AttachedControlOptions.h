#pragma once

// What a splitter keeps for one attached control.
struct AttachedControlOptions {
    // The control lay before the bar when it was attached.
    bool attachedControlBehind = false;
    // The control's coordinate follows the bar.
    bool attachedControlShouldMove = false;
    // The control's size follows the bar.
    bool attachedControlShouldResize = false;
    // The control stays centred between the bar and the limit on its side instead.
    bool attachedControlShouldCenter = false;
    // The smallest size at which the bar shows the control.
    int attachedControlMinSizeVisible = 0;
    // The control was visible when attached: only then does the bar show it again.
    bool attachedControlNormallyVisible = true;
    // The control's size when it was attached.
    int attachedControlSize = 0;
};
