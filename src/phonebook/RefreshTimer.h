#pragma once

#include "platform/process/ModeTimer.h"

// Refreshes the Phone Book window (when open) and the status menu one second after the
// latest address-book change. It runs while Globals::RefTimer holds it; each change puts
// a new one there, which restarts the delay.
class RefreshTimer : public ModeTimer {
    Q_OBJECT
public:
    RefreshTimer();

    void Action() override;
    // What Action does once the snapshot is up to date: the Phone Book window (when open) and
    // the status menu are refreshed from it.
    static void Refresh();
};
