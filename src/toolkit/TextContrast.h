#pragma once

#include <QColor>

class QPalette;

// How well a text colour reads on a background, by the contrast ratio of WCAG 2: for a
// control that paints its own background and must pick a text colour that reads on it.
namespace TextContrast {

// The least ratio at which text reads (WCAG 2, level AA).
constexpr double Readable = 4.5;

// From 1 (the same luminance) to 21 (black on white), whichever of the two is lighter.
double Ratio(const QColor& a, const QColor& b);

// preferred where it reads on background; otherwise black or white, whichever reads better.
// A palette's pair (a selection colour and its text colour) can read worse than either.
QColor On(const QColor& background, const QColor& preferred);

// The palette draws light text on dark windows.
bool DarkScheme(const QPalette& palette);

} // namespace TextContrast
