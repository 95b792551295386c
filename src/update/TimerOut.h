#pragma once

#include "platform/process/ModeTimer.h"

class CheckSocket;

// The time-out of one version-file request: fires once, siteTimeout ms after the request
// was sent, unless a page or an error arrived first (which releases it).
class TimerOut : public ModeTimer {
    Q_OBJECT
public:
    explicit TimerOut(CheckSocket* socket);

    // The request it watches.
    CheckSocket* owner = nullptr;

protected:
    // Reports -1 to the request's check.
    void Action() override;
};
