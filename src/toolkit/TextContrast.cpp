/*
 * Computes contrast from relative luminance and uses it to choose readable text colours. On builds
 * on Ratio, while DarkScheme compares the two luminances directly.
 */
#include "toolkit/TextContrast.h"

#include <QPalette>
#include <algorithm>
#include <cmath>

namespace {

// The relative luminance of WCAG 2: the sRGB channels made linear and weighted by the eye's
// sensitivity to each.
double Luminance(const QColor& colour)
{
    const auto linear = [](float channel) {
        return channel <= 0.04045F ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    // Converted first so that colours given in another model, such as HSV, yield proper channels.
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

} // namespace

namespace TextContrast {

double Ratio(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The added 0.05 keeps the divisor above zero for black: white on black gives 1.05 / 0.05 =
    // 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor On(const QColor& background, const QColor& preferred)
{
    if (Ratio(preferred, background) >= Readable)
        return preferred;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // On an opaque background the better of the two reaches at least about 4.58, so the fallback
    // passes Readable too.
    return Ratio(black, background) >= Ratio(white, background) ? black : white;
}

bool DarkScheme(const QPalette& palette)
{
    return Luminance(palette.color(QPalette::WindowText)) > Luminance(palette.color(QPalette::Window));
}

} // namespace TextContrast
