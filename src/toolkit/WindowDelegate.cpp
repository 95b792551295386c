/*
 * Tells registered delegates when the window gains or loses activation. Handlers are stored in two
 * lists in which equal indexes form a pair, so both must grow and shrink together. The event
 * override picks out activation changes, calls the matching list in order of registration and then
 * emits the signal.
 */
#include "toolkit/WindowDelegate.h"

#include "shell/ExceptionHandler.h"

#include <QEvent>

namespace ActivateDelegation {

namespace {

// A delegate may register further pairs while the pass runs; those run in the same pass.
void CallEach(const QList<DelegateHandler>& handlers)
{
    // The size is read anew on each pass so that appended handlers are reached. The handler is
    // copied first, because an append during the call may move the list's storage.
    for (qsizetype i = 0; i < handlers.size(); ++i) {
        const DelegateHandler handler = handlers.at(i);
        handler();
    }
}

} // namespace

WindowDelegate::WindowDelegate(QWidget* parent)
    : ContentBorderWindow(parent)
{
}

void WindowDelegate::addActivationDelegates(const activationDelegateHandler& a,
                                            const deactivationDelegateHandler& d)
{
    ExceptionHandler::Guarded("ActivateDelegation.WindowDelegate.addActivationDelegates", [&] {
        // Half a pair would put the two lists out of step.
        if (a.IsNil() || d.IsNil())
            return;
        activationHandlers.append(a);
        deactivationHandlers.append(d);
    });
}

void WindowDelegate::removeActivationDelegates(const activationDelegateHandler& a,
                                               const deactivationDelegateHandler& d)
{
    ExceptionHandler::Guarded("ActivateDelegation.WindowDelegate.removeActivationDelegates", [&] {
        if (a.IsNil() || d.IsNil())
            return;
        // Going backwards keeps the indexes still to be visited valid after a removal. Each pair
        // registered with an equal activation handler goes, duplicates included.
        for (qsizetype i = activationHandlers.size() - 1; i >= 0; --i) {
            if (activationHandlers.at(i) == a) {
                activationHandlers.removeAt(i);
                deactivationHandlers.removeAt(i);
            }
        }
    });
}

bool WindowDelegate::event(QEvent* event)
{
    // Qt passes activation events on to child widgets as well, so a delegate embedded in another
    // window must not react to them.
    if (isWindow()) {
        if (event->type() == QEvent::WindowActivate)
            Event_Activate();
        else if (event->type() == QEvent::WindowDeactivate)
            Event_Deactivate();
    }
    return ContentBorderWindow::event(event);
}

void WindowDelegate::Event_Activate()
{
    ExceptionHandler::Guarded("ActivateDelegation.WindowDelegate.Activate", [&] {
        CallEach(activationHandlers);
        emit Activate();
    });
}

void WindowDelegate::Event_Deactivate()
{
    ExceptionHandler::Guarded("ActivateDelegation.WindowDelegate.Deactivate", [&] {
        CallEach(deactivationHandlers);
        emit Deactivate();
    });
}

} // namespace ActivateDelegation
