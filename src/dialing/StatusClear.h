#pragma once

#include "platform/process/ModeTimer.h"

// Puts the status line back to "idle" 5 s after a message that clears itself. It runs
// while Globals::stc holds it; replacing it there restarts the delay.
class StatusClear : public ModeTimer {
    Q_OBJECT
public:
    StatusClear();

    void Action() override;
};
