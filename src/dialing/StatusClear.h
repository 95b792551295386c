#pragma once

#include <QTimer>

// Puts the status line back to "idle" 5 s after a message that clears itself. It runs
// while Globals::stc holds it; replacing it there restarts the delay.
class StatusClear : public QTimer {
    Q_OBJECT
public:
    StatusClear();

    void Event_Action();
};
