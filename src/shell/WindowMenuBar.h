#pragma once

#include <QList>

class QMenuBar;
class QSize;
class QVBoxLayout;
class QWidget;

// The shared menu bar at the top of a window of its own, as every window of the program
// has it: rendered anew for that window, above a column that fills the window edge to
// edge.
namespace WindowMenuBar {

struct Frame {
    QMenuBar* menuBar;
    QVBoxLayout* column;
};
Frame Install(QWidget& window);

// For a window of one size: the column holds a content area of contentSize, and the
// window takes the size that the menu bar and the content need. Where that is more than
// the primary screen's available area holds, the content scrolls within the room there
// is, so that every control can still be reached.
struct FixedFrame {
    QMenuBar* menuBar;
    QWidget* content;
};
FixedFrame InstallFixed(QWidget& window, const QSize& contentSize);

// The frame's content at a new size, fitted on the screen as above.
void ResizeFixed(const FixedFrame& frame, const QSize& contentSize);

// Grows the content of the frame and its controls for the window's font (FontGrowth),
// once the controls stand on it, and fits the grown window on the screen as above. The
// controls of ownSize keep their size (FontGrowth::Grow).
void GrowToFont(const FixedFrame& frame, const QList<const QWidget*>& ownSize = {});

} // namespace WindowMenuBar
