#pragma once

#include <QTimer>
#include <QWidget>

// The small busy indicator that stands beside a button while the work it started runs: a
// ring of spokes whose dark head goes round. It turns while it is shown; hidden, it draws
// nothing and its timer stands still.
class ProgressWheel : public QWidget {
    Q_OBJECT
public:
    static constexpr int Spokes = 12;

    explicit ProgressWheel(QWidget* parent = nullptr);

    bool IsTurning() const { return m_turn.isActive(); }
    // The spoke at the head, 0 to Spokes − 1; it moves on by one at each step.
    int Head() const { return m_head; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer m_turn;
    int m_head = 0;
};
