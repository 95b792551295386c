/*
 * Arms itself for a single tick on construction and quits the application when that tick comes.
 */
#include "shell/QuitTimer.h"

#include "shell/ExceptionHandler.h"
#include "shell/MainApp.h"

QuitTimer::QuitTimer() : ModeTimer(Period, Mode::Off)
{
    ExceptionHandler::Guarded("QuitTimer.QuitTimer", [this] { SetMode(Mode::Once); });
}

void QuitTimer::Action()
{
    ExceptionHandler::Guarded("QuitTimer.Action", [] { App().Quit(); });
}
