#pragma once

#include <QtGlobal>
#include <optional>

// How the up/down arrows of a timing value step it. An arrow acts only while the shown
// value lies strictly inside the bound on its own side, and the test is made on the value
// before the step, so a step may pass a bound that the value does not sit on (a flash
// duration of 15 goes down to 5). The bounds are those of the settings table, which holds
// every loaded value inside them.
struct ArrowStepRule {
    qint32 lower;
    qint32 upper;
    qint32 step;

    // The value after the lower arrow, or nothing when that arrow does nothing.
    std::optional<qint32> Down(qint32 shown) const;
    // The value after the upper arrow, or nothing when that arrow does nothing.
    std::optional<qint32> Up(qint32 shown) const;

    // The touch tone and the pause between tones, in ms.
    static const ArrowStepRule DTMFDuration;
    // The flash dial modifier, in ms; a land-line modem takes it in units of 10 ms.
    static const ArrowStepRule FlashDuration;
};
