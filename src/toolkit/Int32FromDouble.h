#pragma once

#include <cmath>
#include <limits>

// A Double made an Int32 the way the toolkit's arithmetic expects: the fraction is dropped
// (towards zero). Values beyond the Int32 range saturate and NaN gives 0, where a plain
// cast would be undefined.
inline int Int32FromDouble(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}
