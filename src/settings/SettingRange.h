#pragma once

#include <QtGlobal>
#include <algorithm>

// The values a stored number may take, and the one a location starts with.
struct SettingRange {
    qint32 lowest;
    qint32 highest;
    qint32 initial;

    constexpr bool Holds(qint32 value) const { return value >= lowest && value <= highest; }
    constexpr qint32 Clamp(qint32 value) const { return std::clamp(value, lowest, highest); }
};
