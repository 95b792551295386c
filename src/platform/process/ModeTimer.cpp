/*
 * Keeps the mode in QTimer's own active and single-shot flags.
 */
#include "platform/process/ModeTimer.h"

ModeTimer::ModeTimer(int period, Mode mode, QObject* parent) : QTimer(parent)
{
    setInterval(period);
    connect(this, &QTimer::timeout, this, [this] { Action(); });
    SetMode(mode);
}

void ModeTimer::SetMode(Mode mode)
{
    if (mode == Mode::Off) {
        stop();
        return;
    }
    setSingleShot(mode == Mode::Once);
    start();
}

ModeTimer::Mode ModeTimer::GetMode() const
{
    // A single-shot timer is inactive once it fires, so Once then reads as Off.
    if (!isActive())
        return Mode::Off;
    return isSingleShot() ? Mode::Once : Mode::Repeat;
}
