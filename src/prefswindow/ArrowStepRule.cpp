#include "prefswindow/ArrowStepRule.h"

#include "settings/Location.h"

#include <algorithm>

const ArrowStepRule ArrowStepRule::DTMFDuration{Location::MinDTMFDuration, Location::MaxDTMFDuration, 1};
const ArrowStepRule ArrowStepRule::FlashDuration{10, 2550, 10};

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

qint32 ArrowStepRule::Clamp(qint32 stored) const
{
    return std::clamp(stored, lower, upper);
}
