#pragma once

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
// window takes the size that the menu bar and the content need.
struct FixedFrame {
    QMenuBar* menuBar;
    QWidget* content;
};
FixedFrame InstallFixed(QWidget& window, const QSize& contentSize);

} // namespace WindowMenuBar
