/*
 * Scales a font to 11/13 of its size in whichever unit it was set.
 */
#include "toolkit/SystemFonts.h"

namespace SystemFonts {

QFont Small(const QFont& system)
{
    QFont small = system;
    // A font sized in pixels reports a point size of -1.
    if (system.pointSizeF() > 0)
        small.setPointSizeF(system.pointSizeF() * 11.0 / 13.0);
    else
        small.setPixelSize(system.pixelSize() * 11 / 13);
    return small;
}

} // namespace SystemFonts
