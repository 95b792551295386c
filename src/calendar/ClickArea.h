#pragma once

#include <QWidget>

// A control that draws nothing and answers the mouse: it takes every press, so that the
// release ending the press comes back to it wherever the pointer is then, and tells of
// that release. It does not repeat while the button is held. To assistive technology it is
// a push button, named by its owner, whose press action tells of a release at its centre.
class ClickArea : public QWidget {
    Q_OBJECT
public:
    explicit ClickArea(QWidget* parent = nullptr);

    // A click without the mouse: MouseUp at the centre.
    void Press();

signals:
    void MouseUp(int X, int Y);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
