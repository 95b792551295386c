/*
 * On its first show the control looks up its top-level window and, if that is a WindowDelegate,
 * hands it Activate and Deactivate to call. Those calls alone change mActive.
 */
#include "toolkit/DelegatedCanvas.h"

#include "shell/ExceptionHandler.h"
#include "toolkit/WindowDelegate.h"

namespace ActivateDelegation {

DelegatedCanvas::DelegatedCanvas(QWidget* parent)
    : QWidget(parent)
{
}

void DelegatedCanvas::showEvent(QShowEvent* event)
{
    // A widget gets a show event each time it reappears; the flag keeps it from registering twice.
    if (!m_opened) {
        m_opened = true;
        Event_Open();
    }
    QWidget::showEvent(event);
}

void DelegatedCanvas::Event_Open()
{
    ExceptionHandler::Guarded("ActivateDelegation.DelegatedCanvas.Open", [&] {
        if (auto* delegate = qobject_cast<WindowDelegate*>(window())) {
            delegate->addActivationDelegates({this, &DelegatedCanvas::Activate},
                                             {this, &DelegatedCanvas::Deactivate});
        }
        // Emitted in any window, also where there was no WindowDelegate to register with.
        emit Opened();
    });
}

void DelegatedCanvas::Activate()
{
    ExceptionHandler::Guarded("ActivateDelegation.DelegatedCanvas.Activate", [&] {
        mActive = true;
        emit Activated();
    });
}

void DelegatedCanvas::Deactivate()
{
    ExceptionHandler::Guarded("ActivateDelegation.DelegatedCanvas.Deactivate", [&] {
        mActive = false;
        emit Deactivated();
    });
}

} // namespace ActivateDelegation
