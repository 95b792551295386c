#pragma once

#include "toolkit/DelegatedCanvas.h"

#include <QImage>
#include <QPixmap>

// The Dial / Hang-up button of the Phone Book window: shows the idle picture or one of the
// four call frames, a darker copy while it is pressed and, at rest only, a washed-out copy
// while it is disabled or its window is inactive. It reports a completed click through
// Action; what a click means is its owner's business (it reads State).
class DialButton : public ActivateDelegation::DelegatedCanvas {
    Q_OBJECT
public:
    explicit DialButton(QWidget* parent = nullptr);

    // Keeps the idle picture and the call frames 1 to 4 and derives the darker and
    // washed-out copies; every kept picture takes the idle picture's transparency. A null
    // frame leaves that frame's pictures as they were; a null idle picture is a missing
    // object. Does not redraw.
    void SetIcons(const QPixmap& idle, const QPixmap& dial1 = {}, const QPixmap& dial2 = {},
                  const QPixmap& dial3 = {}, const QPixmap& dial4 = {});

    // Raises Action at once, whatever the state and the enabling.
    void Press();

    // 0 at rest, 1 to 4 the call frames; any other value shows nothing. Redraws only when
    // the value changes.
    void State(qint32 value);
    qint32 State() const;

    // What a press does in a state, as assistive technology names the button: "Dial" at
    // rest, "Hang up" while a call frame shows.
    static QString NameOfState(qint32 state);

signals:
    void Action();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    void MouseDown();
    void MouseDrag(qint32 x, qint32 y);
    void MouseUp(qint32 x, qint32 y);
    void Paint(QPainter& g);
    void Event_Activate();
    void Event_Deactivate();

    QImage IdleImage;
    bool Hilited = false;
    QImage HilitedIdleImage;
    QImage DisabledIdleImage;
    qint32 pState = 0;
    QImage HilitedDial1Image, HilitedDial2Image, HilitedDial3Image, HilitedDial4Image;
    QImage Dial1Image, Dial2Image, Dial3Image, Dial4Image;

private:
    bool IsOver(qint32 x, qint32 y) const;
    const QImage* PictureToDraw() const;
};
