#pragma once

#include "toolkit/ActivationDelegateHandler.h"
#include "toolkit/ContentBorderWindow.h"

#include <QList>

namespace ActivateDelegation {

// A content-border window that tells the controls that asked for it when it becomes or
// stops being the active window, before its own Activate and Deactivate signals.
class WindowDelegate : public ContentBorderWindow {
    Q_OBJECT
public:
    explicit WindowDelegate(QWidget* parent = nullptr);

    // Registers the pair: a runs at every activation, d at every deactivation. A pair
    // registered twice runs twice. Does nothing when either is Nil.
    void addActivationDelegates(const activationDelegateHandler& a,
                                const deactivationDelegateHandler& d);
    // Removes every registration whose activation delegate equals a, with the
    // deactivation delegate registered beside it. Does nothing when either is Nil.
    void removeActivationDelegates(const activationDelegateHandler& a,
                                   const deactivationDelegateHandler& d);

signals:
    void Activate();
    void Deactivate();

protected:
    bool event(QEvent* event) override;

private:
    void Event_Activate();
    void Event_Deactivate();

    // Parallel lists: index i of both belongs to one registration.
    QList<activationDelegateHandler> activationHandlers;
    QList<deactivationDelegateHandler> deactivationHandlers;
};

} // namespace ActivateDelegation
