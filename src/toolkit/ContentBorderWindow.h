#pragma once

#include <QPointF>
#include <QWidget>
#include <optional>

// A document window with content borders: bands of the given thickness across the top
// and the bottom of its content, drawn as one piece with the frame, by which the user
// drags the window as by its title bar. The bottom corners can be square or rounded.
//
// The borders are drawn and the window moved by Qt itself, bound when the program is
// linked: unlike a system function looked up by name at run time, nothing here can be
// missing, so no "Function not found" error can arise.
class ContentBorderWindow : public QWidget {
    Q_OBJECT
public:
    explicit ContentBorderWindow(QWidget* parent = nullptr);

    // Thickness of the top (bottom) border in points; 0.0 until a value was accepted.
    float TopBorder() const;
    float BottomBorder() const;
    // Gives the border this thickness, the other one unchanged. A negative or not finite
    // thickness is refused silently: the border keeps its last accepted value.
    void SetTopBorder(float value);
    void SetBottomBorder(float value);

    // Whether the window's bottom corners are rounded. The window's shape follows it at
    // every size, also when it was set while the window had no size yet.
    bool RoundBottom() const;
    void SetRoundBottom(bool value);

protected:
    // A click on the window background that no control took, at X, Y of the content, with
    // the mouse-press meaning of Qt: True accepts the press. A click in a border strip has
    // already started moving the window when this runs.
    virtual bool MouseDown(int X, int Y);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct ContentBorderThickness {
        float top = 0.0F;
        float bottom = 0.0F;
    };

    // Draws the borders of record and keeps it; false (nothing changed) for a thickness
    // that cannot be drawn.
    bool SetContentBorderThickness(const ContentBorderThickness& record);
    bool InBorderStrip(int Y) const;
    // Moves the window with the mouse from globalStart until the button is released.
    void DragWindow(const QPointF& globalStart);
    bool Event_MouseDown(QMouseEvent* event);
    void PaintBorder(QPainter& painter, const QRectF& band, bool edgeAtTop) const;

    bool m_roundBottom = false;
    // The thicknesses last accepted.
    ContentBorderThickness ContentBorders;
    // While the window follows the mouse itself: the grab point, relative to the window.
    std::optional<QPointF> m_dragOffset;
};
