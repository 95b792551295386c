#pragma once

#include <QWidget>

// A tick mark under a slider's scale: one grey line, one pixel wide, down the left
// column. The rest of the control is left to the window's background.
class Ticker : public QWidget {
    Q_OBJECT
public:
    explicit Ticker(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Event_Paint(QPainter& g);
};
