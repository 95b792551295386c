#pragma once

#include "platform/process/ModeTimer.h"

#include <QString>

// Alternates the status line of a modem call between its main message and what the user
// should do with the handset, every 750 ms while Globals::sf holds it.
class StatusFlashTimer : public ModeTimer {
    Q_OBJECT
public:
    explicit StatusFlashTimer(const QString& mainMessage);

    void Action() override;

protected:
    bool flash = false; // the next tick shows the instruction rather than the main message
    QString mainMessage;
};
