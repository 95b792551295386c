/*
 * Wraps Qt's event delivery in a catch-all, because Qt does not support exceptions travelling
 * through its event loop.
 */
#include "app/Application.h"

#include "shell/ExceptionHandler.h"
#include "toolkit/AccessibleFactory.h"

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    // Widgets need an application object first, so the factory is in place before any exists.
    AccessibleFactory::Install();
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ExceptionHandler::HandleUnhandled(std::current_exception());
        return true;
    }
}
