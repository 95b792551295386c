#pragma once

#include <QFont>

namespace SystemFonts {

// The small system font beside a window's system font: 11 against 13 points.
QFont Small(const QFont& system);

} // namespace SystemFonts
