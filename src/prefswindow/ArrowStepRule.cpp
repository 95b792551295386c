/*
 * Takes each rule's bounds from the settings table and returns the stepped value, or nothing once
 * the shown value has reached its bound.
 */
#include "prefswindow/ArrowStepRule.h"

#include "settings/Preferences.h"

namespace {

ArrowStepRule InSteps(qint32 Location::*field, qint32 step)
{
    const SettingRange& range = Preferences::RangeOf(field);
    return {range.lowest, range.highest, step};
}

} // namespace

// Both rules are filled during static initialisation, so RangeOf has to work that early.
const ArrowStepRule ArrowStepRule::DTMFDuration = InSteps(&Location::DTMFToneDuration, 1);
const ArrowStepRule ArrowStepRule::FlashDuration = InSteps(&Location::FlashDuration, 10);

std::optional<qint32> ArrowStepRule::Down(qint32 shown) const
{
    if (shown > lower)
        return shown - step;
    return std::nullopt;
}

std::optional<qint32> ArrowStepRule::Up(qint32 shown) const
{
    if (shown < upper)
        return shown + step;
    return std::nullopt;
}
