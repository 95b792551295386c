#pragma once

#include <QWidget>

namespace ActivateDelegation {

// A custom-drawn control that knows whether its window is the active one. In a
// WindowDelegate window it asks, when first shown, to be told of every activation and
// deactivation; in any other window isActive stays False.
class DelegatedCanvas : public QWidget {
    Q_OBJECT
public:
    explicit DelegatedCanvas(QWidget* parent = nullptr);

    // False from the control's making until its window's next activation after it
    // registered; then it follows every activation and deactivation.
    bool isActive() const { return mActive; }

    // Called by the window: set isActive, then raise Activated (Deactivated).
    virtual void Activate();
    virtual void Deactivate();

signals:
    void Activated();
    void Deactivated();
    // The control was shown for the first time and has registered with its window.
    void Opened();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Event_Open();

    bool mActive = false;
    bool m_opened = false;
};

} // namespace ActivateDelegation
