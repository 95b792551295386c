/*
 * Arms itself as a one-shot while it is constructed and, when it fires, asks the application
 * object to quit, which an open window may still cancel.
 */
#include "app/QuitTimer.h"

#include "app/MainApp.h"
#include "shell/ExceptionHandler.h"

QuitTimer::QuitTimer() : ModeTimer(Period, Mode::Off)
{
    ExceptionHandler::Guarded("QuitTimer.QuitTimer", [this] { SetMode(Mode::Once); });
}

void QuitTimer::Action()
{
    ExceptionHandler::Guarded("QuitTimer.Action", [] { App().Quit(); });
}
