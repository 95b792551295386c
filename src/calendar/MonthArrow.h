#pragma once

#include <QWidget>

// The small arrow of a month step: a triangle pointing back or forward, in the colour of the
// window's text (greyed while disabled). It leaves the mouse to the click area beneath it.
class MonthArrow : public QWidget {
    Q_OBJECT
public:
    enum class Direction { Back, Forward };

    MonthArrow(Direction direction, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Direction m_direction;
};
