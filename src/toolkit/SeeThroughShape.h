#pragma once

class QPainterPath;
class QWidget;

namespace SeeThroughShape {

// Cuts a see-through window to the shape it paints (round corners) where the desktop does
// not blend it, so what lies outside the shape shows the desktop rather than black; where
// the desktop blends, the window keeps its full rectangle and its soft edges.
void Apply(QWidget& window, const QPainterPath& shape);

} // namespace SeeThroughShape
