#pragma once

#include <QList>
#include <QRect>
#include <memory>

class QWidget;

// Where the program's windows stand. Whether the platform tells the program where its
// windows stand: a native Wayland client is never told (the compositor places its
// windows, and a window reads as standing with its frame at the corner of the screen,
// wherever it shows). The screens' available areas, and the one way a window is placed
// from values that may not suit the screens (ScreenAreas).
//
// A place is given as Qt's QWidget::move and QWidget::resize take it: the frame's
// top-left corner and the size inside the frame.
class WindowPlacement {
public:
    virtual ~WindowPlacement() = default;

    virtual bool Reported() const;
    // Each screen's area without panels and docks, the primary screen's first.
    virtual QList<QRect> AvailableAreas() const;

    // Where a window asked to open at `requested` opens: there while its title bar and a
    // good part of it are on a screen, else on the nearest screen; never larger than the
    // screen, nor smaller than the window allows.
    QRect OnScreen(const QWidget& window, const QRect& requested) const;
    // Moves and sizes the window to where OnScreen puts it.
    void Place(QWidget& window, const QRect& requested) const;
    // Places the window, at its present size, with its frame centred on the primary
    // screen's available area.
    void Centre(QWidget& window) const;

    static WindowPlacement& Current();
    // Tests put an answer of their own in place; nullptr restores the real one.
    static void Install(std::unique_ptr<WindowPlacement> placement);
};
