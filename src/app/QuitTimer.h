#pragma once

#include "platform/process/ModeTimer.h"

// The delayed quit of the status menu's Quit item: it fires once, 500 ms after it is made,
// so the quit follows once the menu has been left. It does not set calledByQuit.
class QuitTimer : public ModeTimer {
public:
    static constexpr int Period = 500;

    QuitTimer();

    void Action() override;
};
