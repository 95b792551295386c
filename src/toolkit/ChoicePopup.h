#pragma once

#include <QComboBox>

// A pop-up menu whose choice matters: it stores a setting or opens a sheet. Its row
// changes by a click or the keyboard only; the mouse wheel passing over it scrolls on to
// what lies beneath and never makes a choice, nor gives the pop-up the focus.
class ChoicePopup : public QComboBox {
    Q_OBJECT
public:
    explicit ChoicePopup(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
};
