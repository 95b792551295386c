#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QToolButton;

// A pair of small arrow buttons, one above the other, that step a value shown beside
// them. Holding an arrow down repeats it. The pair takes the keyboard focus with Tab, and
// then Up and Down step the value as the arrows do; to assistive technology it is a spin
// box named after its value, whose arrows are named by the value and their direction.
class UpDownArrows : public QWidget {
    Q_OBJECT
public:
    explicit UpDownArrows(QWidget* parent = nullptr);

    QToolButton* UpButton() const { return upButton; }
    QToolButton* DownButton() const { return downButton; }

    // The name of the value the arrows step ("Tone duration") and the text that shows it.
    void SetField(const QString& name, QLabel* shown);
    QLabel* ShownValue() const;

signals:
    void Up();
    void Down();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Stepped();

    QToolButton* upButton;
    QToolButton* downButton;
    QPointer<QLabel> shown;
};
